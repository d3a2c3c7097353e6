#include "InvertTool.h"

#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CInvertTool, CKWToolbar)

namespace {

constexpr UINT kPickCode = 2382;
constexpr UINT kPickCancelled = 2383;
constexpr int kEditLost = 0x200;   // EN_KILLFOCUS
constexpr UINT kEditKindNumber = 256;
constexpr int kIconPick = 633;
constexpr int kIconStore = 594;
constexpr int kIconStoreDisabled = 628;
constexpr int kIconClose = 595;
constexpr int kStoreFlags = 1;
constexpr int kProjectUnit = -1;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

void UpdateMap()
{
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

} // namespace

CInvertTool::CInvertTool() = default;
CInvertTool::~CInvertTool() = default;

void CInvertTool::OnBarCreated()
{
    SetupButton(m_Close, IDC_CLOSE, kIconClose, IDS_CLOSE, 0, 24);
    SetupButton(m_Store, IDC_STORE, kIconStore, IDS_STORE, 0, 24);
    m_Store.SetDisabledIcon(kIconStoreDisabled, 24, 24);
    SetupButton(m_Pick, IDC_PICK, kIconPick, IDS_PICK, 0, 24);
    CVLBaseApp* app = App();
    if (app && !app->IsLandscape()) {
        // A narrow screen keeps the store and pick buttons to their words.
        m_Store.SetIcon(0, 0, 0);
        m_Pick.SetIcon(0, 0, 0);
    }
    SetPrompt(CString(CLoadStr(IDS_PROMPT)));
    SetDlgItemText(IDC_DEPTH_LABEL, CString(CLoadStr(IDS_DEPTH)));
    m_DepthEdit.SubclassDlgItem(IDC_DEPTH, this);
    m_DepthEdit.Init(kEditKindNumber);
    m_Created = 1;
}

void CInvertTool::Start()
{
    SetStarted(1);
    if (m_Created)
        m_DepthEdit.LimitText(256);
    ShowControls();
    RequestLayout();
}

void CInvertTool::ShowControls()
{
    if (!m_Created)
        return;
    CString depth;
    if (CSurveyUtility* util = Util())
        depth = util->FormatDistance(m_Depth, DistanceFormat{});
    m_DepthEdit.SetWindowText(depth);
    m_Pick.SetWindowText(m_ChosenId.IsEmpty() ? CString(CLoadStr(IDS_PICK)) : m_ChosenId);
    m_Store.EnableWindow(m_Ready ? TRUE : FALSE);
}

void CInvertTool::ReadDepth()
{
    if (!m_Created)
        return;
    CString text;
    m_DepthEdit.GetWindowText(text);
    if (CSurveyUtility* util = Util())
        m_Depth = util->ParseDistanceEntry(text, kProjectUnit, kProjectUnit, 1, nullptr, 0, 0);
}

void CInvertTool::UpdateReady()
{
    if (!m_ChosenId.IsEmpty() && m_Depth != Pnt::kUnset)
        m_Ready = 1;
    if (m_Created)
        m_Store.EnableWindow(m_Ready ? TRUE : FALSE);
}

void CInvertTool::SetPoint(CgPoint* point)
{
    if (!point) {
        m_ChosenId.Empty();
        ShowControls();
        return;
    }
    m_ChosenId = point->getName();
    point->getPnt(m_Chosen);
    m_NewPoint = m_Chosen;
    UpdateReady();
    ShowControls();
}

void CInvertTool::OnPickPoint()
{
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    frame->SetPickMode(CString(CLoadStr(IDS_PICK_PROMPT)), [this](UINT command, CgPoint* point) {
        CVLBaseApp* a = App();
        if (CVLBaseMainFrame* f = a ? a->FindBaseFrame() : nullptr) {
            f->EndPickMode();
            // The pick is over: its prompt leaves the map.
            f->SetMapPrompt(L"");
        }
        if (command == kPickCode && point) {
            SetPoint(point);
        } else if (command == kPickCancelled) {
            if (NDCModel* scene = a ? a->GetNDCModel() : nullptr) {
                scene->ClearConstructionLines(0);
                scene->ClearMarkers(0);
            }
            UpdateMap();
        }
    });
}

int CInvertTool::Store()
{
    if (!m_Ready)
        return 0;
    // The chosen point is never changed: each store proposes a new point
    // the depth below it.
    m_NewPoint = m_Chosen;
    m_NewPoint.SetIdTxt(CString());
    m_NewPoint.z = m_Chosen.z - m_Depth;
    // The store dialog proposes the traverse controller's next id.
    CVLBaseApp* owner = App();
    if (TraverseCtrlBase* ctrl = owner ? owner->GetTraverseCtrlBase() : nullptr)
        m_NewPoint.SetIdTxt(ctrl->GetPointId());
    CDlgEditPnts dialog;
    const int stored =
        PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, m_NewPoint, kStoreFlags, nullptr, nullptr, L"");
    if (stored == 1) {
        CVLBaseApp* app = App();
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr) {
            CString comment;
            comment.Format(L"OS,OP%s,FP%s,ND0.000,ED0.000,LD%.3f", m_ChosenId.GetString(),
                           m_NewPoint.GetIdTxt().GetString(), m_Depth);
            raw->WriteCommentString(comment);
            raw->WriteStorePoint(m_NewPoint);
        }
    }
    UpdateMap();
    return stored == 1 ? 1 : 0;
}

BOOL CInvertTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_DEPTH && code == kEditLost && m_Created && IsStarted()) {
        ReadDepth();
        UpdateReady();
        ShowControls();
        return TRUE;
    }
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_PICK:
            OnPickPoint();
            return TRUE;
        case IDC_STORE:
            ReadDepth();
            UpdateReady();
            Store();
            ShowControls();
            return TRUE;
        case IDC_CLOSE:
            OnCloseTool();
            return TRUE;
        default:
            break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CInvertTool::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(480));
    const int gap = dpi.ScaleX(2);
    const int top = dpi.ScaleY(20);
    const int bottom = client.bottom - gap;
    PlaceControl(kPromptId, CRect(dpi.ScaleX(4), dpi.ScaleY(2), width - gap, top - gap));
    // Close, store, the depth label and edit, then the pick button.
    const int w = (width - 6 * gap) / 5;
    int x = gap;
    PlaceControl(IDC_CLOSE, CRect(x, top, x + w, bottom));
    x += w + gap;
    PlaceControl(IDC_STORE, CRect(x, top, x + w, bottom));
    x += w + gap;
    CRect box;
    m_DepthEdit.GetWindowRect(&box);
    const int h = std::max<int>(box.Height(), dpi.ScaleY(24));
    const int middle = (top + bottom) / 2;
    PlaceControl(IDC_DEPTH_LABEL, CRect(x, middle - h / 2, x + w * 2 / 3, middle + h / 2));
    PlaceControl(IDC_DEPTH, CRect(x + w * 2 / 3, middle - h / 2, x + 2 * w, middle + h / 2));
    x += 2 * w + gap;
    PlaceControl(IDC_PICK, CRect(x, top, width - gap, bottom));
}

void CInvertTool::OnCloseTool()
{
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        if (frame->IsPickModeActive())
            frame->EndPickMode();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowInvertTool(0);
    else
        CKWToolbar::OnCloseTool();
}
