/*
 * Turns three typed point ids into tape distances and a map sketch. OnCommand reacts to edits and
 * to leaving a field; Recompute then copies the field texts into the id strings, looks the points
 * up, formats the distances and ends with DrawSketch, which looks the same ids up again. The id
 * strings are the shared state, so ReadIds has to run before a lookup can see new text. OK leaves
 * the sketch on the map and Cancel removes it; both hide the dialog.
 */
#include "TapeDlg.h"

#include "CgPoint.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {

constexpr const wchar_t* kHelpPage = L"Tape Layout.htm";
constexpr UINT kIdEditKind = 56;
constexpr int kMapIcon = 2712, kMapIconDisabled = 3199;
constexpr int kEditChange = 0x300;   // EN_CHANGE
constexpr int kEditLost = 0x200;     // EN_KILLFOCUS

CVLBaseApp* TapeApp() { return GetVLBaseApp(); }

CSurveyUtility* TapeUtil()
{
    CVLBaseApp* app = TapeApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

CTapeDlg::CTapeDlg(CWnd* parent)
    : CKWDialog(TapeApp() && TapeApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent),
      m_C(std::make_unique<CEditEx>()), m_B(std::make_unique<CEditEx>()), m_A(std::make_unique<CEditEx>())
{
}

CTapeDlg::~CTapeDlg() = default;

void CTapeDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_AC, m_strAC);
    DDX_Text(pDX, IDC_BC, m_strBC);
    DDX_Text(pDX, IDC_AB, m_strAB);
    DDX_Text(pDX, IDC_A_ID, m_strA);
    DDX_Text(pDX, IDC_B_ID, m_strB);
    DDX_Text(pDX, IDC_C_ID, m_strC);
}

BOOL CTapeDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetOkButton(CLoadStr(IDS_MAP), kMapIcon, kMapIconDisabled);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    // m_A is attached last and OnCommand tests its handle, so notifications that arrive before the
    // three fields are subclassed go to the base class.
    m_C->SubclassDlgItem(IDC_C_ID, this);
    m_B->SubclassDlgItem(IDC_B_ID, this);
    m_A->SubclassDlgItem(IDC_A_ID, this);
    m_C->Init(kIdEditKind);
    m_B->Init(kIdEditKind);
    m_A->Init(kIdEditKind);
    Recompute();
    return TRUE;
}

int CTapeDlg::Show()
{
    if (ShowModeless(1) != 1)
        return 0;
    Recompute();
    return 1;
}

CgPoint* CTapeDlg::Resolve(const CString& id, int report)
{
    CString trimmed = id;
    trimmed.Trim();
    CSurveyUtility* util = TapeUtil();
    if (trimmed.IsEmpty() || !util)
        return nullptr;
    CgPoint* point = nullptr;
    return util->FindPointById(trimmed, &point, report) ? point : nullptr;
}

void CTapeDlg::ReadIds()
{
    // Without a window the ids keep their last values, and Recompute still works on them.
    if (!GetSafeHwnd())
        return;
    GetDlgItemText(IDC_A_ID, m_strA);
    GetDlgItemText(IDC_B_ID, m_strB);
    GetDlgItemText(IDC_C_ID, m_strC);
}

void CTapeDlg::Recompute()
{
    ReadIds();
    CgPoint* a = Resolve(m_strA, 0);
    CgPoint* b = Resolve(m_strB, 0);
    CgPoint* c = Resolve(m_strC, 0);
    CSurveyUtility* util = TapeUtil();
    auto distance = [&](CgPoint* p, CgPoint* q) {
        return util ? util->FormatDistance(p->Distance(q, 0), DistanceFormat {}) : CString();
    };
    // Cleared first, so a missing point leaves blanks instead of old distances. A-C and B-C need
    // all three points: with A and C named but B empty, all three results stay blank.
    m_strAB.Empty();
    m_strAC.Empty();
    m_strBC.Empty();
    if (a && b) {
        m_strAB.Format(CString(CLoadStr(IDS_AB)), distance(a, b).GetString());
        if (c) {
            m_strAC = distance(a, c);
            m_strBC = distance(b, c);
        }
    }
    // The result controls are written here, not the id fields OnCommand listens to, so this does
    // not start another Recompute.
    if (GetSafeHwnd()) {
        SetDlgItemText(IDC_AB, m_strAB);
        SetDlgItemText(IDC_AC, m_strAC);
        SetDlgItemText(IDC_BC, m_strBC);
    }
    DrawSketch(0);
}

void CTapeDlg::DrawSketch(int clearOnly)
{
    CVLBaseApp* app = TapeApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model) {
        // The sub-segment is emptied before drawing, otherwise each keystroke would add another
        // set of markers and lines.
        model->ClearSketch(kSketch);
        if (!clearOnly) {
            CgPoint* a = Resolve(m_strA, 0);
            CgPoint* b = Resolve(m_strB, 0);
            CgPoint* c = Resolve(m_strC, 0);
            const HC_KEY sketch = model->NewSketchSegment(kSketch);
            if (a)
                model->InsertSketchMarkerAtPoint(sketch, a, 5, "(*)", 4, 1, 1);
            if (b)
                model->InsertSketchMarkerAtPoint(sketch, b, 5, "(*)", 4, 1, 1);
            // A or B alone gets just its marker; C and its lines wait until both A and B are
            // found.
            if (a && b) {
                model->InsertLineBetweenPoints(sketch, a, b, 1, "----", 2, 0);
                if (c) {
                    model->InsertSketchMarkerAtPoint(sketch, c, 5, "(*)", 4, 1, 3);
                    model->InsertLineBetweenPoints(sketch, a, c, 3, "----", 1, 0);
                    model->InsertLineBetweenPoints(sketch, b, c, 3, "----", 1, 0);
                }
            }
        }
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CTapeDlg::OnOK()
{
    DrawSketch(0);
    HideModeless();
    CVLBaseApp* app = TapeApp();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(1, this);
}

void CTapeDlg::OnCancel()
{
    DrawSketch(1);
    HideModeless();
    // Posted, not sent, so the frame handles the command after this handler has returned.
    if (CWnd* frame = AfxGetMainWnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

BOOL CTapeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((id == IDC_A_ID || id == IDC_B_ID || id == IDC_C_ID) && m_A->GetSafeHwnd()) {
        // Runs on each change of the text with report 0, so a half-typed id that matches nothing
        // raises no message.
        if (code == kEditChange) {
            Recompute();
            return TRUE;
        }
        if (code == kEditLost) {
            // Read before Resolve, which would otherwise look up the text of the previous read.
            ReadIds();
            // Leaving a field tells about an id that names no point.
            Resolve(id == IDC_A_ID ? m_strA : id == IDC_B_ID ? m_strB : m_strC, 1);
            Recompute();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
