#include "FindDlg.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointGridModel.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "PntNames.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "VLBaseApp.h"

#include <initializer_list>

namespace {

// Closer than this (project length units) counts as on the boundary.
constexpr double kTolerance = 0.001;

// The edits in the order they are set up: code, id range, the six bounds,
// centre and radius.
constexpr int kEditIds[10] = {
    CFindDlg::IDC_CODE,      CFindDlg::IDC_ID_RANGE,   CFindDlg::IDC_ROW0_LOW, CFindDlg::IDC_ROW0_HIGH,
    CFindDlg::IDC_ROW2_LOW,  CFindDlg::IDC_ROW2_HIGH,  CFindDlg::IDC_ROW1_LOW, CFindDlg::IDC_ROW1_HIGH,
    CFindDlg::IDC_CENTRE,    CFindDlg::IDC_RADIUS,
};
constexpr int kLowIds[3] = {CFindDlg::IDC_ROW0_LOW, CFindDlg::IDC_ROW1_LOW, CFindDlg::IDC_ROW2_LOW};
constexpr int kHighIds[3] = {CFindDlg::IDC_ROW0_HIGH, CFindDlg::IDC_ROW1_HIGH, CFindDlg::IDC_ROW2_HIGH};
constexpr int kRowLabelIds[3] = {CFindDlg::IDC_ROW0_LABEL, CFindDlg::IDC_ROW1_LABEL, CFindDlg::IDC_ROW2_LABEL};
constexpr int kModeButtonIds[3] = {CFindDlg::IDC_MODE_ID, CFindDlg::IDC_MODE_COORD, CFindDlg::IDC_MODE_CODE};
constexpr UINT kModeTexts[3] = {CFindDlg::IDS_MODE_ID, CFindDlg::IDS_MODE_COORD, CFindDlg::IDS_MODE_CODE};

// The three pages' controls, first control first.
const std::initializer_list<int> kIdGroup = {
    CFindDlg::IDC_ID_GROUP, CFindDlg::IDC_ID_RANGE, CFindDlg::IDC_ID_RANGE_LABEL, CFindDlg::IDC_BY_RADIUS,
    CFindDlg::IDC_BY_RANGE, CFindDlg::IDC_CENTRE,   CFindDlg::IDC_RADIUS,         CFindDlg::IDC_CENTRE_LABEL,
    CFindDlg::IDC_RADIUS_LABEL, CFindDlg::IDC_NEITHER};
const std::initializer_list<int> kCoordGroup = {
    CFindDlg::IDC_COORD_GROUP, CFindDlg::IDC_FROM_LABEL, CFindDlg::IDC_TO_LABEL, CFindDlg::IDC_ROW0_LABEL,
    CFindDlg::IDC_ROW1_LABEL,  CFindDlg::IDC_ROW2_LABEL, CFindDlg::IDC_ROW0_LOW, CFindDlg::IDC_ROW0_HIGH,
    CFindDlg::IDC_ROW1_LOW,    CFindDlg::IDC_ROW1_HIGH,  CFindDlg::IDC_ROW2_LOW, CFindDlg::IDC_ROW2_HIGH};
const std::initializer_list<int> kCodeGroup = {CFindDlg::IDC_CODE_GROUP, CFindDlg::IDC_CODE_LABEL, CFindDlg::IDC_CODE,
                                               CFindDlg::IDC_CASE_SENSITIVE, CFindDlg::IDC_WHOLE_CODE};

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Writes the point's role and stake order into its database record.
void WriteStakeFields(CgPointsVL* points, CgPoint* point)
{
    CCgPointDB* db = points->GetDatabase();
    CgPointRecord record;
    if (!db || !db->RecFind(point->getName()) || !db->RecGet(record))
        return;
    record.role = point->getRole();
    record.survOrder = point->GetStakeOrder();
    db->RecUpdate(record, 0);
}

bool Outside(double value, double low, double high)
{
    if (low == Pnt::kUnset || high == Pnt::kUnset)
        return false;
    return value < low || value > high;
}

} // namespace

CFindDlg::CFindDlg(CWnd* parent, UINT templateId) : CKWDialog(templateId, parent) {}

CFindDlg::~CFindDlg() = default;

void CFindDlg::SetPurpose(int purpose, CGridCtrl* grid, int nextStakeOrder, CgPointGridModel* model)
{
    m_nPurpose = purpose;
    m_pGrid = grid;
    m_pGridModel = model;
    m_nNextStakeOrder = nextStakeOrder;
}

CgPointsVL* CFindDlg::Points() const
{
    if (m_pGridModel)
        return m_pGridModel->GetCollection();
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    return pnts ? pnts->GetCollection() : nullptr;
}

BOOL CFindDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
    SetOkButton(CLoadStr(IDS_FIND));
    CKWDialog::OnInitDialog();

    for (int i = 0; i < 3; ++i) {
        m_ModeButtons[i].Initialize(this, kModeButtonIds[i], 0, CLoadStr(kModeTexts[i]), 1, 32, 1);
        m_ModeButtons[i].SetFlat(FALSE);
    }
    for (int i = 0; i < 10; ++i) {
        if (!m_Edits[i].GetSafeHwnd())
            m_Edits[i].SubclassDlgItem(kEditIds[i], this);
        m_Edits[i].Init(256);
    }

    if (m_nPrevious == 1) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_CLEAR_ASK)), 1, L"") == 1) {
            m_nCaseSensitive = m_nWholeCode = 0;
            for (int i = 0; i < 3; ++i)
                m_strLow[i].Empty(), m_strHigh[i].Empty();
            m_strRange.Empty();
            m_strCode.Empty();
            m_strCentre.Empty();
            m_strRadius.Empty();
        }
    }

    CSurveyUtility* util = Util();
    for (int i = 0; i < 3; ++i)
        SetDlgItemText(kRowLabelIds[i], util ? util->GetCoordLabel(i) : CString());

    if (m_nPurpose == PURPOSE_SELECT_ROWS)
        m_nByRange = 1, m_nByRadius = 0, m_nNeither = 0;
    else if (m_nPurpose == PURPOSE_STAKING_LIST)
        m_nByRange = 0, m_nByRadius = 0, m_nNeither = 1;
    UpdateData(FALSE);
    m_nLayoutPending = 1;
    LayoutPage();
    return FALSE;
}

void CFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CASE_SENSITIVE, m_nCaseSensitive);
    DDX_Check(pDX, IDC_WHOLE_CODE, m_nWholeCode);
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, kLowIds[i], m_strLow[i]);
        DDX_Text(pDX, kHighIds[i], m_strHigh[i]);
    }
    DDX_Text(pDX, IDC_ID_RANGE, m_strRange);
    DDX_Text(pDX, IDC_CODE, m_strCode);
    DDX_Check(pDX, IDC_BY_RANGE, m_nByRange);
    DDX_Check(pDX, IDC_BY_RADIUS, m_nByRadius);
    DDX_Check(pDX, IDC_NEITHER, m_nNeither);
    DDX_Text(pDX, IDC_CENTRE, m_strCentre);
    DDX_Text(pDX, IDC_RADIUS, m_strRadius);
}

BOOL CFindDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < 3; ++i) {
            if (id == kModeButtonIds[i]) {
                m_nMode = i;
                m_nLayoutPending = 1;
                LayoutPage();
                Invalidate();
                return TRUE;
            }
        }
        if (id == IDC_BY_RANGE || id == IDC_BY_RADIUS || id == IDC_NEITHER) {
            SetOption(id);
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CFindDlg::SetOption(int option)
{
    m_nByRange = option == IDC_BY_RANGE;
    m_nByRadius = option == IDC_BY_RADIUS;
    m_nNeither = option == IDC_NEITHER;
    for (int id : {IDC_BY_RANGE, IDC_BY_RADIUS, IDC_NEITHER})
        CheckDlgButton(id, id == option ? BST_CHECKED : BST_UNCHECKED);
    ApplyIdOptions();
}

void CFindDlg::ApplyIdOptions()
{
    if (CWnd* w = GetDlgItem(IDC_ID_RANGE))
        w->EnableWindow(m_nByRange ? TRUE : FALSE);
    for (int id : {IDC_CENTRE, IDC_RADIUS})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(m_nByRadius ? TRUE : FALSE);
}

void CFindDlg::OnPaintContent(CDC*)
{
    if (m_nLayoutPending)
        LayoutPage();
}

void CFindDlg::LayoutPage()
{
    if (!GetSafeHwnd())
        return;
    m_nLayoutPending = 0;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);

    // The mode buttons side by side along the top of the content area.
    const int top = content.top + dpi.ScaleY(2);
    const int height = dpi.ScaleY(20);
    const int third = content.Width() / 3;
    const int lefts[3] = {content.left, content.left + third, content.left + 2 * third};
    const int rights[3] = {content.left + third, content.left + 2 * third, content.right};
    for (int i = 0; i < 3; ++i) {
        if (m_ModeButtons[i].GetSafeHwnd()) {
            m_ModeButtons[i].MoveWindow(lefts[i], top, rights[i] - lefts[i], height);
            m_ModeButtons[i].SetCheck(i == m_nMode ? BST_CHECKED : BST_UNCHECKED);
        }
    }

    // The pages' first controls stand where the ID page's first one stands.
    CRect anchor;
    if (CWnd* first = GetDlgItem(IDC_ID_GROUP)) {
        first->GetWindowRect(&anchor);
        ScreenToClient(&anchor);
    }
    const std::initializer_list<int>* groups[3] = {&kIdGroup, &kCoordGroup, &kCodeGroup};
    for (int g = 0; g < 3; ++g) {
        const bool shown = g == m_nMode;
        if (g > 0) {
            CRect head;
            if (CWnd* first = GetDlgItem(*groups[g]->begin())) {
                first->GetWindowRect(&head);
                ScreenToClient(&head);
            }
            const int dx = anchor.left - head.left, dy = anchor.top - head.top;
            if (dx || dy) {
                for (int id : *groups[g]) {
                    CWnd* w = GetDlgItem(id);
                    if (!w)
                        continue;
                    CRect rc;
                    w->GetWindowRect(&rc);
                    ScreenToClient(&rc);
                    rc.OffsetRect(dx, dy);
                    w->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
                }
            }
        }
        for (int id : *groups[g]) {
            CWnd* w = GetDlgItem(id);
            if (!w)
                continue;
            const bool show = shown && !(id == IDC_NEITHER && m_nPurpose != PURPOSE_STAKING_LIST);
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
        }
    }
    ApplyIdOptions();
}

bool CFindDlg::ReadBounds(CString* error)
{
    CSurveyUtility* util = Util();
    Pnt low, high;
    for (int i = 0; i < 3; ++i) {
        double values[2] = {Pnt::kUnset, Pnt::kUnset};
        const CString* texts[2] = {&m_strLow[i], &m_strHigh[i]};
        for (int k = 0; k < 2; ++k) {
            CString text = *texts[k];
            text.Trim();
            if (text.IsEmpty() || !util)
                continue;
            CString why;
            values[k] = util->ParseDistanceEntry(text, 0, 0, 0, &why, 0, 0);
            if (!why.IsEmpty()) {
                // A bound that is not a distance is not taken as 0.
                *error = why;
                return false;
            }
        }
        if (util) {
            util->UpdateCoordValue(i, low, values[0]);
            util->UpdateCoordValue(i, high, values[1]);
        }
    }
    m_Window[0] = low.getNorthing(), m_Window[1] = high.getNorthing();
    m_Window[2] = low.getEasting(), m_Window[3] = high.getEasting();
    m_Window[4] = low.getElevation(), m_Window[5] = high.getElevation();
    return true;
}

bool CFindDlg::MatchesPoint(const CgPoint& point, CString* error)
{
    if (m_nByRange && !m_strRange.IsEmpty() && !CPntNames::IsInRange(point.getName(), m_strRange))
        return false;

    if (m_nByRadius && !m_strCentre.IsEmpty() && !m_strRadius.IsEmpty()) {
        if (!m_bDistanceReady) {
            m_bDistanceReady = true;
            CVLBaseApp* app = GetVLBaseApp();
            CSvPnts* pnts = app ? app->GetPnts() : nullptr;
            m_pCentre = pnts ? pnts->FindPoint(m_strCentre) : nullptr;
            CString why;
            CSurveyUtility* util = Util();
            m_dRadius = util ? util->ParseDistanceEntry(m_strRadius, 0, 0, 0, &why, 0, 0) : Pnt::kUnset;
            if (!why.IsEmpty())
                m_dRadius = Pnt::kUnset;
        }
        if (!m_pCentre) {
            if (error)
                *error = CLoadStr(IDS_NO_CENTRE);
            return false;
        }
        if (m_dRadius == Pnt::kUnset)
            return false;
        if (m_dRadius < kTolerance) {
            if (error)
                *error = CLoadStr(IDS_RADIUS_TOO_SMALL);
            return false;
        }
        const Pnt centre(m_pCentre->getName(), m_pCentre->getEasting(), m_pCentre->getNorthing(),
                         m_pCentre->getElevation());
        const Pnt here(point.getName(), point.getEasting(), point.getNorthing(), point.getElevation());
        if (dist(here, centre, 1) - m_dRadius >= kTolerance)
            return false;
    }

    if (Outside(point.getNorthing(), m_Window[0], m_Window[1]) ||
        Outside(point.getEasting(), m_Window[2], m_Window[3]) ||
        Outside(point.getElevation(), m_Window[4], m_Window[5]))
        return false;

    if (!m_strCode.IsEmpty()) {
        CString code = point.getCode();
        if (m_nWholeCode)
            return m_nCaseSensitive == 1 ? code == m_strCode : code.CompareNoCase(m_strCode) == 0;
        CString text = m_strCode;
        if (m_nCaseSensitive == 0) {
            code.MakeUpper();
            text.MakeUpper();
        }
        return code.Find(text) >= 0;
    }
    return true;
}

int CFindDlg::SelectGridRows(CString* error)
{
    CgPointsVL* points = Points();
    CCgPointDB* db = points ? points->GetDatabase() : nullptr;
    if (!m_pGrid || !db)
        return 0;
    int count = 0;
    bool scrolled = false;
    const int columns = m_pGrid->GetColumnCount();
    for (int row = 1; row < m_pGrid->GetRowCount() && error->IsEmpty(); ++row) {
        const long rec = m_pGridModel ? m_pGridModel->RecordOfRow(row) : row;
        CgPoint temp;
        if (rec < 1 || !db->RecGoto(rec) || !db->RecGet(temp))
            continue;
        const bool match = MatchesPoint(temp, error);
        if (!error->IsEmpty())
            break;
        if (match)
            ++count;
        for (int col = 1; col < columns; ++col) {
            const UINT state = m_pGrid->GetItemState(row, col);
            m_pGrid->SetItemState(row, col, match ? (state | GVIS_SELECTED) : (state & ~GVIS_SELECTED));
        }
        if (match && !scrolled) {
            m_pGrid->EnsureVisible(row, 0);
            scrolled = true;
        }
    }
    m_pGrid->Invalidate();
    return count;
}

int CFindDlg::AddToStakingList(CString* error)
{
    CgPointsVL* points = Points();
    if (!points || m_nNextStakeOrder <= 0)
        return 0;
    points->SetFlush(0);
    int count = 0;
    for (const auto& entry : points->GetMap()) {
        CgPoint* point = entry.second;
        if (!point || point->GetStakeOrder() != 0)
            continue;
        const bool match = MatchesPoint(*point, error);
        if (!error->IsEmpty())
            break;
        if (!match)
            continue;
        if (point->getRole() != 3 && point->getRole() != 8)
            point->setRole(2);
        point->SetStakeOrder(m_nNextStakeOrder++);
        WriteStakeFields(points, point);
        ++count;
    }
    points->SetFlush(1);
    return count;
}

void CFindDlg::OnOK()
{
    UpdateData(TRUE);
    CString error;
    m_bDistanceReady = false;
    m_pCentre = nullptr;
    m_dRadius = Pnt::kUnset;
    if (m_nPurpose == PURPOSE_STAKING_LIST && m_nNextStakeOrder > 0 && m_nNeither) {
        m_nAllPoints = 1;
        EndDialog(IDOK);
        return;
    }
    m_nAllPoints = 0;
    int count = 0;
    if (ReadBounds(&error)) {
        CWaitCursor wait;
        if (m_nPurpose == PURPOSE_SELECT_ROWS)
            count = SelectGridRows(&error);
        else if (m_nPurpose == PURPOSE_STAKING_LIST)
            count = AddToStakingList(&error);
    }
    m_nFound = error.IsEmpty() ? count : 0;
    if (!error.IsEmpty()) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowOk(error, L"", nullptr, CPrompt::IDI_OK, CPrompt::IDI_OK_DISABLED);
        return;
    }
    CString message;
    message.Format(CLoadStr(IDS_FOUND), count);
    CPrompt prompt(GetTitle(), this, 4, 0);
    prompt.ShowOk(message, L"", nullptr, CPrompt::IDI_OK, CPrompt::IDI_OK_DISABLED);
    if (count == 0)
        return;
    m_nPrevious = 1;
    EndDialog(IDOK);
}

void CFindDlg::OnCancel()
{
    if (m_strRange.IsEmpty())
        m_nPrevious = 0;
    CKWDialog::OnCancel();
}
