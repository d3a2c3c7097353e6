/*
 * Shows the raw file as a list with one grid row per line, lets the user edit, insert or append a
 * line, and sketches the setup of the selected line. The grid is virtual and takes its text from
 * m_Lines through GridCallback, so its row count has to follow changes of that list. An edit runs
 * from BeginEdit through OnApplyEdit to EndEdit, and m_bEditing locks the grid and the bottom
 * buttons meanwhile. ShowSelectedLine fills the points that DrawSketch later paints. Layout
 * changes are only requested through m_bLayoutPending and carried out at the next paint.
 */
#include "RawToolbar.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "VLBaseMainFrame.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>

// The toolbar constructed or initialised last; GridCallback falls back on it when it gets no
// instance.
CRawToolbar* CRawToolbar::s_pRawToolbar = nullptr;

namespace {

constexpr COLORREF kOddRowColour = RGB(245, 245, 255);
constexpr COLORREF kEvenRowColour = RGB(255, 255, 255);
constexpr int kButtonRowHeight = 32;
constexpr int kEditHeight = 30;
constexpr int kSoundKind = 4;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr UINT kIconCancel = 595;
constexpr UINT kIconCancelDisabled = 3153;
// How often a changed file is read again before the edit is given up.
constexpr int kMaxReloads = 3;

// Looked up anew at each use and null without an application object, so callers test the result.
CTDSRaw* Raw()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetZIRRaw() : nullptr;
}

TraverseCtrlBase* Traverse()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTraverseCtrlBase() : nullptr;
}

// Removes breaks inside the text as well as at its end, because one list entry must stay one line
// of the file: "LS,\r\nHI" becomes "LS,HI".
CString StripLineBreaks(CString text)
{
    std::wstring s = text.GetString();
    std::erase(s, L'\r');
    std::erase(s, L'\n');
    return CString(s.c_str());
}

// Record codes the replay reads back; editing any other line shows a warning.
bool IsReplayedCode(const CString& code)
{
    // The comparison is exact, so "sp" is not found.
    static const wchar_t* const kCodes[] = {L"MO", L"SP", L"OC", L"GS", L"AP", L"BK", L"LS", L"HA",
                                            L"VA", L"CT", L"RP", L"SS", L"TR", L"EP", L"CS"};
    for (const wchar_t* c : kCodes)
        if (code == c)
            return true;
    return false;
}

int OneButtonPrompt(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kSoundKind, 0);
    return prompt.ShowSingleButton(message, L"", nullptr, kIconOk, kIconOkDisabled);
}

} // namespace

BEGIN_MESSAGE_MAP(CRawToolbar, CKWDialog)
    ON_COMMAND(IDC_EDIT_LINE, &CRawToolbar::OnEditLine)
    ON_COMMAND(IDC_INSERT_LS, &CRawToolbar::OnInsertLS)
    ON_COMMAND(IDC_INSERT_LINE, &CRawToolbar::OnInsertLine)
    ON_COMMAND(IDC_ADD_LINE, &CRawToolbar::OnAddLine)
    ON_COMMAND(IDC_APPLY, &CRawToolbar::OnApplyEdit)
    ON_COMMAND(IDC_CANCEL_EDIT, &CRawToolbar::OnCancelEdit)
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CRawToolbar::OnReprocess)
    ON_COMMAND(ID_CLEAR_SETUP_MARKS, &CRawToolbar::OnClearSetupMarksCommand)
    ON_NOTIFY(NM_CLICK, IDC_GRID, &CRawToolbar::OnGridClick)
    ON_EN_UPDATE(IDC_LINE_EDIT, &CRawToolbar::OnEditUpdate)
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

UINT CRawToolbar::ChooseTemplate(int device1947, int landscape)
{
    // This device's template is chosen before the orientation is looked at, so landscape makes no
    // difference there.
    if (device1947)
        return IDD_RAW_TOOLBAR_1947;
    return landscape ? IDD_RAW_TOOLBAR_LANDSCAPE : IDD_RAW_TOOLBAR;
}

// The base class needs the template before any member exists, which is why a static function
// chooses it and the application pointer is tested right in the initialiser.
CRawToolbar::CRawToolbar()
    : CKWDialog(ChooseTemplate(GetVLBaseApp() ? GetVLBaseApp()->IsDevice1947() : 0,
                               GetVLBaseApp() ? GetVLBaseApp()->IsLandscape() : 0),
                nullptr)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    // The grid takes the template's content control; the dialog places it.
    SetContentControl(&m_Grid);
    SetContentFill(1);
    s_pRawToolbar = this;
}

CRawToolbar::~CRawToolbar()
{
    // Another toolbar may have taken the pointer over since; it is cleared only when it still
    // names this one.
    if (s_pRawToolbar == this)
        s_pRawToolbar = nullptr;
}

int CRawToolbar::IsLandscapeScreen() const
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? 1 : 0;
}

// Ties m_strLine to the edit control: UpdateData(TRUE) reads the typed text into it,
// UpdateData(FALSE) overwrites the control with it. Set m_strLine before the latter, or the shown
// text is lost.
void CRawToolbar::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINE_EDIT, m_Edit);
    DDX_Text(pDX, IDC_LINE_EDIT, m_strLine);
}

BOOL CRawToolbar::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    SetHelpTopic(L"raw_file_editor.htm");
    const int landscape = IsLandscapeScreen();
    // label goes to the button's Initialize and caption is the text shown. Insert and Add show
    // their full label in landscape and a short one in portrait, where the four buttons share less
    // width.
    struct Button {
        CBtn* button;
        UINT id;
        UINT label;
        UINT caption;
    } buttons[] = {
        {&m_btnEdit, IDC_EDIT_LINE, IDS_EDIT_LABEL, IDS_EDIT_CAPTION},
        {&m_btnInsertLS, IDC_INSERT_LS, IDS_INSERT_LS_LABEL, IDS_INSERT_LS_CAPTION},
        {&m_btnInsert, IDC_INSERT_LINE, IDS_INSERT_LABEL, landscape ? UINT(IDS_INSERT_LABEL) : UINT(IDS_INSERT_SHORT)},
        {&m_btnAdd, IDC_ADD_LINE, IDS_ADD_LABEL, landscape ? UINT(IDS_ADD_LABEL) : UINT(IDS_ADD_SHORT)},
        {&m_btnApply, IDC_APPLY, IDS_APPLY_LABEL, IDS_APPLY_CAPTION},
        {&m_btnCancelEdit, IDC_CANCEL_EDIT, IDS_CANCEL_LABEL, IDS_CANCEL_CAPTION},
    };
    for (const Button& b : buttons) {
        b.button->Initialize(this, b.id, 0, CLoadStr(b.label), 0, 32, 1);
        b.button->SetWindowText(CLoadStr(b.caption));
        b.button->SetFlat(FALSE, FALSE);   // raised, so they read as buttons above the list
    }
    m_Edit.Init(256);
    CVLBaseApp* app = GetVLBaseApp();
    // 1 only when the device is not the 1947 one and the template really has the picture control;
    // m_Sketch is attached only then.
    m_bHasPicture = (app && app->IsDevice1947()) || !GetDlgItem(IDC_PICTURE) ? 0 : 1;
    if (m_bHasPicture)
        m_Sketch.SubclassDlgItem(IDC_PICTURE, this);
    s_pRawToolbar = this;
    UpdateButtons();
    m_bLayoutPending = 1;
    // FALSE keeps the dialog manager from giving the focus to the first control.
    return FALSE;
}

// Called by the virtual grid when it needs a cell. lParam carries the instance set in LoadRawFile.
// A row beyond the list gets an empty text from GetLine.
BOOL CRawToolbar::GridCallback(GV_DISPINFO* info, LPARAM lParam)
{
    auto* self = reinterpret_cast<CRawToolbar*>(lParam);
    if (!self)
        self = s_pRawToolbar;
    if (!info || !self)
        return FALSE;
    const int row = info->item.row;
    info->item.strText = self->GetLine(row);
    info->item.crBkClr = row % 2 == 0 ? kEvenRowColour : kOddRowColour;
    return TRUE;
}

// Reads the file into the list again and returns to list mode with the last line selected. It also
// runs in the middle of OnApplyEdit when the file has changed, and it overwrites m_strLine and
// makes the edit control read-only; a caller with a pending edit has to put both back.
void CRawToolbar::LoadRawFile()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int device1947 = app && app->IsDevice1947();
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetVirtualMode(TRUE);
        m_Grid.DeleteAllItems();
        m_Grid.SetCallbackFunc(&CRawToolbar::GridCallback, reinterpret_cast<LPARAM>(this));
        m_Grid.SetFixedRowCount(0);
        m_Grid.SetFixedColumnCount(0);
        m_Grid.SetColumnCount(1);
        m_Grid.SetListMode(TRUE);
        m_Grid.SetSingleRowSelection(TRUE);
        m_Grid.SetEditable(FALSE);
        const int width = device1947 ? 1600 : 1024;
        m_Grid.SetColumnWidth(0, app ? app->GetHiDpi()->ScaleX(width) : width);
    }
    m_Lines.clear();
    UpdateButtons();
    // Kept so that OnCancel can give the traverse control its point back.
    if (TraverseCtrlBase* traverse = Traverse())
        m_strSavedPointId = traverse->GetPointId();
    if (CTDSRaw* raw = Raw())
        raw->ProcessFile(5, CString(), 1);
    RememberFileState();
    if (m_Grid.GetSafeHwnd()) {
        // The count is known only after the replay. The last line is selected, so with 3 lines row
        // 2 gets the focus.
        m_Grid.SetRowCount(GetLineCount());
        if (GetLineCount() > 0) {
            const int last = GetLineCount() - 1;
            m_Grid.SetFocusCell(last, 0);
            m_Grid.SetSelectedRange(last, 0, last, 0);
        }
        m_Grid.Refresh();
    }
    if (m_Edit.GetSafeHwnd())
        m_Edit.SetReadOnly(TRUE);
    if (GetSafeHwnd())
        UpdateData(FALSE);
    m_bMapMode = 0;
    // The scrolling is left to Layout, which does it after giving the grid its size; scrolled
    // earlier, the grid would work with its old height.
    m_bScrollToEnd = 1;
    m_bLayoutPending = 1;
    ShowSelectedLine();
    if (GetSafeHwnd())
        Invalidate();
}

// Strips line breaks at the end only. An empty line is stored too, so list rows keep matching the
// lines passed in.
void CRawToolbar::AddLine(const CString& text)
{
    std::wstring s = text.GetString();
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r'))
        s.pop_back();
    m_Lines.emplace_back(s.c_str());
}

CString CRawToolbar::GetLine(int index) const
{
    // Out-of-range rows read as empty, which lets callers such as GridCallback pass a row
    // unchecked.
    if (index < 0 || index >= GetLineCount())
        return CString();
    return m_Lines[static_cast<std::size_t>(index)];
}

CString CRawToolbar::LineCode(const CString& line) const
{
    // A line shorter than two characters is returned whole and then matches no two-letter code.
    return line.Left(2);
}

// Path, size and write time form the baseline for FileChangedSinceLoad. It has to be taken after
// each load and after the toolbar's own save, or that save would look like a change from
// elsewhere. Size and time of 0 stand for a file that could not be found.
void CRawToolbar::RememberFileState()
{
    CTDSRaw* raw = Raw();
    m_strLoadedPath = raw ? raw->GetFileName() : CString();
    m_LoadedSize = 0;
    m_LoadedTime = 0;
    vl::file::FileInfo info;
    if (!m_strLoadedPath.IsEmpty() && vl::file::GetInfo(m_strLoadedPath, info)) {
        m_LoadedSize = info.size;
        m_LoadedTime = vl::file::FileTimeToU64(info.lastWrite);
    }
}

// Another path counts as a change. A file that cannot be queried counts only if the load had found
// one. Otherwise a different size or write time is enough, so a rewrite of equal length is noticed
// by its time.
int CRawToolbar::FileChangedSinceLoad() const
{
    CTDSRaw* raw = Raw();
    const CString path = raw ? raw->GetFileName() : CString();
    if (path != m_strLoadedPath)
        return 1;
    vl::file::FileInfo info;
    if (path.IsEmpty() || !vl::file::GetInfo(path, info))
        return m_LoadedSize != 0 || m_LoadedTime != 0 ? 1 : 0;
    return info.size != m_LoadedSize || vl::file::FileTimeToU64(info.lastWrite) != m_LoadedTime ? 1 : 0;
}

int CRawToolbar::GetSelectedRow() const
{
    if (!m_Grid.GetSafeHwnd())
        return -1;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // Only a selection within one row counts; no grid, no selection or several rows give -1.
    if (!range.IsValid() || range.GetMinRow() != range.GetMaxRow())
        return -1;
    return range.GetMinRow();
}

// Brings the edit field, the map markers, the map view and the sketch in line with the selected
// row. Without a usable row only the buttons are refreshed, and the earlier text and sketch stay.
void CRawToolbar::ShowSelectedLine()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= GetLineCount()) {
        UpdateButtons();
        return;
    }
    m_strLine = GetLine(row);
    if (m_Edit.GetSafeHwnd())
        m_Edit.SetWindowText(m_strLine);
    CString backsightLine;
    // Searches upwards from the selected line itself, so the nearest backsight applies: for row 10
    // with BK at rows 4 and 8, row 8 is taken.
    for (int i = row; i >= 0; --i) {
        if (LineCode(GetLine(i)) == L"BK") {
            backsightLine = GetLine(i);
            break;
        }
    }
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model && model->IsInitialised())
        model->ClearMarkers(kMarkerKind);
    m_bSketch = 0;
    // Emptied first, so that a point the new line does not supply is not drawn from the line
    // selected before.
    m_Station.Clear();
    m_Backsight.Clear();
    m_Shot.Clear();
    m_Foresight.Clear();
    CTDSRaw* raw = Raw();
    double azimuth = 0.0;
    int found = 0;
    if (raw) {
        found = raw->GetRecordPoints(GetLine(row), backsightLine, m_Backsight, azimuth, m_Station, m_Shot,
                                     m_Foresight);
        // A line that gives no points itself, such as a comment, can still show the setup it
        // belongs to: the backsight line is then interpreted on its own.
        if (!found && !backsightLine.IsEmpty())
            found = raw->GetRecordPoints(backsightLine, nullptr, m_Backsight, azimuth, m_Station, m_Shot,
                                         m_Foresight);
    }
    if (found) {
        m_bSketch = 1;
        if (TraverseCtrlBase* traverse = Traverse())
            traverse->DrawSetup(nullptr);
        if (model && model->IsInitialised()) {
            // Markers need the model's local coordinates. The station and the backsight get none
            // here; DrawSetup is called for the setup.
            for (const Pnt* p : {&m_Shot, &m_Foresight})
                if (p->IsDefined())
                    model->InsertMarker(kMarkerKind, model->ToLocal(p->x, p->y, p->z));
        }
        NDCView* view = app ? app->GetNDCView() : nullptr;
        if (view && !(app && app->IsDevice1947())) {
            // The last defined point wins: the foresight before the shot, the shot before the
            // station.
            const Pnt* centre = &m_Station;
            if (m_Shot.IsDefined())
                centre = &m_Shot;
            if (m_Foresight.IsDefined())
                centre = &m_Foresight;
            if (centre->IsDefined())
                view->RecenterOnPoint(*centre, 0);
            view->Update(0);
        }
    }
    UpdateButtons();
    if (GetSafeHwnd())
        Invalidate();
    if (m_Sketch.GetSafeHwnd())
        m_Sketch.Invalidate();
}

// Opens the edit field and notes what is to be done; the list and the file stay unchanged until
// OnApplyEdit. marker is the extra line placed above the new text, used for an edited line and an
// inserted LS only.
void CRawToolbar::BeginEdit(int row, const CString& text, const CString& marker, int mode)
{
    m_nTargetRow = row;
    m_strLine = text;
    m_strMarker = marker;
    m_nEditMode = mode;
    m_bEditing = 1;
    if (m_Edit.GetSafeHwnd()) {
        m_Edit.SetReadOnly(FALSE);
        m_Edit.SetWindowText(text);
    }
    UpdateButtons();
    if (GetSafeHwnd())
        UpdateData(FALSE);
    if (m_Edit.GetSafeHwnd()) {
        m_Edit.SetFocus();
        // Puts the caret behind the last character with nothing selected, so typing does not
        // replace the proposed text.
        m_Edit.SetSel(text.GetLength(), text.GetLength());
    }
}

void CRawToolbar::OnEditLine()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= GetLineCount())
        return;
    // The warning is information only; the line can be edited all the same.
    const CString line = GetLine(row);
    if (!IsReplayedCode(LineCode(line)))
        OneButtonPrompt(GetTitle(), CLoadStr(IDS_NOT_REPLAYED));
    // The marker contains the old text, so the file keeps what the line said before.
    BeginEdit(row, line, CString(CLoadStr(IDS_EDITED_MARKER)) + line, EDIT_EXISTING);
}

void CRawToolbar::OnInsertLS()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= GetLineCount())
        return;
    // The nearest LS at or above the row is proposed, as its heights are the ones in force there.
    // Zero heights are offered when there is none.
    CString text = L"LS,HI0.000,HR0.000";
    for (int i = row; i >= 0; --i) {
        if (LineCode(GetLine(i)) == L"LS") {
            text = GetLine(i);
            break;
        }
    }
    BeginEdit(row, text, CString(CLoadStr(IDS_INSERTED_LS_MARKER)), EDIT_INSERT_LS);
}

void CRawToolbar::OnInsertLine()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= GetLineCount())
        return;
    BeginEdit(row, CString(), CString(), EDIT_INSERT);
}

void CRawToolbar::OnAddLine()
{
    BeginEdit(GetLineCount(), CString(), CString(), EDIT_ADD);
}

// Checks the text, asks, makes sure the list still matches the file, changes the list, saves it
// and only then applies the record. Up to the save the file is untouched, so leaving early needs
// nothing undone there.
void CRawToolbar::OnApplyEdit()
{
    if (!m_bEditing)
        return;
    if (m_Edit.GetSafeHwnd())
        UpdateData(TRUE);
    CString text = StripLineBreaks(m_strLine);
    // Freely inserted or added lines are stored as notes: "pole checked" becomes "--pole checked",
    // while a text that already begins with "--" stays as it is. An edited line and an LS keep
    // their code.
    if ((m_nEditMode == EDIT_INSERT || m_nEditMode == EDIT_ADD) && text.Left(2) != L"--")
        text = CString(L"--") + text;
    CTDSRaw* raw = Raw();
    // The check changes nothing in the project.
    if (!raw || raw->InterpretRecord(text, nullptr) == 0) {
        // The edit stays open after a refusal, so the text can be corrected or cancelled.
        OneButtonPrompt(GetTitle(), CLoadStr(IDS_REFUSED));
        if (m_Edit.GetSafeHwnd())
            m_Edit.SetFocus();
        return;
    }
    // Ask; before writing, make sure the list still is the whole file: when
    // records were appended since it was read, read it again and ask again.
    for (int attempt = 0;; ++attempt) {
        CString question;
        // Rows count from 0, the question from 1.
        question.Format(CLoadStr(IDS_CONFIRM), m_nTargetRow + 1);
        CPrompt prompt(GetTitle(), nullptr, kSoundKind, 0);
        if (prompt.AskTwoChoices(question, 1, L"") != 1) {
            OnCancelEdit();
            return;
        }
        // The only way on to the writing part: the user has agreed and the file is as it was
        // loaded. It is tested after the question because records may arrive while the prompt is
        // open.
        if (!FileChangedSinceLoad())
            break;
        // LoadRawFile replaces the list and the edit text, so the pending edit and the old text of
        // its row are held in locals and restored afterwards.
        const int mode = m_nEditMode;
        const int row = m_nTargetRow;
        const CString marker = m_strMarker;
        const CString before = mode == EDIT_EXISTING ? GetLine(row) : CString();
        // Off during the reload, so that the controls are set up as for browsing; UpdateButtons
        // below locks them again.
        m_bEditing = 0;
        LoadRawFile();
        m_bEditing = 1;
        m_nEditMode = mode;
        m_strMarker = marker;
        // An added line moves to the new end: if 100 lines have become 103, the target goes from
        // 100 to 103. The other modes keep their row.
        m_nTargetRow = mode == EDIT_ADD ? GetLineCount() : row;
        m_strLine = text;
        if (m_Edit.GetSafeHwnd()) {
            m_Edit.SetReadOnly(FALSE);
            m_Edit.SetWindowText(text);
        }
        UpdateButtons();
        // An edited row must still hold the same text, or another record would be overwritten. An
        // insertion only needs its row to exist.
        const bool lineGone = mode != EDIT_ADD && (row >= GetLineCount() || (mode == EDIT_EXISTING && GetLine(row) != before));
        OneButtonPrompt(GetTitle(), CLoadStr(IDS_FILE_CHANGED));
        // attempt starts at 0, so with a limit of 3 the third reload ends the edit even if the
        // line is still there.
        if (lineGone || attempt + 1 >= kMaxReloads) {
            OnCancelEdit();
            return;
        }
    }
    // Clamped to 0 up to the line count, so the position is valid for insert; the count itself
    // means the end.
    const auto at = [this](int row) {
        return m_Lines.begin() + std::clamp(row, 0, GetLineCount());
    };
    switch (m_nEditMode) {
    case EDIT_INSERT_LS:
    case EDIT_INSERT: m_Lines.insert(at(m_nTargetRow), text); break;
    case EDIT_ADD: m_Lines.push_back(text); break;
    case EDIT_EXISTING:
        if (m_nTargetRow >= 0 && m_nTargetRow < GetLineCount())
            m_Lines[static_cast<std::size_t>(m_nTargetRow)] = text;
        break;
    default: break;
    }
    // Inserted at the same index after the text was placed, which pushes the text down: for row 5
    // the marker ends up at row 5 and the new text at row 6.
    if (m_nEditMode == EDIT_EXISTING || m_nEditMode == EDIT_INSERT_LS)
        m_Lines.insert(at(m_nTargetRow), m_strMarker);
    if (m_Grid.GetSafeHwnd()) {
        // The virtual grid does not see the list grow, so it has to be told.
        m_Grid.SetRowCount(GetLineCount());
        if (m_nEditMode == EDIT_ADD && GetLineCount() > 0) {
            const int last = GetLineCount() - 1;
            m_Grid.SetFocusCell(last, 0);
            m_Grid.SetSelectedRange(last, 0, last, 0);
            m_Grid.EnsureVisible(last, 0);
        }
        m_Grid.Refresh();
    }
    // The whole list is written, not just the changed line, which is why it had to be checked
    // against the file above.
    const int saved = raw->SaveEditedLines(m_Lines);
    RememberFileState();
    // Only a written record changes the current state, as its replay would.
    if (saved)
        raw->ApplyEditedRecord(text);
    // Only these two modes enable reprocessing; the lines of the others begin with "--" and are
    // notes.
    if (m_nEditMode == EDIT_EXISTING || m_nEditMode == EDIT_INSERT_LS)
        m_bModified = 1;
    OnCancelEdit();
}

// Ends the editing state without touching the list. It leaves the edit field empty; OnCancelEdit
// then shows the selected line again.
void CRawToolbar::EndEdit()
{
    m_bEditing = 0;
    m_nEditMode = EDIT_NONE;
    m_strLine.Empty();
    if (m_Edit.GetSafeHwnd()) {
        m_Edit.SetReadOnly(TRUE);
        m_Edit.SetWindowText(L"");
    }
}

// Serves for giving up and also as the last step of a successful apply, since the list has been
// changed by then. EndEdit has to come first, because ShowSelectedLine updates the buttons from
// m_bEditing.
void CRawToolbar::OnCancelEdit()
{
    EndEdit();
    ShowSelectedLine();
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CRawToolbar::OnReprocess()
{
    // Does nothing while an edit is open or when no record was changed since the last run; the
    // flag is reset below, which disables the button again.
    if (m_bEditing || !m_bModified)
        return;
    if (CTDSRaw* raw = Raw())
        raw->ProcessFile(3, CString(), 1);
    m_bModified = 0;
    UpdateButtons();
}

// The OK button does not close the toolbar but switches between the list and the map layout. It is
// ignored during an edit, because the map layout hides the edit field.
void CRawToolbar::OnOK()
{
    if (m_bEditing)
        return;
    m_bMapMode = m_bMapMode ? 0 : 1;
    m_bLayoutPending = 1;
    UpdateButtons();
    if (GetSafeHwnd())
        Invalidate();
}

// Leaves the editor: empties the list, removes the marks and restores the point id saved by
// LoadRawFile. The window is hidden with its lines gone, so LoadRawFile must fill it before it is
// used again.
void CRawToolbar::OnCancel()
{
    if (m_bEditing)
        return;
    m_Lines.clear();
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetRowCount(0);
        m_Grid.Refresh();
    }
    ClearSetupMarks();
    if (TraverseCtrlBase* traverse = Traverse())
        traverse->SetPointId(m_strSavedPointId, 0, 1);
    HideModeless();
    CVLBaseApp* app = GetVLBaseApp();
    // Posted rather than sent, so the menu command runs after this handler has returned.
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->PostMessage(WM_COMMAND, ID_RESUME_MENU, 0);
}

void CRawToolbar::ClearSetupMarks()
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model && model->IsInitialised())
        model->ClearMarkers(kMarkerKind);
    // The points keep their values; with the flag at 0 DrawSketch paints only the empty frame.
    m_bSketch = 0;
    if (TraverseCtrlBase* traverse = Traverse())
        traverse->DrawSetup(nullptr);
}

void CRawToolbar::OnClearSetupMarksCommand()
{
    ClearSetupMarks();
}

void CRawToolbar::UpdateButtons()
{
    SetOkButton(CLoadStr(m_bMapMode ? IDS_MAP_MODE : IDS_LIST_MODE));
    SetThirdButton(CLoadStr(IDS_REPROCESS));
    SetThirdButtonTooltip(CLoadStr(IDS_REPROCESS_TIP));
    SetCancelButton(GetStockCaption26296(), kIconCancel, kIconCancelDisabled);
    // The captions above can be set before the window exists; what follows needs the controls.
    if (!GetSafeHwnd())
        return;
    RefreshButtons();
    // In map mode both are false, so all six buttons are hidden. In list mode exactly one of the
    // two groups shows, as they share the same row.
    const bool browse = !m_bMapMode && !m_bEditing;
    const bool edit = !m_bMapMode && m_bEditing;
    for (CBtn* b : {&m_btnEdit, &m_btnInsertLS, &m_btnInsert, &m_btnAdd})
        if (b->GetSafeHwnd())
            b->ShowWindow(browse ? SW_SHOW : SW_HIDE);
    for (CBtn* b : {&m_btnApply, &m_btnCancelEdit})
        if (b->GetSafeHwnd()) {
            b->ShowWindow(edit ? SW_SHOW : SW_HIDE);
            b->EnableWindow(m_bEditing ? TRUE : FALSE);
        }
    // Locked while editing, so a click cannot move the selection away from the target row.
    if (m_Grid.GetSafeHwnd())
        m_Grid.EnableWindow(m_bEditing ? FALSE : TRUE);
    if (CBtn* first = GetBottomButton(0))
        first->EnableWindow(m_bEditing ? FALSE : TRUE);
    if (CBtn* second = GetBottomButton(1))
        second->EnableWindow(m_bEditing ? FALSE : TRUE);
    if (CBtn* third = GetBottomButton(2))
        third->EnableWindow(!m_bEditing && m_bModified ? TRUE : FALSE);
}

// Takes out line breaks that get into the field, for instance by pasting, and keeps the caret at
// the same character.
void CRawToolbar::OnEditUpdate()
{
    if (!m_Edit.GetSafeHwnd())
        return;
    CString text;
    m_Edit.GetWindowText(text);
    const CString clean = StripLineBreaks(text);
    // Also ends the repeat when the SetWindowText below raises this notification again: the text
    // is clean by then.
    if (clean == text)
        return;
    int start = 0, end = 0;
    m_Edit.GetSel(start, end);
    const bool atEnd = end >= text.GetLength();
    int removed = 0;
    // Only breaks before the caret shift it. In "ab\r\ncd" with the caret at 5, behind the c, 2
    // are removed and it moves to 3, still behind the c.
    for (int i = 0; i < end && i < text.GetLength(); ++i)
        removed += text.GetAt(i) == L'\r' || text.GetAt(i) == L'\n' ? 1 : 0;
    m_Edit.SetWindowText(clean);
    const int caret = atEnd ? clean.GetLength() : std::max(0, end - removed);
    m_Edit.SetSel(caret, caret);
}

BOOL CRawToolbar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYUP && !m_bEditing &&
        (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT)) {
        // The base class handles the key first, then the selection is read. Reacting to the
        // release means that a held arrow key does not rebuild the sketch for each row it passes.
        const BOOL handled = CKWDialog::PreTranslateMessage(pMsg);
        ShowSelectedLine();
        return handled;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

LRESULT CRawToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The sketch is painted anew when a static control asks for its colours in map mode, so that
    // it is not left covered by that control's background.
    if (message == WM_CTLCOLORSTATIC && m_bHasPicture && m_bMapMode && m_Sketch.GetSafeHwnd())
        m_Sketch.Invalidate();
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CRawToolbar::OnGridClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    ShowSelectedLine();
    if (pResult)
        *pResult = 0;
}

CRect CRawToolbar::PictureRect() const
{
    CRect rect;
    if (CWnd* picture = GetDlgItem(IDC_PICTURE)) {
        // Converted to client coordinates, the ones in which the double click arrives.
        picture->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

// Places the controls for the current mode. In list mode the button row, the edit field and the
// grid follow from top to bottom; in map mode the grid shares the area with the picture. OnPaint
// calls it when m_bLayoutPending is set.
void CRawToolbar::Layout()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi* dpi = app ? app->GetHiDpi() : nullptr;
    const auto sy = [dpi](int v) { return dpi ? dpi->ScaleY(v) : v; };
    CRect client;
    GetClientRect(&client);
    const CRect content = ComputeContentRect(client, GetButtonMode(), dpi ? *dpi : CHiDpi());
    CWnd* picture = GetDlgItem(IDC_PICTURE);
    if (!m_bMapMode) {
        if (picture)
            picture->ShowWindow(SW_HIDE);
        const int rowTop = content.top + sy(2);
        const int rowHeight = sy(kButtonRowHeight);
        const int quarter = content.Width() / 4;
        CBtn* four[] = {&m_btnEdit, &m_btnInsertLS, &m_btnInsert, &m_btnAdd};
        for (int i = 0; i < 4; ++i) {
            const int left = content.left + i * quarter;
            // The last button takes the rest of the division: at a width of 403 a quarter is 100
            // and the fourth slot is 103 wide.
            const int right = i == 3 ? content.right : left + quarter;
            if (four[i]->GetSafeHwnd())
                four[i]->MoveWindow(left + 1, rowTop, right - left - 2, rowHeight);
        }
        const int half = content.Width() / 2;
        if (m_btnApply.GetSafeHwnd())
            m_btnApply.MoveWindow(content.left + 1, rowTop, half - 2, rowHeight);
        if (m_btnCancelEdit.GetSafeHwnd())
            m_btnCancelEdit.MoveWindow(content.left + half + 1, rowTop, content.Width() - half - 2, rowHeight);
        const int editTop = rowTop + rowHeight + sy(2);
        if (m_Edit.GetSafeHwnd()) {
            m_Edit.ShowWindow(SW_SHOW);
            m_Edit.MoveWindow(content.left + 2, editTop, content.Width() - 4, sy(kEditHeight));
        }
        const int gridTop = editTop + sy(kEditHeight) + sy(2);
        if (m_Grid.GetSafeHwnd()) {
            // Never negative, even when the content area is too low for the rows above.
            m_Grid.MoveWindow(content.left + 2, gridTop, content.Width() - 4, std::max(0, content.bottom - gridTop - 1));
            m_Grid.ShowWindow(SW_SHOW);
        }
    } else {
        if (m_Edit.GetSafeHwnd())
            m_Edit.ShowWindow(SW_HIDE);
        CRect grid = content, pic = content;
        // Side by side in landscape, one above the other in portrait.
        if (IsLandscapeScreen()) {
            grid.right = content.left + content.Width() / 2;
            pic.left = grid.right;
        } else {
            grid.bottom = content.top + content.Height() / 2;
            pic.top = grid.bottom;
        }
        grid.DeflateRect(2, 1);
        pic.DeflateRect(2, 1);
        if (m_Grid.GetSafeHwnd()) {
            m_Grid.MoveWindow(grid.left, grid.top, grid.Width(), grid.Height());
            m_Grid.ShowWindow(SW_SHOW);
        }
        if (picture) {
            picture->MoveWindow(pic.left, pic.top, pic.Width(), pic.Height());
            picture->ShowWindow(m_bHasPicture ? SW_SHOW : SW_HIDE);
        }
    }
    // Done once per load and after the grid has been moved, so the scroll range fits its final
    // height.
    if (m_bScrollToEnd && m_Grid.GetSafeHwnd()) {
        if (GetLineCount() > 0)
            m_Grid.EnsureVisible(GetLineCount() - 1, 0);
        m_Grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        m_Grid.SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
        m_bScrollToEnd = 0;
    }
}

// The small map of the selected line: the station, the backsight direction
// and the shot or traverse foresight, scaled to fit the picture.
BEGIN_MESSAGE_MAP(CRawSketch, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CRawSketch::OnPaint()
{
    // Created even without an owner: it validates the paint region, and without that Windows would
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_pOwner)
        m_pOwner->DrawSketch(dc, client);
}

// Scales the defined points to the picture, then draws lines from the station, its mark and the
// names. Without a sketch or a station only the frame is painted.
void CRawToolbar::DrawSketch(CDC& dc, const CRect& area) const
{
    dc.FillSolidRect(&area, RGB(250, 250, 245));
    dc.SelectStockObject(NULL_BRUSH);
    CPen frame(PS_SOLID, 1, RGB(160, 160, 160));
    // The former pen is selected back before both returns, because the local pens are destroyed at
    // the end and must not be selected in the device context then.
    CPen* old = dc.SelectObject(&frame);
    dc.Rectangle(&area);
    if (!m_bSketch || !m_Station.IsDefined()) {
        dc.SelectObject(old);
        return;
    }
    std::vector<const Pnt*> points = {&m_Station};
    for (const Pnt* p : {&m_Backsight, &m_Shot, &m_Foresight})
        if (p->IsDefined())
            points.push_back(p);
    double minX = m_Station.x, maxX = m_Station.x, minY = m_Station.y, maxY = m_Station.y;
    for (const Pnt* p : points) {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    // At least 1.0, so a lone station or coinciding points do not lead to a division by zero.
    const double span = std::max({maxX - minX, maxY - minY, 1.0});
    const int margin = 24;
    // The smaller side decides, less 24 pixels at each edge: for 248 by 200 pixels and a span of
    // 50 the scale is (200 - 48) / 50 = 3.04 pixels per unit.
    const double scale = (std::min(area.Width(), area.Height()) - 2.0 * margin) / span;
    const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
    // The middle of the points' bounding box falls on the middle of the picture. y is subtracted
    // because screen rows grow downwards while northings grow upwards.
    const auto at = [&](const Pnt& p) {
        return CPoint(area.CenterPoint().x + static_cast<int>(std::lround((p.x - cx) * scale)),
                      area.CenterPoint().y - static_cast<int>(std::lround((p.y - cy) * scale)));
    };
    const CPoint station = at(m_Station);
    CPen backsight(PS_DASH, 1, RGB(0, 110, 0));
    CPen shot(PS_SOLID, 2, RGB(200, 30, 30));
    CPen traverse(PS_SOLID, 2, RGB(30, 60, 200));
    if (m_Backsight.IsDefined()) {
        dc.SelectObject(&backsight);
        dc.MoveTo(station);
        dc.LineTo(at(m_Backsight));
    }
    for (auto [p, pen] : {std::pair{&m_Shot, &shot}, std::pair{&m_Foresight, &traverse}}) {
        if (!p->IsDefined())
            continue;
        dc.SelectObject(pen);
        const CPoint q = at(*p);
        dc.MoveTo(station);
        dc.LineTo(q);
        // GDI leaves out the right and bottom edge, so +6 makes the circle reach 5 pixels to each
        // side of the point.
        dc.Ellipse(q.x - 5, q.y - 5, q.x + 6, q.y + 6);
    }
    // Drawn after the lines, so the station mark lies on top of them.
    CPen mark(PS_SOLID, 2, RGB(0, 0, 0));
    dc.SelectObject(&mark);
    const POINT triangle[] = {{station.x, station.y - 8}, {station.x - 7, station.y + 6}, {station.x + 7, station.y + 6}};
    dc.Polygon(triangle, 3);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(station.x - 4, station.y + 8, m_Station.GetIdTxt());   // under the mark, clear of the lines
    for (const Pnt* p : {&m_Backsight, &m_Shot, &m_Foresight})
        if (p->IsDefined()) {
            const CPoint q = at(*p);
            dc.TextOut(q.x + 8, q.y - 6, p->GetIdTxt());
        }
    dc.SelectObject(old);
}

void CRawToolbar::OnPaint()
{
    if (m_bLayoutPending) {
        // Cleared before the call, so a layout requested while this one runs stays pending for the
        // next paint.
        m_bLayoutPending = 0;
        Layout();
    }
    CKWDialog::OnPaint();
}

// A double click inside the picture in map mode hides the toolbar and opens the map view bar,
// which is given this toolbar. Clicks elsewhere, and those on the 1947 device, go to the base
// class.
void CRawToolbar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CVLBaseApp* app = GetVLBaseApp();
    const CRect picture = PictureRect();
    if (m_bHasPicture && m_bMapMode && !(app && app->IsDevice1947()) && point.x > picture.left &&
        point.x < picture.right && point.y > picture.top && point.y < picture.bottom) {
        HideModeless();
        if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
            frame->ShowMapViewBar(1, this);
        return;
    }
    CKWDialog::OnLButtonDblClk(nFlags, point);
}

// Asks for a comment and writes it to the raw file without needing the toolbar. Returns 1 only
// after the write call; a cancelled prompt or a missing raw file gives 0.
int AddRawComment()
{
    CPrompt prompt(CLoadStr(CRawToolbar::IDS_COMMENT_TITLE), nullptr, kSoundKind, 0);
    prompt.SetHelpTopic(L"Raw_File_Comment.htm");
    if (prompt.AskText(CLoadStr(CRawToolbar::IDS_COMMENT_MESSAGE), L"", 256) != 1)
        return 0;
    CTDSRaw* raw = Raw();
    if (!raw)
        return 0;
    raw->WriteCommentString(prompt.GetInputText());
    return 1;
}
