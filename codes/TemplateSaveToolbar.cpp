#include "TemplateSaveToolbar.h"

#include "CgPoint.h"
#include "DXFObject.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "TemplateFile.h"
#include "TopoServices.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTemplateSaveToolbar, CKWToolbar)

namespace {

constexpr const char* kSketch = "templatetoolbar";
constexpr int kPickPointKind = 2, kPickFigureKind = 3, kPickDoneKind = 9;
enum : UINT {
    IDS_PROMPT = 21045, IDS_SAVE_TITLE = 21046, IDS_MODE_FIRST = 21047,   // 21047-21050 the modes
    IDS_CLEAR = 71500, IDS_SAVE = 71501, IDS_CLOSE = 26052, IDS_MODE_LABEL = 71502,
};
enum : int { IDI_OK = 559, IDI_OK_OFF = 3219, IDI_CANCEL = 593 };
constexpr wchar_t kFilter[] = L"Template File (*.tpl)|*.tpl||";
const int kModes[4] = {8, 6, 4, 2};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

} // namespace

CTemplateSaveToolbar::CTemplateSaveToolbar() = default;
CTemplateSaveToolbar::~CTemplateSaveToolbar() = default;

void CTemplateSaveToolbar::OnBarCreated()
{
    m_ModeCombo.SubclassDlgItem(IDC_MODE, this);
    m_Created = 1;
}

void CTemplateSaveToolbar::Begin()
{
    SetStarted(1);
    SetActive(1);
    if (!m_Initialised && m_Created) {
        SetupButton(m_Clear, IDC_CLEAR, 0, IDS_CLEAR, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_Save, IDC_SAVE, IDI_OK, IDS_SAVE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        m_Save.SetDisabledIcon(IDI_OK_OFF, 16, 16);
        SetupButton(m_Close, IDC_CLOSE, IDI_CANCEL, IDS_CLOSE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        m_ModeCombo.ResetContent();
        for (int i = 0; i < 4; ++i)
            m_ModeCombo.AddStringWithData(CString(CLoadStr(IDS_MODE_FIRST + static_cast<UINT>(i))), kModes[i]);
        m_ModeCombo.SelectByData(8, FALSE);
        SetDlgItemText(IDC_MODE_LABEL, CString(CLoadStr(IDS_MODE_LABEL)));
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            child->SetFont(GetBarFont(), FALSE);
        m_Initialised = 1;
    }
    if (!m_pTemplate)
        m_pTemplate = std::make_unique<CTemplateFile>(0);
    if (m_Created && IsWindowVisible())
        m_ModeCombo.SetFocus();
    ApplySelectMode();
    m_pTemplate->Clear();
    Preview();
    RequestLayout();
}

void CTemplateSaveToolbar::Close(int hide)
{
    Preview(hide);
}

void CTemplateSaveToolbar::ApplySelectMode()
{
    const long data = m_Created ? m_ModeCombo.GetSelectedData() : -1;
    if (data > 0)
        m_SelectMode = static_cast<int>(data);
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(CString(CLoadStr(IDS_PROMPT)), 0);
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->SetSelectMode(m_SelectMode, this);
}

void CTemplateSaveToolbar::OnLayout(const CRect& client)
{
    if (!m_Created)
        return;
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(2);
    const int width = std::min(client.Width(), dpi.ScaleX(480));
    const int rowH = (client.Height() - 3 * gap) / 2;
    const int labelW = width / 4;
    const int top = client.top + gap;
    PlaceControl(IDC_MODE_LABEL, CRect(gap, top + std::max((rowH - dpi.ScaleY(15)) / 2, 0), labelW, top + rowH));
    m_ModeCombo.MoveWithDropHeight(nullptr, labelW + gap, top, width - labelW - 2 * gap, rowH, SWP_NOZORDER);
    const UINT buttons[] = {IDC_CLEAR, IDC_SAVE, IDC_CLOSE};
    LayoutRow(CRect(gap, top + rowH + gap, width - gap, top + 2 * rowH + gap), buttons, 3, gap);
}

void CTemplateSaveToolbar::AddStoredPoint(const CString& id)
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    CgPoint* point = nullptr;
    if (util && !id.IsEmpty() && util->FindPointById(id, &point, 0) && point)
        m_pTemplate->AddPoint(point, point, 0);
}

int CTemplateSaveToolbar::Notify(int code, void* thing, void*, int kind)
{
    if (code != kMapPickCode || !m_pTemplate)
        return 0;
    if (kind == kPickPointKind && thing) {
        auto* point = static_cast<CgPoint*>(thing);
        m_pTemplate->AddPoint(point, point, 0);
        if (m_SelectMode == 4 || m_SelectMode == 2)
            Preview();
        else
            UpdateButtons();
        return 1;
    }
    if (kind == kPickFigureKind && thing) {
        auto* node = static_cast<SegmentPnt*>(thing);
        FigInfo* figure = node->owner;
        if (!figure)
            return 0;
        for (const SegmentPnt* n = figure->First(); n; n = n->next)
            AddStoredPoint(n->point.GetIdTxt());
        m_pTemplate->AddFigure(figure);
        if (m_SelectMode == 4)
            Preview();
        else
            UpdateButtons();
        return 1;
    }
    if (kind == kPickDoneKind) {
        Preview();
        return 1;
    }
    return 0;
}

void CTemplateSaveToolbar::Preview(int hiding)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (model) {
        model->ClearSketch(kSketch);
        if (!hiding && frame && frame->GetCurrentMode() == kFrameMode && m_pTemplate)
            m_pTemplate->Draw(model->NewSketchSegment(kSketch));
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    UpdateButtons();
}

void CTemplateSaveToolbar::UpdateButtons()
{
    if (!m_Initialised)
        return;
    const BOOL any = m_pTemplate && !m_pTemplate->IsEmpty();
    m_Clear.EnableWindow(any);
    m_Save.EnableWindow(any);
    m_Close.EnableWindow(TRUE);
}

void CTemplateSaveToolbar::ClearSelection()
{
    if (m_pTemplate)
        m_pTemplate->Clear();
    Preview();
}

int CTemplateSaveToolbar::Save()
{
    if (!m_pTemplate || m_pTemplate->IsEmpty())
        return 0;
    CVLBaseApp* app = App();
    CFileBrowse chooser;
    chooser.SetTitle(CString(CLoadStr(IDS_SAVE_TITLE)));
    chooser.SetMode(20);
    chooser.SetFilter(L"*.tpl", kFilter);
    chooser.SetInitialPath(app ? app->GetProjectFolder() : CString());
    if (chooser.DoModal() != 1)
        return 0;
    if (!m_pTemplate->Write(chooser.GetPathName()))
        return 0;
    chooser.ReportFileWritten();
    ResetMapTool();
    TopoServices::Get().ClearMenuPages();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowTemplateSaveToolbar(0);
    return 1;
}

void CTemplateSaveToolbar::OnCloseTool()
{
    ResetMapTool();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTemplateSaveToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

BOOL CTemplateSaveToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_MODE && code == CBN_SELCHANGE && m_Initialised && IsActive()) {
        ApplySelectMode();
        return TRUE;
    }
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_CLEAR: m_LastCommand = id; ClearSelection(); return TRUE;
        case IDC_SAVE: m_LastCommand = id; Save(); return TRUE;
        case IDC_CLOSE:
        case kCloseCommand: m_LastCommand = id; OnCloseTool(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
