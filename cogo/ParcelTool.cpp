/*
 * Shows one parcel at a time in a toolbar: its description and owner as text, its boundary as a
 * sketch in the drawing, and four buttons acting on it. Start or SetParcel brings a parcel in, and
 * the text, the sketch and the store command then work from that same held pointer. The sketch
 * lives in the model under one fixed name, so drawing, closing and forgetting all act on the same
 * segments. OnBarCreated has to come before SetParcel for the buttons and text to be filled.
 */
#include "ParcelTool.h"

#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ParcelsDlg.h"
#include "ParcelsVL.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CParcelTool, CKWToolbar)

namespace {

constexpr const char* kSketch = "parceltool";
constexpr UINT kCmdParcels = 1913;
enum : UINT {
    IDS_LIST = 23686, IDS_STAKE = 23687, IDS_STORE = 23688, IDS_STORE_SHOWN = 23689, IDS_CLOSE = 23690,
    IDS_DESC = 23691, IDS_OWNER = 23692, IDS_STORE_TITLE = 23693, IDS_STORE_QUESTION = 23694,
};
enum : int { IDI_STAKE = 637, IDI_STORE = 605, IDI_LIST = 394, IDI_CLOSE = 595 };

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

} // namespace

CParcelTool::CParcelTool() = default;
CParcelTool::~CParcelTool() = default;

void CParcelTool::OnBarCreated()
{
    m_Created = 1;
}

Object* CParcelTool::GetObject() const
{
    return m_pParcel;
}

void CParcelTool::Start(Object* object)
{
    // An object of another type casts to null, and the bar still starts, with the bare description
    // label and no boundary.
    SetParcel(dynamic_cast<ParcelVL*>(object));
}

void CParcelTool::SetParcel(ParcelVL* parcel)
{
    m_pParcel = parcel;
    SetStarted(1);
    // The buttons are made once, on the first call after the bar exists; later parcels reuse them.
    if (m_Created && !m_ButtonsMade) {
        m_ButtonsMade = 1;
        SetupButton(m_Stake, IDC_STAKE, IDI_STAKE, 0, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_Store, IDC_STORE, IDI_STORE, IDS_STORE_SHOWN, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_List, IDC_LIST, IDI_LIST, 0, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_Close, IDC_CLOSE, IDI_CLOSE, 0, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        // Store is left out because it keeps its text; the other three show only their icons.
        for (CBtn* b : {&m_Stake, &m_List, &m_Close})
            b->SetWindowText(L"");
        if (CWnd* info = GetDlgItem(IDC_INFO))
            info->SetFont(GetBarFont(), FALSE);
    }
    m_Info = CString(CLoadStr(IDS_DESC));
    if (parcel) {
        m_Info += parcel->get(ParcelVL::DESC);
        if (parcel->has(ParcelVL::OWNER)) {
            m_Info += CString(CLoadStr(IDS_OWNER));
            m_Info += parcel->get(ParcelVL::OWNER);
        }
    }
    Draw(0);
    if (m_Created)
        SetDlgItemText(IDC_INFO, m_Info);
    SetActive(1);
    RequestLayout();
}

void CParcelTool::ForgetParcel()
{
    // Unlike Draw, this does not update the view.
    m_pParcel = nullptr;
    CVLBaseApp* app = App();
    if (NDCModel* model = app ? app->GetNDCModel() : nullptr)
        model->ClearSketch(kSketch);
}

void CParcelTool::Draw(int clear)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    // Clearing first keeps the previous parcel's boundary from staying beside the new one.
    model->ClearSketch(kSketch);
    if (!clear && m_pParcel && m_pParcel->GetCoordGeom())
        CParcelsDlg::DrawBoundary(model->NewSketchSegment(kSketch), m_pParcel->GetCoordGeom(), 5);
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}

void CParcelTool::OnLayout(const CRect& client)
{
    if (!m_Created || !IsActive())
        return;
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    const int half = client.Height() / 2;
    PlaceControl(IDC_INFO, CRect(client.left + dpi.ScaleX(3), client.top + dpi.ScaleY(2), client.right - dpi.ScaleX(3),
                                 client.top + half - 1));
    // With a client 600 wide and ScaleX(400) giving 400, w is 99: the first three buttons end at
    // 300, while Close sits at the right edge, from 500 to 599.
    const int w = width / 4 - 1, h = half - 1;
    const int top = client.bottom - 1 - h;
    PlaceControl(IDC_STAKE, CRect(client.left + 1, top, client.left + 1 + w, top + h));
    PlaceControl(IDC_STORE, CRect(client.left + 2 + w, top, client.left + 2 + 2 * w, top + h));
    PlaceControl(IDC_LIST, CRect(client.left + 3 + 2 * w, top, client.left + 3 + 3 * w, top + h));
    PlaceControl(IDC_CLOSE, CRect(client.right - 1 - w, top, client.right - 1, top + h));
}

void CParcelTool::OnCloseTool()
{
    // The boundary is erased but the parcel stays held.
    Draw(1);
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowParcelTool(0);
    else
        CKWToolbar::OnCloseTool();
}

BOOL CParcelTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A nonzero lParam means a control sent the click; menu and accelerator commands fall through
    // to the base class.
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_STAKE:
        case IDC_CLOSE:
        case kCloseCommand:
            m_LastCommand = id;
            OnCloseTool();
            return TRUE;
        case IDC_STORE:
            m_LastCommand = id;
            CParcelsDlg::StoreParcel(m_pParcel, IDS_STORE_TITLE, IDS_STORE_QUESTION);
            return TRUE;
        case IDC_LIST:
            m_LastCommand = id;
            // Posted, not sent, so the frame handles the command after this handler has closed the
            // bar.
            if (CWnd* frame = GetParentFrame())
                frame->PostMessage(WM_COMMAND, kCmdParcels, 0);
            OnCloseTool();
            return TRUE;
        default:
            break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
