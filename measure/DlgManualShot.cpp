/*
 * Lets the surveyor type an observation and keeps the last one in a program-wide record guarded by
 * a mutex. Opening the dialog copies that record into the three values, which are then formatted
 * into the boxes. When a box loses the focus its text is parsed into its value and the display is
 * rebuilt from the values, so an entry that does not read is replaced by the last good one. OK
 * reads the boxes once more, stores the values in the shared record and closes. The mode must be
 * set before the dialog opens, because it decides whether the distance box is enabled and what it
 * starts from.
 */
#include "DlgManualShot.h"

#include "EditEx.h"
#include "LoadStr.h"
#include "MeasureDialogSupport.h"
#include "SurveyUtility.h"

#include <cmath>
#include <mutex>

namespace {

using measure_dialogs::Landscape;
using measure_dialogs::Util;
constexpr int kButtonsOkCancel = 3;
constexpr const wchar_t* kHelpPage = L"measurement_mode_manual_entry.htm";
// Current unit in, decimal degrees or the current length unit out.
constexpr int kCurrentUnit = 0;
// Equal in value to kCurrentUnit but used in other argument places: formatting goes from decimal
// degrees to the current unit, parsing the other way round.
constexpr int kDecimalDegrees = 0;
constexpr double kUnset = -99999999.0;
constexpr int kMaxEntry = 30;

// The last entry, for the whole run of the program.
std::mutex g_RememberedLock;
// Read and written only with g_RememberedLock held.
Shot g_Remembered;

bool IsSet(double value)
{
    return value != kUnset;
}
} // namespace

CDlgManualShot::CDlgManualShot(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent)
    , m_editHz(std::make_unique<CEditEx>())
    , m_editV(std::make_unique<CEditEx>())
    , m_editSlope(std::make_unique<CEditEx>())
{
}

CDlgManualShot::~CDlgManualShot() = default;

// All or nothing: an observation without a distance leaves the remembered one whole instead of
// mixing two entries.
void CDlgManualShot::RememberObservation(double hz, double v, double slope)
{
    if (!IsSet(hz) || !IsSet(v) || !IsSet(slope))
        return;
    std::lock_guard<std::mutex> lock(g_RememberedLock);
    g_Remembered.m_HzAngle = hz;
    g_Remembered.m_VAngle = v;
    g_Remembered.m_SlopeDist = slope;
}

// Returns a copy, so the caller works on it without holding the lock.
Shot CDlgManualShot::RememberedObservation()
{
    std::lock_guard<std::mutex> lock(g_RememberedLock);
    return g_Remembered;
}

void CDlgManualShot::ForgetObservation()
{
    std::lock_guard<std::mutex> lock(g_RememberedLock);
    g_Remembered = Shot {};
}

BOOL CDlgManualShot::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    const Shot remembered = RememberedObservation();
    m_Hz = remembered.m_HzAngle;
    m_V = remembered.m_VAngle;
    m_Slope = m_Mode == kModeAngles ? kUnset : remembered.m_SlopeDist;
    // An unset or zero zenith angle would start the entry straight up; a horizontal sight of 90
    // degrees is offered instead.
    if (!IsSet(m_V) || std::fabs(m_V) < 1e-6)
        m_V = 90.0;
    m_editHz->SubclassDlgItem(IDC_HZ, this);
    m_editV->SubclassDlgItem(IDC_V, this);
    m_editSlope->SubclassDlgItem(IDC_SLOPE, this);
    m_editHz->Init(EDK_DIRECTION);
    m_editV->Init(EDK_DIRECTION);
    m_editSlope->Init(EDK_DISTANCE);
    for (CEditEx* edit : {m_editHz.get(), m_editV.get(), m_editSlope.get()})
        if (edit->GetSafeHwnd())
            edit->SetLimitText(kMaxEntry);
    // The distance label names the project's length unit.
    if (CSurveyUtility* util = Util()) {
        CString label;
        label.Format(CString(CLoadStr(IDS_SLOPE_LABEL)),
                     static_cast<LPCTSTR>(CSurveyUtilityBase::GetUnitLenSymbol(util->GetUnitLen())));
        SetDlgItemText(IDC_SLOPE_LABEL, label);
    }
    if (m_editSlope->GetSafeHwnd())
        m_editSlope->EnableWindow(m_Mode == kModeDistance ? TRUE : FALSE);
    UpdateDisplay();
    if (m_editHz->GetSafeHwnd()) {
        m_editHz->SetFocus();
        m_editHz->SetSel(0, -1);
    }
    // FALSE keeps the focus on the horizontal angle box; TRUE would let Windows move it to the
    // first control.
    return FALSE;
}

void CDlgManualShot::UpdateDisplay()
{
    CSurveyUtility* util = Util();
    // Sets a box only when its text differs, because setting the text of an edit box resets its
    // caret and selection.
    auto show = [this](int id, const CString& text) {
        CString shown;
        GetDlgItemText(id, shown);
        if (shown != text)
            SetDlgItemText(id, text);
    };
    if (util) {
        show(IDC_HZ, util->FormatAngle(m_Hz, 1, kDecimalDegrees, kCurrentUnit, -1));
        show(IDC_V, util->FormatAngle(m_V, 1, kDecimalDegrees, kCurrentUnit, -1));
        show(IDC_SLOPE, m_Mode == kModeDistance ? util->FormatDistance(m_Slope, DistanceFormat {}) : CString());
    }
}

void CDlgManualShot::ReadField(int id)
{
    CSurveyUtility* util = Util();
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    if (!util || text.IsEmpty())
        return;
    CString error;
    if (id == IDC_SLOPE) {
        // Outside distance mode the box is blank or not open to change, and m_Slope must keep what
        // OnInitDialog gave it.
        if (m_Mode != kModeDistance)
            return;
        const double value = util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 0, &error, 0, 1);
        // A negative slope distance is no observation.
        if (error.IsEmpty() && std::isfinite(value) && value >= 0.0)
            m_Slope = value;
        return;
    }
    const double value = util->ParseDirectionEntry(text, kCurrentUnit, kDecimalDegrees, 0, &error, 0, 0, 1);
    // A rejected text leaves the old angle standing, and the UpdateDisplay that follows in the
    // callers writes it back into the box.
    if (!error.IsEmpty() || !std::isfinite(value))
        return;
    (id == IDC_HZ ? m_Hz : m_V) = value;
}

BOOL CDlgManualShot::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_KILLFOCUS && (id == IDC_HZ || id == IDC_V || id == IDC_SLOPE)) {
        ReadField(id);
        UpdateDisplay();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CDlgManualShot::OnOK()
{
    // A box still being typed in counts as left.
    for (int id : {IDC_HZ, IDC_V, IDC_SLOPE})
        ReadField(id);
    UpdateDisplay();
    {
        // The fields are set directly, since RememberObservation would refuse the unset distance
        // of an angles-only entry. It also takes this same lock, which is not recursive. The block
        // releases the lock before the dialog closes.
        std::lock_guard<std::mutex> lock(g_RememberedLock);
        g_Remembered.m_HzAngle = m_Hz;
        g_Remembered.m_VAngle = m_V;
        g_Remembered.m_SlopeDist = m_Slope;
    }
    CKWDialog::OnOK();
}

void CDlgManualShot::GetShot(Shot* shot) const
{
    if (!shot)
        return;
    shot->m_HzAngle = m_Hz;
    shot->m_VAngle = m_V;
    shot->m_SlopeDist = m_Slope;
}
