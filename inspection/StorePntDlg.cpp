/*
 * Asks for the ID, code and antenna height of a measured point and writes the point to the
 * project's point store. Run works on a copy, m_Point, which the box handlers keep current; OnOK
 * checks and stores it and joins it to the current figure, and Run copies it back only on IDOK.
 * Texts flow from m_Point through Refresh and WriteTexts into the boxes. The statistics are the
 * caller's own object and change in place with the antenna height.
 */
#include "StorePntDlg.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "Btn.h"
#include "Cogo.h"
#include "ExistPntDlg.h"
#include "Figures.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "InspectionUi.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TextDlg.h"
#include "TraverseCtrlBase.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

namespace {

enum : UINT { IDI_STORE_OK = 594, IDI_STORE_OK_DISABLED = 628 };
enum : int { kStoreGap = 4 };
// The existing-point dialog's answers.
enum : int { kExistOverwrite = 1, kExistNextId = 2624 };

CString StoreText(UINT id)
{
    return CString(CLoadStr(id));
}


// This and the lookups below give null when a link of the chain is missing, so callers test the
// result before using it.
CEdFcfDoc* FeatureLibrary()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDoc() : nullptr;
}

CFigures* ProjectFigures()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFigures() : nullptr;
}

CSurveyUtility* StoreUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CGPSConfig* GnssConfig()
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetConfig() : nullptr;
}

CSvPnts* PointStore()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}


} // namespace

CStorePntDlg::CStorePntDlg() : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr) {}

CStorePntDlg::~CStorePntDlg() = default;

INT_PTR CStorePntDlg::Run(Pnt* point, G2DataStatistics* statistics, const CString& eventId)
{
    // Without a point, its statistics or an event nothing can be stored; the caller sees this as a
    // cancel.
    if (!point || !statistics || eventId.IsEmpty())
        return IDCANCEL;
    m_Initialised = 0;
    m_Overwrite = 0;
    m_pStatistics = statistics;
    m_Point = *point;
    m_EventId = eventId;
    // A point not stored before takes its defaults from the program's current state: the ID from
    // the traverse control, the last topo description as its code, and the geometry from the line
    // toggle. A stored point keeps its own ID and description.
    if (!m_Point.m_Stored) {
        CVLBaseApp* app = GetVLBaseApp();
        TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
        m_Point.SetIdTxt(traverse ? traverse->GetPointId() : CString());
        CString description;
        PointsServices::Get().GetTopoDescription(description);
        m_Point.SetDesc(description);
        m_Point.SetNote(L"");
        const int line = PointsServices::Get().GetLineToggle();
        m_Role = 1;
        m_Dtm = 1;
        m_Kind = 0;
        m_Zone = 0;
        // Spline and arc give geometry 2, a line or no line gives 1. OnOK works this out again,
        // because the toggle can change while the dialog is open.
        m_Geometry = line == CMD_SPLINE || line == CMD_ARC ? 2 : 1;
    }
    // The description may hold one of these resource texts where a code belongs; blanking it
    // starts the box empty.
    if (m_Point.GetDesc() == StoreText(IDS_NO_CODE) || m_Point.GetDesc() == StoreText(IDS_TAP_CODE))
        m_Point.SetDesc(L"");
    const INT_PTR result = DoModal();
    // The caller's point is touched only here, so a cancelled dialog leaves it as it was.
    if (result == IDOK) {
        *point = m_Point;
        point->m_Stored = 1;
    }
    return result;
}

BOOL CStorePntDlg::OnInitDialog()
{
    SetTitle(StoreText(IDS_TITLE));
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    const struct {
        int id;
        UINT text;
        int icon;
        int check;
    } buttons[5] = {{IDC_PICK_CODE, 21251, 0, 0},
                    {IDC_ARC, 21253, 389, 1},
                    {IDC_SPLINE, 21254, 387, 1},
                    {IDC_LINE, 21255, 392, 1},
                    {IDC_DETAILS, 21258, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        m_Buttons[i] = std::make_unique<CBtn>();
        // If the template lacks the control, the CBtn object stays without a window, which is why
        // UpdateLineButtons tests GetSafeHwnd.
        if (GetDlgItem(buttons[i].id))
            m_Buttons[i]->Initialize(this, static_cast<UINT>(buttons[i].id), buttons[i].icon,
                                     StoreText(buttons[i].text), buttons[i].check, buttons[i].check ? 24 : 32, 1);
    }
    FillCodeList();
    SetDlgItemText(IDC_CAPTION, StoreText(IDS_CAPTION));
    Refresh(1);
    UpdateLineButtons();
    if (auto* code = dynamic_cast<CEdit*>(GetDlgItem(IDC_CODE))) {
        code->SetFocus();
        // With the whole code selected, the first key typed replaces it.
        code->SetSel(0, -1);
    }
    // Until this point OnCommand takes no action on the edit boxes and the list, so filling them
    // above does not count as user input.
    m_Initialised = 1;
    return FALSE;
}

BOOL CStorePntDlg::DestroyWindow()
{
    // The button objects go before the base class destroys the window they belong to.
    for (auto& button : m_Buttons)
        button.reset();
    return CKWDialog::DestroyWindow();
}

void CStorePntDlg::WriteTexts()
{
    // Setting an edit box's text sends EN_CHANGE at once, which would run OnCodeChange or
    // OnAntennaHeightChange again from inside. While the counter is not zero, OnCommand hands
    // notifications to the base dialog. A counter, unlike a flag, also holds when such sections
    // nest.
    ++m_Writing;
    SetDlgItemText(IDC_ID, m_IdText);
    SetDlgItemText(IDC_CODE, m_Code);
    SetDlgItemText(IDC_ANTENNA, m_AntennaText);
    SetDlgItemText(IDC_DESCRIPTION, m_DescriptionText);
    --m_Writing;
}

// Reloads the texts from m_Point and writes them to the boxes. With reformat 1 the antenna text is
// rebuilt from the active profile; otherwise it stays as typed, so a half-entered number is not
// replaced.
void CStorePntDlg::Refresh(int reformat)
{
    if (reformat == 1) {
        CGPSConfig* config = GnssConfig();
        m_AntennaText = config ? vl::inspection::ProjectLength(config->GetActiveProfile()->Antenna.Height, 1) : CString();
    }
    m_IdText = m_Point.GetIdTxt();
    m_Code = m_Point.GetDesc();
    UpdateCodeInfo();
    WriteTexts();
}

// Looks the code up in the feature library for its description and zone. An empty or unknown code
// clears the description but leaves m_Zone unchanged.
void CStorePntDlg::UpdateCodeInfo()
{
    CEdFcfDoc* library = FeatureLibrary();
    const FeatureControl* feature = library && !m_Code.IsEmpty() ? library->FindFeat2(m_Code) : nullptr;
    if (feature) {
        m_DescriptionText = feature->m_strDescription;
        m_Zone = feature->m_nColumn31;
    } else {
        m_DescriptionText.Empty();
    }
}

void CStorePntDlg::FillCodeList()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    if (!list)
        return;
    list->ResetContent();
    if (AutomapCollectionVL* collection = ModelServices::Get().GetProjectAutomapCollection())
        for (const auto& [key, entry] : collection->GetMap())
            if (entry && entry->GetFeature())
                list->AddString(entry->GetFeature()->m_strCode);
    // The list starts hidden and appears when a typed code finds a match.
    ShowCodeList(false);
}

int CStorePntDlg::IsCodeListShown() const
{
    const CWnd* list = GetDlgItem(IDC_CODE_LIST);
    return list && list->IsWindowVisible() ? 1 : 0;
}

void CStorePntDlg::ShowCodeList(bool show)
{
    if (CWnd* list = GetDlgItem(IDC_CODE_LIST))
        list->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (GetSafeHwnd())
        Invalidate();
}

// Completes the typed code from the list. The text is put in capitals, the first entry that begins
// with it is written out in full, and the added part is selected so that the next key replaces it:
// typing TR with TREE in the list shows TREE with its last two letters selected. After Delete or
// Backspace the text stays as typed, since completing it would bring the removed letters straight
// back.
void CStorePntDlg::OnCodeChange()
{
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_CODE));
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    if (!edit || !list)
        return;
    if (m_CompletionOn) {
        int start = 0, end = 0;
        edit->GetSel(start, end);
        GetDlgItemText(IDC_CODE, m_Code);
        m_Code.MakeUpper();
        const int found = m_Code.IsEmpty() ? -1 : list->FindString(-1, m_Code);
        if (found < 0) {
            list->SetCurSel(-1);
            m_Point.SetDesc(m_Code);
            UpdateCodeInfo();
            WriteTexts();
            // Writing the box moved the caret, so it goes back to where typing left it.
            edit->SetSel(start, start);
        } else {
            ShowCodeList(true);
            list->SetCurSel(found);
            list->SetTopIndex(found);
            list->GetText(found, m_Code);
            m_Point.SetDesc(m_Code);
            UpdateCodeInfo();
            WriteTexts();
            edit->SetSel(start, m_Code.GetLength());
        }
    } else {
        GetDlgItemText(IDC_CODE, m_Code);
        m_Point.SetDesc(m_Code);
        list->SetCurSel(-1);
        UpdateCodeInfo();
        // Only the description is written; setting the code box again would move the caret while
        // the user is deleting.
        ++m_Writing;
        SetDlgItemText(IDC_DESCRIPTION, m_DescriptionText);
        --m_Writing;
    }
    // Completion is off for a single change; PreTranslateMessage switches it off again at the next
    // deleting key.
    m_CompletionOn = 1;
}

void CStorePntDlg::OnCodeKillFocus()
{
    // The focus may be moving to the list itself, and hiding it now would lose the tap. The delay
    // leaves time for LBN_SETFOCUS to clear m_HidePending, which keeps the list open.
    m_HidePending = 1;
    SetTimer(HIDE_TIMER_ID, HIDE_TIMER_MS, nullptr);
    GetDlgItemText(IDC_CODE, m_Code);
    m_Point.SetDesc(m_Code);
    UpdateCodeInfo();
    WriteTexts();
}

// Runs for the user's own choices. SetCurSel sends no LBN_SELCHANGE, so selections made by
// OnCodeChange or the arrow keys do not arrive here.
void CStorePntDlg::OnCodeListSelChange()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    const int at = list ? list->GetCurSel() : -1;
    if (at < 0)
        return;
    list->GetText(at, m_Code);
    m_Point.SetDesc(m_Code);
    UpdateCodeInfo();
    WriteTexts();
    ShowCodeList(false);
}

void CStorePntDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == HIDE_TIMER_ID) {
        // A window timer repeats until it is killed, and one hide is enough.
        KillTimer(HIDE_TIMER_ID);
        if (m_HidePending)
            ShowCodeList(false);
        m_HidePending = 0;
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

void CStorePntDlg::OnIdKillFocus()
{
    CString id;
    GetDlgItemText(IDC_ID, id);
    if (id != m_Point.GetIdTxt())
        m_Point.SetIdTxt(id);
    Refresh(1);
}

// The antenna height of the active profile: the point's elevation and the
// statistics' ellipsoidal height move by the old height less the new one.
void CStorePntDlg::OnAntennaHeightChange(int showMessage)
{
    CGPSConfig* config = GnssConfig();
    CSurveyUtility* util = StoreUtil();
    if (!config || !util || !m_pStatistics)
        return;
    GetDlgItemText(IDC_ANTENNA, m_AntennaText);
    const int kind = m_pStatistics->m_AntennaHeightKind;
    // Read before the profile changes and again after it, for the antenna height kind of the
    // statistics, so that the difference is in the same terms as the stored position.
    const double before = config->GetAntennaHeight(kind);
    const double height = util->ParseDistanceEntry(m_AntennaText, 0, 1, showMessage, nullptr, 0, 1);
    {
        // The block keeps the lock to the write alone; it is released before the profile is saved.
        auto lock = config->LockActive();
        config->GetActiveProfile()->Antenna.Height = height;
    }
    config->SaveActiveProfile();
    const double after = config->GetAntennaHeight(kind);
    // Measured from the height last set, not the one at opening, so that successive keystrokes add
    // up. If the heights follow the entry one to one, going from 2.0 to 1.8 by way of 1 shifts by
    // +1.0 and then by -0.8, together +0.2.
    const double shift = before - after;
    m_pStatistics->m_Position.m_Height += shift;
    // The shift is converted from unit 1 to unit 0 for the grid elevation, and the point then
    // takes that elevation so that the two agree.
    m_pStatistics->m_GridA.m_Z += util->ConvertLength(shift, 1, 0);
    m_Point.z = m_pStatistics->m_GridA.m_Z;
    // During typing the entry is left in the user's form; on leaving the box it is formatted from
    // the profile.
    Refresh(showMessage ? 1 : 0);
}

void CStorePntDlg::OnPickCode()
{
    // The picker gets a copy, so a choice that is not confirmed leaves the point's code alone.
    CString code = m_Code;
    if (PointsServices::Get().PickFeatureCode(code) == 1)
        m_Point.SetDesc(code);
    Refresh(1);
}

void CStorePntDlg::OnShowGnssInfo()
{
    if (!m_pStatistics)
        return;
    const G2DataStatistics& s = *m_pStatistics;
    CSurveyUtility* util = StoreUtil();
    // Without a survey utility the raw value is shown with nine decimals.
    const auto angle = [util](double value, int to) {
        if (util)
            return util->FormatAngle(value, 0, 6, to, -1);
        CString text;
        text.Format(L"%.9f", value);
        return text;
    };
    CString solution;
    if (G2* g2 = G2::GetActive())
        g2->GetSolutionTypeText(solution, static_cast<unsigned>(s.m_SolutionType), 1);
    CString text;
    const auto line = [&text](UINT label, const CString& value, const wchar_t* end) {
        text += StoreText(label) + L" " + value + end;
    };
    CString value;
    line(21280, angle(s.m_Position.m_Latitude, 9), L"\r\n");
    line(21281, angle(s.m_Position.m_Longitude, 10), L"\r\n");
    line(21282, vl::inspection::ProjectLength(s.m_Position.m_Height, 1), L"\r\n\r\n");
    // The grid coordinates follow the display's coordinate order, labelled
    // as the rest of the program labels them.
    if (util) {
        // Loads the point that the GetCoordValue calls below read from, so it has to come first.
        util->SetCoordValue(m_Point);
        for (int position = 0; position < 3; ++position)
            text += util->GetCoordLabel(position, 1, 1, 20, 0) + L" " + util->GetCoordValue(position) +
                    (position == 2 ? L"\r\n\r\n" : L"\r\n");
    }
    line(21283, vl::inspection::ProjectLength(s.m_Position.m_SigmaLatitude, 1), L"\r\n");
    line(21284, vl::inspection::ProjectLength(s.m_Position.m_SigmaLongitude, 1), L"\r\n");
    line(21285, vl::inspection::ProjectLength(s.m_Position.m_SigmaHeight, 1), L"\r\n\r\n");
    line(21286, solution, L"\r\n");
    value.Format(L"%d", s.m_EpochCount);
    line(21287, value, L"\r\n");
    value.Format(L"%d", s.m_SatellitesMin);
    line(21288, value, L"\r\n");
    value.Format(L"%.2f", s.m_PdopMax);
    line(21274, value, L"\r\n");
    value.Format(L"%.2f", s.m_Hdop);
    line(21289, value, L"\r\n");
    value.Format(L"%.2f", s.m_Vdop);
    line(21290, value, L"");
    CTextDlg viewer(this);
    viewer.ShowText(StoreText(IDS_DETAILS_TITLE), text, 0, L"");
}

// One stored value holds the line mode, so the three modes exclude each other. Pressing the active
// button sets 0, which is no line; pressing another replaces the mode.
void CStorePntDlg::ToggleLine(int command)
{
    CPointsServices& points = PointsServices::Get();
    points.SetLineToggle(points.GetLineToggle() == command ? 0 : command);
    UpdateLineButtons();
}

void CStorePntDlg::UpdateLineButtons()
{
    const int line = PointsServices::Get().GetLineToggle();
    const int ids[3] = {IDC_LINE, IDC_SPLINE, IDC_ARC};
    const int commands[3] = {CMD_LINE, CMD_SPLINE, CMD_ARC};
    // Matched by control ID, because m_Buttons is in another order and also holds two buttons that
    // are not line modes.
    for (int i = 0; i < 3; ++i)
        for (auto& button : m_Buttons)
            if (button && button->GetSafeHwnd() && static_cast<int>(button->GetDlgCtrlID()) == ids[i])
                button->SetCheck(line == commands[i] ? 1 : 0);
    CFigures* figures = ProjectFigures();
    const FigInfo* figure = figures ? figures->GetCurrentFigure() : nullptr;
    const SegmentPnt* last = figure ? figure->Last() : nullptr;
    const bool endsInArc = last && (last->nodeKind == 1 || last->nodeKind == 2 || last->nodeKind == 3);
    CSvPnts* store = PointStore();
    // The arc button is disabled while the point's ID is already in the store, or when the current
    // figure's last node is of kind 1, 2 or 3.
    const bool stored = store && !m_Point.GetIdTxt().IsEmpty() && store->PointExists(m_Point.GetIdTxt(), 0) == 1;
    if (CWnd* arc = GetDlgItem(IDC_ARC))
        arc->EnableWindow(!stored && !endsInArc);
}

void CStorePntDlg::Refuse(const CString& message)
{
    CPrompt prompt(GetTitle(), nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, IDI_STORE_OK, IDI_STORE_OK_DISABLED);
}

// Gives 1 when the point may be stored under its ID, and 0 when the user has to change something
// or has cancelled. The checks run from an empty ID through the naming rules, the allowed range
// and blanks at either end to an existing point. Taking the next free ID starts a new round, so
// the new ID passes through every check as well.
int CStorePntDlg::ValidatePointId()
{
    CSvPnts* store = PointStore();
    if (!store)
        return 0;
    CPointsServices& points = PointsServices::Get();
    // The limit ends the exchange after eight rounds and counts as a refusal.
    for (int round = 0; round < 8; ++round) {
        const CString id = m_Point.GetIdTxt();
        if (id.IsEmpty()) {
            Refuse(StoreText(IDS_NO_ID));
            return 0;
        }
        if (!store->IsValidPointName(id)) {
            CString message, detail, third;
            int kind = 0;
            // The store's own explanation is preferred; the general text stands in when it has
            // none.
            if (!store->GetErrorText(message, detail, third, &kind) || message.IsEmpty())
                message.Format(StoreText(IDS_BAD_ID), id.GetString());
            CPrompt prompt(GetTitle(), nullptr, 4, 0);
            const CString check = kind == CSvPnts::ERR_NOT_INTEGER ? StoreText(IDS_ALLOW_LETTERS) : CString();
            prompt.ShowSingleButton(message, check, nullptr, IDI_STORE_OK, IDI_STORE_OK_DISABLED);
            // Ticking the box relaxes the rules for later attempts. The ID is still refused this
            // time, and the user confirms again under the new rules.
            if (kind == CSvPnts::ERR_NOT_INTEGER && prompt.GetCheckState() == 1) {
                points.SetAlphaNumericIds(1);
                points.SetAlphaNumericCaseSensitive(1);
            }
            return 0;
        }
        const CString low = points.GetPointIDRangeMin();
        const CString high = points.GetPointIDRangeMax();
        if (!store->IsNameInRange(id, low, high)) {
            CString message;
            message.Format(StoreText(IDS_ID_RANGE), id.GetString(), low.GetString(), high.GetString());
            Refuse(message);
            return 0;
        }
        // Reading the first and last characters needs a non-empty ID, which the check at the top
        // of the round ensures.
        if (id.GetAt(0) == L' ' || id.GetAt(id.GetLength() - 1) == L' ') {
            Refuse(StoreText(IDS_ID_BLANK));
            return 0;
        }
        if (store->PointExists(id, 0) != 1)
            return 1;
        Pnt existing;
        store->GetPnt(existing, id);
        const CString next = store->NextFreeName(id);
        CExistPntDlg question(this);
        question.SetData(id, existing, m_Point, next, 0);
        const INT_PTR answer = question.DoModal();
        if (answer == kExistOverwrite) {
            m_Overwrite = 1;
            return 1;
        }
        if (answer == kExistNextId) {
            m_Point.SetIdTxt(next);
            m_Overwrite = 0;
            continue;
        }
        if (answer == 0 || answer == IDCANCEL)
            return 0;
        return 1;
    }
    return 0;
}

// Checks position, ID and code in that order before anything is stored. Each refusal returns
// without calling the base class, which keeps the dialog open for a correction.
void CStorePntDlg::OnOK()
{
    // Enter can confirm while a box still has the focus and its handler has not run, so the texts
    // are read again here.
    GetDlgItemText(IDC_ID, m_IdText);
    GetDlgItemText(IDC_CODE, m_Code);
    m_Point.SetIdTxt(m_IdText);
    m_Point.SetDesc(m_Code);
    if (!crds_xyDefined(m_Point)) {
        Refuse(StoreText(IDS_NO_POSITION));
        return;
    }
    if (!ValidatePointId()) {
        // ValidatePointId may have put a next free ID into m_Point before it gave up, and the box
        // has to show it.
        Refresh(0);
        return;
    }
    m_Code = m_Point.GetDesc();
    if (m_Code.Find(L',') >= 0 || m_Code.Find(L'"') >= 0) {
        Refuse(StoreText(IDS_CODE_CHARACTERS));
        return;
    }
    CEdFcfDoc* library = FeatureLibrary();
    // An empty code or a missing library also ends in null, so a point is stored only with a code
    // the library knows.
    FeatureControl* feature = library && !m_Code.IsEmpty() ? library->FindFeat2(m_Code) : nullptr;
    if (!feature) {
        CString message;
        message.Format(StoreText(IDS_CODE_UNKNOWN), m_Code.GetString());
        Refuse(message);
        return;
    }
    CPointsServices& points = PointsServices::Get();
    // Run proposes this description as the code of the next new point.
    points.SetTopoDescription(m_Code);
    CSvPnts* store = PointStore();
    const int line = points.GetLineToggle();
    m_Geometry = line == CMD_SPLINE || line == CMD_ARC ? 2 : 1;
    // The point has to be in the store before it joins a figure; if storing fails, the dialog
    // stays open and the figures are untouched.
    if (!store || store->StorePoint(m_Point, 1, 1, m_Role, m_Dtm, m_Kind, m_Geometry, m_Zone, line, 1, 0,
                                    m_EventId) != 1)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (line != 0) {
        if (CFigures* figures = ProjectFigures()) {
            FigInfo* figure = figures->AddPointToFigure(m_Point, line, feature, figures->GetCurrentFigure());
            if (figure) {
                // The job information and the figure list both keep the current figure's number,
                // so they are set together.
                if (TscStat* job = app ? app->GetJobInfo() : nullptr)
                    job->m_CurrentFigure = figure->number;
                figures->SetCurrentFigure(figure->number);
            }
        }
        // Arc mode lasts for one point; the next one continues the figure as a line.
        if (line == CMD_ARC)
            points.SetLineToggle(CMD_LINE);
    }
    // Run takes the ID for the next new point from this control.
    if (TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr)
        traverse->SetPointId(m_Point.GetIdTxt(), 1, 1);
    // An overwritten point may already belong to figures, so all of them are redrawn.
    if (m_Overwrite == 1)
        if (CFigures* figures = ProjectFigures())
            figures->RedrawAllFigures();
    CKWDialog::OnOK();
}

BOOL CStorePntDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    if (m_Writing)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_ID:
        if (code == EN_KILLFOCUS && m_Initialised)
            OnIdKillFocus();
        return TRUE;
    case IDC_CODE:
        if (!m_Initialised)
            return TRUE;
        if (code == EN_CHANGE)
            OnCodeChange();
        else if (code == EN_KILLFOCUS)
            OnCodeKillFocus();
        return TRUE;
    case IDC_CODE_LIST:
        if (!m_Initialised)
            return TRUE;
        // Focus reaching the list cancels the hide that leaving the code box had scheduled; focus
        // leaving the list hides it at once.
        if (code == LBN_SELCHANGE)
            OnCodeListSelChange();
        else if (code == LBN_SETFOCUS)
            m_HidePending = 0;
        else if (code == LBN_KILLFOCUS)
            ShowCodeList(false);
        return TRUE;
    case IDC_ANTENNA:
        if (!m_Initialised)
            return TRUE;
        if (code == EN_CHANGE)
            OnAntennaHeightChange(0);
        else if (code == EN_KILLFOCUS)
            OnAntennaHeightChange(1);
        return TRUE;
    case IDC_PICK_CODE: OnPickCode(); return TRUE;
    case IDC_LINE: ToggleLine(CMD_LINE); return TRUE;
    case IDC_SPLINE: ToggleLine(CMD_SPLINE); return TRUE;
    case IDC_ARC: ToggleLine(CMD_ARC); return TRUE;
    case IDC_DETAILS: OnShowGnssInfo(); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Sees the keys of the code box before the edit control does, so m_CompletionOn is set by the time
// the resulting EN_CHANGE arrives. Up and Down step through the list and are used up here, but
// only while an entry is selected; Enter and Tab hide the list and then take their normal course.
BOOL CStorePntDlg::PreTranslateMessage(MSG* pMsg)
{
    CWnd* code = GetDlgItem(IDC_CODE);
    if (pMsg && pMsg->message == WM_KEYDOWN && code && GetFocus() == code) {
        auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
        switch (pMsg->wParam) {
        case VK_DELETE:
        case VK_BACK: m_CompletionOn = 0; break;
        case VK_UP:
        case VK_DOWN:
            if (list && list->GetCurSel() >= 0) {
                const int step = pMsg->wParam == VK_UP ? -1 : 1;
                int at = list->GetCurSel() + step;
                // Held within the list: with 5 entries, Down on index 4 stays at 4 and Up on index
                // 0 stays at 0.
                at = at < 0 ? 0 : (at >= list->GetCount() ? list->GetCount() - 1 : at);
                list->SetCurSel(at);
                list->GetText(at, m_Code);
                m_Point.SetDesc(m_Code);
                UpdateCodeInfo();
                WriteTexts();
                return TRUE;
            }
            break;
        case VK_RETURN:
        case VK_TAB: ShowCodeList(false); break;
        default: m_CompletionOn = 1; break;
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CStorePntDlg::Layout()
{
    m_nLayoutPending = 0;
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
}

void CStorePntDlg::OnPaint()
{
    // Layout waits for the first paint after a request and clears the flag itself, so ordinary
    // repaints do not lay the dialog out again.
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
