#include "T2CfgPageSupport.h"

#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace t2cfg {
namespace {
constexpr int kCurrentUnit = 0;
constexpr int kMetres = 1;
} // namespace

CComboBox* Combo(CWnd* dialog, int id)
{
    return dialog ? dynamic_cast<CComboBox*>(dialog->GetDlgItem(id)) : nullptr;
}

int AddEntry(CComboBox* combo, const CString& text, int data)
{
    if (!combo)
        return -1;
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(static_cast<unsigned>(data)));
    return index;
}

int SelectData(CComboBox* combo, int data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (static_cast<int>(combo->GetItemData(i)) == data) {
            combo->SetCurSel(i);
            return i;
        }
    }
    return -1;
}

int SelectedData(CComboBox* combo, int fallback)
{
    const int index = combo ? combo->GetCurSel() : CB_ERR;
    return index == CB_ERR ? fallback : static_cast<int>(combo->GetItemData(index));
}

void Show(CWnd* dialog, int id, bool show)
{
    if (CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr)
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dialog, int id, bool enable)
{
    if (CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr)
        control->EnableWindow(enable ? TRUE : FALSE);
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

T2* AppDriver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CString FormatMetres(double metres)
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", metres);
        return text;
    }
    return util->FormatDistance(metres, DistanceFormat {0, kMetres, kCurrentUnit, -1});
}

double ParseToMetres(const CString& text)
{
    CSurveyUtility* util = Util();
    if (!util)
        return 0.0;
    CString error;
    const double value = util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 1, &error, 0, 0);
    if (!error.IsEmpty() || !std::isfinite(value))
        return 0.0;
    return util->ConvertLength(value, kCurrentUnit, kMetres);
}

bool IsLongRangeModel(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10400:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

bool IsRadioPageLongRangeModel(std::uint32_t id)
{
    return id != 0x10400 && IsLongRangeModel(id);
}

} // namespace t2cfg
