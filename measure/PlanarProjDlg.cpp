#include "PlanarProjDlg.h"

#include "Btn.h"
#include "CgPoint.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Pnt.h"
#include "SetupDlgSupport.h"
#include "TscStat.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kTitle = 23743;
constexpr UINT kPickALabel = 23746;
constexpr UINT kPickBLabel = 23747;
constexpr int kPickIcon = 633;
constexpr int kEditLimit = 256;
constexpr int kLineColour = 5;
constexpr int kSolid = 1;
constexpr int kAllLines = 0;
constexpr int kNoId = 0;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

UINT PlanarTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CPlanarProjDlg::IDD_LANDSCAPE : CPlanarProjDlg::IDD;
}

NDCModel* Model()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

} // namespace

CPlanarProjDlg::CPlanarProjDlg(TscStat* record, CWnd* parent)
    : CKWDialog(PlanarTemplate(), parent),
      m_Record(record),
      m_PickA(std::make_unique<CBtn>()),
      m_PickB(std::make_unique<CBtn>())
{
}

CPlanarProjDlg::~CPlanarProjDlg() = default;

Pnt* CPlanarProjDlg::PointOf(int id) const
{
    if (!m_Record)
        return nullptr;
    return id == IDC_POINT_A ? &m_Record->m_PointA : &m_Record->m_PointB;
}

BOOL CPlanarProjDlg::OnInitDialog()
{
    SetTitle(Text(kTitle));
    SetHelpTopic(L"measurement_mode_planar_projection.htm");
    CKWDialog::OnInitDialog();
    m_PickA->Initialize(this, IDC_PICK_A, kPickIcon, Text(kPickALabel), 0, 0, 0);
    m_PickB->Initialize(this, IDC_PICK_B, kPickIcon, Text(kPickBLabel), 0, 0, 0);
    SendDlgItemMessage(IDC_POINT_A, EM_LIMITTEXT, kEditLimit, 0);
    SendDlgItemMessage(IDC_POINT_B, EM_LIMITTEXT, kEditLimit, 0);
    ShowPointIds();
    return TRUE;
}

void CPlanarProjDlg::ShowPointIds()
{
    for (int id : {IDC_POINT_A, IDC_POINT_B}) {
        const Pnt* point = PointOf(id);
        SetDlgItemText(id, point && !point->GetIdTxt().IsEmpty() ? point->GetIdTxt() : CString());
    }
}

void CPlanarProjDlg::TakePoint(int id)
{
    Pnt* point = PointOf(id);
    if (!point)
        return;
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    CgPoint* found = text.IsEmpty() ? nullptr : setupdlg::FindPoint(text);
    if (found)
        *point = found->getPnt();
    else
        point->InitPnt();
    ShowPointIds();
}

void CPlanarProjDlg::ClearLines()
{
    if (NDCModel* model = Model())
        model->ClearConstructionLines(kAllLines);
    if (NDCView* view = setupdlg::MapView())
        view->Update(0);
}

void CPlanarProjDlg::StartPick(int answer)
{
    ClearLines();
    const Pnt* a = PointOf(IDC_POINT_A);
    const Pnt* b = PointOf(IDC_POINT_B);
    NDCModel* model = Model();
    if (model && a && b && a->IsDefined() && b->IsDefined())
        model->InsertConstructionLine(*a, *b, kLineColour, kSolid, kNoId);
    EndDialog(answer);
}

void CPlanarProjDlg::OnOK()
{
    // An id typed and confirmed at once (the edit never lost the focus)
    // counts as well.
    for (int id : {IDC_POINT_A, IDC_POINT_B}) {
        CString text;
        GetDlgItemText(id, text);
        const Pnt* point = PointOf(id);
        if (point && text != point->GetIdTxt())
            TakePoint(id);
    }
    ClearLines();
    CKWDialog::OnOK();
}

void CPlanarProjDlg::OnCancel()
{
    ClearLines();
    CKWDialog::OnCancel();
}

BOOL CPlanarProjDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_KILLFOCUS && (id == IDC_POINT_A || id == IDC_POINT_B)) {
        TakePoint(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PICK_A) {
        OnPickPointA();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PICK_B) {
        OnPickPointB();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
