#include "InstProfDlg.h"

#include "G2.h"
#include "InstrumentState.h"
#include "LoadStr.h"
#include "T2.h"
#include "VLBaseApp.h"

namespace {

// The kinds offered, in the page's order, with the text naming each.
struct Kind {
    int type;
    UINT text;
};
constexpr Kind kKinds[] = {
    {2, 63882},   // total station
    {3, 63883},   // total station demo
    {4, 63884},   // GNSS rover
    {16, 63885},  // GNSS reference
    {32, 63886},  // GNSS rover demo
    {256, 63887}, // laser distance meter
    {64, 63888},  // no instrument
};
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
// The types without an instrument to connect.
constexpr int kTypeNoInstrument = 1;
constexpr int kTypeNone = 64;
// The kinds whose instrument the configuration sheet sets up.
bool HasConfigurationSheet(int type)
{
    return type == 2 || type == 3 || type == 256;
}
constexpr int kThreeButtons = 5;

} // namespace

CInstProfDlg::CInstProfDlg(CWnd* parent) : CListPageDlg(IDD, IDS_TITLE, {IDS_COLUMN})
{
    (void)parent;
    for (const Kind& k : kKinds)
        AddRow({CString(CLoadStr(k.text))});
}

CInstProfDlg::~CInstProfDlg() = default;

int CInstProfDlg::TypeOfRow(int row)
{
    return row >= 0 && row < kKindCount ? kKinds[row].type : -1;
}

int CInstProfDlg::RowCount()
{
    return kKindCount;
}

BOOL CInstProfDlg::OnInitDialog()
{
    // The current kind is selected when the page opens.
    if (CVLBaseApp* app = GetVLBaseApp())
        for (int row = 0; row < kKindCount; ++row)
            if (kKinds[row].type == app->GetInstrumentType())
                m_nSelected = row;
    SetButtonMode(kThreeButtons);
    SetThirdButton(CLoadStr(IDS_CONFIGURE));
    return CListPageDlg::OnInitDialog();
}

BOOL CInstProfDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        Configure();
        return TRUE;
    }
    return CListPageDlg::OnCommand(wParam, lParam);
}

void CInstProfDlg::Configure()
{
    CVLBaseApp* app = GetVLBaseApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    const int type = TypeOfRow(GetSelectedRow());
    if (!t2 || !HasConfigurationSheet(type))
        return;
    // The sheet sets up the instrument of the kind chosen here.
    app->SetInstrumentType(type);
    const int wasConnected = t2->IsConnected();
    t2->ShowConfigurationSheet(this);
    if (t2->IsConnected() == 1 && wasConnected != 1) {
        m_nSelected = GetSelectedRow();
        EndDialog(RESULT_CONNECTED);
    }
}

void CInstProfDlg::OnOK()
{
    CListPageDlg::OnOK();
    const int type = TypeOfRow(GetSelectedRow());
    if (CVLBaseApp* app = GetVLBaseApp(); app && type > 0)
        app->SetInstrumentType(type);
}

int CInstProfDlg::ConnectInstrument(int connect)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return 0;
    if (connect != 1) {
        if (T2* t2 = app->GetT2())
            t2->Disconnect(0);
        if (G2* g2 = app->GetG2())
            g2->Disconnect(0, 0);
        return 0;
    }
    const INT_PTR result = DoModal();
    if (result == RESULT_CONNECTED)
        return ::IsInstrumentConnected();
    if (result != IDOK)
        return 0;
    const int type = app->GetInstrumentType();
    if (type == kTypeNoInstrument || type == kTypeNone)
        return 0;
    // The connect loop offers this page again when the surveyor wants
    // another instrument.
    app->ConnectInstrument(this, nullptr);
    return ::IsInstrumentConnected();
}
