#include "OffsetX.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SetupDlgSupport.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COffsetX, CKWToolbar)

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr UINT kPickCode = 2382;
constexpr int kEditLost = 0x200;   // EN_KILLFOCUS
constexpr UINT kEditKind = 256;
constexpr int kIconPick = 633;
constexpr int kIconStore = 594;
constexpr int kIconStoreDisabled = 628;
constexpr int kIconClose = 595;
constexpr int kStoreFlags = 2;
constexpr int kLineStyle = 5;
constexpr int kLineColour = 1;
constexpr UINT kMarkerBitmap = 521, kMarkerBitmapLegacy = 3175;
constexpr UINT kCrossingBitmap = 1443, kCrossingBitmapLegacy = 3176;
constexpr UINT kEditIds[6] = {COffsetX::IDC_ID1, COffsetX::IDC_DIR1, COffsetX::IDC_OFF1,
                              COffsetX::IDC_ID2, COffsetX::IDC_DIR2, COffsetX::IDC_OFF2};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

NDCModel* Scene()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCModel() : nullptr;
}

Pnt Along(const Pnt& p, double azimuth, double distance)
{
    Pnt q = p;
    q.x = p.x + distance * std::sin(azimuth * kDegree);
    q.y = p.y + distance * std::cos(azimuth * kDegree);
    return q;
}

bool Legacy()
{
    CVLBaseApp* app = App();
    return app && app->UsesLegacyBitmaps() && app->IsHD();
}

} // namespace

COffsetX::COffsetX() = default;
COffsetX::~COffsetX() = default;

void COffsetX::OnBarCreated()
{
    SetupButton(m_Pick1, IDC_PICK1, kIconPick, IDS_PICK1, 0, 24);
    SetupButton(m_Pick2, IDC_PICK2, kIconPick, IDS_PICK2, 0, 24);
    SetupButton(m_Store, IDC_STORE, kIconStore, IDS_STORE, 0, 32);
    m_Store.SetDisabledIcon(kIconStoreDisabled, 32, 32);
    SetupButton(m_Close, IDC_CLOSE, kIconClose, IDS_CLOSE, 0, 24);
    SetDlgItemText(IDC_POINTS_LABEL, CString(CLoadStr(IDS_POINTS)));
    SetDlgItemText(IDC_DIRECTIONS_LABEL, CString(CLoadStr(IDS_DIRECTIONS)));
    SetDlgItemText(IDC_OFFSETS_LABEL, CString(CLoadStr(IDS_OFFSETS)));
    for (int i = 0; i < 6; ++i) {
        m_Edits[i].SubclassDlgItem(kEditIds[i], this);
        m_Edits[i].Init(kEditKind);
    }
    m_Created = 1;
}

void COffsetX::Start()
{
    m_Valid[kCrossing] = 0;
    m_Crossing = Pnt();
    SetStarted(1);
    RequestLayout();
    RefreshTexts();
    if (m_Created)
        m_Edits[0].SetFocus();
}

void COffsetX::RefreshTexts()
{
    if (m_Created) {
        for (int line = 0; line < 2; ++line) {
            const int base = line * 3;
            m_Edits[base].SetWindowText(m_Valid[kPoint1 + line] ? m_Points[line].GetIdTxt() : CString());
            m_Edits[base + 1].SetWindowText(m_Valid[kDir1 + line] ? setupdlg::FormatDirection(m_Directions[line])
                                                                   : CString());
            m_Edits[base + 2].SetWindowText(m_Valid[kOff1 + line] ? setupdlg::FormatLength(m_Offsets[line])
                                                                   : CString());
        }
    }
    UpdateGraphics();
}

void COffsetX::DrawOffsetLine(const Pnt& p, double direction, double offset, int id)
{
    NDCModel* scene = Scene();
    if (!scene || !p.IsDefined())
        return;
    const Pnt o = Along(p, direction + 90.0, offset);
    const Pnt f = Along(o, direction, 1000.0);
    scene->InsertConstructionLine(o, f, kLineColour, kLineStyle, id);
    scene->InsertConstructionLine(o, p, kLineColour, kLineStyle, id);
}

void COffsetX::UpdateGraphics(int closing)
{
    NDCModel* scene = Scene();
    if (scene) {
        for (int kind : {0, 1, 2})
            scene->ClearMarkers(kind);
        scene->ClearConstructionLines(1);
        scene->ClearConstructionLines(2);
    }
    m_Valid[kCrossing] = 0;
    if (!closing) {
        const UINT marker = Legacy() ? kMarkerBitmapLegacy : kMarkerBitmap;
        for (int line = 0; line < 2; ++line) {
            if (!m_Valid[kPoint1 + line])
                continue;
            if (scene)
                scene->InsertMarker(m_Points[line], marker, line, 0);
            if (m_Valid[kDir1 + line] && m_Valid[kOff1 + line])
                DrawOffsetLine(m_Points[line], m_Directions[line], m_Offsets[line], line + 1);
        }
        if (std::all_of(m_Valid, m_Valid + kCrossing, [](int v) { return v != 0; }) &&
            intersect_offx(m_Points[0], m_Directions[0], m_Offsets[0], m_Points[1], m_Directions[1], m_Offsets[1],
                           m_Crossing)) {
            m_Valid[kCrossing] = 1;
            if (scene)
                scene->InsertMarker(m_Crossing, Legacy() ? kCrossingBitmapLegacy : kCrossingBitmap, 2, 0);
        }
    }
    if (m_Created)
        m_Store.EnableWindow(m_Valid[kCrossing] ? TRUE : FALSE);
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void COffsetX::SetPickedPoint(int line, CgPoint* point)
{
    if (!point || line < 0 || line > 1)
        return;
    point->getPnt(m_Points[line]);
    m_Valid[kPoint1 + line] = 1;
    RefreshTexts();
    if (m_Created)
        m_Edits[line * 3 + 1].SetFocus();
}

void COffsetX::Pick(int line)
{
    m_Points[line] = Pnt();
    m_Valid[kPoint1 + line] = 0;
    RefreshTexts();
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    frame->SetPickMode(CString(CLoadStr(line == 0 ? IDS_PICK1 : IDS_PICK2)), [this, line](UINT command, CgPoint* point) {
        CVLBaseApp* a = App();
        if (CVLBaseMainFrame* f = a ? a->FindBaseFrame() : nullptr) {
            f->EndPickMode();
            f->SetSelectMode(0, nullptr);
        }
        if (command == kPickCode)
            SetPickedPoint(line, point);
    });
}

void COffsetX::ReadId(int line)
{
    CString text;
    m_Edits[line * 3].GetWindowText(text);
    text.Trim();
    CgPoint* point = text.IsEmpty() ? nullptr : setupdlg::FindPoint(text);
    if (point) {
        point->getPnt(m_Points[line]);
        m_Valid[kPoint1 + line] = 1;
        RefreshTexts();
        m_Edits[line * 3 + 1].SetFocus();
        return;
    }
    m_Valid[kPoint1 + line] = 0;
    RefreshTexts();
}

void COffsetX::ReadValue(UINT id)
{
    const bool direction = id == IDC_DIR1 || id == IDC_DIR2;
    const int line = id == IDC_DIR1 || id == IDC_OFF1 ? 0 : 1;
    CEditEx& edit = m_Edits[line * 3 + (direction ? 1 : 2)];
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    double& value = direction ? m_Directions[line] : m_Offsets[line];
    value = text.IsEmpty() ? Pnt::kUnset : direction ? setupdlg::ParseDirection(text) : setupdlg::ParseLength(text);
    m_Valid[(direction ? kDir1 : kOff1) + line] = value != Pnt::kUnset ? 1 : 0;
    RefreshTexts();
}

int COffsetX::Store()
{
    if (!m_Valid[kCrossing])
        return 0;
    Pnt point = m_Crossing;
    CDlgEditPnts dialog;
    const int stored = dialog.StorePoint(&point, kStoreFlags, nullptr, nullptr, L"");
    if (stored == 1) {
        CVLBaseApp* app = App();
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
    }
    UpdateGraphics();
    return stored == 1 ? 1 : 0;
}

BOOL COffsetX::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == kEditLost && m_Created && IsStarted()) {
        switch (id) {
        case IDC_ID1: ReadId(0); return TRUE;
        case IDC_ID2: ReadId(1); return TRUE;
        case IDC_DIR1: case IDC_DIR2: case IDC_OFF1: case IDC_OFF2: ReadValue(id); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_PICK1: Pick(0); return TRUE;
        case IDC_PICK2: Pick(1); return TRUE;
        case IDC_STORE: Store(); return TRUE;
        case IDC_CLOSE: OnCloseTool(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void COffsetX::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(480));
    const int gap = dpi.ScaleX(2);
    const int label = dpi.ScaleY(13);
    const int top = gap + label;
    const int rowH = (client.bottom - top - 2 * gap) / 2;
    // Seven columns: pick, id, direction (two), offset (two), store/close.
    const int col = (width - 8 * gap) / 7;
    auto x = [&](int c) { return gap + c * (col + gap); };
    PlaceControl(IDC_POINTS_LABEL, CRect(x(1), gap, x(2) - gap, top));
    PlaceControl(IDC_DIRECTIONS_LABEL, CRect(x(2), gap, x(4) - gap, top));
    PlaceControl(IDC_OFFSETS_LABEL, CRect(x(4), gap, x(6) - gap, top));
    for (int line = 0; line < 2; ++line) {
        const int y = top + line * (rowH + gap);
        PlaceControl(line == 0 ? IDC_PICK1 : IDC_PICK2, CRect(x(0), y, x(1) - gap, y + rowH));
        PlaceControl(kEditIds[line * 3], CRect(x(1), y, x(2) - gap, y + rowH));
        PlaceControl(kEditIds[line * 3 + 1], CRect(x(2), y, x(4) - gap, y + rowH));
        PlaceControl(kEditIds[line * 3 + 2], CRect(x(4), y, x(6) - gap, y + rowH));
        PlaceControl(line == 0 ? IDC_STORE : IDC_CLOSE, CRect(x(6), y, width - gap, y + rowH));
    }
}

void COffsetX::OnCloseTool()
{
    UpdateGraphics(1);
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (frame && frame->IsPickModeActive())
        frame->EndPickMode();
    if (auto* parent = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame())) {
        parent->ShowOffsetIntersection(0);
        parent->PostMessage(WM_COMMAND, 2589, 0);
    } else {
        CKWToolbar::OnCloseTool();
    }
}
