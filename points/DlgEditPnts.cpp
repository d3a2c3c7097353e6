/*
 * Runs the dialog that stores a new point or edits a stored one, from typed values, a
 * total-station shot or a GNSS record. StorePoint prepares m_Point and the attributes, runs the
 * dialog and hands the result back. While it is open, texts travel between controls and strings
 * through ReadControls and WriteControls, and m_Point holds the values in full precision. OnOK
 * applies the last entries, checks id and description, and writes to the point store; with the
 * averaging kind or a no-store flag it only closes and leaves the rest to the caller. m_nReady
 * guards the handlers against the dialog's own writes.
 */
#include "DlgEditPnts.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "Btn.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "ControlsList.h"
#include "ExistPntDlg.h"
#include "FeatureAttributes.h"
#include "G2Data.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NoteDlg.h"
#include "Offsets.h"
#include "Orientate.h"
#include "SettingsXML.h"
#include "PntEditAdvanced.h"
#include "Prompt.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "TraverseCtrlBase.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <cmath>

namespace {

constexpr int kPromptSound = 4;
// CEditEx kinds: the description takes a description, the other edits text.
constexpr UINT kDescKind = 512;
constexpr UINT kTextKind = 256;
// Lengths of GNSS records are metres (length unit 1).
constexpr int kMetres = 1;

CSvPnts* Store()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}

// A point just stored is kept in sight: when it lies outside the map's
// window the map is centred on it (a point inside stays where the surveyor
// left the map).
void KeepOnMap(NDCView* view, const Pnt& point)
{
    // A point without a horizontal position cannot be brought into view; a missing height alone is
    // no obstacle and counts as 0 below.
    if (!view || point.x == Pnt::kUnset || point.y == Pnt::kUnset)
        return;
    int width = 0, height = 0;
    view->GetWindowSize(width, height);
    // A window without an area has no inside, so every point would seem to lie off the map and
    // cause a recentring.
    if (width <= 0 || height <= 0)
        return;
    const double z = point.z == Pnt::kUnset ? 0.0 : point.z;
    NDCModel* model = view->GetNDCModel();
    const HPoint local = model ? model->ToLocal(point.x, point.y, z) : HPoint{point.x, point.y, z};
    double x = 0.0, y = 0.0;
    view->WorldToPixel(local, x, y);
    // The right and lower limits are exclusive: in a window 800 pixels wide, x = 799.5 is inside
    // and x = 800 makes the map move.
    if (x >= 0.0 && y >= 0.0 && x < width && y < height)
        return;
    view->RecenterOnPoint(point, 0);
    view->Update(0);
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// The from argument is the unit code of the value: kMetres for GNSS lengths, while 0 is passed for
// lengths already kept in the project's unit, such as the target height.
CString FormatDist(double value, int from = 0)
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    DistanceFormat format;
    format.from = from;
    return util->FormatDistance(value, format);
}

// A description of the form "code:remark" is split into the code and the
// remark; an empty code gives the remark as the description.
void SplitCodeRemark(const CString& text, CString& code, CString& remark)
{
    // Only the first colon splits. "TREE: oak" gives the code "TREE" and the remark "oak", "A:B:C"
    // gives "A" and "B:C", and ": oak" gives the code "oak" with no remark. Text without a colon
    // is passed on untrimmed.
    const int colon = text.Find(L':');
    if (colon < 0) {
        code = text;
        remark.Empty();
        return;
    }
    code = text.Left(colon);
    remark = text.Mid(colon + 1);
    code.Trim();
    remark.Trim();
    if (code.IsEmpty()) {
        code = remark;
        remark.Empty();
    }
}

CEdFcfDoc* FeatureDoc()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDoc() : nullptr;
}

int FeatureListLoaded()
{
    return GetVLBaseApp() ? PointsServices::Get().IsFeatureListLoaded() : 0;
}

// The offset lines of the point's details: the frame of the offsets, then
// forward/back, right/left and up/down with their values, when the
// program's offsets hold an offset of the kind in use (the direction offset
// while a receiver is online, else the distance offsets).
CString OffsetLines()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    const COffsets* offsets = settings ? settings->GetOffsets() : nullptr;
    const int kind = app && PointsServices::Get().IsReceiverOnline() ? COffsets::kKindDirection
                                                                     : COffsets::kKindDistance;
    if (!offsets || !offsets->HasOffset(kind))
        return CString();
    constexpr int kValueColumn = 21;
    CString text;
    for (int part = 0; part < 4; ++part) {
        // Part 0 is the heading and gets -1 instead of a value column; parts 1 to 3 line up their
        // values at column 21. Parts that give no text leave no blank line.
        const CString line = offsets->GetOffsetLine(kind, part, true, part == 0 ? -1 : kValueColumn);
        if (!line.IsEmpty())
            text += line + L"\r\n";
    }
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgEditPnts, CKWDialog)
    ON_BN_CLICKED(IDC_ATTRIBUTES, &CDlgEditPnts::OnAttributes)
    ON_BN_CLICKED(IDC_NOTE, &CDlgEditPnts::OnNote)
    ON_EN_KILLFOCUS(IDC_COORD0, &CDlgEditPnts::OnCoordKillFocus0)
    ON_EN_KILLFOCUS(IDC_COORD1, &CDlgEditPnts::OnCoordKillFocus1)
    ON_EN_KILLFOCUS(IDC_COORD2, &CDlgEditPnts::OnCoordKillFocus2)
    ON_EN_KILLFOCUS(IDC_POINT_ID, &CDlgEditPnts::OnIdKillFocus)
    ON_BN_CLICKED(IDC_PICK_CODE, &CDlgEditPnts::OnPickCode)
    ON_BN_CLICKED(IDC_THIRD_BUTTON, &CDlgEditPnts::OnTraverseButton)
    ON_BN_CLICKED(IDC_DETAILS, &CDlgEditPnts::ShowDetails)
    ON_BN_CLICKED(IDC_LINE_STRAIGHT, &CDlgEditPnts::OnLineStraight)
    ON_BN_CLICKED(IDC_LINE_SPLINE, &CDlgEditPnts::OnLineSpline)
    ON_BN_CLICKED(IDC_LINE_ARC, &CDlgEditPnts::OnLineArc)
    ON_BN_CLICKED(IDC_ADVANCED, &CDlgEditPnts::OnAdvanced)
    ON_EN_CHANGE(IDC_HEIGHT, &CDlgEditPnts::OnHeightChange)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &CDlgEditPnts::OnHeightKillFocus)
    ON_LBN_SELCHANGE(IDC_CODE_LIST, &CDlgEditPnts::OnCodeListSelect)
    ON_EN_CHANGE(IDC_DESCRIPTION, &CDlgEditPnts::OnDescChange)
    ON_EN_KILLFOCUS(IDC_DESCRIPTION, &CDlgEditPnts::OnDescKillFocus)
    ON_LBN_SETFOCUS(IDC_CODE_LIST, &CDlgEditPnts::OnCodeListSetFocus)
    ON_LBN_KILLFOCUS(IDC_CODE_LIST, &CDlgEditPnts::OnCodeListKillFocus)
    ON_CBN_SELCHANGE(IDC_STORE_KIND, &CDlgEditPnts::OnStoreKindChange)
    ON_BN_CLICKED(IDC_AVERAGE, &CDlgEditPnts::OnAverage)
END_MESSAGE_MAP()

CDlgEditPnts::CDlgEditPnts(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() == 1 ? IDD_LANDSCAPE : IDD, parent)
{
}

CDlgEditPnts::~CDlgEditPnts() = default;

// ---- Storing -------------------------------------------------------------------------

int CDlgEditPnts::StorePoint(Pnt* point, int flags, Shot* shot, G2DataStatistics* gnss, LPCTSTR title)
{
    // The caller's point is written only when the result is IDOK, so after a cancel it still holds
    // what was passed in.
    if (!point)
        return IDCANCEL;
    // One dialog object can serve several calls, as in EnterPoints, so the marks of the previous
    // point are cleared. m_nStoredCount is left alone on purpose of that loop, which returns it as
    // a total.
    m_nReady = 0;
    m_nOverwriteConfirmed = 0;
    m_nAverageExisting = 0;
    m_nAntennaChanged = 0;
    m_nFlags = flags;
    m_pShot = shot;
    m_pGnss = gnss;
    m_Point = *point;
    // The coordinate fields need numbers: a 2D point keeps its position and gets height 0, and a
    // point without defined coordinates starts at 0, 0, 0.
    if (m_Point.Is2d())
        m_Point.z = 0.0;
    else if (!m_Point.IsDefined())
        m_Point.SetCoords(0.0, 0.0, 0.0);

    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = Store();
    if (m_Point.m_pPoint) {
        m_nNewPoint = 0;
        // The link is resolved through the store instead of being used directly; when it leads to
        // no stored point it is dropped, so later code does not follow it.
        m_pStored = store ? store->PointFromLink(m_Point.m_pPoint) : nullptr;
        if (m_pStored) {
            // Stored values that mean "not set" are replaced before they reach the dialog: a
            // negative DTM attribute becomes 12 and a geometry of 0 becomes 1. FLAG_COMPUTED
            // overrides the stored role with 4.
            m_nDTM = m_pStored->getDTMAttribute() >= 0 ? m_pStored->getDTMAttribute() : 12;
            m_nRole = m_pStored->getRole();
            if (flags & FLAG_COMPUTED)
                m_nRole = 4;
            m_nGeometry = m_pStored->getPointGeometry() ? m_pStored->getPointGeometry() : 1;
            m_nPointType = m_pStored->getPntSurv();
            m_nZone = m_pStored->getZoneNumber();
        } else {
            m_Point.m_pPoint = nullptr;
        }
    } else {
        m_nNewPoint = 1;
        m_pStored = nullptr;
        if (!(flags & FLAG_KEEP_ID) && app) {
            if (TraverseCtrlBase* traverse = app->GetTraverseCtrlBase())
                m_Point.SetIdTxt(traverse->GetPointId());
            // The order matters: the topo description is set first and an active group code then
            // replaces it. The group code applies also under FLAG_KEEP_ID, where the id and the
            // topo description are left as the caller gave them.
            CString desc;
            if (PointsServices::Get().GetTopoDescription(desc))
                m_Point.SetDesc(desc);
        }
        // While group codes are active the point takes the current code.
        if (app) {
            CString code;
            if (PointsServices::Get().GetGroupCodeDescription(code))
                m_Point.SetDesc(code);
        }
        m_Point.SetNote(app && PointsServices::Get().GetKeepNote() == 1 ? PointsServices::Get().GetRetainedNote() : CString());
        m_nDTM = 1;
        // The flags are tested in a fixed order, so FLAG_MEASURED together with FLAG_STAKED gives
        // role 1, not 8. The role matters later: ApplyControlStates lets the coordinates be typed
        // only for roles 0 and 6.
        m_nRole = (flags & FLAG_MEASURED) ? 1 : (flags & FLAG_COMPUTED) ? 4 : (flags & FLAG_KEYED_IN) ? 6
                  : (flags & FLAG_STAKED) ? 8 : 0;
        m_nPointType = 0;
        const int line = app ? PointsServices::Get().GetLineToggle() : 0;
        // The active line command preselects the geometry, 2 for a spline or arc and 1 for a
        // straight line or none; the advanced dialog can still change it.
        m_nGeometry = line == LINE_SPLINE || line == LINE_ARC ? 2 : 1;
        m_nZone = 0;
    }

    // The topo bar's placeholders are no description.
    const CString desc = m_Point.GetDesc();
    if (desc.CompareNoCase(CString(CLoadStr(IDS_NOCODE))) == 0 || desc == CString(CLoadStr(IDS_TAP_FOR_CODE)))
        m_Point.SetDesc(L"");
    // A remark found in the description replaces the point's note, including a retained note that
    // was set above.
    if (m_Point.GetDesc().Find(L':') >= 0) {
        CString code;
        CString remark;
        SplitCodeRemark(m_Point.GetDesc(), code, remark);
        m_Point.SetDesc(code);
        m_Point.SetNote(remark);
    }

    CString dialogTitle = title ? CString(title) : CString();
    if (dialogTitle.IsEmpty())
        dialogTitle = CString(CLoadStr(m_nNewPoint ? IDS_TITLE_NEW : IDS_TITLE_EDIT));
    m_strDlgTitle = dialogTitle;
    SetTitle(dialogTitle);

    // Set before any exit below, so that a stale result of the previous call cannot be read while
    // this one is running.
    m_nLastResult = IDCANCEL;
    // Taking the existing point ends the call with IDOK without opening the dialog, and nothing is
    // written to the store.
    if ((flags & FLAG_FIND_SAME) && OfferPointAtSameCoords(point)) {
        m_nLastResult = IDOK;
        return IDOK;
    }

    const INT_PTR result = DoModal();
    m_nLastResult = static_cast<int>(result);
    if (result == IDOK) {
        *point = m_Point;
        point->m_Stored = 1;
    }
    return static_cast<int>(result);
}

int CDlgEditPnts::OfferPointAtSameCoords(Pnt* point)
{
    CSvPnts* store = Store();
    CgPointsVL* points = store ? store->GetCollection() : nullptr;
    CSurveyUtility* util = Util();
    if (!points || !util)
        return 0;
    // The search radius is one millimetre in the project's length unit: 0.001 for metres, about
    // 0.00328 for feet.
    const double tolerance = util->ConvertLength(0.001, kMetres, util->GetUnitLen(0));
    Pnt found;
    // The tolerance belongs to the shared point collection, so it is put back right after the
    // search; otherwise later searches elsewhere would use this one.
    points->SetTolerance(tolerance);
    const int at = points->FindPointAtCoords(m_Point.x, m_Point.y, m_Point.z, found);
    points->SetTolerance(CgPointsVL::kDefaultTolerance);
    CgPoint* stored = at ? points->FindByName(found.GetIdTxt()) : nullptr;
    if (!stored)
        return 0;
    CPrompt prompt(m_strDlgTitle, nullptr, kPromptSound, 0);
    // Only answer 1 takes the existing point. Any other end of the question returns 0, and
    // StorePoint goes on to the normal dialog.
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_SAME_COORDS)), 1, CString()) != 1)
        return 0;
    stored->getPnt(*point);
    point->m_Stored = 1;
    return 1;
}

int CDlgEditPnts::EnterPoints()
{
    CVLBaseApp* app = GetVLBaseApp();
    for (;;) {
        Pnt point;
        // Each round starts from a fresh point. The first result other than IDOK ends the loop,
        // and the map is redrawn once afterwards instead of after each point.
        point.InitPnt();
        if (StorePoint(&point, FLAG_KEYED_IN, nullptr, nullptr, L"") != IDOK)
            break;
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    // The count runs over the life of this dialog object and leaves out confirmed overwrites, so
    // it can be lower than the number of rounds.
    return m_nStoredCount;
}

int CDlgEditPnts::GetResult(Pnt* out, int* source) const
{
    // The source is 2 for a shot, 1 for a GNSS record and 0 for neither; a shot wins if both are
    // set. Without both output pointers nothing is written.
    if (!out || !source)
        return 0;
    *out = m_Point;
    *source = m_pShot ? 2 : (m_pGnss ? 1 : 0);
    return 1;
}

// ---- Start-up ------------------------------------------------------------------------

BOOL CDlgEditPnts::OnInitDialog()
{
    // A new attribute edit starts with the dialog.
    if (FeatureListLoaded() == 1)
        if (CFeatureAttributes* attributes = FeatureAttributeServices::Get().GetFeatureAttributes())
            attributes->ResetEdit();
    m_pAttributeRecord = nullptr;
    SetHelpTopic(L"store_edit_points.htm");
    const bool shotStyle = m_pShot && !(m_nFlags & FLAG_NO_SHOT_STYLE);
    if (shotStyle) {
        // A shot that may be a traverse point gets the traverse button beside
        // Store: it stores the point as the next traverse foresight.
        if (m_nFlags & FLAG_NO_TRAVERSE) {
            SetButtonMode(3);
        } else {
            SetButtonMode(4);
            SetThirdButton(CLoadStr(IDS_TRAVERSE_BUTTON), -1, -1);
        }
        SetOkButton(CLoadStr(IDS_STORE), IDI_OK, IDI_OK_DISABLED);
    } else if (m_nFlags & FLAG_VIEW_ONLY) {
        SetButtonMode(2);
        SetCancelButton(GetStockCaption26296());
    } else if (m_nFlags & FLAG_NO_COORDS) {
        SetButtonMode(3);
        SetOkButton(GetStockCaption26297());
    } else {
        SetButtonMode(3);
        SetOkButton(CLoadStr(IDS_STORE), IDI_OK, IDI_OK_DISABLED);
    }
    CKWDialog::OnInitDialog();
    // The stock captions are known once the base is set up.
    if (!shotStyle && (m_nFlags & FLAG_VIEW_ONLY))
        SetCancelButton(GetStockCaption26296());
    else if (!shotStyle && (m_nFlags & FLAG_NO_COORDS))
        SetOkButton(GetStockCaption26297());
    RefreshButtons();

    // The order of these steps matters. The store kind must be known and the edits and buttons
    // must be attached before ApplyControlStates, which reads the kind, works through the edit
    // objects and skips buttons that do not exist yet. LoadFields then puts the point's values
    // into the controls.
    FillStoreKinds();
    m_editId.SubclassDlgItem(IDC_POINT_ID, this);
    m_editDesc.SubclassDlgItem(IDC_DESCRIPTION, this);
    m_editHeight.SubclassDlgItem(IDC_HEIGHT, this);
    for (int i = 0; i < 3; ++i)
        m_editCoord[i].SubclassDlgItem(IDC_COORD0 + i, this);
    m_editDesc.Init(kDescKind);
    m_editId.Init(kTextKind);
    m_editHeight.Init(kTextKind);
    for (CEditEx& edit : m_editCoord)
        edit.Init(kTextKind);
    SetupButtons();
    FillCodeList();
    ApplyControlStates();
    LoadFields(1);
    UpdateLineButtons();

    if (CWnd* details = GetDlgItem(IDC_DETAILS))
        details->EnableWindow(m_pShot || m_pGnss);
    if (CWnd* attributes = GetDlgItem(IDC_ATTRIBUTES))
        attributes->EnableWindow(FeatureListLoaded() == 1 && !(m_nFlags & FLAG_VIEW_ONLY));

    m_nFirstPaint = 1;
    m_nAutoComplete = 1;
    m_nHidePending = 0;
    // The starting id is the baseline for OnIdKillFocus, which takes the field into the point only
    // when the text differs from it.
    m_strPrevId = m_strId;
    if (!(m_nFlags & FLAG_ID_READONLY)) {
        m_editDesc.SetFocus();
        m_editDesc.SetSel(0, -1);
    }
    // Set last, so that change and focus notifications raised while the controls were being filled
    // are ignored by the handlers.
    m_nReady = 1;
    // FALSE tells Windows that the focus has been dealt with here, so it stays on the description
    // with its whole text selected.
    return FALSE;
}

void CDlgEditPnts::FillStoreKinds()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_STORE_KIND));
    if (!combo)
        return;
    combo->ResetContent();
    // The kind is kept as item data because positions vary: a shot may give side shot 0, traverse
    // 1 and average 2, while a GNSS record gives GNSS 0 and average 1.
    auto add = [combo](UINT text, int kind) {
        const int index = combo->AddString(CLoadStr(text));
        combo->SetItemData(index, static_cast<DWORD_PTR>(kind));
    };
    if (m_pShot && !(m_nFlags & FLAG_NO_SHOT_STYLE)) {
        add(IDS_KIND_SIDE_SHOT, KIND_SIDE_SHOT);
        if (!(m_nFlags & FLAG_NO_TRAVERSE))
            add(IDS_KIND_TRAVERSE, KIND_TRAVERSE);
    } else if (m_pGnss) {
        add(IDS_KIND_GNSS, KIND_GNSS);
    } else {
        add(IDS_KIND_POINT, KIND_POINT);
    }
    CSvPnts* store = Store();
    // Averaging is offered only when the store holds a point to average with. It is added last, so
    // it is not the preselected entry.
    if ((m_nFlags & FLAG_MAY_AVERAGE) && store && store->GetPointCount() > 0)
        add(IDS_KIND_AVERAGE, KIND_AVERAGE);
    combo->SetCurSel(0);
    m_nStoreKind = static_cast<int>(combo->GetItemData(0));
    // An edited point hides the choice, but m_nStoreKind keeps the value of the first entry,
    // because OnOK and the control states still read it.
    if (!m_nNewPoint) {
        combo->ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(IDC_STORE_KIND_LABEL))
            label->ShowWindow(SW_HIDE);
    }
}

void CDlgEditPnts::SetupButtons()
{
    struct Def {
        std::unique_ptr<CBtn>* button;
        int id;
        UINT label;
        int icon;
        int check;
        int size;
    };
    // The columns are owner, control id, caption, icon, check style and size. The three line
    // buttons have check style 1, and UpdateLineButtons shows the active line command on them.
    const Def defs[] = {
        {&m_btnAttributes, IDC_ATTRIBUTES, IDS_BTN_ATTRIBUTES, 0, 0, 32},
        {&m_btnCode, IDC_PICK_CODE, IDS_BTN_CODE, 0, 0, 32},
        {&m_btnNote, IDC_NOTE, IDS_BTN_NOTE, 0, 0, 32},
        {&m_btnArc, IDC_LINE_ARC, IDS_BTN_ARC, IDI_ARC, 1, 24},
        {&m_btnSpline, IDC_LINE_SPLINE, IDS_BTN_SPLINE, IDI_SPLINE, 1, 24},
        {&m_btnStraight, IDC_LINE_STRAIGHT, IDS_BTN_STRAIGHT, IDI_STRAIGHT, 1, 24},
        {&m_btnAdvanced, IDC_ADVANCED, IDS_BTN_ADVANCED, 0, 0, 32},
        {&m_btnDetails, IDC_DETAILS, IDS_BTN_DETAILS, 0, 0, 32},
        {&m_btnAverage, IDC_AVERAGE, IDS_BTN_AVERAGE, IDI_AVERAGE, 0, 32},
    };
    for (const Def& d : defs) {
        *d.button = std::make_unique<CBtn>();
        (*d.button)->Initialize(this, d.id, d.icon, CLoadStr(d.label), d.check, d.size, 1);
    }
}

void CDlgEditPnts::FillCodeList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    if (!list)
        return;
    list->ResetContent();
    if (AutomapCollectionVL* codes = ModelServices::Get().GetProjectAutomapCollection()) {
        // Only codes that have a feature are offered. OnDescChange searches this list for
        // completions, so a code left out here is not completed, though it can still be typed.
        for (const auto& [code, entry] : codes->GetMap()) {
            if (entry && entry->GetFeature())
                list->AddString(code.c_str());
        }
    }
    list->ShowWindow(SW_HIDE);
}

// ---- Control states ------------------------------------------------------------------

void CDlgEditPnts::ApplyControlStates()
{
    // Derives all states afresh from the flags, the store kind and the role, so it can be run
    // again whenever one of these changes, as OnStoreKindChange and OnAdvanced do. It ends by
    // writing the strings to the controls, so typed text must be read with ReadControls first.
    CVLBaseApp* app = GetVLBaseApp();
    const int kind4 = m_nStoreKind == KIND_AVERAGE;
    const int viewOnly = (m_nFlags & FLAG_VIEW_ONLY) ? 1 : 0;

    // Height row: a new point with a shot (target height) or GNSS record
    // (antenna height); never while the instrument locates by itself.
    m_nHeightRow = 0;
    if (m_nNewPoint && (m_pShot || m_pGnss)) {
        m_nHeightRow = SW_SHOW;
        m_strHeightLabel = CLoadStr(m_pGnss ? IDS_ANTENNA_HEIGHT : IDS_TARGET_HEIGHT);
    }
    if (PointsServices::Get().IsAutoLocationOn())
        m_nHeightRow = 0;
    if (m_nFlags & FLAG_NO_EXTRAS)
        m_nHeightRow = 0;
    const int heightDisabled = (m_nFlags & FLAG_HEIGHT_DISABLED) || PointsServices::Get().GetAutoPoleModel() != 0;
    if (CWnd* label = GetDlgItem(IDC_HEIGHT_LABEL))
        label->ShowWindow(m_nHeightRow);
    m_editHeight.ShowWindow(m_nHeightRow);
    m_editHeight.EnableWindow(!heightDisabled);
    m_editHeight.SetReadOnly(viewOnly);

    // Coordinate rows.
    CSurveyUtility* util = Util();
    const int noCoords = (m_nFlags & FLAG_NO_COORDS) ? 1 : 0;
    // Coordinates with another origin, such as a measured point of role 1 or a computed one of
    // role 4, are read-only. Changing the role to 0 or 6 in the advanced dialog opens the fields,
    // unless a flag forbids it.
    const int coordsWritable = (m_nRole == 0 || m_nRole == 6) && !(m_nFlags & (FLAG_COORDS_READONLY | FLAG_VIEW_ONLY));
    for (int i = 0; i < 3; ++i) {
        m_strCoordLabel[i] = noCoords || !util ? CString() : util->GetCoordLabel(i, 0, 1);
        m_editCoord[i].SetReadOnly(!coordsWritable);
        m_editCoord[i].ShowWindow(noCoords ? SW_HIDE : SW_SHOW);
    }

    // The id can be typed only for a new point that is not being averaged; an edited point keeps
    // its id, on which ValidateId relies when it skips the duplicate test.
    m_editId.SetReadOnly(!m_nNewPoint || kind4 || (m_nFlags & (FLAG_ID_READONLY | FLAG_VIEW_ONLY)));
    const int descWritable = IsDescriptionWritable();
    m_editDesc.SetReadOnly(!descWritable);
    if (m_btnCode)
        m_btnCode->EnableWindow(descWritable);
    if (m_btnNote)
        m_btnNote->EnableWindow(!kind4 && !viewOnly);
    if (m_btnAdvanced)
        m_btnAdvanced->EnableWindow(!kind4 && !viewOnly);
    if (viewOnly && m_btnAttributes)
        m_btnAttributes->EnableWindow(FALSE);

    // The three marks are cleared along with hiding the buttons, so both agree that the extras are
    // absent.
    if (m_nFlags & FLAG_NO_EXTRAS) {
        m_nHasAttributes = m_nHasDetails = m_nHasAdvanced = 0;
        for (CBtn* b : {m_btnAttributes.get(), m_btnAdvanced.get(), m_btnDetails.get()})
            if (b)
                b->ShowWindow(SW_HIDE);
    }

    const int lineShown = m_nNewPoint && !kind4 && !(m_nFlags & (FLAG_VIEW_ONLY | FLAG_NO_EXTRAS));
    for (CBtn* b : {m_btnStraight.get(), m_btnSpline.get(), m_btnArc.get()})
        if (b)
            b->ShowWindow(lineShown ? SW_SHOW : SW_HIDE);

    if (m_btnAverage) {
        // The button shows for an edited point when the caller allows it, but it can be pressed
        // only if the point already has an averaging entry.
        const int shown = !m_nNewPoint && m_nAverageButtonAllowed;
        m_btnAverage->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
        m_btnAverage->EnableWindow(shown && manager && m_pStored && manager->FindByPoint(m_pStored) == 1);
    }
    WriteControls();
}

// The description field and the code button share this answer, so a code cannot be picked for a
// field that is locked. FLAG_ID_READONLY locks the description as well as the id.
int CDlgEditPnts::IsDescriptionWritable() const
{
    return m_nStoreKind != KIND_AVERAGE && !(m_nFlags & (FLAG_ID_READONLY | FLAG_VIEW_ONLY));
}

// ---- Fields --------------------------------------------------------------------------

CString CDlgEditPnts::CoordText(int position)
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    // The utility object formats the whole point and returns one position of it. Labels, texts and
    // UpdateCoordValue use the same position numbers, so the dialog itself need not know which
    // axis stands in which row.
    util->SetCoordValue(m_Point);
    return util->GetCoordValue(position);
}

void CDlgEditPnts::LoadFields(int heightFromObservation)
{
    if (heightFromObservation) {
        if (m_pShot)
            m_strHeight = FormatDist(m_pShot->m_TargetHeight);
        if (m_pGnss) {
            CSurveyUtility* util = Util();
            double metres = 0.0;
            PointsServices::Get().GetAntennaHeight(&metres);
            // The antenna height is kept in metres and converted for display: 2.000 m appears as
            // about 6.562 in a project in feet. Without the utility object FormatDist gives an
            // empty text.
            m_strHeight = FormatDist(util ? util->ConvertLength(metres, kMetres, util->GetUnitLen(0)) : metres);
        }
    }
    m_strId = m_Point.GetIdTxt();
    for (int i = 0; i < 3; ++i)
        m_strCoord[i] = CoordText(i);
    const CString note = m_Point.GetNote();
    if (m_btnNote)
        m_btnNote->SetWindowText(note.IsEmpty() ? CString(CLoadStr(IDS_NO_NOTE)) : note);
    m_strDesc = m_Point.GetDesc();
    // Every string is written back, so text typed but not yet taken into m_Point would be replaced
    // here; callers apply or read the fields first.
    WriteControls();
}

void CDlgEditPnts::WriteControls()
{
    if (!GetSafeHwnd())
        return;
    // The old state is restored instead of setting 1, because this also runs during OnInitDialog,
    // when the handlers must stay switched off afterwards.
    const int ready = m_nReady;
    m_nReady = 0;   // writing the texts is no typing
    auto set = [this](int id, const CString& text) {
        CString current;
        GetDlgItemText(id, current);
        // A control that already shows the text is left alone. Writing it again would move the
        // caret in the field where the surveyor is typing, for example during ApplyHeight.
        if (current != text)
            SetDlgItemText(id, text);
    };
    set(IDC_POINT_ID, m_strId);
    set(IDC_DESCRIPTION, m_strDesc);
    // The label ids do not follow the row numbers: rows 0, 1 and 2 use IDC_COORD0_LABEL plus 0, 3
    // and 4.
    for (int i = 0; i < 3; ++i) {
        set(IDC_COORD0 + i, m_strCoord[i]);
        set(IDC_COORD0_LABEL + (i == 0 ? 0 : i == 1 ? 3 : 4), m_strCoordLabel[i]);
    }
    set(IDC_HEIGHT, m_strHeight);
    set(IDC_HEIGHT_LABEL, m_strHeightLabel);
    m_nReady = ready;
}

// Fills only the strings; m_Point changes when the caller applies them. Without a window the
// strings stay as they are.
void CDlgEditPnts::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    GetDlgItemText(IDC_POINT_ID, m_strId);
    GetDlgItemText(IDC_DESCRIPTION, m_strDesc);
    for (int i = 0; i < 3; ++i)
        GetDlgItemText(IDC_COORD0 + i, m_strCoord[i]);
    GetDlgItemText(IDC_HEIGHT, m_strHeight);
}

void CDlgEditPnts::OnCoordKillFocus0() { OnCoordKillFocus(0); }
void CDlgEditPnts::OnCoordKillFocus1() { OnCoordKillFocus(1); }
void CDlgEditPnts::OnCoordKillFocus2() { OnCoordKillFocus(2); }

void CDlgEditPnts::OnCoordKillFocus(int position)
{
    CSurveyUtility* util = Util();
    if (!m_nReady || !util)
        return;
    ReadControls();
    // After a real change all fields are written again, so the typed value appears in the
    // project's format.
    if (ApplyCoordText(position))
        LoadFields(1);
}

int CDlgEditPnts::ApplyCoordText(int position)
{
    CSurveyUtility* util = Util();
    // The text is compared with what the point would show. A coordinate of 100.12345 shown as
    // 100.123 gives equal texts, so merely leaving the field does not cut the value to 100.123. It
    // also makes calling this for all three rows in OnOK harmless.
    if (!util || m_strCoord[position] == CoordText(position))
        return 0;   // unchanged: the shown value keeps its full precision
    const int unit = util->GetUnitLen(0);
    const double value = util->ParseDistanceEntry(m_strCoord[position], unit, unit, 1, nullptr, 0, 1);
    util->UpdateCoordValue(position, m_Point, value);
    return 1;
}

void CDlgEditPnts::OnIdKillFocus()
{
    if (!m_nReady)
        return;
    ReadControls();
    if (m_strId != m_strPrevId) {
        m_Point.SetIdTxt(m_strId);
        m_strPrevId = m_strId;
    }
    LoadFields(1);
}

void CDlgEditPnts::OnHeightChange()
{
    if (!m_nReady)
        return;
    // Runs on every keystroke, so half-typed input raises no message and the field is not
    // reformatted; both wait until the field is left.
    ApplyHeight(0, 0);
}

void CDlgEditPnts::OnHeightKillFocus()
{
    if (!m_nReady)
        return;
    ApplyHeight(1, 1);
}

void CDlgEditPnts::ApplyHeight(int showMessage, int finished)
{
    CSurveyUtility* util = Util();
    CVLBaseApp* app = GetVLBaseApp();
    if (!util || !app)
        return;
    GetDlgItemText(IDC_HEIGHT, m_strHeight);
    const int unit = util->GetUnitLen(0);
    if (m_pShot) {
        m_pShot->m_TargetHeight = util->ParseDistanceEntry(m_strHeight, unit, unit, showMessage, nullptr, 0, 1);
        // The shot is reduced again with the new target height on a copy, and only the coordinates
        // are taken over, so id, description and note survive. If the computation fails the old
        // coordinates stay.
        Pnt computed = m_Point;
        if (PointsServices::Get().ComputeObservedPoint(*m_pShot, &computed))
            m_Point.SetCoords(computed.x, computed.y, computed.z);
    } else if (m_pGnss) {
        CPointsServices& services = PointsServices::Get();
        double current = 0.0;
        if (services.GetAntennaHeight(&current)) {
            // The GNSS record's heights are metres: the entry is taken as a
            // length of the project unit and kept in metres by the profile.
            const double entered = util->ParseDistanceEntry(m_strHeight, unit, kMetres, showMessage, nullptr, 0, 1);
            double before = 0.0;
            double after = 0.0;
            services.SetAntennaHeight(entered, m_pGnss->m_AntennaHeightKind, &before, &after);
            // A higher antenna means a lower point: going from 2.0 m to 2.1 m changes the height
            // by -0.1 m. Working with differences lets each keystroke build on the one before:
            // from 2.0, typing 1 and then 1.8 gives +1.0 and -0.8, together the right +0.2.
            m_pGnss->m_Position.m_Height += before - after;
            // The grid height is in the project's unit, so the metre difference is converted
            // first; -0.1 m is about -0.328 in feet.
            m_pGnss->m_GridA.m_Z += util->ConvertLength(before - after, kMetres, unit);
            m_Point.z = m_pGnss->m_GridA.m_Z;
            // Marked only for a finished entry while a receiver is online, not for the values
            // passed through while typing.
            if (finished && services.IsReceiverOnline())
                m_nAntennaChanged = 1;
        }
    }
    if (finished) {
        LoadFields(1);
    } else {
        // The typed text stays as it is.
        for (int i = 0; i < 3; ++i)
            m_strCoord[i] = CoordText(i);
        WriteControls();
    }
}

// ---- Description and code list -------------------------------------------------------

int CDlgEditPnts::IsCodeListShown() const
{
    CWnd* list = GetDlgItem(IDC_CODE_LIST);
    return list && list->IsWindowVisible() ? 1 : 0;
}

void CDlgEditPnts::ShowCodeList(int show)
{
    CWnd* list = GetDlgItem(IDC_CODE_LIST);
    if (!list)
        return;
    if (show) {
        // Opening twice must stop here: a second run would clear m_CoveredByList, and the controls
        // hidden by the first one would not come back.
        if (IsCodeListShown())
            return;
        // The list lies beside or below the coordinate rows; whatever it
        // does overlap is hidden while it shows, so that no tap meant for
        // the list reaches a control under it.
        CRect area;
        list->GetWindowRect(&area);
        m_CoveredByList.clear();
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (child == list || !child->IsWindowVisible())
                continue;
            CRect rc, overlap;
            child->GetWindowRect(&rc);
            if (overlap.IntersectRect(&rc, &area)) {
                child->ShowWindow(SW_HIDE);
                // Window handles are kept because GetWindow may return temporary CWnd objects,
                // which MFC deletes later.
                m_CoveredByList.push_back(child->GetSafeHwnd());
            }
        }
        list->ShowWindow(SW_SHOW);
        list->BringWindowToTop();
        return;
    }
    // Goes on when controls are still recorded as covered even if the list itself is no longer
    // visible, so that they are shown again.
    if (!IsCodeListShown() && m_CoveredByList.empty())
        return;
    list->ShowWindow(SW_HIDE);
    // Each handle is checked before use, since a control may have been destroyed while the list
    // was open.
    for (HWND covered : m_CoveredByList)
        if (::IsWindow(covered))
            ::ShowWindow(covered, SW_SHOW);
    m_CoveredByList.clear();
    Invalidate();
    UpdateWindow();
}

void CDlgEditPnts::OnDescChange()
{
    if (!m_nReady)
        return;
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    // After Backspace or Delete the text is taken as it stands, once. Completing here would at
    // once put back the letters just deleted. The flag is then set again for the next key.
    if (!m_nAutoComplete || !list) {
        ReadControls();
        m_Point.SetDesc(m_strDesc);
        if (list)
            list->SetCurSel(-1);
        m_nAutoComplete = 1;
        return;
    }
    // The caret is read before the text is replaced, because SetDlgItemText loses it and the end
    // position decides what gets selected below.
    int start = 0;
    int end = 0;
    m_editDesc.GetSel(start, end);
    GetDlgItemText(IDC_DESCRIPTION, m_strDesc);
    m_strDesc.MakeUpper();
    // Finds the first entry starting with the typed text, searching from the top; an empty field
    // completes to nothing.
    const int index = m_strDesc.IsEmpty() ? -1 : list->FindString(-1, m_strDesc);
    // Replacing the text raises another change notification; with the flag off it returns at once
    // instead of running this method inside itself.
    m_nReady = 0;
    if (index < 0) {
        list->SetCurSel(-1);
        m_Point.SetDesc(m_strDesc);
        SetDlgItemText(IDC_DESCRIPTION, m_strDesc);
        m_editDesc.SetSel(end, end);
    } else {
        ShowCodeList(1);
        list->SetCurSel(index);
        list->SetTopIndex(index);
        list->GetText(index, m_strDesc);
        m_Point.SetDesc(m_strDesc);
        SetDlgItemText(IDC_DESCRIPTION, m_strDesc);
        // The completed part is selected so that the next key replaces it: typing "tr" with "TREE"
        // in the list shows "TREE" with "EE" selected, and a following "u" gives "TRU".
        m_editDesc.SetSel(end, -1);
    }
    m_nReady = 1;
    m_nAutoComplete = 1;
}

BOOL CDlgEditPnts::PreTranslateMessage(MSG* pMsg)
{
    CWnd* focus = GetFocus();
    const HWND desc = m_editDesc.GetSafeHwnd();
    if (pMsg && m_nReady && IsCodeListShown()) {
        CWnd* list = GetDlgItem(IDC_CODE_LIST);
        const HWND listWnd = list ? list->GetSafeHwnd() : nullptr;
        // Covers the list window and any child of it, so a tap or key inside the list is not
        // mistaken for one outside.
        auto inList = [&](HWND h) { return h && (h == listWnd || (listWnd && ::IsChild(listWnd, h))); };
        // Escape closes the open list, not the dialog.
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE &&
            (pMsg->hwnd == desc || inList(pMsg->hwnd))) {
            ShowCodeList(0);
            m_editDesc.SetFocus();
            return TRUE;
        }
        // A tap anywhere but on the list or the code box closes the list
        // and goes on to where it was aimed.
        if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != desc && !inList(pMsg->hwnd))
            ShowCodeList(0);
    }
    if (pMsg && pMsg->message == WM_KEYDOWN && m_nReady && desc &&
        (pMsg->hwnd == desc || (focus && focus->GetSafeHwnd() == desc))) {
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // Keys are seen here before the edit control gets them, so the flag is already set when
        // the deletion raises OnDescChange.
        if (key == VK_BACK || key == VK_DELETE) {
            m_nAutoComplete = 0;
        } else if ((key == VK_UP || key == VK_DOWN) && list) {
            // The arrows walk through the list while the focus stays in the field. The index is
            // clamped: with five codes, Down on index 4 stays at 4 and Up on 0 stays at 0. With no
            // code selected the text is left alone.
            const int current = list->GetCurSel();
            if (current >= 0) {
                int next = current + (key == VK_UP ? -1 : 1);
                next = std::max(0, std::min(next, list->GetCount() - 1));
                list->SetCurSel(next);
                list->GetText(next, m_strDesc);
                m_Point.SetDesc(m_strDesc);
                m_nReady = 0;
                SetDlgItemText(IDC_DESCRIPTION, m_strDesc);
                m_nReady = 1;
            }
            // The key is used up here, also without a selection; passed on, it would move the
            // caret in the edit field.
            return TRUE;
        } else if (key == VK_RETURN || key == VK_TAB) {
            // Closes the list and lets the key continue to the base class, so Enter and Tab keep
            // their usual effect in the dialog.
            ShowCodeList(0);
        } else {
            m_nAutoComplete = 1;
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CDlgEditPnts::OnDescKillFocus()
{
    if (!m_nReady)
        return;
    // The list is not hidden at once, because the focus may be on its way to it and the tap would
    // be lost. If the list gets the focus, OnCodeListSetFocus cancels the hiding; otherwise the
    // timer carries it out.
    m_nHidePending = 1;
    m_nListTimer = SetTimer(CODE_LIST_TIMER, CODE_LIST_TIMER_MS);
    ReadControls();
    m_Point.SetDesc(m_strDesc);
}

void CDlgEditPnts::OnCodeListSetFocus()
{
    m_nHidePending = 0;
}

void CDlgEditPnts::OnCodeListKillFocus()
{
    ShowCodeList(0);
}

void CDlgEditPnts::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == CODE_LIST_TIMER && m_nListTimer) {
        // A window timer repeats until it is killed, so it is stopped on its first tick and acts
        // once for each time the field is left.
        KillTimer(CODE_LIST_TIMER);
        m_nListTimer = 0;
        if (m_nHidePending)
            ShowCodeList(0);
        m_nHidePending = 0;
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

void CDlgEditPnts::OnCodeListSelect()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CODE_LIST));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0)
        return;
    list->GetText(index, m_strDesc);
    m_Point.SetDesc(m_strDesc);
    // The picked code is already complete, so the change notification is suppressed and
    // OnDescChange does not open the list again.
    m_nReady = 0;
    SetDlgItemText(IDC_DESCRIPTION, m_strDesc);
    m_nReady = 1;
    ShowCodeList(0);
}

void CDlgEditPnts::OnPaint()
{
    CKWDialog::OnPaint();
    if (!m_nFirstPaint)
        return;
    // The list is sized once per opening of the dialog, at the first paint, after the base class
    // has drawn its frame.
    m_nFirstPaint = 0;
    CWnd* list = GetDlgItem(IDC_CODE_LIST);
    if (!list)
        return;
    const CRect content = GetContentRect(AppScaling());
    CRect rc;
    list->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Stretches the list down to 2 pixels above the content's lower edge: with a content bottom of
    // 600 and a list top of 200 it becomes 398 high. A list starting below that edge is not
    // resized, as the height would not be positive.
    if (content.bottom - 2 > rc.top)
        list->MoveWindow(rc.left, rc.top, rc.Width(), content.bottom - 2 - rc.top);
}

// ---- Buttons -------------------------------------------------------------------------

void CDlgEditPnts::OnStoreKindChange()
{
    if (!m_nReady)
        return;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_STORE_KIND));
    const int index = combo ? combo->GetCurSel() : -1;
    if (index < 0)
        return;
    m_nStoreKind = static_cast<int>(combo->GetItemData(index));
    // Must come before ApplyControlStates, which writes the strings back and would otherwise undo
    // text typed since the last read.
    ReadControls();
    ApplyControlStates();
}

void CDlgEditPnts::OnTraverseButton()
{
    m_nSideShot = 0;
    OnOK();
}

void CDlgEditPnts::ToggleLine(int state)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    // Pressing the active command again switches it off: with the spline active, spline gives 0
    // and arc gives the arc. The state lives in the points services, not in the dialog, so it
    // carries over to the next point.
    PointsServices::Get().SetLineToggle(PointsServices::Get().GetLineToggle() == state ? 0 : state);
    UpdateLineButtons();
}

void CDlgEditPnts::OnLineStraight() { ToggleLine(LINE_STRAIGHT); }
void CDlgEditPnts::OnLineSpline() { ToggleLine(LINE_SPLINE); }
void CDlgEditPnts::OnLineArc() { ToggleLine(LINE_ARC); }

void CDlgEditPnts::UpdateLineButtons()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int state = app ? PointsServices::Get().GetLineToggle() : 0;
    if (m_btnStraight)
        m_btnStraight->SetCheck(state == LINE_STRAIGHT);
    if (m_btnSpline)
        m_btnSpline->SetCheck(state == LINE_SPLINE);
    if (m_btnArc) {
        m_btnArc->SetCheck(state == LINE_ARC);
        // The figures keep no segments yet: a new point may always start an
        // arc point.
        m_btnArc->EnableWindow(m_nNewPoint && !m_pStored);
    }
}

void CDlgEditPnts::OnNote()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    // Id and description are taken into m_Point first, because LoadFields at the end fills the
    // fields from it and would drop text not yet applied.
    ReadControls();
    m_Point.SetIdTxt(m_strId);
    m_Point.SetDesc(m_strDesc);
    CNoteDlg note(this);
    note.m_nKeepNote = PointsServices::Get().GetKeepNote();
    note.SetPoint(&m_Point);
    if (note.DoModal() != IDOK)
        return;
    // The keep choice and the note are retained outside the dialog; StorePoint gives the retained
    // note to the next new point while the choice is 1.
    PointsServices::Get().SetKeepNote(note.m_nKeepNote);
    if (PointsServices::Get().GetKeepNote() == 1)
        PointsServices::Get().SetRetainedNote(note.m_strNote);
    m_Point.SetNote(note.m_strNote);
    LoadFields(1);
}

void CDlgEditPnts::OnAttributes()
{
    CFeatureAttributes* attributes = FeatureAttributeServices::Get().GetFeatureAttributes();
    if (FeatureListLoaded() != 1 || !attributes)
        return;
    ReadControls();
    CSvPnts* store = Store();
    // The stored point is looked up by the id now in the field, which may have changed since the
    // dialog opened. The result tells the attribute editor whether that point already exists.
    if (store)
        m_pStored = store->FindPoint(m_strId);
    // The attributes chosen here are written only when OnOK calls StoreAttributes, so at this
    // stage the point's record is not yet tied to the final id.
    attributes->EditAttributes(m_pStored ? 1 : 0, 1, m_strId, m_strDesc, &m_pAttributeRecord);
}

void CDlgEditPnts::OnPickCode()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    ReadControls();
    CString code = m_strDesc;
    // A pick that does not end with 1 leaves the description as it was. Otherwise the code goes
    // into both the string and the point, so that LoadFields shows it.
    if (PointsServices::Get().PickFeatureCode(code) != 1)
        return;
    m_strDesc = code;
    m_Point.SetDesc(code);
    if (CEdFcfDoc* features = FeatureDoc()) {
        // The feature code's zone column.
        if (FeatureControl* feature = features->FindFeatNotDefault(code))
            m_nZone = feature->m_nColumn31;
    }
    LoadFields(1);
}

void CDlgEditPnts::OnAdvanced()
{
    CPntEditAdvanced advanced(this);
    advanced.SetTimeStamp(m_pStored ? m_pStored->getTimeStamp() : CString());
    // The values are lent to the advanced dialog and copied back only on OK, so cancelling it
    // leaves all five unchanged. They reach the store in OnOK.
    advanced.m_nDTM = m_nDTM;
    advanced.m_nRole = m_nRole;
    advanced.m_nPointType = m_nPointType;
    advanced.m_nGeometry = m_nGeometry;
    advanced.m_nZone = m_nZone;
    if (advanced.DoModal() != IDOK)
        return;
    m_nDTM = advanced.m_nDTM;
    m_nRole = advanced.m_nRole;
    m_nPointType = advanced.m_nPointType;
    m_nGeometry = advanced.m_nGeometry;
    m_nZone = advanced.m_nZone;
    // A changed role can open or lock the coordinate fields, so the states are derived again, with
    // the typed text read first because that step rewrites the controls.
    ReadControls();
    ApplyControlStates();
}

void CDlgEditPnts::OnAverage()
{
    CVLBaseApp* app = GetVLBaseApp();
    CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
    CCoordAverager* entry = nullptr;
    if (!manager || !m_pStored || manager->FindByPoint(m_pStored, &entry) != 1)
        return;
    // The averaging dialog on a copy of the entry; its store-average button
    // puts the mean into the fields.
    int action = 0, weighted = 0;
    if (!CCoordAv_CollectionManager::ReviewEntry(*entry, &action, &weighted))
        return;
    // On OK the entry has already taken over the reviewed observations. The mean goes only into
    // m_Point here and reaches the store when the surveyor confirms this dialog too; with another
    // action the coordinates stay.
    if (action == 1) {
        Pnt mean;
        if ((weighted ? entry->ComputeWeightedMean(mean) : entry->ComputeStandardMean(mean)) != 0)
            m_Point.SetCoords(mean.x, mean.y, mean.z);
    }
    LoadFields(1);
}

CString CDlgEditPnts::BuildDetailsText()
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    CString text;
    auto line = [&text](UINT label, const CString& value) {
        text += CString(CLoadStr(label)) + L"\t" + value + L"\r\n";
    };
    auto coords = [&](int width) {
        util->SetCoordValue(m_Point);
        for (int i = 0; i < 3; ++i)
            text += util->GetCoordLabel(i, 1, 1, width) + L"\t" + util->GetCoordValue(i) + L"\r\n";
    };
    CString number;
    if (m_pShot) {
        // The vertical angle is in degrees from the zenith, so 90 is level. A slope distance of
        // 100 at 60 degrees gives a horizontal distance of 86.603 and a vertical one of 50.
        const double zenith = m_pShot->m_VAngle * 3.14159265358979323846 / 180.0;
        const double hd = m_pShot->m_SlopeDist * std::sin(zenith);
        const double vd = m_pShot->m_SlopeDist * std::cos(zenith);
        line(IDS_D_HZ, util->FormatAngle(m_pShot->m_HzAngle, 1, 0, 0, -1));
        line(IDS_D_VA, util->FormatAngle(m_pShot->m_VAngle, 0, 0, 0, -1));
        line(IDS_D_SD, FormatDist(m_pShot->m_SlopeDist));
        line(IDS_D_HD, FormatDist(hd));
        line(IDS_D_VD, FormatDist(vd));
        text += L"\r\n";
        coords(21);
    } else if (m_pGnss) {
        line(IDS_D_LAT, util->FormatAngle(m_pGnss->m_Position.m_Latitude, 0, 6, 9, -1));
        line(IDS_D_LON, util->FormatAngle(m_pGnss->m_Position.m_Longitude, 0, 6, 10, -1));
        // Heights and deviations of the GNSS record are metres and are converted while formatting;
        // the grid coordinates added by coords are already in the project's unit.
        line(IDS_D_ELL_HEIGHT, FormatDist(m_pGnss->m_Position.m_Height, kMetres));
        text += L"\r\n";
        coords(20);
        text += L"\r\n";
        // A receiver that gives no deviations leaves them 0: unknown.
        const auto deviation = [](double metres) {
            return metres > 0.0 ? FormatDist(metres, kMetres) : CString(CLoadStr(IDS_D_UNKNOWN));
        };
        line(IDS_D_SD_NORTH, deviation(m_pGnss->m_Position.m_SigmaLatitude));
        line(IDS_D_SD_EAST, deviation(m_pGnss->m_Position.m_SigmaLongitude));
        line(IDS_D_SD_ELEV, deviation(m_pGnss->m_Position.m_SigmaHeight));
        text += L"\r\n";
        // The GNSS framework names no solution types yet: the type's code.
        number.Format(L"%d", m_pGnss->m_SolutionType);
        line(IDS_D_SOLUTION, number);
        number.Format(L"%d", m_pGnss->m_EpochCount);
        line(IDS_D_EPOCHS, number);
        number.Format(L"%d", m_pGnss->m_SatellitesMin);
        line(IDS_D_SATELLITES, number);
        number.Format(L"%.3f", m_pGnss->m_PdopMax);
        line(IDS_D_PDOP, number);
        number.Format(L"%.3f", m_pGnss->m_Hdop);
        line(IDS_D_HDOP, number);
        number.Format(L"%.3f", m_pGnss->m_Vdop);
        line(IDS_D_VDOP, number);
    }
    // Offsets belong to a measurement, so the block is added only for a shot or GNSS record, and
    // its blank line only when there is something to show.
    if (m_pShot || m_pGnss) {
        const CString offsets = OffsetLines();
        if (!offsets.IsEmpty())
            text += L"\r\n" + offsets;
    }
    return text;
}

void CDlgEditPnts::ShowDetails()
{
    if (!m_pShot && !m_pGnss)
        return;
    CTextDlg dialog(this);
    dialog.ShowText(CString(CLoadStr(IDS_DETAILS_TITLE)), BuildDetailsText(), 0, CString());
}

// ---- OK ------------------------------------------------------------------------------

void CDlgEditPnts::ShowMessage(UINT textId, LPCTSTR arg1, LPCTSTR arg2, LPCTSTR arg3)
{
    CString message;
    // Missing arguments become empty strings, so one call serves texts with no placeholder up to
    // three, and a null pointer does not reach the format.
    message.Format(CLoadStr(textId), arg1 ? arg1 : L"", arg2 ? arg2 : L"", arg3 ? arg3 : L"");
    CPrompt prompt(m_strDlgTitle, this, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

void CDlgEditPnts::OnOK()
{
    CVLBaseApp* app = GetVLBaseApp();
    ReadControls();
    // An entry still being typed counts as if its field had been left.
    if (!(m_nFlags & FLAG_NO_COORDS)) {
        for (int i = 0; i < 3; ++i)
            ApplyCoordText(i);
    }
    m_Point.SetIdTxt(m_strId);
    m_Point.SetDesc(m_strDesc);
    // Choosing the traverse kind in the list has the same effect on the side-shot flag as pressing
    // the traverse button.
    if (m_nStoreKind == KIND_TRAVERSE)
        m_nSideShot = 0;
    if (!m_Point.IsDefined() && !(m_nFlags & FLAG_NO_COORDS)) {
        ShowMessage(IDS_NO_COORDS);
        return;
    }
    // ValidateId does more than check: it can move the point to another id or switch the store
    // kind to averaging. It must therefore run before the id is used and before the test of the
    // store kind below.
    if (!(m_nFlags & FLAG_NO_STORE) && ValidateId() != 1)
        return;
    CString desc = m_Point.GetDesc();
    // A comma or a double quote in the description keeps the dialog open, also when the flags say
    // that nothing will be stored.
    if (desc.Find(L',') >= 0 || desc.Find(L'"') >= 0) {
        ShowMessage(IDS_BAD_DESC);
        return;
    }
    CEdFcfDoc* features = FeatureDoc();
    // The question comes only for a description that is not empty, with the prompt setting on and
    // a feature document loaded that lacks the code. A refusal is remembered by the store, so the
    // same code is not asked about for every point.
    if (!desc.IsEmpty() && app && PointsServices::Get().GetPromptNewDesc() == 1 && !(m_nFlags & FLAG_NO_NEW_CODE) && features &&
        !features->FindFeatNotDefault(desc) && !(Store() && Store()->IsCodeDeclined(desc))) {
        CString question;
        question.Format(CLoadStr(IDS_ADD_CODE), static_cast<LPCTSTR>(desc));
        CPrompt prompt(m_strDlgTitle, this, kPromptSound, 0);
        if (prompt.AskTwoChoices(question, 1, CString()) != 1) {
            if (CSvPnts* store = Store())
                store->DeclineCode(desc);
        } else {
            AutomapCollectionVL* codes = ModelServices::Get().GetProjectAutomapCollection();
            AutomapObjectVL* entry = codes ? codes->GetOrAddCode(desc) : nullptr;
            // If the code cannot be added the dialog stays open and the point is not stored.
            if (!entry)
                return;
            entry->UpdateFromFeature();
            codes->WriteFile();
        }
    }
    if (app) {
        // The topo description takes the text before the "no code" placeholder is removed, so it
        // can keep the placeholder while the point itself is stored without a description.
        PointsServices::Get().SetTopoDescription(desc);
        if (desc.CompareNoCase(CString(CLoadStr(IDS_NOCODE))) == 0) {
            m_Point.SetDesc(L"");
            m_strDesc.Empty();
        }
    }
    // Closes with IDOK without touching the point store. For averaging, the caller then adds the
    // measurement as an observation; storing here would overwrite the point's coordinates instead.
    if (m_nStoreKind == KIND_AVERAGE || (m_nFlags & (FLAG_NO_STORE | FLAG_NO_COORDS))) {
        CKWDialog::OnOK();
        return;
    }
    CSvPnts* store = Store();
    const int line = app ? PointsServices::Get().GetLineToggle() : 0;
    // The point's attribute record is written, moved or deleted as the
    // attribute edit chose, before the point itself is stored.
    if (store && FeatureListLoaded() == 1)
        if (CFeatureAttributes* attributes = FeatureAttributeServices::Get().GetFeatureAttributes())
            attributes->StoreAttributes(m_Point.GetIdTxt(), 1);
    // A refusal by the store leaves the dialog open with all entries, and none of the steps below,
    // such as joining the figure or counting the point, takes place.
    if (!store || store->StorePoint(m_Point, 1, 1, m_nRole, m_nDTM, m_nPointType, m_nGeometry, m_nZone, line, 1, 0,
                                    L"") != 1)
        return;
    CgPoint* stored = nullptr;
    // The point is looked up again by name after storing, so that m_Point, which StorePoint copies
    // to the caller, is linked to the object in the collection.
    if (CgPointsVL* points = store->GetCollection())
        LookupPointByName(points->GetMap(), m_Point.GetIdTxt(), &stored, 0);
    m_pStored = stored;
    m_Point.m_pPoint = stored;
    // A new point joins the current figure by the line command; a point on
    // an arc is one point, after it the line goes on straight.
    const int figure = m_nNewPoint && line != 0 && app ? PointsServices::Get().OnPointStored(m_Point, line) : 0;
    if (m_nNewPoint && line == LINE_ARC && app)
        PointsServices::Get().SetLineToggle(LINE_STRAIGHT);
    if (m_nNewPoint && app) {
        // The group-code step may have to wait for the caller, so the figure is noted first.
        // Without deferral it is handed back at once; with it, HandBackGroupCode has to be called
        // later.
        m_nGroupCodePending = 1;
        m_nGroupCodeFigure = figure;
        if (!m_nGroupCodeDeferred)
            HandBackGroupCode();
    }
    if (m_nNewPoint && app) {
        // The id just stored goes to the traverse control, the place from which StorePoint takes
        // the id for the next new point.
        if (TraverseCtrlBase* traverse = app->GetTraverseCtrlBase())
            traverse->SetPointId(m_Point.GetIdTxt(), 0, 1);
        KeepOnMap(app->GetNDCView(), m_Point);
    }
    // A confirmed overwrite adds no point and is not counted.
    if (!m_nOverwriteConfirmed)
        ++m_nStoredCount;
    CKWDialog::OnOK();
}

void CDlgEditPnts::HandBackGroupCode()
{
    if (!m_nGroupCodePending)
        return;
    // Cleared before the call, so the same point is reported once even if this method is called
    // again.
    m_nGroupCodePending = 0;
    PointsServices::Get().OnGroupCodePointStored(m_nGroupCodeFigure);
}

int CDlgEditPnts::ValidateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = Store();
    // A bound on the next-free-id rounds: each one moves to an id that was
    // free a moment ago, so one more round is all it takes.
    for (int round = 0; round < 8; ++round) {
        const CString id = m_Point.GetIdTxt();
        // Comes first, because the test for spaces below reads the first and last characters,
        // which an empty id does not have.
        if (id.IsEmpty()) {
            ShowMessage(IDS_NO_ID);
            return 0;
        }
        if (!store)
            return 0;
        if (!store->IsValidPointName(id)) {
            CString message;
            CString detail;
            CString third;
            int kind = 0;
            // The store's own explanation is preferred; the general text with the id is used only
            // when it has none.
            if (!store->GetErrorText(message, detail, third, &kind))
                message.Format(CLoadStr(IDS_BAD_ID), static_cast<LPCTSTR>(id));
            CPrompt prompt(m_strDlgTitle, this, kPromptSound, 0);
            if (kind == CSvPnts::ERR_NOT_INTEGER) {
                prompt.SetCheckState(1);
                prompt.ShowOk(message, CString(CLoadStr(IDS_ALLOW_ALPHANUMERIC)), nullptr, IDI_OK, IDI_OK_DISABLED);
                // Even when the surveyor allows alphanumeric ids, this attempt ends with 0. The
                // dialog stays open and the id is tested under the new setting at the next press
                // of the button.
                if (prompt.GetCheckState() == 1 && app) {
                    PointsServices::Get().SetAlphaNumericIds(1);
                    PointsServices::Get().SetAlphaNumericCaseSensitive(1);
                }
            } else {
                prompt.ShowOk(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
            }
            return 0;
        }
        // The id range applies to new points only; an existing point outside it can still be
        // edited.
        if (m_nNewPoint && app &&
            !store->IsNameInRange(id, PointsServices::Get().GetPointIDRangeMin(), PointsServices::Get().GetPointIDRangeMax())) {
            ShowMessage(IDS_OUT_OF_RANGE, id, PointsServices::Get().GetPointIDRangeMin(), PointsServices::Get().GetPointIDRangeMax());
            return 0;
        }
        if (id[0] == L' ' || id[id.GetLength() - 1] == L' ') {
            ShowMessage(IDS_ID_SPACE);
            return 0;
        }
        // An edited point is expected to exist under its id, so only a new point goes on to the
        // question about the existing one.
        if (!m_nNewPoint || !store->PointExists(id, 0))
            return 1;
        // For averaging, an id already in use is what is wanted, so the question about overwriting
        // is skipped.
        if (m_nStoreKind == KIND_AVERAGE) {
            m_nAverageExisting = 1;
            return 1;
        }
        Pnt stored;
        store->GetPnt(stored, id);
        const CString nextId = store->NextFreeName(id);
        CExistPntDlg exist(this);
        exist.SetData(id, stored, m_Point, nextId, (m_nFlags & FLAG_MAY_AVERAGE) ? 1 : 0);
        // A result of 2 means that the id was changed and must pass every test again: if 5 is
        // taken and the surveyor chooses 6, the next round checks 6 for validity, range and
        // existence. After eight rounds the dialog stays open.
        const int go = ApplyExistingResult(static_cast<int>(exist.DoModal()), nextId);
        if (go != 2)
            return go;
    }
    return 0;
}

// Turns the answer about an existing id into what ValidateId does next: 1 accepts the id, 2 tests
// the new id, 0 returns to the dialog.
int CDlgEditPnts::ApplyExistingResult(int result, const CString& nextId)
{
    m_nLastExistResult = result;
    switch (result) {
    case EXIST_OVERWRITE:
        m_nOverwriteConfirmed = 1;
        return 1;
    case EXIST_NEXT_ID:
        m_Point.SetIdTxt(nextId);
        m_strId = nextId;
        // The baseline moves along with the id, so that OnIdKillFocus does not treat the program's
        // own change as an edit.
        m_strPrevId = nextId;
        m_nOverwriteConfirmed = 0;
        if (GetSafeHwnd())
            SetDlgItemText(IDC_POINT_ID, nextId);
        return 2;
    case EXIST_AVERAGE:
        m_nAverageExisting = 1;
        // Switching the kind makes OnOK close without storing, so the existing point keeps its
        // coordinates and the caller can average.
        m_nStoreKind = KIND_AVERAGE;
        m_nOverwriteConfirmed = 1;
        return 1;
    default:
        // Cancel, and any other end (a dialog that could not open gives -1):
        // the dialog stays open, nothing is overwritten.
        return 0;
    }
}

BOOL CDlgEditPnts::DestroyWindow()
{
    for (CBtn* b : {m_btnCode.get(), m_btnNote.get(), m_btnAttributes.get(), m_btnStraight.get(), m_btnSpline.get(),
                    m_btnArc.get()})
        if (b)
            b->Clear();
    // The timer belongs to the window, so it is stopped while the handle still exists, before the
    // base class destroys it.
    if (m_nListTimer) {
        KillTimer(CODE_LIST_TIMER);
        m_nListTimer = 0;
    }
    return CKWDialog::DestroyWindow();
}
