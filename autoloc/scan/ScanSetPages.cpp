// The four pages of the scan settings dialog.
#include "Btn.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "ScanSettingsDlg.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr UINT kAreaRectangle = 15736, kAreaPolygon = 15737, kAreaFullDome = 15964, kAreaPartialDome = 16120;
constexpr UINT kRateTexts[3] = {15738, 15739, 15740};
constexpr UINT kModeDistances = 15713, kModeAngles = 15714;
constexpr UINT kMeasureLabel = 15771, kMeasureText = 15772;
constexpr UINT kCheckTitle = 15715;
constexpr UINT kReferenceZero = 15716, kHzSpacingZero = 15717, kVSpacingZero = 15718;
constexpr UINT kHzAngleZero = 15719, kVAngleZero = 15720;
constexpr UINT kMinUnreadable = 15721, kMaxUnreadable = 15722, kMinNotBelowMax = 15723;
constexpr UINT kMinTooSmall = 15724, kMaxTooSmall = 15725;
constexpr UINT kVideoLabel = 70887, kVideoChoices[2] = {70888, 70889};
// The position here is also the row in the interval list. LoadSettings maps 3, 5 and 10 to rows 0,
// 1 and 2 by hand, so a change here needs one there.
constexpr int kIntervals[3] = {3, 5, 10};
constexpr UINT kEditOption = 256;
constexpr int kButtonIconSize = 32;
// Below this magnitude an angle in degrees or a reference distance counts as zero; unreadable
// entries are stored as 0 and caught by this test.
constexpr double kZero = 0.0001;
constexpr double kSmallestSpacing = 0.001;
// These must equal the record's defaults, kUnsetDistance and its negative, to the last digit:
// LoadSettings compares with == to decide whether a limit box stays empty.
constexpr double kUnsetMin = -99999999.0, kUnsetMax = 99999999.0;
constexpr int kMetres = 1;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Null when there is no application object yet or it has no utility, so each caller tests the
// result before using it.
CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Text(CWnd* page, int id)
{
    CString text;
    page->GetDlgItemText(id, text);
    return text;
}

void ShowControl(CWnd* page, int id, bool on)
{
    if (CWnd* control = page->GetDlgItem(id))
        control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd* page, int id, bool on)
{
    if (CWnd* control = page->GetDlgItem(id))
        control->EnableWindow(on ? TRUE : FALSE);
}

// A typed distance in the project unit (or read as metres with unitOut 1);
// false when the reader rejects it, with its reason in *error.
bool ReadDistance(const CString& text, int unitOut, double* value, CString* error = nullptr)
{
    CSurveyUtility* util = Util();
    if (!util)
        return false;
    // The reader reports a bad entry through the reason text, not through its value. *value is
    // overwritten even then, so a caller that gets false must replace or ignore it.
    CString reason;
    *value = util->ParseDistanceEntry(text, 0, unitOut, 0, &reason, 0, 0);
    if (error)
        *error = reason;
    return reason.IsEmpty();
}

// The second argument is the unit the value is held in: 0 for the project unit, kMetres for the
// distance limits. Without the utility the text is empty.
CString FormatLength(double value, int from)
{
    CSurveyUtility* util = Util();
    DistanceFormat format;
    format.from = from;
    return util ? util->FormatDistance(value, format) : CString();
}

CString FormatAngle(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, 0, 0, -1) : CString();
}

std::unique_ptr<CEditEx> SetUpEdit(CWnd* page, int id)
{
    // The wrapper is returned even when subclassing fails, only without Init. The page has to keep
    // it as long as the control exists, since it handles that control's messages.
    auto edit = std::make_unique<CEditEx>();
    if (edit->SubclassDlgItem(id, page))
        edit->Init(kEditOption);
    return edit;
}

// Returns false in every case, so a check can report and leave in one statement. Each output may
// be null, a title number of 0 gives an empty title, and a control of 0 means that no single box
// is named.
bool Fail(int* control, CString* title, CString* message, int id, UINT text, UINT titleText = kCheckTitle)
{
    if (control)
        *control = id;
    if (title)
        *title = titleText ? CString(CLoadStr(titleText)) : CString();
    if (message)
        *message = CLoadStr(text);
    return false;
}

} // namespace

// ---- The page base ---------------------------------------------------------------------------

BOOL CScanSetPage::CreatePage(CScanParameters* parameters, CWnd* parent)
{
    // The record must be in place before Create, which runs OnInitDialog: LoadSettings returns at
    // once without a record and would leave the page blank.
    m_Parameters = parameters;
    return Create(m_TemplateId, parent);
}

bool CScanSetPage::Activate()
{
    // Loading on each activation picks up what other pages have changed in the shared record. The
    // video page, for one, depends on the area type chosen on the type page.
    LoadSettings();
    return true;
}

bool CScanSetPage::Deactivate()
{
    // Leaving a page only stores it. The checks that can refuse an entry with a message are in
    // ValidateSettings.
    return StoreSettings();
}

bool CScanSetPage::ValidateSettings(int*, CString*, CString*)
{
    return StoreSettings();
}

bool CScanSetPage::StoreSettings()
{
    // The derived pages call this first and give up on false, so past that call they can use both
    // the window and m_Parameters without testing them again.
    return GetSafeHwnd() != nullptr && m_Parameters != nullptr;
}

// Enter moves on to the next control, as Tab does.
BOOL CScanSetPage::PreTranslateMessage(MSG* pMsg)
{
    // Returning TRUE ends the handling here. Passed on, Enter would reach CDialog, which takes it
    // as a press of the default button and could close the page.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        NextDlgCtrl();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- Type --------------------------------------------------------------------------------------

BOOL CScanSetPage_Type::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Area.SubclassDlgItem(IDC_AREA, this);
    // Each row carries its type as item data, so the order of the rows is free and need not follow
    // the numbers of the type constants. TypeHzV gets no row.
    m_Area.AddStringWithData(CString(CLoadStr(kAreaRectangle)), CScanParameters::TypeRectangle);
    m_Area.AddStringWithData(CString(CLoadStr(kAreaPolygon)), CScanParameters::TypePolygon);
    m_Area.AddStringWithData(CString(CLoadStr(kAreaFullDome)), CScanParameters::TypeFullDome);
    m_Area.AddStringWithData(CString(CLoadStr(kAreaPartialDome)), CScanParameters::TypePartialDome);
    m_Rate.SubclassDlgItem(IDC_RATE, this);
    for (int i = 0; i < 3; ++i)
        m_Rate.AddStringWithData(CString(CLoadStr(kRateTexts[i])), i);
    LoadSettings();
    return TRUE;
}

void CScanSetPage_Type::LoadSettings()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return;
    m_Area.SelectByData(m_Parameters->GetType(), TRUE);
    // The rate is selected by row, not by data as the area is, so the rows must stay in the order
    // 0, 1, 2 in which OnInitDialog adds them.
    m_Rate.SetCurSel(m_Parameters->GetRateChoice());
    CheckDlgButton(IDC_SNR, m_Parameters->GetStoreSnr() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ARTIFACT, m_Parameters->GetArtifactFilter() ? BST_CHECKED : BST_UNCHECKED);
}

bool CScanSetPage_Type::StoreSettings()
{
    if (!CScanSetPage::StoreSettings())
        return false;
    // Negative data, as when no row is selected, leaves the stored type alone; the rate below
    // follows the same rule.
    if (m_Area.GetSelectedData() >= 0)
        m_Parameters->SetType(static_cast<int>(m_Area.GetSelectedData()));
    if (m_Rate.GetSelectedData() >= 0)
        m_Parameters->SetRateChoice(static_cast<int>(m_Rate.GetSelectedData()));
    m_Parameters->SetStoreSnr(IsDlgButtonChecked(IDC_SNR) == BST_CHECKED ? 1 : 0);
    m_Parameters->SetArtifactFilter(IsDlgButtonChecked(IDC_ARTIFACT) == BST_CHECKED ? 1 : 0);
    return true;
}

// A rectangle takes two corners: more, left from a polygon, are cleared.
bool CScanSetPage_Type::ValidateSettings(int*, CString*, CString*)
{
    if (!StoreSettings())
        return false;
    // This is done in the check and not in StoreSettings, so merely switching pages loses no
    // corners. A polygon of five corners turned into a rectangle loses all five; one with two
    // keeps them as the rectangle's corners.
    if (m_Parameters->GetType() == CScanParameters::TypeRectangle && m_Parameters->GetCornerCount() > 2)
        m_Parameters->ClearCorners();
    return true;
}

// ---- Resolution ----------------------------------------------------------------------------------

namespace {
// The position in this list is the index into both m_Edits and m_Changed, so the order ties a box
// to its edit wrapper and its changed flag.
constexpr int kResBoxes[5] = {CScanSetPage_Res::IDC_HZ_ANGLE, CScanSetPage_Res::IDC_V_ANGLE,
                              CScanSetPage_Res::IDC_REFERENCE, CScanSetPage_Res::IDC_HZ_SPACING,
                              CScanSetPage_Res::IDC_V_SPACING};
// The two groups share no control: LoadSettings shows one and hides the other according to the
// mode.
constexpr int kAngleControls[] = {CScanSetPage_Res::IDC_HZ_ANGLE, CScanSetPage_Res::IDC_V_ANGLE, 821, 823};
constexpr int kDistanceControls[] = {CScanSetPage_Res::IDC_REFERENCE, CScanSetPage_Res::IDC_HZ_SPACING,
                                     CScanSetPage_Res::IDC_V_SPACING,  CScanSetPage_Res::IDC_MEASURE,
                                     825,                              3263,
                                     3276};
} // namespace

CScanSetPage_Res::CScanSetPage_Res(CScanSettingsDlg* owner) : CScanSetPage(IDD, owner) {}

CScanSetPage_Res::~CScanSetPage_Res() = default;

BOOL CScanSetPage_Res::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_ModeCombo.SubclassDlgItem(IDC_MODE, this);
    m_ModeCombo.AddStringWithData(CString(CLoadStr(kModeDistances)), ModeDistances);
    m_ModeCombo.AddStringWithData(CString(CLoadStr(kModeAngles)), ModeAngles);
    for (int i = 0; i < 5; ++i)
        m_Edits[i] = SetUpEdit(this, kResBoxes[i]);
    m_MeasureButton = std::make_unique<CBtn>();
    if (m_MeasureButton->Initialize(this, IDC_MEASURE, 0, nullptr, 0, kButtonIconSize, 1)) {
        m_MeasureButton->SetWindowText(CString(CLoadStr(kMeasureText)));
        m_MeasureButton->SetTooltipText(CString(CLoadStr(kMeasureLabel)));
        // A button with a label and no picture keeps its raised face, so it
        // reads as a button and not as a caption.
        m_MeasureButton->SetFlat(FALSE);
    }
    // Loading comes last, when the combo has its rows and the boxes are subclassed. It also clears
    // the changed flags that filling the boxes may have set.
    LoadSettings();
    return TRUE;
}

// Returns a reference, so callers both test and set the flag through it. An id outside kResBoxes
// falls through to the first box's flag, so pass only the five box ids.
bool& CScanSetPage_Res::ChangedFlag(int id)
{
    for (int i = 0; i < 5; ++i) {
        if (kResBoxes[i] == id)
            return m_Changed[i];
    }
    return m_Changed[0];
}

void CScanSetPage_Res::LoadSettings()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return;
    m_ModeCombo.SelectByData(m_Mode, TRUE);
    const bool angles = m_Mode == ModeAngles;
    const double reference = m_Parameters->GetReferenceDistance();
    const double toRadians = CScanParameters::kDegreesToRadians;
    if (angles) {
        SetDlgItemText(IDC_HZ_ANGLE, FormatAngle(m_Parameters->GetHzResolution()));
        SetDlgItemText(IDC_V_ANGLE, FormatAngle(m_Parameters->GetVResolution()));
        // Setting a box's text can raise EN_CHANGE, which OnCommand records as an edit by the
        // user. The flags are therefore cleared after the texts are set, not before.
        ChangedFlag(IDC_HZ_ANGLE) = ChangedFlag(IDC_V_ANGLE) = false;
    } else {
        SetDlgItemText(IDC_REFERENCE, FormatLength(reference, 0));
        ChangedFlag(IDC_REFERENCE) = false;
        const double angles[2] = {m_Parameters->GetHzResolution(), m_Parameters->GetVResolution()};
        const int boxes[2] = {IDC_HZ_SPACING, IDC_V_SPACING};
        for (int i = 0; i < 2; ++i) {
            // A refused spacing keeps its text and its changed flag. Overwriting it with the
            // spacing of the old angle would hide the entry from ValidateSettings, which has to
            // refuse it.
            if (IsRefusedSpacing(boxes[i]))
                continue;
            // The inverse of StoreSpacing. With the reference at 20 and an angle of 0.1 degrees,
            // the box shows 20 * sin(0.1) = about 0.035.
            SetDlgItemText(boxes[i], FormatLength(reference * std::sin(angles[i] * toRadians), 0));
            ChangedFlag(boxes[i]) = false;
        }
    }
    for (int id : kAngleControls)
        ShowControl(this, id, angles);
    for (int id : kDistanceControls)
        ShowControl(this, id, !angles);
}

// A spacing typed as a distance becomes the angle under which it is seen at
// the reference distance. A spacing the reader rejects or below 0.001 leaves
// the angle; a spacing longer than the reference distance has no such angle
// (its arcsine is not a number): it leaves the angle too, stays as typed and
// is refused by the check.
void CScanSetPage_Res::StoreSpacing(int id, double reference, void (CScanParameters::*set)(double))
{
    // An untouched box keeps its stored angle, so the rounding of the displayed text does not
    // creep into the record each time the page is stored.
    if (!ChangedFlag(id))
        return;
    double spacing = 0.0;
    if (!ReadDistance(Text(this, id), 0, &spacing) || spacing < kSmallestSpacing)
        return;
    // Written as a negation so that a reference that is not a number is turned away together with
    // zero and negative ones, before the division below.
    if (!(reference > 0.0) || spacing > reference)
        return;
    (m_Parameters->*set)(std::asin(spacing / reference) * kRadiansToDegrees);
}

bool CScanSetPage_Res::IsRefusedSpacing(int id)
{
    double spacing = 0.0;
    // True only for a typed spacing that reads well but is too long. At a reference of 20 a
    // spacing of 25 is refused, while 20 itself passes, as its arcsine is 90 degrees.
    return ChangedFlag(id) && ReadDistance(Text(this, id), 0, &spacing) && spacing >= kSmallestSpacing &&
           !(spacing <= m_Parameters->GetReferenceDistance());
}

bool CScanSetPage_Res::StoreSettings()
{
    if (!CScanSetPage::StoreSettings())
        return false;
    // The mode is taken first, so after a change of mode the boxes of the new mode are read. Those
    // of the old mode were stored when they lost the focus.
    if (m_ModeCombo.GetSelectedData() >= 0)
        m_Mode = static_cast<int>(m_ModeCombo.GetSelectedData());
    CSurveyUtility* util = Util();
    if (!util)
        return false;
    if (m_Mode == ModeAngles) {
        for (int id : {int(IDC_HZ_ANGLE), int(IDC_V_ANGLE)}) {
            if (!ChangedFlag(id))
                continue;
            CString error;
            double degrees = util->ParseDirectionEntry(Text(this, id), 0, 0, 0, &error, 0, 0, 1);
            // An unreadable angle becomes 0, which the check then refuses. A spacing is treated
            // differently: when it can't be read, the previous angle stays.
            if (!error.IsEmpty() || !std::isfinite(degrees))
                degrees = 0.0;
            if (id == IDC_HZ_ANGLE)
                m_Parameters->SetHzResolution(degrees);
            else
                m_Parameters->SetVResolution(degrees);
        }
        return true;
    }
    if (ChangedFlag(IDC_REFERENCE)) {
        double reference = 0.0;
        // With 0 stored here, StoreSpacing converts nothing and the angles stay as they were until
        // a usable reference is entered.
        if (!ReadDistance(Text(this, IDC_REFERENCE), 0, &reference) || !std::isfinite(reference))
            reference = 0.0;
        m_Parameters->SetReferenceDistance(reference);
    }
    // Read back after the store above, because the spacings must be converted with the new
    // reference. A spacing of 0.05 gives about 0.143 degrees at 20 but 0.057 at 50. If only the
    // reference changed, the angles stay and the displayed spacings change.
    const double reference = m_Parameters->GetReferenceDistance();
    StoreSpacing(IDC_HZ_SPACING, reference, &CScanParameters::SetHzResolution);
    StoreSpacing(IDC_V_SPACING, reference, &CScanParameters::SetVResolution);
    return true;
}

bool CScanSetPage_Res::ValidateSettings(int* control, CString* title, CString* message)
{
    if (!StoreSettings())
        return false;
    if (m_Mode == ModeAngles) {
        if (std::fabs(m_Parameters->GetHzResolution()) < kZero)
            return Fail(control, title, message, IDC_HZ_ANGLE, kHzAngleZero);
        if (std::fabs(m_Parameters->GetVResolution()) < kZero)
            return Fail(control, title, message, IDC_V_ANGLE, kVAngleZero);
        return true;
    }
    // The reference is checked before the spacings: with a reference of 0 a typed spacing would be
    // refused as too long, and the message would point at the wrong box.
    const double reference = m_Parameters->GetReferenceDistance();
    if (std::fabs(reference) < kZero)
        return Fail(control, title, message, IDC_REFERENCE, kReferenceZero);
    // A spacing longer than the reference distance is refused as a spacing
    // that cannot be scanned.
    if (std::fabs(m_Parameters->GetHzResolution()) < kZero || IsRefusedSpacing(IDC_HZ_SPACING))
        return Fail(control, title, message, IDC_HZ_SPACING, kHzSpacingZero);
    if (std::fabs(m_Parameters->GetVResolution()) < kZero || IsRefusedSpacing(IDC_V_SPACING))
        return Fail(control, title, message, IDC_V_SPACING, kVSpacingZero);
    return true;
}

BOOL CScanSetPage_Res::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool isBox = id == IDC_HZ_ANGLE || id == IDC_V_ANGLE || id == IDC_REFERENCE || id == IDC_HZ_SPACING ||
                       id == IDC_V_SPACING;
    if (isBox && code == EN_CHANGE) {
        // Only the flag is set while typing. Parsing waits for the loss of focus, so a half-typed
        // value never reaches the record from here.
        ChangedFlag(id) = true;
        return TRUE;
    }
    if ((isBox && code == EN_KILLFOCUS) || (id == IDC_MODE && code == CBN_SELCHANGE)) {
        // Storing and then loading puts the accepted value back in the project's format. A spacing
        // that could not be read is replaced on screen by the one that belongs to the kept angle.
        if (StoreSettings())
            LoadSettings();
        return TRUE;
    }
    if (id == IDC_MEASURE && code == BN_CLICKED) {
        // Storing first saves what has been typed, since the reload below rewrites the boxes.
        // After a successful measurement the angles stay and the spacings are worked out anew: 0.1
        // degrees shows 0.035 at 20 and 0.087 at 50.
        if (StoreSettings()) {
            CVLBaseApp* app = GetVLBaseApp();
            T2* t2 = app ? app->GetT2() : nullptr;
            double distance = 0.0;
            if (t2 && CScanDriver::Of(*t2)->MeasureDistance(&distance))
                m_Parameters->SetReferenceDistance(distance);
            LoadSettings();
        }
        return TRUE;
    }
    return CScanSetPage::OnCommand(wParam, lParam);
}

// ---- Distance -----------------------------------------------------------------------------------

CScanSetPage_Dist::CScanSetPage_Dist(CScanSettingsDlg* owner) : CScanSetPage(IDD, owner) {}

CScanSetPage_Dist::~CScanSetPage_Dist() = default;

BOOL CScanSetPage_Dist::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Edits[0] = SetUpEdit(this, IDC_MIN);
    m_Edits[1] = SetUpEdit(this, IDC_MAX);
    LoadSettings();
    return TRUE;
}

void CScanSetPage_Dist::LoadSettings()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return;
    CheckDlgButton(IDC_FILTER, m_Parameters->GetDistanceFilter() ? BST_CHECKED : BST_UNCHECKED);
    const double min = m_Parameters->GetMinDistance();
    const double max = m_Parameters->GetMaxDistance();
    // Both limits are held in metres and shown in the project unit. The exact comparison works
    // because the unset value is assigned as a constant, not calculated.
    SetDlgItemText(IDC_MIN, min == kUnsetMin ? CString() : FormatLength(min, kMetres));
    SetDlgItemText(IDC_MAX, max == kUnsetMax ? CString() : FormatLength(max, kMetres));
    m_Changed = {false, false};
}

bool CScanSetPage_Dist::StoreSettings()
{
    if (!CScanSetPage::StoreSettings())
        return false;
    m_Parameters->SetDistanceFilter(IsDlgButtonChecked(IDC_FILTER) == BST_CHECKED ? 1 : 0);
    const int boxes[2] = {IDC_MIN, IDC_MAX};
    const double unset[2] = {kUnsetMin, kUnsetMax};
    for (int i = 0; i < 2; ++i) {
        // A box the user has not touched keeps its stored metres rather than the rounded figure on
        // display.
        if (!m_Changed[i])
            continue;
        CString text = Text(this, boxes[i]);
        text.Trim();
        // An empty box means no limit and stores the unset value; text that can't be read stores 0
        // instead.
        double value = unset[i];
        if (!text.IsEmpty() && (!ReadDistance(text, kMetres, &value) || !std::isfinite(value)))
            value = 0.0;
        if (i == 0)
            m_Parameters->SetMinDistance(value);
        else
            m_Parameters->SetMaxDistance(value);
    }
    return true;
}

bool CScanSetPage_Dist::ValidateSettings(int* control, CString* title, CString* message)
{
    if (!StoreSettings())
        return false;
    const int boxes[2] = {IDC_MIN, IDC_MAX};
    const double unset[2] = {kUnsetMin, kUnsetMax};
    double values[2] = {unset[0], unset[1]};
    bool readable[2] = {true, true};
    CString reasons[2];
    // The texts are read again because StoreSettings turns an unreadable one into 0, which could
    // not be told from a typed zero. An empty box counts as readable and keeps its unset value.
    for (int i = 0; i < 2; ++i) {
        CString text = Text(this, boxes[i]);
        text.Trim();
        if (!text.IsEmpty())
            readable[i] = ReadDistance(text, kMetres, &values[i], &reasons[i]) && std::isfinite(values[i]);
    }
    // With the filter off the limits are not checked, so bad entries don't hold up the user.
    if (m_Parameters->GetDistanceFilter() == 1) {
        if (!readable[0])
            return Fail(control, title, message, IDC_MIN, kMinUnreadable);
        if (!readable[1])
            return Fail(control, title, message, IDC_MAX, kMaxUnreadable);
        // The maximum must exceed the minimum by about a millimetre or more: 5.000 with 5.0005 is
        // refused, 5.000 with 5.002 passes.
        if (values[0] - values[1] > -0.001)
            return Fail(control, title, message, 0, kMinNotBelowMax);
        // An empty minimum fails here too, since its unset value is far below 0.001. With the
        // filter on a minimum must therefore be entered, while an empty maximum passes as
        // 99999999.
        if (values[0] < 0.001)
            return Fail(control, title, message, 0, kMinTooSmall);
        if (values[1] < 0.001)
            return Fail(control, title, message, 0, kMaxTooSmall);
    }
    // Unlike StoreSettings, this writes both limits from their texts whether or not the boxes were
    // changed. An unreadable one can get here only with the filter off, and is stored as 0.
    m_Parameters->SetMinDistance(readable[0] ? values[0] : 0.0);
    m_Parameters->SetMaxDistance(readable[1] ? values[1] : 0.0);
    return true;
}

BOOL CScanSetPage_Dist::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_MIN || id == IDC_MAX) {
        if (code == EN_CHANGE) {
            // Index 0 is the minimum and 1 the maximum, the same order as the boxes arrays in
            // StoreSettings and ValidateSettings.
            m_Changed[id == IDC_MIN ? 0 : 1] = true;
            return TRUE;
        }
        if (code == EN_KILLFOCUS) {
            if (StoreSettings())
                LoadSettings();
            return TRUE;
        }
    }
    return CScanSetPage::OnCommand(wParam, lParam);
}

// ---- Video --------------------------------------------------------------------------------------

namespace {
// These follow the video button together: greyed while video is off, and hidden altogether for the
// dome types, which show the notice instead.
constexpr int kVideoControls[] = {CScanSetPage_Video::IDC_CHOICE_CAPTION,   CScanSetPage_Video::IDC_CHOICE,
                                  CScanSetPage_Video::IDC_INTERVAL_CAPTION, CScanSetPage_Video::IDC_INTERVAL,
                                  CScanSetPage_Video::IDC_LEVEL_CAPTION,    CScanSetPage_Video::IDC_LEVEL};
} // namespace

CScanSetPage_Video::CScanSetPage_Video(CScanSettingsDlg* owner) : CScanSetPage(IDD, owner) {}

CScanSetPage_Video::~CScanSetPage_Video() = default;

BOOL CScanSetPage_Video::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_VideoButton = std::make_unique<CBtn>();
    if (m_VideoButton->Initialize(this, IDC_VIDEO, 0, nullptr, 1, kButtonIconSize, 1)) {
        m_VideoButton->SetWindowText(CString(CLoadStr(kVideoLabel)));
        m_VideoButton->SetFlat(FALSE);
    }
    m_Choice.SubclassDlgItem(IDC_CHOICE, this);
    m_Interval.SubclassDlgItem(IDC_INTERVAL, this);
    m_Level.SubclassDlgItem(IDC_LEVEL, this);
    // The rule runs before the load so that the slider shows the derived level. A level stored
    // earlier is replaced whenever the page is created.
    ApplyLevelRule();
    LoadSettings();
    return TRUE;
}

// The level follows the choice: 10 for any choice but the first.
void CScanSetPage_Video::ApplyLevelRule()
{
    if (m_Parameters)
        m_Parameters->SetVideoLevel(m_Parameters->GetVideoChoice() != 0 ? 10 : 0);
}

void CScanSetPage_Video::LoadSettings()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return;
    // The lists are filled on every load, so they are emptied first; otherwise each reload would
    // add the same rows again.
    m_Choice.ResetContent();
    for (UINT text : kVideoChoices)
        m_Choice.AddString(CString(CLoadStr(text)));
    m_Choice.SetCurSel(m_Parameters->GetVideoChoice());
    m_Interval.ResetContent();
    for (int interval : kIntervals) {
        CString text;
        text.Format(L"%d", interval);
        m_Interval.AddString(text);
    }
    const int interval = m_Parameters->GetVideoInterval();
    // Any interval other than 5 or 10 becomes 3. A stored 7 selects row 0, and the next store
    // writes 3. The value is kept as the fallback for a list without a selection.
    m_LoadedInterval = interval == 5 || interval == 10 ? interval : 3;
    m_Interval.SetCurSel(m_LoadedInterval == 3 ? 0 : m_LoadedInterval == 5 ? 1 : 2);
    // The range is set before the position, so that levels up to 10 fit when the position is
    // applied.
    m_Level.SetRange(0, 10);
    m_Level.SetPos(m_Parameters->GetVideoLevel());
    const int type = m_Parameters->GetType();
    const bool noVideo = type == CScanParameters::TypeFullDome || type == CScanParameters::TypePartialDome;
    // On a dome the button shows unchecked whatever the record says, and the next StoreSettings
    // writes that state back as video off.
    const bool on = !noVideo && m_Parameters->GetVideoEnabled() == 1;
    if (m_VideoButton)
        m_VideoButton->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    for (int id : kVideoControls) {
        EnableControl(this, id, on);
        ShowControl(this, id, !noVideo);
    }
    ShowControl(this, IDC_NOTICE, noVideo);
}

bool CScanSetPage_Video::StoreSettings()
{
    if (!CScanSetPage::StoreSettings())
        return false;
    if (m_Choice.GetCurSel() >= 0)
        m_Parameters->SetVideoChoice(m_Choice.GetCurSel());
    const int selected = m_Interval.GetCurSel();
    m_Parameters->SetVideoInterval(selected >= 0 && selected < 3 ? kIntervals[selected] : m_LoadedInterval);
    m_Parameters->SetVideoLevel(m_Level.GetPos());
    if (m_VideoButton)
        m_Parameters->SetVideoEnabled(m_VideoButton->GetCheck() == BST_CHECKED ? 1 : 0);
    return true;
}

BOOL CScanSetPage_Video::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_VIDEO && code == BN_CLICKED) {
        // The store takes the button's new state into the record, and the reload then enables or
        // greys the other controls from it.
        if (StoreSettings())
            LoadSettings();
        return TRUE;
    }
    if (id == IDC_CHOICE && code == CBN_SELCHANGE) {
        // The order matters: the store puts the new choice in the record, the rule reads it there
        // and replaces the slider's old level, and the load moves the slider. A level set by hand
        // lasts until the choice changes again or the page is recreated.
        if (StoreSettings()) {
            ApplyLevelRule();
            LoadSettings();
        }
        return TRUE;
    }
    return CScanSetPage::OnCommand(wParam, lParam);
}
