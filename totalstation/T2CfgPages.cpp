#include "T2CfgPages.h"

#include "Cogo.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2CfgPageSupport.h"
#include "WinNumber.h"

#include <cmath>

using namespace t2cfg;

namespace {

constexpr int kSecondButtonOnly = 2;
constexpr int kOkOnly = 1;
constexpr int kPromptSound = 4;
constexpr int kAnglesOnly = 2;
constexpr int kMaxTextLength = 256;

CString Number(const wchar_t* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString Integer(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString ItemText(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text;
}

void LimitEdit(CWnd* dialog, int id)
{
    if (auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id)))
        edit->SetLimitText(kMaxTextLength);
}

T2* DriverOr(T2* driver)
{
    return driver ? driver : AppDriver();
}

// The frame the pages share: title, bottom buttons (the second labelled
// with the stock "close" text when it is the only one), help page, then
// the base initialisation.
void InitPage(CKWDialog& page, UINT title, int buttonMode, LPCTSTR help)
{
    page.SetTitle(CLoadStr(title));
    page.SetButtonMode(buttonMode);
    if (buttonMode == kSecondButtonOnly)
        page.SetCancelButton(CLoadStr(CKWDialog::IDS_STOCK_26296));
    page.SetHelpTopic(help);
    page.CKWDialog::OnInitDialog();
}

} // namespace

// ---- EDM settings -----------------------------------------------------------------------------

CT2CfgEDMDlg::CT2CfgEDMDlg(CWnd* parent, T2* driver)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_pDriver(driver)
{
}

BOOL CT2CfgEDMDlg::OnInitDialog()
{
    InitPage(*this, IDS_TITLE, kSecondButtonOnly, L"edm_settings.htm");
    for (int id : {IDC_TIMEOUT, IDC_MIN, IDC_MAX, IDC_STDDEV})
        LimitEdit(this, id);
    m_pDriver = DriverOr(m_pDriver);
    Refresh();
    return TRUE;
}

void CT2CfgEDMDlg::Refresh()
{
    if (!m_pDriver || !GetSafeHwnd())
        return;
    T2& t2 = *m_pDriver;
    const bool guideLight = t2.HasGuideLight() != 0;
    Show(this, IDC_GUIDE_LIGHT, guideLight);
    Show(this, IDC_GUIDE_LABEL, guideLight);
    if (guideLight) {
        CComboBox* list = Combo(this, IDC_GUIDE_LIGHT);
        list->ResetContent();
        // The levels the model accepts are those it lets the profile store;
        // the stored level is set again afterwards (a level the model lacks
        // leaves the highest one it accepted).
        const int stored = t2.GetEglLevel();
        for (int level = 1; level <= 3; ++level)
            if (t2.SetEglLevel(level) == 1)
                AddEntry(list, CString(CLoadStr(IDS_LEVEL1 + level - 1)), level);
        t2.SetEglLevel(stored);
        SelectData(list, t2.GetEglLevel());
    }
    const int timeout = t2.GetEdmTimeout();
    const bool modelDefault = timeout < 0;
    SetDlgItemText(IDC_TIMEOUT, Integer(modelDefault ? t2.GetMeasureTimeout() : timeout));
    Enable(this, IDC_TIMEOUT, !modelDefault);
    CheckDlgButton(IDC_DEFAULT_TIMEOUT, modelDefault ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_MIN, FormatMetres(t2.GetProfileTolerance(1)));
    SetDlgItemText(IDC_MAX, FormatMetres(t2.GetProfileTolerance(2)));
    for (int id : {IDC_STDDEV, IDC_STDDEV_LABEL, IDC_STDDEV_UNIT})
        Show(this, id, false);
}

BOOL CT2CfgEDMDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_pDriver && lParam != 0) {
        T2& t2 = *m_pDriver;
        if (id == IDC_GUIDE_LIGHT && code == CBN_SELCHANGE) {
            t2.SetEglLevel(SelectedData(Combo(this, IDC_GUIDE_LIGHT), t2.GetEglLevel()));
            return TRUE;
        }
        if (id == IDC_DEFAULT_TIMEOUT && code == BN_CLICKED) {
            t2.SetEdmTimeout(IsDlgButtonChecked(IDC_DEFAULT_TIMEOUT) == BST_CHECKED ? -1 : t2.GetMeasureTimeout());
            Refresh();
            return TRUE;
        }
        if (code == EN_KILLFOCUS && id == IDC_TIMEOUT) {
            t2.SetEdmTimeout(_wtoi(ItemText(this, IDC_TIMEOUT)));
            Refresh();
            return TRUE;
        }
        if (code == EN_KILLFOCUS && (id == IDC_MIN || id == IDC_MAX || id == IDC_STDDEV)) {
            const int kind = id == IDC_MIN ? 1 : id == IDC_MAX ? 2 : 3;
            t2.SetProfileTolerance(ParseToMetres(ItemText(this, id)), kind);
            Refresh();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// ---- Search settings --------------------------------------------------------------------------

namespace {

struct SearchMode {
    int bit;
    UINT text;
};
// In the order the list offers them.
constexpr SearchMode kSearchModes[] = {
    {4, 25588},   {8, 25589},     {16, 25590},   {32, 25591},   {64, 25592},   {256, 25594},
    {512, 25595}, {1024, 25596},  {4096, 25611}, {2048, 25610}, {8192, 25609},
};

bool RangeEditable(int mode)
{
    return mode == 16 || mode == 32 || mode == 256 || mode == 512;
}

bool CentreEditable(int mode)
{
    return mode == 16 || mode == 256;
}

CString FormatDegrees(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, 0, 0, -1) : Number(L"%.4f", degrees);
}

double ParseDegrees(const CString& text)
{
    CSurveyUtility* util = Util();
    if (!util)
        return 0.0;
    CString error;
    const double value = util->ParseDirectionEntry(text, 0, 0, 1, &error, 0, 0, 1);
    return error.IsEmpty() && std::isfinite(value) ? value : 0.0;
}

} // namespace

CT2CfgSearchDlg::CT2CfgSearchDlg(CWnd* parent, T2* driver)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_pDriver(driver)
{
}

BOOL CT2CfgSearchDlg::OnInitDialog()
{
    InitPage(*this, IDS_TITLE, kSecondButtonOnly, L"search_settings.htm");
    SetDlgItemText(IDC_AIM_CENTRE, CString(CLoadStr(IDS_AIM)));
    SetDlgItemText(IDC_AIM_CORNERS, CString(CLoadStr(IDS_AIM)));
    for (int id : {IDC_RANGE_H, IDC_RANGE_V, IDC_CENTRE_H, IDC_CENTRE_V})
        LimitEdit(this, id);
    m_pDriver = DriverOr(m_pDriver);
    Refresh();
    return TRUE;
}

void CT2CfgSearchDlg::Refresh()
{
    if (!m_pDriver || !GetSafeHwnd())
        return;
    m_pDriver->GetSearchWindow(&m_Window);
    CComboBox* list = Combo(this, IDC_MODE);
    list->ResetContent();
    list->EnableWindow(TRUE);
    for (const SearchMode& mode : kSearchModes)
        if (m_pDriver->HasSearchOption(mode.bit))
            AddEntry(list, CString(CLoadStr(mode.text)), mode.bit);
    if (list->GetCount() == 0) {
        AddEntry(list, CString(CLoadStr(IDS_NO_MODES)), 0);
        list->EnableWindow(FALSE);
        if (m_Window.Mode != 0) {
            m_Window.Mode = 0;
            m_pDriver->SetSearchWindow(m_Window);
        }
    }
    if (SelectData(list, m_Window.Mode) < 0)
        list->SetCurSel(-1);
    SetDlgItemText(IDC_RANGE_H, FormatDegrees(m_Window.RangeHorz));
    SetDlgItemText(IDC_RANGE_V, FormatDegrees(m_Window.RangeVert));
    SetDlgItemText(IDC_CENTRE_H, FormatDegrees(m_Window.CenterHorz));
    SetDlgItemText(IDC_CENTRE_V, FormatDegrees(m_Window.CenterVert));
    const int mode = m_Window.Mode;
    for (int id : {IDC_RANGE_H, IDC_RANGE_V, IDC_AIM_CORNERS})
        Enable(this, id, RangeEditable(mode));
    for (int id : {IDC_CENTRE_H, IDC_CENTRE_V, IDC_AIM_CENTRE})
        Enable(this, id, CentreEditable(mode));
    CheckDlgButton(IDC_AUTO, m_Window.Auto ? BST_CHECKED : BST_UNCHECKED);
    Enable(this, IDC_AUTO, mode != 0);
}

void CT2CfgSearchDlg::Store()
{
    m_pDriver->SetSearchWindow(m_Window);
    Refresh();
}

BOOL CT2CfgSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_pDriver && lParam != 0) {
        if (id == IDC_MODE && code == CBN_SELCHANGE) {
            m_Window.Mode = SelectedData(Combo(this, IDC_MODE), m_Window.Mode);
            Store();
            return TRUE;
        }
        if (id == IDC_AUTO && code == BN_CLICKED) {
            m_Window.Auto = IsDlgButtonChecked(IDC_AUTO) == BST_CHECKED ? 1 : 0;
            Store();
            return TRUE;
        }
        if (code == EN_KILLFOCUS) {
            double* field = id == IDC_RANGE_H    ? &m_Window.RangeHorz
                            : id == IDC_RANGE_V  ? &m_Window.RangeVert
                            : id == IDC_CENTRE_H ? &m_Window.CenterHorz
                            : id == IDC_CENTRE_V ? &m_Window.CenterVert
                                                 : nullptr;
            if (field) {
                *field = ParseDegrees(ItemText(this, id));
                Store();
                return TRUE;
            }
        }
        if (code == BN_CLICKED && id == IDC_AIM_CENTRE) {
            AimCentre();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDC_AIM_CORNERS) {
            AimCorners();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Asks the surveyor to aim, then reads the angles; false when the answer was
// not OK or the instrument gave none (its message shown then).
bool CT2CfgSearchDlg::Aim(UINT question, double* hz, double* v)
{
    CPrompt ask(CString(CLoadStr(IDS_PROMPT_TITLE)), this, kPromptSound, 0);
    if (ask.ShowOkCancel(CString(CLoadStr(question)), 1, CString()) != IDOK)
        return false;
    Shot shot;
    int error = 0;
    if (m_pDriver->Measure(&shot, kAnglesOnly, nullptr, &error, 0) != 1) {
        CPrompt failed(CString(CLoadStr(IDS_PROMPT_TITLE)), this, kPromptSound, 0);
        failed.ShowOk(CString(CLoadStr(IDS_AIM_FAILED)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return false;
    }
    *hz = shot.m_HzAngle;
    *v = shot.m_VAngle;
    return true;
}

void CT2CfgSearchDlg::AimCentre()
{
    double hz = 0.0, v = 0.0;
    if (Aim(IDS_AIM_CENTRE, &hz, &v)) {
        m_Window.CenterHorz = hz;
        m_Window.CenterVert = v;
        m_pDriver->SetSearchWindow(m_Window);
    }
    Refresh();
}

void CT2CfgSearchDlg::AimCorners()
{
    double hzA = 0.0, vA = 0.0, hzB = 0.0, vB = 0.0;
    if (Aim(IDS_FIRST_CORNER, &hzA, &vA) && Aim(IDS_SECOND_CORNER, &hzB, &vB)) {
        WindowFromCorners(hzA, vA, hzB, vB, &m_Window);
        m_pDriver->SetSearchWindow(m_Window);
    }
    Refresh();
}

void CT2CfgSearchDlg::WindowFromCorners(double hzA, double vA, double hzB, double vB, SearchWindow* window)
{
    // The window runs clockwise from the second corner to the first.
    if (hzA < hzB)
        hzA += 360.0;
    window->RangeHorz = hzA - hzB;
    window->CenterHorz = normang((hzA + hzB) * 0.5);
    window->RangeVert = std::fabs(vB - vA);
    window->CenterVert = (vA + vB) * 0.5;
}

// ---- Tolerances -------------------------------------------------------------------------------

CT2CfgToleranceDlg::CT2CfgToleranceDlg(CWnd* parent, T2* driver)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_pDriver(driver)
{
}

BOOL CT2CfgToleranceDlg::OnInitDialog()
{
    InitPage(*this, IDS_TITLE, kSecondButtonOnly, L"measurement_tolerance.htm");
    m_pDriver = DriverOr(m_pDriver);
    for (int id : {IDC_HZ, IDC_V, IDC_DISTANCE})
        LimitEdit(this, id);
    if (m_pDriver) {
        SetDlgItemText(IDC_HZ, Number(L"%.1f", m_pDriver->GetProfileTolerance(Kind(4))));
        SetDlgItemText(IDC_V, Number(L"%.1f", m_pDriver->GetProfileTolerance(Kind(5))));
        SetDlgItemText(IDC_DISTANCE, FormatMetres(m_pDriver->GetProfileTolerance(Kind(6))));
    }
    return TRUE;
}

BOOL CT2CfgToleranceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (m_pDriver && lParam != 0 && HIWORD(wParam) == EN_KILLFOCUS) {
        // The angles are plain numbers of seconds (text that is no number is
        // 0); the driver keeps every tolerance as an absolute value.
        if (id == IDC_HZ || id == IDC_V) {
            m_pDriver->SetProfileTolerance(_wtof(ItemText(this, id)), Kind(id == IDC_HZ ? 4 : 5));
            return TRUE;
        }
        if (id == IDC_DISTANCE) {
            m_pDriver->SetProfileTolerance(ParseToMetres(ItemText(this, id)), Kind(6));
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// ---- Radio configuration ----------------------------------------------------------------------

namespace {

constexpr std::uint32_t kRadioModelA = 0x20001;   // remote and two channel radios
constexpr std::uint32_t kRadioModelB = 0x20008;   // instrument radio with 16 channels
constexpr std::uint32_t kSearchRadioModel = 0x40001;

// The link the driver will use; the long-range radio counts only while it
// is usable on this controller.
int EffectiveLink(T2& t2)
{
    const int link = t2.GetRadio()->GetLinkType();
    if (link == CRadio::KindLongRange
        && !(CProfileT2::LongRangeRadioAvailable && CProfileT2::LongRangeRadioAvailable()))
        return CRadio::KindCable;
    return link;
}

} // namespace

CT2CfgRadioDlg::CT2CfgRadioDlg(CWnd* parent, T2* driver)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_pDriver(driver)
{
}

void CT2CfgRadioDlg::OptionLabels(std::uint32_t model, UINT labels[4])
{
    labels[0] = 25563;
    labels[1] = labels[2] = labels[3] = 0;
    if (IsRadioPageLongRangeModel(model)) {
        labels[1] = 16304;
    } else if (model == kRadioModelA) {
        labels[1] = 25565;
        labels[2] = 25566;
        labels[3] = 25576;
    } else if (model == kRadioModelB) {
        labels[1] = 25564;
    } else if (model == kSearchRadioModel) {
        labels[1] = 16702;
    }
}

BOOL CT2CfgRadioDlg::OnInitDialog()
{
    InitPage(*this, IDS_TITLE, kOkOnly, L"radio_configuration.htm");
    m_pDriver = DriverOr(m_pDriver);
    UINT labels[4];
    OptionLabels(m_pDriver ? m_pDriver->GetModelId() : kNoModelId, labels);
    for (int i = 0; i < 4; ++i) {
        if (labels[i])
            SetDlgItemText(IDC_OPTION1 + i, CString(CLoadStr(labels[i])));
        Show(this, IDC_OPTION1 + i, labels[i] != 0);
    }
    Refresh();
    return TRUE;
}

void CT2CfgRadioDlg::ChooseOption(int index)
{
    if (!m_pDriver)
        return;
    T2& t2 = *m_pDriver;
    const std::uint32_t model = t2.GetModelId();
    CRadio* radio = t2.GetRadio();
    PortSettings* port = t2.GetActivePortSetting(0);
    SearchWindow* search = t2.GetProfile() ? t2.GetProfile()->GetSearch() : nullptr;
    if (index == 0) {
        if (model == kSearchRadioModel && search)
            search->Mode = 32;
        else
            radio->SetKind(CRadio::KindCable);
    } else if (index == 1) {
        if (IsRadioPageLongRangeModel(model)) {
            if (port)
                port->Port = -3;
            radio->SetKind(CRadio::KindLongRange);
        } else if (model == kRadioModelA) {
            radio->SetKind(3);
        } else if (model == kRadioModelB) {
            radio->SetKind(2);
        } else if (model == kSearchRadioModel) {
            if (search)
                search->Mode = 2048;
        } else if (t2.GetPs236Radio() && t2.GetPs236Radio()->IsAvailable()) {
            if (port)
                port->Port = 0;
            radio->SetKind(CRadio::KindPs236);
        } else {
            radio->SetKind(CRadio::KindCable);
        }
    } else if (model == kRadioModelA && (index == 2 || index == 3)) {
        radio->SetKind(index == 2 ? 6 : 7);
    }
    t2.Disconnect(0);
    Refresh();
}

void CT2CfgRadioDlg::Refresh()
{
    if (!m_pDriver || !GetSafeHwnd())
        return;
    T2& t2 = *m_pDriver;
    const std::uint32_t model = t2.GetModelId();
    const int link = EffectiveLink(t2);
    int marked = -1;
    if (IsRadioPageLongRangeModel(model)) {
        marked = link == CRadio::KindLongRange ? 1 : link == CRadio::KindCable ? 0 : -1;
    } else if (model == kRadioModelA) {
        marked = link == 1 ? 0 : link == 3 ? 1 : link == 6 ? 2 : link == 7 ? 3 : -2;
    } else if (model == kRadioModelB) {
        marked = link == 1 ? 0 : link == 2 ? 1 : -1;
    } else if (model == kSearchRadioModel) {
        const int mode = t2.GetProfile() ? t2.GetProfile()->GetSearch()->Mode : 0;
        marked = mode == 32 ? 0 : mode == 2048 || mode == 8192 ? 1 : -1;
    } else {
        marked = 0;
    }
    // -2: a link the page has no option for leaves the marks as they are.
    if (marked != -2)
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(IDC_OPTION1 + i, i == marked ? BST_CHECKED : BST_UNCHECKED);
    CComboBox* channels = Combo(this, IDC_CHANNEL);
    channels->ResetContent();
    Show(this, IDC_CHANNEL, false);
    Show(this, IDC_CHANNEL_LABEL, false);
    const int channel = t2.GetRadio()->Channel;
    if (model == kRadioModelA && (link == 6 || link == 7)) {
        for (int n = 1; n <= 20; ++n)
            AddEntry(channels, Integer(n), n);
        channels->SetCurSel(channel - 1);
    } else if (model == kRadioModelB) {
        for (int n = 0; n < 16; ++n) {
            CString text;
            text.Format(L"%X", n);
            AddEntry(channels, text, n);
        }
        channels->SetCurSel(channel);
    }
    if (channels->GetCount() > 0) {
        SetDlgItemText(IDC_CHANNEL_LABEL, CString(CLoadStr(IDS_CHANNEL)));
        Show(this, IDC_CHANNEL, true);
        Show(this, IDC_CHANNEL_LABEL, true);
    }
}

BOOL CT2CfgRadioDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_pDriver && lParam != 0) {
        if (code == BN_CLICKED && id >= IDC_OPTION1 && id <= IDC_OPTION4) {
            ChooseOption(id - IDC_OPTION1);
            return TRUE;
        }
        if (id == IDC_CHANNEL && code == CBN_SELCHANGE) {
            m_pDriver->GetRadio()->Channel = SelectedData(Combo(this, IDC_CHANNEL), m_pDriver->GetRadio()->Channel);
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
