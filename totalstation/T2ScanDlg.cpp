#include "T2ScanDlg.h"

#include "Cogo.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2BarServices.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kButtonModeThree = 4;
constexpr int kScanEditLimit = 256;
constexpr int kScanPromptSound = 4;
constexpr wchar_t kScanHelp[] = L"Point_Scanning.htm";
// Nodes the remaining time waits for before it is estimated.
constexpr unsigned kNodesBeforeEstimate = 5;
// Rounding of the grid's last row and column (a window of 30 degrees in
// steps of 0.1 has 301 columns, not 300).
constexpr double kGridSlack = 1e-9;

CSurveyUtility* ScanUtility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

UINT ScanTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CT2ScanDlg::IDD_LANDSCAPE : CT2ScanDlg::IDD;
}

// How many steps fit into a range (at least 0), with a little slack for
// sums of decimal steps.
long StepsIn(double range, double step)
{
    return static_cast<long>(std::floor(range / step + kGridSlack));
}

} // namespace

CT2ScanDlg::CT2ScanDlg(T2* driver, CWnd* parent) : CKWDialog(ScanTemplate(), parent), m_driver(driver)
{
    for (auto& edit : m_edits)
        edit = std::make_unique<CEditEx>();
}

CT2ScanDlg::~CT2ScanDlg() = default;

BOOL CT2ScanDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonModeThree);
    SetOkButton(CString(CLoadStr(IDS_START)));
    SetThirdButton(CString(CLoadStr(IDS_CORNERS)));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(kScanHelp);
    CKWDialog::OnInitDialog();
    const int ids[5] = {IDC_START_HZ, IDC_END_HZ, IDC_START_V, IDC_END_V, IDC_STEP};
    for (int i = 0; i < 5; ++i) {
        m_edits[i]->SubclassDlgItem(ids[i], this);
        m_edits[i]->Init(EDK_DIRECTION);
        m_edits[i]->LimitText(kScanEditLimit);
    }
    UpdateSummary();
    return TRUE;
}

void CT2ScanDlg::SetWindow(double startHz, double endHz, double startV, double endV, double step)
{
    m_startHz = startHz;
    m_endHz = endHz;
    m_startV = startV;
    m_endV = endV;
    m_step = step;
    if (GetSafeHwnd())
        UpdateSummary();
}

unsigned CT2ScanDlg::PlanCount(double startHz, double endHz, double startV, double endV, double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    // In double throughout: corners measured top first give a negative
    // vertical factor, and a tiny step a count no counter holds.
    const double rows = (endV - startV) / step + 1.0;
    const double columns = normang(endHz - startHz) / step + 1.0;
    const double count = rows * columns;
    if (!std::isfinite(count) || count < 1.0 || count > static_cast<double>(std::numeric_limits<unsigned>::max()))
        return 0;
    return static_cast<unsigned>(count);
}

std::vector<CT2ScanDlg::Node> CT2ScanDlg::Nodes(double startHz, double endHz, double startV, double endV,
                                                double step)
{
    std::vector<Node> nodes;
    if (PlanCount(startHz, endHz, startV, endV, step) == 0)
        return nodes;
    const double lastHz = endHz < startHz ? endHz + 360.0 : endHz;
    const long columns = StepsIn(lastHz - startHz, step) + 1;
    const long rows = StepsIn(endV - startV, step) + 1;
    for (long c = 0; c < columns; ++c) {
        const bool forward = c % 2 == 0;
        const double hz = std::fmod(startHz + c * step, 360.0);
        for (long r = 0; r < rows; ++r) {
            const double v = startV + r * step;
            nodes.push_back({hz, forward ? v : endV - (v - startV)});
        }
    }
    return nodes;
}

int CT2ScanDlg::Percentage(unsigned done, unsigned planned)
{
    if (planned == 0)
        return 100;
    const double percent = static_cast<double>(done) / planned * 100.0;
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

CString CT2ScanDlg::RemainingText(unsigned done, unsigned planned, unsigned long elapsedMs)
{
    if (done <= kNodesBeforeEstimate)
        return CString();
    const unsigned long perNode = (elapsedMs / 1000) / done;
    const unsigned long left = planned > done ? perNode * (planned - done) : 0;
    CString text;
    text.Format(CString(CLoadStr(IDS_REMAINING)), static_cast<int>(left / 3600), static_cast<int>(left / 60 % 60),
                static_cast<int>(left % 60));
    return text;
}

void CT2ScanDlg::UpdateSummary()
{
    m_showing = true;
    if (CSurveyUtility* util = ScanUtility()) {
        SetDlgItemText(IDC_START_HZ, util->FormatAngle(m_startHz, 1, 0, 0, -1));
        SetDlgItemText(IDC_END_HZ, util->FormatAngle(m_endHz, 1, 0, 0, -1));
        SetDlgItemText(IDC_START_V, util->FormatAngle(m_startV, 0, 0, 0, -1));
        SetDlgItemText(IDC_END_V, util->FormatAngle(m_endV, 0, 0, 0, -1));
        SetDlgItemText(IDC_STEP, util->FormatAngle(m_step, 0, 0, 0, -1));
    }
    m_showing = false;
    m_edited.clear();
    m_planned = PlanCount(m_startHz, m_endHz, m_startV, m_endV, m_step);
    CString summary;
    if (m_planned > 0)
        summary.Format(CString(CLoadStr(IDS_PLANNED)), m_planned);
    else
        summary = CString(CLoadStr(IDS_NO_GRID));
    SetDlgItemText(IDC_SUMMARY, summary);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_planned > 0);
}

void CT2ScanDlg::ReadEdit(int id)
{
    CSurveyUtility* util = ScanUtility();
    if (!util)
        return;
    CString text;
    GetDlgItemText(id, text);
    const bool direction = id == IDC_START_HZ || id == IDC_END_HZ;
    CString error;
    const double value = util->ParseDirectionEntry(text, 0, 0, 1, &error, 0, 0, direction ? 0 : 1);
    m_edited.erase(id);
    switch (id) {
    case IDC_START_HZ: m_startHz = value; break;
    case IDC_END_HZ: m_endHz = value; break;
    case IDC_START_V: m_startV = value; break;
    case IDC_END_V: m_endV = value; break;
    case IDC_STEP: m_step = value; break;
    default: break;
    }
    UpdateSummary();
}

void CT2ScanDlg::ReadEditedFields()
{
    const std::set<int> edited = m_edited;
    for (const int id : edited)
        ReadEdit(id);
}

BOOL CT2ScanDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool field = id == IDC_START_HZ || id == IDC_END_HZ || id == IDC_START_V || id == IDC_END_V || id == IDC_STEP;
    if (field && code == EN_CHANGE && !m_showing)
        m_edited.insert(id);
    if (field && code == EN_KILLFOCUS) {
        ReadEdit(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_THIRD_BUTTON) {
        MeasureCorners();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CT2ScanDlg::MeasureCorners()
{
    if (!m_driver)
        return;
    ReadEditedFields();
    m_driver->SetLaserPointer(1, nullptr);
    Shot first, second;
    int error = 0;
    bool measured = false;
    {
        CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_FIRST_CORNER)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    if (m_driver->Measure(&first, 2, nullptr, &error, 0) == 1) {
        CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_SECOND_CORNER)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        measured = m_driver->Measure(&second, 2, nullptr, &error, 0) == 1;
    }
    if (measured) {
        // The lower-left corner gives the start direction and the lower
        // (larger) zenith angle, the upper-right one the end direction and
        // the upper zenith angle.
        m_startHz = first.m_HzAngle;
        m_endV = first.m_VAngle;
        m_endHz = second.m_HzAngle;
        m_startV = second.m_VAngle;
    } else {
        CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_CORNER_FAILED)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    m_driver->SetLaserPointer(0, nullptr);
    SetFocus();
    UpdateSummary();
}

void CT2ScanDlg::OnOK()
{
    ReadEditedFields();
    RunScan();
}

int CT2ScanDlg::ScanNode(T2& driver, const Node& node)
{
    driver.ApplyTarget(1, 0, nullptr);
    int error = 0;
    if (driver.TurnTo(node.Hz, node.V, 0, nullptr, &error) != 1)
        return 0;
    Shot shot;
    if (driver.Measure(&shot, 1, nullptr, &error, 0) != 1)
        return 0;
    return T2BarServices().StoreTopoShot(shot) != 0 ? 1 : 0;
}

void CT2ScanDlg::RunScan()
{
    if (!m_driver)
        return;
    int noQuestion = IsDlgButtonChecked(IDC_NO_QUESTION) == BST_CHECKED ? 1 : 0;
    m_done = 0;
    m_failed = 0;
    bool stop = false;
    m_planned = PlanCount(m_startHz, m_endHz, m_startV, m_endV, m_step);
    if (m_planned == 0)
        return;
    m_driver->ShowEdmModeMenu(0, 1);
    {
        CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
        if (prompt.ShowOkCancel(CString(CLoadStr(IDS_CONFIRM)), 1, CString()) != 1)
            return;
    }
    const DWORD started = GetTickCount();
    CProgressWnd progress(this, CString(CLoadStr(IDS_PROGRESS_TITLE)), FALSE, TRUE);
    progress.SetRange(0, 100, 1);
    progress.SetPos(0);
    progress.SetText(static_cast<LPCTSTR>(CString(CLoadStr(IDS_PROGRESS))));
    for (const Node& node : Nodes(m_startHz, m_endHz, m_startV, m_endV, m_step)) {
        if (stop)
            break;
        const int stored = ScanNode(*m_driver, node);
        ++m_done;
        const int percent = Percentage(m_done, m_planned);
        const CString remaining = RemainingText(m_done, m_planned, GetTickCount() - started);
        const CString text = remaining.IsEmpty() ? CString(CLoadStr(IDS_PROGRESS)) : remaining;
        progress.SetPos(percent);
        progress.SetText(static_cast<LPCTSTR>(text));
        if (progress.PeekAndPump()) {
            CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
            if (prompt.ShowOkCancel(CString(CLoadStr(IDS_STOP)), 1, CString()) == 1) {
                stop = true;
            } else {
                progress.Clear();
                progress.SetPos(percent);
                progress.SetText(static_cast<LPCTSTR>(text));
                progress.SetFocus();
            }
        }
        if (!stored) {
            ++m_failed;
            if (noQuestion == 0 && !stop) {
                CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
                if (prompt.ShowOkCancel(CString(CLoadStr(IDS_FAILED_POINT)), 1, CString()) == 1)
                    noQuestion = 1;
            }
        }
    }
    progress.Hide();
    if (!stop) {
        CString summary;
        summary.Format(CString(CLoadStr(IDS_SUMMARY_DONE)), m_done, m_failed);
        CPrompt prompt(GetTitle(), nullptr, kScanPromptSound, 0);
        prompt.ShowSingleButton(summary, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
}
