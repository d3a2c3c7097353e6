/*
 * Changes the coordinates of chosen project points by a rotation about a pivot, a shift and a
 * scaling about a base point, in that order, and can put the points of the last run back. Edits
 * are read as they lose the focus and fill the members that OnOK hands on to Apply. Apply picks
 * the points, brings the reference points to where earlier operations put them, and sends the
 * points through PassPoint, which holds the old state, computes, stores and logs. The grid given
 * to Prepare decides whether the points come from selected rows or from a typed name range.
 */
#include "PageRotTrans.h"

#include "Btn.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointDBFDlg.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "EditEx.h"
#include "Figures.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "ModelCollections.h"
#include "NDCView.h"
#include "PntNames.h"
#include "PointsServices.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "CogoToolServices.h"
#include "TDSRaw.h"
#include "TopoToolbar1.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// Marks a coordinate that has no value. It is compared for exact equality, so it must be passed on
// without any arithmetic.
constexpr double kUnset = -99999999.0;
constexpr double kRotTransDegToRad = 3.14159265358979323846 / 180.0;
constexpr const wchar_t* kHelpPage = L"rotate_translate_scale_points.htm";
constexpr int kEditFocusLost = 0x200;   // EN_KILLFOCUS
constexpr UINT kKindId = 312, kKindNumber = 256, kKindDirection = 258, kKindDistance = 260;
constexpr int kSound = CSurveyUtility::kPromptSound;

// The edits in declaration order, with their entry kinds.
constexpr struct {
    int id;
    UINT kind;
} kEdits[] = {
    {CPageRotTrans::IDC_BASE_ID, kKindId},        {CPageRotTrans::IDC_TO_ID, kKindId},
    {CPageRotTrans::IDC_FROM_ID, kKindId},        {CPageRotTrans::IDC_PIVOT_ID, kKindId},
    {CPageRotTrans::IDC_AZIMUTH1, kKindDirection}, {CPageRotTrans::IDC_AZIMUTH2, kKindDirection},
    {CPageRotTrans::IDC_SCALE, kKindNumber},       {CPageRotTrans::IDC_ANGLE, kKindNumber},
    {CPageRotTrans::IDC_DELTA2, kKindNumber},      {CPageRotTrans::IDC_DELTA0, kKindNumber},
    {CPageRotTrans::IDC_DELTA1, kKindNumber},      {CPageRotTrans::IDC_DISTANCE, kKindDistance},
    {CPageRotTrans::IDC_TRANS_AZIMUTH, kKindDirection},
};

// The controls of each tab; the rotation's angle or azimuth rows by input.
const int kRotateGroup[] = {2730, 2739, 995, 1195, 1202};
const int kRotateByAngle[] = {2733, 993};
const int kRotateByAzimuths[] = {2736, 2738, 2737, 752};
const int kTranslateGroup[] = {2732, 2740, 1003, 2741, 1001, 2734, 999, 2735, 997, 2801, 796, 2708, 1004, 2709, 1005};
const int kScaleGroup[] = {2731, 2742, 991, 1049, 836};

CVLBaseApp* RtApp() { return GetVLBaseApp(); }

CSurveyUtility* RtUtil()
{
    CVLBaseApp* app = RtApp();
    return app ? app->GetUtil() : nullptr;
}

CgPointsVL* RtPoints()
{
    CVLBaseApp* app = RtApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    return store ? store->GetCollection() : nullptr;
}

bool IsSetPnt(const Pnt& p) { return !p.GetIdTxt().IsEmpty(); }

// The raw records of one run (its comments and every "AP" record) go to the
// raw file as one record group: written together and synced once when the
// run ends, rather than the file synced per record. The point database's
// flushing is off for the run as well and its one sync comes at the end, so
// everything is on disk when the run returns.
class RunBatch {
public:
    // Either pointer may be null, and then that half of the batch is left out. Constructor and
    // destructor form a pair: the record group opened here is closed when the object goes.
    RunBatch(CTDSRaw* raw, CgPointsVL* points) : m_Raw(raw), m_Points(points)
    {
        if (m_Raw)
            m_Raw->BeginRecordGroup();
        if (m_Points)
            m_Points->SetFlush(0);
    }
    ~RunBatch()
    {
        // The two files sync side by side (the database's on its worker).
        if (m_Points)
            m_Points->StartSync();
        if (m_Raw)
            m_Raw->EndRecordGroup();
        if (m_Points)
            m_Points->SetFlush(1);
    }
    // The destructor of a copy would end the record group a second time.
    RunBatch(const RunBatch&) = delete;
    RunBatch& operator=(const RunBatch&) = delete;

private:
    CTDSRaw* m_Raw;
    CgPointsVL* m_Points;
};

void Notice(const CString& title, const CString& text)
{
    CPrompt prompt(title, nullptr, kSound, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK,
                            CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

} // namespace

// ---- Point arithmetic ------------------------------------------------------------

void rottrans::RotatePoint(const Pnt& pivot, double angle, Pnt& point)
{
    // The pivot itself is left alone, since it has no azimuth from its own position; ids are
    // compared for this, not coordinates. Points without a defined position stay as they are.
    if (!crds_xyDefined(point) || !crds_xyDefined(pivot) || point.GetIdTxt() == pivot.GetIdTxt())
        return;
    const double d = dist(pivot, point, 1);
    const double z = point.getElevation();
    Pnt out = point;
    // The point is laid off again from the pivot at its old distance, along its old azimuth plus
    // the angle. This goes into a copy, so the point is unchanged when trav does not succeed, and
    // the elevation read before is put back because the rotation is a plan operation.
    if (trav(pivot, azm(pivot, point) + angle, d, out) != 1)
        return;
    point.SetCoords(out.getEasting(), out.getNorthing(), z);
}

void rottrans::ScalePoint(const Pnt& base, double factor, Pnt& point)
{
    if (!crds_xyDefined(point) || !crds_xyDefined(base) || point.GetIdTxt() == base.GetIdTxt())
        return;
    // The offset from the base is multiplied by the factor: base 100, point 110 and factor 2 give
    // 100 - (100 - 110) * 2 = 120. The elevation is not scaled.
    point.setEasting(base.getEasting() - (base.getEasting() - point.getEasting()) * factor);
    point.setNorthing(base.getNorthing() - (base.getNorthing() - point.getNorthing()) * factor);
}

void rottrans::TranslatePoint(double de, double dn, double dz, Pnt& point)
{
    // Each coordinate is tested by itself, so a point without an elevation still moves in plan,
    // and the marker is not shifted into a number that looks like a real one.
    if (point.getEasting() != kUnset)
        point.setEasting(point.getEasting() + de);
    if (point.getNorthing() != kUnset)
        point.setNorthing(point.getNorthing() + dn);
    if (point.getElevation() != kUnset)
        point.setElevation(point.getElevation() + dz);
}

bool rottrans::ParseScaleFactor(const CString& text, double* value)
{
    CString t = text;
    t.Trim();
    std::string narrow;
    for (int i = 0; i < t.GetLength(); ++i) {
        const wchar_t c = t[i];
        // Refused before the cast, which would turn a wide character into some other narrow one.
        if (c > 0x7f)
            return false;
        narrow += static_cast<char>(c);
    }
    if (narrow.empty())
        return false;
    double v = 0;
    const char* begin = narrow.data();
    // from_chars accepts no leading plus sign, so it is stepped over here.
    if (*begin == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, narrow.data() + narrow.size(), v);
    // The number must use up the whole text, so "1,5" and "2x" fail, as do 0, negative numbers and
    // infinity. On failure *value keeps what the caller put there.
    if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(v) || v <= 0)
        return false;
    *value = v;
    return true;
}

void MoveControlBy(CWnd* dialog, int control, int dx, int dy)
{
    CWnd* w = dialog ? dialog->GetDlgItem(control) : nullptr;
    if (!w)
        return;
    CRect rc;
    w->GetWindowRect(&rc);
    dialog->ScreenToClient(&rc);
    rc.OffsetRect(dx, dy);
    w->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

// ---- The page ----------------------------------------------------------------------

CPageRotTrans::CPageRotTrans(UINT templateId) : CKWDialog(templateId, nullptr)
{
    // Creates one edit per row of kEdits in the same order. The shared index ties m_Edits[i] to
    // kEdits[i] in OnInitDialog, OnFieldLeft and OnOK.
    for (std::size_t i = 0; i < std::size(kEdits); ++i)
        m_Edits.push_back(std::make_unique<CEditEx>());
}

CPageRotTrans::~CPageRotTrans() = default;

BOOL CPageRotTrans::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    SetOkButton(CLoadStr(IDS_APPLY));
    SetThirdButton(CLoadStr(IDS_RESTORE));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    const int tabIds[3] = {IDC_TAB_ROTATE, IDC_TAB_TRANSLATE, IDC_TAB_SCALE};
    const UINT tabTexts[3] = {IDS_TAB_ROTATE, IDS_TAB_TRANSLATE, IDS_TAB_SCALE};
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<CBtn>();
        if (button->Initialize(this, tabIds[i], 0, CLoadStr(tabTexts[i]), 1, 16, 0))
            m_Tabs[i] = std::move(button);
    }
    for (std::size_t i = 0; i < std::size(kEdits); ++i)
        if (m_Edits[i]->SubclassDlgItem(kEdits[i].id, this))
            m_Edits[i]->Init(kEdits[i].kind);
    CheckRadioButton(IDC_BY_ANGLE, IDC_BY_AZIMUTHS, m_RotationInput ? IDC_BY_AZIMUTHS : IDC_BY_ANGLE);
    if (CSurveyUtility* util = RtUtil()) {
        SetDlgItemText(IDC_DELTA0_LABEL, util->GetCoordLabel(0, 1, 1));
        SetDlgItemText(IDC_DELTA1_LABEL, util->GetCoordLabel(1, 1, 1));
        SetDlgItemText(IDC_DELTA2_LABEL, util->GetCoordLabel(2, 1, 1));
    }
    SetTab(m_Tab);
    RefreshFields();
    return TRUE;
}

void CPageRotTrans::Prepare(CGridCtrl* grid)
{
    // A null grid makes OnOK ask for a name range instead.
    m_pGrid = grid;
    // The first use takes the members as they were constructed and asks nothing; from the second
    // on, the user decides whether the reference points are dropped.
    if (!m_UsedBefore) {
        m_UsedBefore = 1;
        return;
    }
    CPrompt prompt(GetTitle(), nullptr, kSound, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_RESET)), 1, CString()) == 1) {
        m_From.Clear();
        m_To.Clear();
        m_Base.Clear();
        m_Pivot.Clear();
    }
    // Either way the last transformation's values are spent: kept, they
    // would be applied again with the next one (a rotation repeated under a
    // translation). No keeps only its points.
    m_Distance = m_TransAzimuth = m_DeltaE = m_DeltaN = m_DeltaZ = m_Angle = m_Azimuth1 = m_Azimuth2 = 0;
    m_TotalE = m_TotalN = m_TotalZ = 0;
    m_Scale = 1.0;
    RefreshFields();
}

CString CPageRotTrans::FieldText(int id)
{
    CString text;
    if (GetSafeHwnd())
        GetDlgItemText(id, text);
    return text;
}

void CPageRotTrans::RefreshFields()
{
    if (!GetSafeHwnd())
        return;
    CSurveyUtility* util = RtUtil();
    SetDlgItemText(IDC_FROM_ID, m_From.GetIdTxt());
    SetDlgItemText(IDC_TO_ID, m_To.GetIdTxt());
    SetDlgItemText(IDC_PIVOT_ID, m_Pivot.GetIdTxt());
    SetDlgItemText(IDC_BASE_ID, m_Base.GetIdTxt());
    CString scale;
    scale.Format(L"%.6f", m_Scale);
    SetDlgItemText(IDC_SCALE, scale);
    if (!util)
        return;
    // The utility takes the three shifts together and returns them by position, so they are loaded
    // right before the three reads. Which coordinate stands at a position is left to it, as with
    // the labels.
    util->SetCoordValue(m_DeltaN, m_DeltaE, m_DeltaZ);
    SetDlgItemText(IDC_DELTA0, util->GetCoordValue(0, 0, 0, -1));
    SetDlgItemText(IDC_DELTA1, util->GetCoordValue(1, 0, 0, -1));
    SetDlgItemText(IDC_DELTA2, util->GetCoordValue(2, 0, 0, -1));
    SetDlgItemText(IDC_TRANS_AZIMUTH, util->FormatAngle(m_TransAzimuth, 1, 0, 0, -1));
    SetDlgItemText(IDC_AZIMUTH1, util->FormatAngle(m_Azimuth1, 1, 0, 0, -1));
    SetDlgItemText(IDC_AZIMUTH2, util->FormatAngle(m_Azimuth2, 1, 0, 0, -1));
    SetDlgItemText(IDC_ANGLE, util->FormatAngle(m_Angle, 0, 0, 0, -1));
    SetDlgItemText(IDC_DISTANCE, util->FormatDistance(m_Distance, DistanceFormat {}));
}

double CPageRotTrans::ReadDistance(int id)
{
    CSurveyUtility* util = RtUtil();
    const double v = util ? util->ParseDistanceEntry(FieldText(id), 0, 0, 1, nullptr, 1, 1) : 0.0;
    // An entry that gives no finite number counts as 0, as does a call without the utility, so no
    // infinity or NaN gets into the members.
    return std::isfinite(v) ? v : 0.0;
}

double CPageRotTrans::ReadDirection(int id, int angleOnly)
{
    CSurveyUtility* util = RtUtil();
    const double v = util ? util->ParseDirectionEntry(FieldText(id), 0, 0, 1, nullptr, 1, 1, angleOnly) : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

void CPageRotTrans::OnFieldLeft(int id)
{
    CEditEx* edit = nullptr;
    for (std::size_t i = 0; i < std::size(kEdits); ++i)
        if (kEdits[i].id == id)
            edit = m_Edits[i].get();
    if (!edit || !edit->GetSafeHwnd())
        return;
    const int returned = edit->GetReturnMode();
    // In these two modes the azimuths and the distance take the value the edit hands over;
    // otherwise their text is parsed. The rotation angle and the north, east and elevation shifts
    // are parsed in either case.
    const bool takeReturned = returned == 0 || returned == 1;
    CSurveyUtility* util = RtUtil();
    switch (id) {
    case IDC_FROM_ID:
    case IDC_TO_ID:
    case IDC_PIVOT_ID:
    case IDC_BASE_ID: {
        // One branch serves the four reference points. An empty or unknown name clears the point,
        // and a cleared point switches off the operation that needs it in Apply.
        Pnt& p = id == IDC_FROM_ID ? m_From : id == IDC_TO_ID ? m_To : id == IDC_PIVOT_ID ? m_Pivot : m_Base;
        CString text = FieldText(id);
        text.Trim();
        Pnt found;
        if (!text.IsEmpty() && util && util->GetPointCoordsById(text, &found, 1))
            p = found;
        else
            p.Clear();
        break;
    }
    case IDC_ANGLE: m_Angle = ReadDirection(id, 1); break;
    case IDC_AZIMUTH1: m_Azimuth1 = takeReturned ? edit->GetReturnValue() : ReadDirection(id, 0); break;
    case IDC_AZIMUTH2: m_Azimuth2 = takeReturned ? edit->GetReturnValue() : ReadDirection(id, 0); break;
    case IDC_TRANS_AZIMUTH:
    case IDC_DISTANCE:
        if (id == IDC_TRANS_AZIMUTH)
            m_TransAzimuth = takeReturned ? edit->GetReturnValue() : ReadDirection(id, 0);
        else
            m_Distance = takeReturned ? edit->GetReturnValue() : ReadDistance(id);
        // The azimuth and distance are the shift the north and east give.
        if (std::isfinite(m_TransAzimuth) && std::isfinite(m_Distance)) {
            // Azimuths count clockwise from north, so east takes the sine and north the cosine: a
            // distance of 100 at 30 degrees gives east 50 and north 86.60. The elevation shift
            // stays.
            m_DeltaE = m_Distance * std::sin(m_TransAzimuth * kRotTransDegToRad);
            m_DeltaN = m_Distance * std::cos(m_TransAzimuth * kRotTransDegToRad);
        }
        break;
    case IDC_DELTA0:
    case IDC_DELTA1:
    case IDC_DELTA2: {
        const double v = ReadDistance(id);
        // The value is placed by position rather than by axis, matching the order in which
        // RefreshFields shows the three. All three are read back because this page does not know
        // which axis the position stands for.
        if (util) {
            Pnt deltas(L"", m_DeltaE, m_DeltaN, m_DeltaZ);
            const int position = id == IDC_DELTA0 ? 0 : id == IDC_DELTA1 ? 1 : 2;
            util->UpdateCoordValue(position, deltas, v);
            m_DeltaE = deltas.getEasting();
            m_DeltaN = deltas.getNorthing();
            m_DeltaZ = deltas.getElevation();
        }
        // The azimuth and distance follow the typed north and east.
        m_Distance = std::hypot(m_DeltaE, m_DeltaN);
        // A zero shift has no direction, so the old azimuth is kept. Adding 360 before fmod brings
        // the result into the range from 0 to 360: east -10 and north 0 give -90 and so 270.
        if (m_Distance > 0.0)
            m_TransAzimuth = std::fmod(std::atan2(m_DeltaE, m_DeltaN) / kRotTransDegToRad + 360.0, 360.0);
        break;
    }
    case IDC_SCALE: {
        // A typo must not collapse or mirror the points: the factor is a
        // plain number above 0, else the last factor stays.
        double factor = m_Scale;
        if (rottrans::ParseScaleFactor(FieldText(id), &factor))
            m_Scale = factor;
        else
            Notice(GetTitle(), CString(CLoadStr(IDS_BAD_SCALE)));
        break;
    }
    default: break;
    }
    // Rewrites all fields, so the coupled ones follow the one just left and a rejected text gives
    // way to the value in use.
    RefreshFields();
}

void CPageRotTrans::SetTab(int tab)
{
    m_Tab = tab < 0 || tab > 2 ? 0 : tab;
    for (int i = 0; i < 3; ++i)
        if (m_Tabs[i])
            m_Tabs[i]->SetCheck(i == m_Tab ? BST_CHECKED : BST_UNCHECKED);
    // The controls are not moved here; the flags and the repaint make OnPaintContent call Layout
    // once.
    m_nLayoutPending = 1;
    m_LayoutDue = 1;
    Invalidate();
}

void CPageRotTrans::OnPaintContent(CDC*)
{
    if (!m_LayoutDue)
        return;
    // Cleared before the call, so a repaint caused by moving the controls does not lay them out
    // again.
    m_LayoutDue = 0;
    Layout();
}

void CPageRotTrans::Layout()
{
    const CHiDpi dpi = AppScaling();
    CRect content = GetContentRect(dpi);
    const int top = content.top + dpi.ScaleY(2);
    // The last button runs to the right edge and takes up what the division drops: an unscaled
    // width of 201 gives a third of 66, so two buttons of 66 and a last one of 67.
    const int third = (content.Width() - dpi.ScaleX(1)) / 3;
    const int tabIds[3] = {IDC_TAB_ROTATE, IDC_TAB_TRANSLATE, IDC_TAB_SCALE};
    for (int i = 0; i < 3; ++i) {
        const int left = content.left + dpi.ScaleX(1) + i * third;
        const int right = i == 2 ? content.right - dpi.ScaleX(1) : left + third;
        if (CWnd* w = GetDlgItem(tabIds[i]))
            w->MoveWindow(left, top, right - left, dpi.ScaleY(20), TRUE);
    }
    // The translate and scale groups lie apart in the template; they are
    // moved once so that each leads from where the rotate group starts.
    if (!m_GroupsMoved) {
        m_GroupsMoved = 1;
        auto origin = [&](int id) {
            CRect rc;
            if (CWnd* w = GetDlgItem(id)) {
                w->GetWindowRect(&rc);
                ScreenToClient(&rc);
            }
            return rc.TopLeft();
        };
        // All three origins are read before the first control moves, so the shifts are measured in
        // the layout of the template.
        const CPoint lead = origin(IDC_ROTATE_LEAD);
        const CPoint t = origin(IDC_TRANSLATE_LEAD);
        const CPoint s = origin(IDC_SCALE_LEAD);
        for (int id : kTranslateGroup)
            MoveControlBy(this, id, lead.x - t.x, lead.y - t.y);
        for (int id : kScaleGroup)
            MoveControlBy(this, id, lead.x - s.x, lead.y - s.y);
    }
    auto show = [&](const int* ids, std::size_t n, bool on) {
        for (std::size_t i = 0; i < n; ++i)
            if (CWnd* w = GetDlgItem(ids[i]))
                w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(kRotateGroup, std::size(kRotateGroup), m_Tab == 0);
    show(kRotateByAngle, std::size(kRotateByAngle), m_Tab == 0 && m_RotationInput == 0);
    show(kRotateByAzimuths, std::size(kRotateByAzimuths), m_Tab == 0 && m_RotationInput == 1);
    show(kTranslateGroup, std::size(kTranslateGroup), m_Tab == 1);
    show(kScaleGroup, std::size(kScaleGroup), m_Tab == 2);
}

void CPageRotTrans::ClearHeldPoints() { m_Held.Clear(); }

void CPageRotTrans::HoldPoint(const Pnt* point)
{
    if (point)
        m_Held.Hold(*point);
}

CgPoint* CPageRotTrans::Reload(Pnt& reference)
{
    if (!IsSetPnt(reference))
        return nullptr;
    CVLBaseApp* app = RtApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    // The stored coordinates replace the ones taken when the name was entered, as the point may
    // have changed since. A point that is not found keeps its old coordinates and gives null.
    CgPoint* stored = store ? store->LookupPoint(reference.GetIdTxt()) : nullptr;
    if (stored)
        reference.SetCoords(stored->getEasting(), stored->getNorthing(), stored->getElevation());
    return stored;
}

int CPageRotTrans::PassPoint(CgPoint* stored, bool translate, bool rotate, bool scale, bool alwaysStore)
{
    Pnt p = stored->getPnt();
    // Held before anything is changed, since StoreHeldPoints writes this copy back.
    HoldPoint(&p);
    // The order matters: Apply has already carried the base point through rotation and
    // translation, so the scaling must come after both.
    if (rotate)
        rottrans::RotatePoint(m_Pivot, m_Angle, p);
    if (translate)
        rottrans::TranslatePoint(m_Delta.getEasting(), m_Delta.getNorthing(), m_Delta.getElevation(), p);
    if (scale)
        rottrans::ScalePoint(m_Base, m_Scale, p);
    CVLBaseApp* app = RtApp();
    if (alwaysStore || translate || rotate || scale) {
        CSvPnts* store = app ? app->GetPnts() : nullptr;
        // Role, DTM attribute and the other properties are passed on from the stored point, so the
        // run supplies new coordinates and nothing else. A failed store gives -1, which ends Pass
        // before the point is logged.
        if (!store || store->StorePoint(p, 1, 0, stored->getRole(), stored->getDTMAttribute(), stored->getPntSurv(),
                                        stored->getPointGeometry(), stored->getZoneNumber(), 0, 1, 0, L"") != 1)
            return -1;
    }
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteAdjustedPoint(p);
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr) {
        // Compared by address, so the stored point itself must be the station or the backsight.
        // OnOK acts on the flag after the run, once for all points.
        const COrientate* o = traverse->GetOrientation();
        if (o->GetStationPoint() == stored || o->GetBacksightPoint() == stored)
            m_SetupMoved = 1;
    }
    return 1;
}

std::vector<CgPoint*> CPageRotTrans::ChosenPoints()
{
    std::vector<CgPoint*> chosen;
    CgPointsVL* points = RtPoints();
    if (!points)
        return chosen;
    if (m_pGrid) {
        auto* dlg = dynamic_cast<CCgPointDBFDlg*>(m_pGrid->GetParent());
        CgPointGridModel* model = dlg ? dlg->GetGridModel() : nullptr;
        CCgPointDB* db = points->GetDatabase();
        // Row 0 is the heading. The row is turned into a database record by SortedIndex, the
        // record is read for its name, and the name is looked up for the point in the collection;
        // a row that fails on the way is left out.
        for (int row = 1; row < m_pGrid->GetRowCount(); ++row) {
            if (!m_pGrid->IsCellSelected(row, 1) || !model || !db)
                continue;
            CgPoint record;
            if (db->RelateGoto(model->SortedIndex(row)) != 1 || db->RecGet(record) != 1)
                continue;
            CgPoint* found = nullptr;
            if (LookupPointByName(points->GetMap(), record.getName(), &found, 0) && found)
                chosen.push_back(found);
        }
    } else {
        for (const auto& entry : points->GetMap())
            if (entry.second && CPntNames::IsInRange(entry.first, m_Range))
                chosen.push_back(entry.second);
    }
    return chosen;
}

int CPageRotTrans::Pass(const std::vector<CgPoint*>& chosen, bool translate, bool rotate, bool scale)
{
    const UINT text = rotate ? IDS_ROTATING : translate ? IDS_TRANSLATING : scale ? IDS_SCALING : IDS_STORING;
    CVLBaseApp* app = RtApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    std::unique_ptr<CProgressWnd> progress;
    if (frame) {
        progress = std::make_unique<CProgressWnd>(frame, CString(CLoadStr(IDS_PROGRESS_TITLE)));
        progress->SetText(CString(CLoadStr(text)), static_cast<int>(chosen.size()));
        progress->SetRange(0, static_cast<int>(chosen.size()));
    }
    int count = 0;
    for (CgPoint* point : chosen) {
        const int r = PassPoint(point, translate, rotate, scale, m_pGrid != nullptr);
        // The run stops at the first point that cannot be stored. The points before it stay
        // changed and are counted, and their old state is held for a restore.
        if (r < 0)
            break;
        count += r;
        if (progress)
            progress->StepIt();
    }
    return count;
}

void CPageRotTrans::Apply()
{
    m_Delta.SetCoords(0, 0, 0);
    // The held points belong to one run, so a new run drops those of the one before, also when the
    // tests below find nothing to do.
    ClearHeldPoints();
    if (m_RotationInput == 1)
        m_Angle = difazm(m_Azimuth1, m_Azimuth2);
    // The thresholds treat tiny remains of rounding as no change. Rotation and scaling also need
    // their reference point, while a typed shift needs none.
    m_DoRotate = std::fabs(m_Angle) > 1e-5 && IsSetPnt(m_Pivot);
    m_DoScale = std::fabs(1.0 - m_Scale) > 1e-8 && IsSetPnt(m_Base);
    m_DoByPoints = IsSetPnt(m_From) && IsSetPnt(m_To) && m_From.GetIdTxt() != m_To.GetIdTxt();
    // The totals are what OnOK copied from the deltas, so that copy has to come before this call.
    m_DoByDelta = std::fabs(m_TotalE) > 1e-6 || std::fabs(m_TotalN) > 1e-6 || std::fabs(m_TotalZ) > 1e-6;
    m_LastCount = 0;
    if (!m_DoRotate && !m_DoScale && !m_DoByPoints && !m_DoByDelta)
        return;
    CVLBaseApp* app = RtApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    CSurveyUtility* util = RtUtil();
    // The batch ends (and the run is synced) before the count is shown.
    auto batch = std::make_unique<RunBatch>(raw, RtPoints());
    auto comment = [&](UINT label, const CString& value) {
        if (raw)
            raw->WriteCommentString(CString(CLoadStr(label)) + value);
    };
    // The comments come before the records of the points they explain. They follow what is filled
    // in on the page rather than the m_Do flags, so a pivot with an angle of 0 is noted as well.
    comment(IDS_COMMENT_HEAD, CString());
    if (IsSetPnt(m_Pivot)) {
        comment(IDS_PIVOT, m_Pivot.GetIdTxt());
        if (m_RotationInput == 1) {
            comment(IDS_AZIMUTH1, FieldText(IDC_AZIMUTH1));
            comment(IDS_AZIMUTH2, FieldText(IDC_AZIMUTH2));
        } else {
            comment(IDS_ANGLE, FieldText(IDC_ANGLE));
        }
    }
    if (IsSetPnt(m_From) && IsSetPnt(m_To)) {
        comment(IDS_FROM, m_From.GetIdTxt());
        comment(IDS_TO, m_To.GetIdTxt());
    }
    if ((m_DeltaE != 0 || m_DeltaN != 0 || m_DeltaZ != 0) && util) {
        util->SetCoordValue(m_DeltaN, m_DeltaE, m_DeltaZ);
        // The string ids of the three deltas must stay consecutive from IDS_DELTA0.
        for (int i = 0; i < 3; ++i)
            comment(IDS_DELTA0 + i, util->GetCoordLabel(i, 1, 1, 19, 0) + util->GetCoordValue(i, 0, 0, -1));
    }
    if (m_Distance != 0) {
        comment(IDS_AZIMUTH, FieldText(IDC_TRANS_AZIMUTH));
        comment(IDS_DISTANCE, FieldText(IDC_DISTANCE));
    }
    if (IsSetPnt(m_Base)) {
        comment(IDS_BASE, m_Base.GetIdTxt());
        comment(IDS_SCALE, FieldText(IDC_SCALE));
    }
    // Each point is held, rotated, translated and scaled in one go and
    // stored once. The operations still follow one another as separate
    // passes over the points would: a reference point among the chosen
    // points is taken where the earlier operations put it (the translation's
    // two points after the rotation, the base point after the rotation and
    // the translation).
    const std::vector<CgPoint*> chosen = ChosenPoints();
    const std::unordered_set<const CgPoint*> inRun(chosen.begin(), chosen.end());
    // Reload gives null for an unset or unknown point, and chosen holds no null, so such a point
    // counts as not in the run.
    auto moved = [&](Pnt& reference) { return inRun.count(Reload(reference)) != 0; };
    // The pivot is refreshed but not moved: rotation comes first, and the points turn about this
    // copy even after the pivot's own record has been translated in the same run.
    Reload(m_Pivot);
    const bool fromMoved = moved(m_From), toMoved = moved(m_To);
    if (m_DoRotate) {
        if (toMoved)
            rottrans::RotatePoint(m_Pivot, m_Angle, m_To);
        if (fromMoved)
            rottrans::RotatePoint(m_Pivot, m_Angle, m_From);
    }
    double de = 0, dn = 0;
    // The pair gives a shift in plan: from east 100 to east 103 is 3. The elevations of the two
    // points are not used, and a coordinate missing in either point gives 0 for its axis.
    if (m_DoByPoints) {
        if (m_To.getEasting() != kUnset && m_From.getEasting() != kUnset)
            de = m_To.getEasting() - m_From.getEasting();
        if (m_To.getNorthing() != kUnset && m_From.getNorthing() != kUnset)
            dn = m_To.getNorthing() - m_From.getNorthing();
    }
    double dz = 0;
    if (m_DoByDelta) {
        // The typed shift adds to that of the two points, so 3 from the points and 2 typed move
        // east by 5.
        de += m_TotalE;
        dn += m_TotalN;
        dz = m_TotalZ;
    }
    m_Delta.SetCoords(de, dn, dz);
    const bool translate = m_DoByPoints || m_DoByDelta;
    // ScalePoint skips the base point by its id, so the base's own record ends up where this copy
    // is put.
    if (moved(m_Base)) {
        if (m_DoRotate)
            rottrans::RotatePoint(m_Pivot, m_Angle, m_Base);
        if (translate)
            rottrans::TranslatePoint(de, dn, dz, m_Base);
    }
    m_LastCount = Pass(chosen, translate, m_DoRotate, m_DoScale);
    batch.reset();
    CString done;
    done.Format(CString(CLoadStr(IDS_DONE)), m_LastCount);
    Notice(GetTitle(), done);
}

void CPageRotTrans::OnOK()
{
    // A field that still has the focus is taken first.
    if (CWnd* focus = CWnd::GetFocus())
        for (std::size_t i = 0; i < std::size(kEdits); ++i)
            if (focus == m_Edits[i].get())
                OnFieldLeft(kEdits[i].id);
    // North, east and elevation hold the whole shift (the azimuth and
    // distance are the same shift told another way).
    m_TotalE = m_DeltaE;
    m_TotalN = m_DeltaN;
    m_TotalZ = m_DeltaZ;
    if (!m_pGrid) {
        CPrompt prompt(GetTitle(), nullptr, kSound, 0);
        const int answer = prompt.AskText(CString(CLoadStr(IDS_RANGE)), m_Range, 255);
        // The text is kept even when the prompt is cancelled and is handed to the next prompt. A
        // cancel or an empty range leaves the page open with no point changed.
        m_Range = prompt.GetInputText();
        CString trimmed = m_Range;
        trimmed.Trim();
        if (answer != 1 || trimmed.IsEmpty())
            return;
    }
    // Cleared before Apply, because PassPoint sets the flag and does not reset it.
    m_SetupMoved = 0;
    Apply();
    CVLBaseApp* app = RtApp();
    if (CTopoToolbar1* topo = app ? app->GetTopoToolbar() : nullptr)
        topo->SetCurrentSegment(nullptr);
    PointsServices::Get().SetLineToggle(0);
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    if (CFigures* figures = doc ? doc->GetFigures() : nullptr)
        figures->RedrawAllFigures();
    if (m_SetupMoved) {
        if (TraverseCtrl* traverse = app->GetTraverseCtrl()) {
            traverse->GetOrientation()->Reset();
            traverse->DrawSetup(nullptr);
        }
        if (NDCView* view = app->GetNDCView())
            view->ClearArrow();
        Notice(GetTitle(), CString(CLoadStr(IDS_SETUP_CLEARED)));
    }
    CogoToolServices::Get().ClearMenuPages();
    // Applying leaves the page the way a cancel does: it is hidden and the screen before it comes
    // back, also when there was nothing to do.
    OnCancel();
}

void CPageRotTrans::OnCancel()
{
    HideModeless();
    CWnd* frame = AfxGetMainWnd();
    if (!frame)
        return;
    // The database command is sent, so it is handled before this returns; the menu command is
    // posted and runs after the current message.
    if (m_pGrid)
        frame->SendMessage(WM_COMMAND, kPointDatabaseCommand, 0);
    else
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

bool CPageRotTrans::RestoreHeldPoints()
{
    const CString title = CString(CLoadStr(IDS_TITLE));
    if (m_Held.IsEmpty()) {
        Notice(title, CString(CLoadStr(IDS_NOTHING_HELD)));
        return false;
    }
    {
        CPrompt prompt(title, nullptr, kSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_RESTORE)), 1, CString()) != 1)
            return false;
    }
    const int count = StoreHeldPoints();
    CString done;
    done.Format(CString(CLoadStr(IDS_RESTORED)), count);
    Notice(title, done);
    return true;
}

int CPageRotTrans::StoreHeldPoints()
{
    CVLBaseApp* app = RtApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    std::unique_ptr<CProgressWnd> progress;
    if (frame) {
        progress = std::make_unique<CProgressWnd>(frame, CString(CLoadStr(IDS_PROGRESS_TITLE)));
        progress->SetText(CString(CLoadStr(IDS_RESTORING)));
        progress->SetRange(0, static_cast<int>(m_Held.GetCount()));
    }
    int count = 0;
    {
        RunBatch batch(raw, RtPoints());
        if (raw)
            raw->WriteCommentString(CString(CLoadStr(IDS_RESTORE_COMMENT)));
        for (std::size_t i = 0; i < m_Held.GetCount(); ++i) {
            Pnt& held = m_Held.GetAt(i);
            // Unlike in Pass, a point that cannot be stored is skipped and the rest go on; the
            // count holds those that were stored.
            if (store && store->StorePoint(held, 1, 0, crds_roleCalcd(), crds_dtmNull(), crds_typeNull(), 0, 0, 0,
                                           1, 0, L"") == 1) {
                if (raw)
                    raw->WriteAdjustedPoint(held);
                ++count;
            }
            if (progress)
                progress->StepIt();
        }
    }
    // A restore is done once: the next call finds nothing held.
    m_Held.Clear();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    if (CFigures* figures = doc ? doc->GetFigures() : nullptr)
        figures->RedrawAllFigures();
    return count;
}

void CPageRotTrans::OnRestore()
{
    RestoreHeldPoints();
}

BOOL CPageRotTrans::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == kEditFocusLost) {
        for (const auto& e : kEdits)
            if (e.id == id) {
                OnFieldLeft(id);
                return TRUE;
            }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_TAB_ROTATE: SetTab(0); return TRUE;
        case IDC_TAB_TRANSLATE: SetTab(1); return TRUE;
        case IDC_TAB_SCALE: SetTab(2); return TRUE;
        case IDC_BY_ANGLE:
        case IDC_BY_AZIMUTHS:
            m_RotationInput = id == IDC_BY_AZIMUTHS ? 1 : 0;
            CheckRadioButton(IDC_BY_ANGLE, IDC_BY_AZIMUTHS, id);
            // The same request as in SetTab: the next paint swaps the angle row and the azimuth
            // rows.
            m_nLayoutPending = 1;
            m_LayoutDue = 1;
            Invalidate();
            return TRUE;
        case IDC_THIRD_BUTTON: OnRestore(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
