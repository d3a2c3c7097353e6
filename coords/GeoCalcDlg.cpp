/*
 * Converts a position between two coordinate systems, in either direction, and shows details of
 * each system. The numbers in m_Source and m_Target are the working data: a box is parsed into
 * them when it loses the focus, the conversions read and write them, and UpdateDisplay formats
 * them back into the boxes. kUnset marks a missing number and shows as an empty box. The
 * geographic flags decide how both parsing and formatting treat a side, so they must be refreshed
 * whenever a key changes. The geoid models for the conversion are opened with each choice of
 * systems and closed when the dialog is left.
 */
#include "GeoCalcDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TextDlg.h"
#include "VLBaseApp.h"

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
enum : int { kButtonsOkCancel = 3 };
enum : UINT { kEditBoxKind = 256 };
enum : int { kLatitude = 9, kLongitude = 10, kDecimalDegrees = 6, kMetres = 1 };

// The position in this table is the index into m_Edits; OnCommand also uses the table to recognise
// the boxes.
const int kEditIds[6] = {CGeoCalcDlg::IDC_TARGET_HEIGHT, CGeoCalcDlg::IDC_SOURCE_HEIGHT,
                         CGeoCalcDlg::IDC_SOURCE_FIRST,  CGeoCalcDlg::IDC_SOURCE_SECOND,
                         CGeoCalcDlg::IDC_TARGET_FIRST,  CGeoCalcDlg::IDC_TARGET_SECOND};
// Same order as m_Buttons. UpdateDisplay relies on entries 2 and 3 being the two information
// buttons.
const int kButtonIds[4] = {CGeoCalcDlg::IDC_TO_TARGET, CGeoCalcDlg::IDC_TO_SOURCE, CGeoCalcDlg::IDC_SOURCE_INFO,
                           CGeoCalcDlg::IDC_TARGET_INFO};

CSurveyUtility* Utility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

UINT CalcTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeoCalcDlg::IDD_LANDSCAPE : CGeoCalcDlg::IDD;
}

// Exact comparison is enough because the marker is assigned as it stands, not calculated.
bool IsUnset(double value)
{
    return value == CGeoCalcDlg::kUnset;
}

} // namespace

// The control objects are made here, ahead of their windows, so that OnInitDialog can attach them.
CGeoCalcDlg::CGeoCalcDlg(CWnd* parent)
    : CKWDialog(CalcTemplate(), parent)
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
}

CGeoCalcDlg::~CGeoCalcDlg() = default;

// The active converter is looked up afresh on each call and not stored. The private one is made on
// first need and then kept for the life of the dialog.
CGPSPosition* CGeoCalcDlg::Converter()
{
    // The GNSS manager's converter when there is one, so that the calculator
    // takes its turn with the GNSS threads; otherwise one of its own.
    if (CGPSPosition* active = CGPSPosition::GetActive())
        return active;
    if (!m_OwnConverter)
        m_OwnConverter = std::make_unique<CGPSPosition>();
    return m_OwnConverter.get();
}

// The labels are exchanged along with the values, so one UpdateData(FALSE) shows both after a
// change of system.
void CGeoCalcDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOURCE_FIRST, m_SourceFirstText);
    DDX_Text(pDX, IDC_SOURCE_SECOND, m_SourceSecondText);
    DDX_Text(pDX, IDC_TARGET_FIRST, m_TargetFirstText);
    DDX_Text(pDX, IDC_TARGET_SECOND, m_TargetSecondText);
    DDX_Text(pDX, IDC_SOURCE_FIRST_LABEL, m_SourceFirstLabel);
    DDX_Text(pDX, IDC_SOURCE_SECOND_LABEL, m_SourceSecondLabel);
    DDX_Text(pDX, IDC_TARGET_FIRST_LABEL, m_TargetFirstLabel);
    DDX_Text(pDX, IDC_TARGET_SECOND_LABEL, m_TargetSecondLabel);
    DDX_Text(pDX, IDC_SOURCE_HEIGHT_LABEL, m_SourceHeightLabel);
    DDX_Text(pDX, IDC_TARGET_HEIGHT_LABEL, m_TargetHeightLabel);
    DDX_Text(pDX, IDC_SOURCE_HEIGHT, m_SourceHeightText);
    DDX_Text(pDX, IDC_TARGET_HEIGHT, m_TargetHeightText);
}

BOOL CGeoCalcDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonsOkCancel);
    SetOkButton(CString(CLoadStr(IDS_CHOOSE)), 0);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"coordinate_calculator.htm");
    CKWDialog::OnInitDialog();
    // The dictionaries come first because the key lookups below depend on them. The call shows its
    // own prompt on failure, and no geoid model has been opened yet that would need closing.
    if (!Converter()->OpenCoordSysDictionaries(IDS_TITLE)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // A label of 0 leaves the caption empty; the information buttons get the system keys as
    // captions in UpdateDisplay.
    const UINT labels[4] = {IDS_TO_TARGET, IDS_TO_SOURCE, 0, 0};
    for (int i = 0; i < 4; ++i)
        m_Buttons[i]->Initialize(this, kButtonIds[i], 0, labels[i] ? CString(CLoadStr(labels[i])) : CString(), 0,
                                 32, 1);
    for (int i = 0; i < 6; ++i)
        if (m_Edits[i]->SubclassDlgItem(kEditIds[i], this))
            m_Edits[i]->Init(kEditBoxKind, nullptr);
    GeoCalcServices::Get().GetChoices(&m_SourceKey, &m_TargetKey, &m_SourceVert, &m_TargetVert);
    BeginWaitCursor();
    SetGeographicFlags();
    Converter()->OpenConversionGeoids(m_SourceVert, m_TargetVert);
    EndWaitCursor();
    UpdateDisplay();
    // One missing key or datum is enough to require a choice. If the user cancels it, the geoid
    // models opened just above are closed before the dialog ends.
    if ((m_SourceKey.IsEmpty() || m_TargetKey.IsEmpty() || m_SourceVert.IsEmpty() || m_TargetVert.IsEmpty()) &&
        !ChooseSystems()) {
        Converter()->CloseConversionGeoids();
        EndDialog(IDCANCEL);
        return FALSE;
    }
    return TRUE;
}

void CGeoCalcDlg::SetGeographicFlags()
{
    m_SourceGeographic = Converter()->IsGeographicSystem(m_SourceKey) ? 1 : 0;
    m_TargetGeographic = Converter()->IsGeographicSystem(m_TargetKey) ? 1 : 0;
}

// Returns 0 and changes nothing when the chooser is cancelled. Otherwise the choice is saved, and
// the flags and geoid models are renewed before the display is rebuilt.
int CGeoCalcDlg::ChooseSystems()
{
    // The old values are kept for the comparisons below, which run after the members have been
    // overwritten.
    const CString sourceKey = m_SourceKey, sourceVert = m_SourceVert;
    const CString targetKey = m_TargetKey, targetVert = m_TargetVert;
    CString sk = m_SourceKey, sv = m_SourceVert, tk = m_TargetKey, tv = m_TargetVert;
    if (!ChooseGeoCalcSystems(this, sk, sv, tk, tv))
        return 0;
    m_SourceKey = sk;
    m_SourceVert = sv;
    m_TargetKey = tk;
    m_TargetVert = tv;
    GeoCalcServices::Get().SetChoices(m_SourceKey, m_TargetKey, m_SourceVert, m_TargetVert);
    SetGeographicFlags();
    Converter()->OpenConversionGeoids(m_SourceVert, m_TargetVert);
    // A side's numbers mean nothing under another system or datum, so they are cleared, but only
    // on the side that changed. Choosing just a new target datum empties m_Target and keeps
    // m_Source ready to convert again.
    if (m_SourceKey != sourceKey || m_SourceVert != sourceVert)
        m_Source[0] = m_Source[1] = m_Source[2] = kUnset;
    if (m_TargetKey != targetKey || m_TargetVert != targetVert)
        m_Target[0] = m_Target[1] = m_Target[2] = kUnset;
    UpdateDisplay();
    return 1;
}

// values holds latitude, longitude and height on a geographic side, else north, east and
// elevation. Without the survey utility the texts and labels stay as they are.
void CGeoCalcDlg::ShowSide(const double* values, int geographic, CString* first, CString* second, CString* height,
                           CString* firstLabel, CString* secondLabel, CString* heightLabel)
{
    CSurveyUtility* util = Utility();
    if (!util)
        return;
    if (geographic) {
        *first = IsUnset(values[0]) ? CString() : util->FormatAngle(values[0], 0, kDecimalDegrees, kLatitude, -1);
        *second = IsUnset(values[1]) ? CString() : util->FormatAngle(values[1], 0, kDecimalDegrees, kLongitude, -1);
        *height = IsUnset(values[2]) ? CString() : util->FormatDistance(values[2], DistanceFormat{0, kMetres, 0, -1});
        *firstLabel = CString(CLoadStr(IDS_LATITUDE));
        *secondLabel = CString(CLoadStr(IDS_LONGITUDE));
        *heightLabel = util->GetCoordLabel(2);
        return;
    }
    // For a grid side the utility decides which coordinate belongs in which box. The values are
    // handed over together and read back by position, so values[0] must not be assumed to belong
    // in the first box.
    util->SetCoordValue(values[0], values[1], values[2]);
    CString* boxes[3] = {first, second, height};
    CString* labels[3] = {firstLabel, secondLabel, heightLabel};
    for (int position = 0; position < 3; ++position) {
        const bool unset = IsUnset(util->GetCoordNumber(position));
        *boxes[position] = unset ? CString() : util->GetCoordValue(position, kMetres, 0, -1);
        *labels[position] = util->GetCoordLabel(position);
    }
}

void CGeoCalcDlg::UpdateDisplay()
{
    ShowSide(m_Source, m_SourceGeographic, &m_SourceFirstText, &m_SourceSecondText, &m_SourceHeightText,
             &m_SourceFirstLabel, &m_SourceSecondLabel, &m_SourceHeightLabel);
    ShowSide(m_Target, m_TargetGeographic, &m_TargetFirstText, &m_TargetSecondText, &m_TargetHeightText,
             &m_TargetFirstLabel, &m_TargetSecondLabel, &m_TargetHeightLabel);
    // Before the window exists only the member texts are updated.
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        if (m_Buttons[2]->GetSafeHwnd())
            m_Buttons[2]->SetWindowText(m_SourceKey);
        if (m_Buttons[3]->GetSafeHwnd())
            m_Buttons[3]->SetWindowText(m_TargetKey);
    }
}

// Parses one box into its side's numbers. The member texts must be current, so UpdateData(TRUE)
// has to come first.
void CGeoCalcDlg::ReadBox(int id)
{
    CSurveyUtility* util = Utility();
    if (!util)
        return;
    const bool source = id == IDC_SOURCE_FIRST || id == IDC_SOURCE_SECOND || id == IDC_SOURCE_HEIGHT;
    double* values = source ? m_Source : m_Target;
    const int geographic = source ? m_SourceGeographic : m_TargetGeographic;
    const int position = id == IDC_SOURCE_FIRST || id == IDC_TARGET_FIRST     ? 0
                         : id == IDC_SOURCE_SECOND || id == IDC_TARGET_SECOND ? 1
                                                                              : 2;
    const CString text = position == 0 ? (source ? m_SourceFirstText : m_TargetFirstText)
                         : position == 1 ? (source ? m_SourceSecondText : m_TargetSecondText)
                                         : (source ? m_SourceHeightText : m_TargetHeightText);
    // An emptied box gives kUnset, which later stops a conversion from that side.
    if (geographic && position < 2) {
        values[position] = text.IsEmpty() ? kUnset
                                          : util->ParseDirectionEntry(text, position == 0 ? kLatitude : kLongitude,
                                                                      kDecimalDegrees, 1, nullptr, 0, 0, 1);
        return;
    }
    const double value = text.IsEmpty() ? kUnset : util->ParseDistanceEntry(text, 0, kMetres, 1, nullptr, 0, 0);
    // The side's present numbers travel through pnt, with y as north and x as east, so that
    // UpdateCoordValue can replace the coordinate shown at this position and the others return
    // unchanged.
    Pnt pnt;
    pnt.y = values[0];
    pnt.x = values[1];
    pnt.z = values[2];
    if (geographic)
        pnt.z = value; // the height box of a geographic side
    else
        util->UpdateCoordValue(position, pnt, value);
    values[0] = pnt.y;
    values[1] = pnt.x;
    values[2] = pnt.z;
}

BOOL CGeoCalcDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The order matters: fetch the texts, parse the box that was left, then show everything again
    // in standard form. UpdateDisplay rewrites all boxes from the numbers, so text not yet parsed
    // would be lost.
    for (int editId : kEditIds)
        if (id == editId && code == EN_KILLFOCUS) {
            UpdateData(TRUE);
            ReadBox(id);
            UpdateDisplay();
            return TRUE;
        }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_TO_TARGET: OnConvertToTarget(); return TRUE;
        case IDC_TO_SOURCE: OnConvertToSource(); return TRUE;
        case IDC_SOURCE_INFO: ShowSystemInfo(m_SourceKey, m_Source[0], m_Source[1]); return TRUE;
        case IDC_TARGET_INFO: ShowSystemInfo(m_TargetKey, m_Target[0], m_Target[1]); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Needs both plan coordinates; an unset height is passed on as it is. The converter writes
// straight into m_Target.
void CGeoCalcDlg::OnConvertToTarget()
{
    if (IsUnset(m_Source[0]) || IsUnset(m_Source[1]))
        return;
    // One pointer serves both the conversion and GetErrorText, so the message comes from the
    // converter that failed.
    CGPSPosition* converter = Converter();
    const int result = converter->ConvertBetweenSystems(m_SourceKey, &m_Source[0], &m_Source[1], &m_Source[2],
                                                        m_TargetKey, &m_Target[0], &m_Target[1], &m_Target[2], 1);
    // Only 4 (FAILED) brings a prompt; after any other result the numbers are simply shown.
    if (result == 4) {
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), this, kPromptSound, 0);
        prompt.ShowOk(converter->GetErrorText(), CString(), nullptr, kOkIcon, kOkDisabledIcon);
    }
    UpdateDisplay();
}

void CGeoCalcDlg::OnConvertToSource()
{
    if (IsUnset(m_Target[0]) || IsUnset(m_Target[1]))
        return;
    CGPSPosition* converter = Converter();
    // The arguments keep the source-first order of OnConvertToTarget; the final 0 alone reverses
    // the direction, making m_Target the input.
    const int result = converter->ConvertBetweenSystems(m_SourceKey, &m_Source[0], &m_Source[1], &m_Source[2],
                                                        m_TargetKey, &m_Target[0], &m_Target[1], &m_Target[2], 0);
    if (result == 4) {
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), this, kPromptSound, 0);
        prompt.ShowOk(converter->GetErrorText(), CString(), nullptr, kOkIcon, kOkDisabledIcon);
    }
    UpdateDisplay();
}

// Gives the key and description, and adds scale factor and convergence only when the position is
// set and both queries return 1.
CString CGeoCalcDlg::SystemInfo(const CString& key, double first, double second)
{
    CGPSPosition* converter = Converter();
    CString text;
    text.Format(L"%s\r\n%s", key.GetString(), converter->GetSystemDescription(key).GetString());
    double convergence = 0.0, scale = 0.0;
    if (!IsUnset(first) && !IsUnset(second) && converter->GetConvergence(key, first, second, &convergence) == 1 &&
        converter->GetScaleFactor(key, first, second, &scale) == 1) {
        CSurveyUtility* util = Utility();
        const CString angle = util ? util->FormatAngle(convergence, 0, kDecimalDegrees, 0, -1) : CString();
        CString info;
        // The text resource must take its arguments in this order: string, floating-point scale,
        // string.
        info.Format(CString(CLoadStr(IDS_INFO)), text.GetString(), scale, angle.GetString());
        text = info;
    }
    return text;
}

void CGeoCalcDlg::ShowSystemInfo(const CString& key, double first, double second)
{
    CTextDlg dialog(this);
    dialog.ShowText(CString(CLoadStr(IDS_TITLE)), SystemInfo(key, first, second), 0, nullptr);
}

// The OK button carries the "choose" caption and reopens the chooser. The base OnOK is
// deliberately not called, so the calculator stays open and is left through OnCancel.
void CGeoCalcDlg::OnOK()
{
    ChooseSystems();
}

// The models are closed while the dialog still exists, before the base class ends it.
void CGeoCalcDlg::OnCancel()
{
    Converter()->CloseConversionGeoids();
    CKWDialog::OnCancel();
}
