#include "STKSelectedAreaToolbar.h"

#include "CgPoint.h"
#include "ControlsList.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

// ---- CSTKSelectedArea -----------------------------------------------------------------

CSTKSelectedArea::~CSTKSelectedArea() { RemoveAll(); }

void CSTKSelectedArea::Add(Object* object, CgPoint* point, int value)
{
    if (!object)
        return;
    for (const Entry* e : m_Entries)
        if (!e->removed && e->object == object)
            return;
    auto* entry = new Entry;
    entry->object = object;
    entry->point = point;
    entry->value = value;
    m_Entries.push_back(entry);
}

void CSTKSelectedArea::GetObjects(std::vector<Object*>& out) const
{
    for (const Entry* e : m_Entries)
        if (!e->removed)
            out.push_back(e->object);
}

int CSTKSelectedArea::GetCount() const
{
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry* e) { return !e->removed; }));
}

void CSTKSelectedArea::RemoveAll()
{
    for (Entry* e : m_Entries) {
        if (m_OwnsObjects && !e->removed) {
            if (e->point != e->object)
                delete e->point;
            delete e->object;
        }
        delete e;
    }
    m_Entries.clear();
}

void CSTKSelectedArea::DrawMarkers(long segment)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    for (Entry* e : m_Entries)
        if (!e->removed && e->point)
            e->marker = model->InsertSketchMarkerAtPoint(segment, e->point, m_OwnsObjects ? 3 : 1, "(*)", 3, 0, 2);
}

// ---- CSTKSelectedAreaToolbar ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CSTKSelectedAreaToolbar, CKWToolbar)

namespace {

constexpr int kAcceptIcon = 559;
constexpr int kCloseIcon = 593;
constexpr int kSelectedAreaMode = 33;
constexpr int kSelectedSound = 6;

CVLBaseMainFrame* AreaFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

void SetHud(LPCTSTR text)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(text, 0);
}

} // namespace

CSTKSelectedAreaToolbar::CSTKSelectedAreaToolbar() = default;
CSTKSelectedAreaToolbar::~CSTKSelectedAreaToolbar() = default;

void CSTKSelectedAreaToolbar::OnBarCreated()
{
    SetupButton(m_BtnClear, IDC_CLEAR, 0, IDS_CLEAR, 0, 32);
    SetupButton(m_BtnAccept, IDC_ACCEPT, kAcceptIcon, IDS_ACCEPT, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_BtnClose, IDC_CLOSE, kCloseIcon, kCloseText, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    SetDlgItemText(IDC_LABEL, CLoadStr(IDS_LABEL));
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SELECT_MODE))) {
        list->ResetContent();
        const int window = list->AddString(CLoadStr(IDS_WINDOW));
        list->SetItemData(window, kModeWindow);
        const int tap = list->AddString(CLoadStr(IDS_TAP));
        list->SetItemData(tap, kModeTap);
        list->SetCurSel(window);
    }
    m_Initialised = 1;
    UpdateButtons();
}

void CSTKSelectedAreaToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(2);
    const int top = dpi.ScaleY(2);
    const int half = client.Height() / 2;
    const int labelW = client.Width() / 4;
    PlaceControl(IDC_LABEL, CRect(client.left + gap, top, client.left + labelW, top + half - gap));
    PlaceControl(IDC_SELECT_MODE, CRect(client.left + labelW + gap, top, client.right - gap, top + dpi.ScaleY(160)));
    const UINT row[] = {IDC_CLEAR, IDC_ACCEPT, IDC_CLOSE};
    LayoutRow(CRect(client.left, top + half, client.right, client.bottom - top), row, 3, gap);
}

void CSTKSelectedAreaToolbar::Start(Object* callback)
{
    m_pCallback = callback;
    if (!m_pArea)
        m_pArea = std::make_unique<CSTKSelectedArea>(0);
    TakeSelectMode();
    m_pArea->RemoveAll();
    SetStarted(1);
    Redraw(0);
    if (CVLBaseMainFrame* frame = AreaFrame())
        frame->SetViewControlState(1);
    if (GetSafeHwnd())
        SetFocus();
}

void CSTKSelectedAreaToolbar::Close(int)
{
    m_pCallback = nullptr;
    if (m_pArea)
        m_pArea->RemoveAll();
    Redraw(1);
    SetStarted(0);
}

void CSTKSelectedAreaToolbar::ChooseMode(int mode)
{
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SELECT_MODE)))
        for (int i = 0; i < list->GetCount(); ++i)
            if (static_cast<int>(list->GetItemData(i)) == mode)
                list->SetCurSel(i);
    TakeSelectMode();
}

void CSTKSelectedAreaToolbar::TakeSelectMode()
{
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SELECT_MODE)); list && list->GetCurSel() >= 0)
        m_Mode = static_cast<int>(list->GetItemData(list->GetCurSel()));
    SetHud(CLoadStr(IDS_HUD));
    if (CVLBaseMainFrame* frame = AreaFrame())
        frame->SetSelectMode(m_Mode, this);
}

int CSTKSelectedAreaToolbar::Notify(int code, void* thing, void* extra, int kind)
{
    (void)extra;
    if (code != kPickCode)
        return 0;
    if (kind == kPickPoint) {
        if (auto* object = static_cast<Object*>(thing); object && m_pArea) {
            auto* point = dynamic_cast<CgPoint*>(object);
            if (!point)
                return 0;
            m_pArea->Add(point, point, 0);
        }
        // A window pass redraws once at its end; a tap at once.
        if (m_Mode == kModeTap || m_Mode == 4)
            Redraw(0);
        UpdateButtons();
        return 1;
    }
    if (kind == kPassEnd) {
        Redraw(0);
        UpdateButtons();
        return 1;
    }
    return 0;
}

void CSTKSelectedAreaToolbar::Redraw(int clearOnly)
{
    ++m_Redraws;
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model) {
        model->ClearSketch(kSketch);
        if (!clearOnly && IsStarted() && m_pArea) {
            const long segment = model->NewSketchSegment(kSketch);
            if (segment)
                m_pArea->DrawMarkers(segment);
        }
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CSTKSelectedAreaToolbar::UpdateButtons()
{
    const BOOL any = m_pArea && m_pArea->GetCount() > 0 ? TRUE : FALSE;
    if (CWnd* clear = GetDlgItem(IDC_CLEAR))
        clear->EnableWindow(any);
    if (CWnd* accept = GetDlgItem(IDC_ACCEPT))
        accept->EnableWindow(any);
}

void CSTKSelectedAreaToolbar::Accept()
{
    if (!m_pArea || m_pArea->GetCount() == 0)
        return;
    std::vector<Object*> objects;
    m_pArea->GetObjects(objects);
    std::vector<CgPoint*> result;
    for (Object* o : objects)
        if (auto* p = dynamic_cast<CgPoint*>(o))
            result.push_back(p);
    Redraw(0);
    SetHud(L"");
    if (CVLBaseApp* app = GetVLBaseApp())
        app->PlayEventSound(kSelectedSound);
    if (Object* callback = m_pCallback)
        callback->Notify(kPickCode, &result, nullptr, kAccepted);
    else if (CVLBaseMainFrame* frame = AreaFrame())
        frame->ShowSelectedAreaToolbar(0);
}

BOOL CSTKSelectedAreaToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_SELECT_MODE && code == CBN_SELCHANGE) {
        TakeSelectMode();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CLEAR:
            if (m_pArea)
                m_pArea->RemoveAll();
            Redraw(0);
            UpdateButtons();
            return TRUE;
        case IDC_ACCEPT:
            Accept();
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

void CSTKSelectedAreaToolbar::OnCloseTool()
{
    SetHud(L"");
    if (CVLBaseMainFrame* frame = AreaFrame())
        frame->ShowSelectedAreaToolbar(0);
    else
        Close(1);
}
