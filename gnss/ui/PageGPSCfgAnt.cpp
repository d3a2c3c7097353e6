/*
 * Lets the user pick an antenna and its measuring point, enter the height and, for a user-defined
 * antenna, type the offsets and description. Edits go straight into the active profile, and
 * Refresh then rebuilds the controls from it. List choices are also sent to an online receiver at
 * once, whereas typed values reach it with the next list choice or with OK. Cancel restores the
 * antenna copied when the dialog opened. The texts last shown are kept in members, so that rounded
 * values are not read back as if they had been typed.
 */
#include "PageGPSCfgAnt.h"

#include "App.h"
#include "ControlsEdit.h"
#include "ControlsList.h"
#include "G2.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "ProfilePageSupport.h"
#include "SurveyUtility.h"

#include <cmath>

using namespace gnsspage;

namespace {

constexpr int kMetres = 1;
constexpr int kDescriptionLimit = 99;
enum : int { kOkAndCancel = 3, kOkIcon = 594, kOkDisabledIcon = 628, kBackIcon = 595, kBackDisabledIcon = 3153 };

// One decimal, so 12.34 becomes "12.3". The result is for display and for detecting typed changes,
// not for storing.
CString Millimetres(double value)
{
    CString text;
    text.Format(L"%.1f", value);
    return text;
}

} // namespace

CPageGPSCfgAnt::CPageGPSCfgAnt(CWnd* parent)
    : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kOkAndCancel);
    SetOkButton(CLoadStr(IDS_OK_CAPTION), kOkIcon, kOkDisabledIcon);
    SetCancelButton(CLoadStr(IDS_CANCEL_CAPTION), kBackIcon, kBackDisabledIcon);
    SetHelpTopic(L"gps_antenna_configuration.htm");
}

CPageGPSCfgAnt::~CPageGPSCfgAnt() = default;

BOOL CPageGPSCfgAnt::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    // A configuration given through SetConfig before the dialog opens takes precedence over the
    // program's own.
    if (!m_pConfig)
        m_pConfig = ProgramConfig();
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_DESCRIPTION))) {
        edit->SetLimitText(kDescriptionLimit);
        // Kept while the surveyor types into it: the box is the point's name.
        edit->SetCueBanner(CString(CLoadStr(IDS_MEASURED_TO_CUE)), TRUE);
    }
    // Changes go into the profile as they are made: Cancel puts this back.
    if (m_pConfig)
        m_AntennaAtStart = m_pConfig->GetActiveProfile()->Antenna;
    Refresh();
    return TRUE;
}

// Rebuilds every control from the profile, so an entry that was rejected is replaced by the stored
// value. It does nothing without a configuration or a window, or while a fill is already running.
void CPageGPSCfgAnt::Refresh()
{
    if (!m_pConfig || !GetSafeHwnd() || m_Filling)
        return;
    // Filling the controls can raise the same notifications as the user does, and OnCommand
    // ignores them while this is set. An early return added further down must clear it first, or
    // the page stops reacting.
    m_Filling = 1;
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    const ProfileAntenna& a = p.Antenna;
    AntennaList& catalogue = m_pConfig->GetAntennaList();
    auto guard = catalogue.Lock();
    // 1. The model's antennas; one it does not offer shows the first.
    CComboBox* antennas = Combo(this, IDC_ANTENNA);
    antennas->ResetContent();
    // Zero ids and ids missing from the catalogue are left out. Each entry carries the antenna id
    // as its data, so the selection does not depend on the position in the list.
    for (int id : m_pConfig->GetActiveModel()->Antennas)
        if (const Antenna* known = id ? catalogue.FindById(id) : nullptr)
            AddEntry(antennas, known->DisplayName, id);
    // This changes the display only; the profile keeps its model until the user picks an entry.
    if (SelectData(antennas, a.Model) < 0 && antennas->GetCount() > 0)
        antennas->SetCurSel(0);
    // 2, 3. The antenna and its measuring point.
    const Antenna* antenna =
        catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz);
    const AntennaOffset* point = antenna ? antenna->GetOffsetAt(a.ModelOffset) : nullptr;
    // 4. The user-defined antenna is described and measured here.
    const bool editable = antenna && antenna->UserEditable == 1;
    // With no antenna found, the measuring point controls and the offset texts stay as they were.
    if (antenna) {
        Show(this, IDC_MEASURED_TO, !editable);
        Show(this, IDC_DESCRIPTION, editable);
        for (int id : {IDC_PHASE_CENTRE, IDC_VERTICAL, IDC_RADIUS})
            Enable(this, id, editable);
        CComboBox* points = Combo(this, IDC_MEASURED_TO);
        points->ResetContent();
        if (editable) {
            m_Description = point ? point->PointDescription : CString();
        } else {
            // The entry data is the offset's index within this antenna, the value kept in
            // ModelOffset.
            for (int i = 0; i < antenna->GetOffsetCount(); ++i) {
                const CString& text = antenna->GetOffsetAt(i)->PointDescription;
                AddEntry(points, text.IsEmpty() ? CString(CLoadStr(IDS_TO_REFERENCE_POINT)) : text, i);
            }
            SelectData(points, a.ModelOffset);
        }
    }
    // 5. The height in the project's unit.
    CString height;
    if (CSurveyUtility* util = Util()) {
        DistanceFormat format;
        format.from = kMetres;
        height = util->FormatDistance(a.Height, format);
    }
    // 6. Offsets the receiver alone knows wait for its connection.
    if (antenna) {
        if (IsOnline(m_pConfig) || antenna->FromReceiver != 1) {
            m_PhaseCentre = Millimetres(antenna->L1Offset);
            m_Vertical = point ? Millimetres(point->VerticalToArp) : CString();
            m_Radius = point ? Millimetres(point->RadiusFromAxis) : CString();
        } else {
            m_PhaseCentre = m_Vertical = m_Radius = L"TBD";
        }
    }
    // antenna and point refer to catalogue entries and must not be used from here on. The steps
    // below work with copied texts and the profile.
    guard.unlock();
    // 7. Some makes show no offsets at all.
    const unsigned make = p.Model & 0xFFFF0000u;
    // The upper 16 bits of the model are its make: 0x200001 gives 0x200000. One match in the list
    // hides the three fields and their labels.
    bool offsets = true;
    for (unsigned m : kMakesWithoutOffsets)
        offsets = offsets && make != m;
    for (int id : {static_cast<int>(IDC_PHASE_CENTRE), static_cast<int>(IDC_VERTICAL), static_cast<int>(IDC_RADIUS)})
        Show(this, id, offsets);
    for (int id = IDC_LABEL_FIRST; id <= IDC_LABEL_LAST; ++id)
        Show(this, id, offsets);
    // 8. The texts.
    m_Height = height;
    SetDlgItemText(IDC_HEIGHT, height);
    SetDlgItemText(IDC_PHASE_CENTRE, m_PhaseCentre);
    SetDlgItemText(IDC_VERTICAL, m_Vertical);
    SetDlgItemText(IDC_RADIUS, m_Radius);
    SetDlgItemText(IDC_DESCRIPTION, m_Description);
    m_Filling = 0;
}

// Sends the profile's antenna to the receiver, and does nothing when none is online. A refused
// command is tried once more; only a second failure is reported, with the driver's message if it
// gave one.
void CPageGPSCfgAnt::SendAntenna()
{
    G2* g2 = ManagerOf(m_pConfig);
    if (!g2 || !g2->IsReceiverOnline() || !g2->GetDriver())
        return;
    CString message;
    int sent = 0;
    {
        CWaitCursor wait;
        sent = g2->GetDriver()->SetAntenna(message);
        // This driver has no antenna command, so there is nothing to repeat and nothing to tell
        // the user.
        if (sent == G2Base::ANTENNA_NO_COMMAND)
            return;
        if (sent != 1) {
            // Text from the first attempt must not be shown as the reason for the second.
            message.Empty();
            sent = g2->GetDriver()->SetAntenna(message);
        }
    }
    // Placed outside the block above so that the wait cursor is gone before the message appears.
    if (sent != 1)
        TellUser(GetTitle(), this, message.IsEmpty() ? CString(CLoadStr(IDS_NOT_ACCEPTED)) : message);
}

// Stores a typed height in metres. Empty, unreadable or non-finite entries leave the profile
// unchanged.
void CPageGPSCfgAnt::ReadHeight()
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    CString text;
    GetDlgItemText(IDC_HEIGHT, text);
    // The height shown is the profile's, rounded: only a typed one is read.
    if (text == m_Height)
        return;
    text.Trim();
    if (text.IsEmpty())
        return;
    CString error;
    const double metres = util->ParseDistanceEntry(text, util->GetUnitLen(0), kMetres, 1, &error, 0, 1);
    if (error.IsEmpty() && std::isfinite(metres))
        m_pConfig->ChangeActiveProfile([metres](structProfileG2& p) { p.Antenna.Height = metres; });
}

// Handles the three offset fields, and any id other than the first two is taken as the radius. An
// unchanged text is skipped: a stored 52.14 is shown as "52.1", and reading that back would lose
// the last digit. The same test skips an untouched "TBD".
void CPageGPSCfgAnt::ReadMillimetres(int id)
{
    CSurveyUtility* util = Util();
    CString text;
    GetDlgItemText(id, text);
    const CString shown = id == IDC_PHASE_CENTRE ? m_PhaseCentre : id == IDC_VERTICAL ? m_Vertical : m_Radius;
    if (!util || text == shown)
        return;
    const double value = util->ParseNumber(text);
    if (!std::isfinite(value))
        return;
    m_pConfig->ChangeActiveProfile([id, value](structProfileG2& p) {
        double& field = id == IDC_PHASE_CENTRE ? p.Antenna.User0APCL1
                        : id == IDC_VERTICAL   ? p.Antenna.User0OffsetVert
                                               : p.Antenna.User0OffsetHorz;
        field = value;
    });
}

void CPageGPSCfgAnt::OnOK()
{
    if (m_pConfig) {
        // A height typed last has not lost the focus yet.
        ReadHeight();
        // Heights and offsets stored on leaving their fields have not been sent yet, so OK sends
        // the antenna even if no list was touched.
        SendAntenna();
    }
    CKWDialog::OnOK();
}

void CPageGPSCfgAnt::OnCancel()
{
    if (m_pConfig) {
        const ProfileAntenna before = m_AntennaAtStart;
        const ProfileAntenna now = m_pConfig->GetActiveProfile()->Antenna;
        // Without a difference neither the profile nor the receiver is touched. A field added to
        // ProfileAntenna that this page edits must be compared here too, or Cancel would miss a
        // change to it alone.
        const bool changed = now.Model != before.Model || now.ModelOffset != before.ModelOffset ||
                             now.Height != before.Height || now.User0APCL1 != before.User0APCL1 ||
                             now.User0OffsetDesc != before.User0OffsetDesc ||
                             now.User0OffsetHorz != before.User0OffsetHorz || now.User0OffsetVert != before.User0OffsetVert;
        if (changed) {
            m_pConfig->ChangeActiveProfile([before](structProfileG2& p) { p.Antenna = before; });
            // A receiver that was sent the changes gets the antenna back.
            if (IsOnline(m_pConfig))
                SendAntenna();
        }
    }
    CKWDialog::OnCancel();
}

BOOL CPageGPSCfgAnt::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // lParam is 0 for menu and accelerator commands; only notifications from controls are handled
    // here.
    if (!m_pConfig || m_Filling || lParam == 0)
        return CKWDialog::OnCommand(wParam, lParam);
    if (code == CBN_SELCHANGE && (id == IDC_ANTENNA || id == IDC_MEASURED_TO)) {
        const long data = SelectedData(Combo(this, id), -1);
        if (data < 0)
            return TRUE;
        // A height typed just before goes with the antenna (the list takes
        // the focus from its field).
        ReadHeight();
        m_pConfig->ChangeActiveProfile([id, data](structProfileG2& p) {
            if (id == IDC_ANTENNA) {
                p.Antenna.Model = static_cast<int>(data);
                // The offset index belongs to the previous antenna's list, so a new antenna starts
                // at its first point. Keeping index 3 could go past the end of a shorter list.
                p.Antenna.ModelOffset = 0;
            } else {
                p.Antenna.ModelOffset = static_cast<int>(data);
            }
        });
        SendAntenna();
        Refresh();
        return TRUE;
    }
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_HEIGHT:
            ReadHeight();
            // Shows the stored height again in the project's format, which also brings it back
            // after an empty or rejected entry.
            Refresh();
            return TRUE;
        case IDC_PHASE_CENTRE:
        case IDC_VERTICAL:
        case IDC_RADIUS:
            ReadMillimetres(id);
            Refresh();
            return TRUE;
        case IDC_DESCRIPTION: {
            CString text;
            GetDlgItemText(IDC_DESCRIPTION, text);
            // Stored as typed, including an empty text. No refresh is needed because the box
            // already shows it; m_Description is updated for the next fill.
            m_pConfig->ChangeActiveProfile([&text](structProfileG2& p) { p.Antenna.User0OffsetDesc = text; });
            m_Description = text;
            return TRUE;
        }
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
