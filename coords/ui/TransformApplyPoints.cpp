/*
 * Moves points by a similarity in one batch and then brings the drawing and the instrument setup
 * into line with the result. ApplyRtsToPoints builds one PointMover and hands it to the grid path
 * or the selection path; each brackets its loop with Begin and End and calls Move per point. The
 * mover's counters and its setup flag are the shared state that decides the closing messages and
 * the return value. Begin has to come before the first Move, because it empties the undo list and
 * writes the report ahead of the point records.
 */
#include "TransformApplyPoints.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointDBFDlg.h"
#include "CgPointGridModel.h"
#include "CgPointsVL.h"
#include "Figures.h"
#include "GridCtrl.h"
#include "HeldPoints.h"
#include "LoadStr.h"
#include "ModelCollections.h"
#include "NDCView.h"
#include "PntNames.h"
#include "PointsServices.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "TransformSelectDlg.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <memory>

namespace {

enum : UINT {
    IDS_PROGRESS_TITLE = 23419,
    IDS_DONE = 23433,
    IDS_DONE_ONE = 25103,   // "1 point was transformed."
    IDS_SETUP_CLEARED = 23445,
    IDS_PROGRESS_TEXT = 23473,
    IDS_DONE_FAILED = 23481,
};
enum : int { kAngleDegrees = 6, kAngleReportStyle = 8, kAngleDecimals = 5, kScaleDecimals = 10 };
enum : int { kMeasureModeAfterSetupCleared = 49 };

CSurveyUtility* ApplyUtility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Takes metres, whatever unit the text ends up in. Without a utility the number is written in
// metres with four decimals, so 12.5 becomes "12.5000".
CString ReportDistance(CSurveyUtility* util, double metres)
{
    if (!util) {
        CString text;
        text.Format(L"%.4f", metres);
        return text;
    }
    DistanceFormat f;
    f.from = 1;
    f.to = 0;
    f.decimals = -1;
    return util->FormatDistance(metres, f);
}

// One run of the move: the store, the raw file, the held copies the rotate
// page restores, and what the run counted.
class PointMover {
public:
    // The similarity is kept by reference and must outlive the mover. Each service pointer may
    // stay null when the application or its part is absent, which is why the methods test them
    // before use.
    explicit PointMover(const CTransSimilarity& similarity) : m_Similarity(similarity)
    {
        CVLBaseApp* app = GetVLBaseApp();
        m_Store = app ? app->GetPnts() : nullptr;
        m_Points = m_Store ? m_Store->GetCollection() : nullptr;
        m_Raw = app ? app->GetZIRRaw() : nullptr;
        m_Traverse = app ? app->GetTraverseCtrl() : nullptr;
        m_Held = PointsServices::Get().GetHeldPoints();
    }

    CgPointsVL* Points() const { return m_Points; }

    // Flush off for the batch, the raw records in one group, the undo list
    // emptied and the report written.
    void Begin()
    {
        // m_FlushOff and m_Grouped record what was really switched here, so that End undoes those
        // steps and no others.
        if (m_Points) {
            m_Points->SetFlush(0);
            m_FlushOff = true;
        }
        if (m_Raw) {
            m_Raw->BeginRecordGroup();
            m_Grouped = true;
        }
        // The held list is emptied per run, so a later restore brings back points of this run and
        // not of an earlier one.
        if (m_Held)
            m_Held->Clear();
        WriteRtsReport(m_Similarity);
    }

    // The records of the batch reach the disk, the database syncs once.
    void End()
    {
        // End runs on the normal path of both loops; a new early return between Begin and End
        // would leave flushing off and the record group open.
        if (m_FlushOff && m_Points)
            m_Points->StartSync();
        if (m_Grouped && m_Raw)
            m_Raw->EndRecordGroup();
        if (m_FlushOff && m_Points)
            m_Points->SetFlush(1);
        m_FlushOff = m_Grouped = false;
    }

    void Move(CgPoint* stored)
    {
        // The work is done on a copy. It is held before Apply changes its coordinates in place, so
        // the undo list gets the values from before the move; swapping the two steps would make
        // the undo restore the moved position.
        Pnt value = stored->getPnt();
        if (m_Held)
            m_Held->Hold(value);
        m_Similarity.Apply(value.x, value.y, value.z, nullptr);
        // StorePoint reports success with 1; any other result counts as a failure. Role, terrain
        // attribute, survey data, geometry and zone are taken from the stored point and passed on
        // with the new coordinates.
        const int ok = m_Store && m_Store->StorePoint(value, 1, 1, stored->getRole(), stored->getDTMAttribute(),
                                                      stored->getPntSurv(), stored->getPointGeometry(),
                                                      stored->getZoneNumber(), 0, 1, 0, L"") == 1;
        // The adjusted-point record follows a successful store, so the raw file doesn't report a
        // move that the store refused.
        if (ok) {
            if (m_Raw)
                m_Raw->WriteAdjustedPoint(value);
            ++m_Stored;
        } else {
            ++m_Failed;
        }
        if (m_Traverse) {
            const COrientate* o = m_Traverse->GetOrientation();
            // Compared by object identity, not by name. The flag is only raised here and acted on
            // after the batch, so moving both station and backsight still gives one message.
            if (o->GetStationPoint() == stored || o->GetBacksightPoint() == stored)
                m_SetupMoved = true;
        }
    }

    int m_Stored = 0;
    int m_Failed = 0;
    bool m_SetupMoved = false;

private:
    // Not owned, like the pointers below it; the caller's object has to stay alive for the whole
    // run.
    const CTransSimilarity& m_Similarity;
    CSvPnts* m_Store = nullptr;
    CgPointsVL* m_Points = nullptr;
    CTDSRaw* m_Raw = nullptr;
    TraverseCtrl* m_Traverse = nullptr;
    CHeldPoints* m_Held = nullptr;
    bool m_FlushOff = false;
    bool m_Grouped = false;
};

// Returns null when there is no main frame, so callers test the pointer before stepping. The
// window closes when the returned owner goes out of scope.
std::unique_ptr<CProgressWnd> MakeProgress(int range)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return nullptr;
    auto progress = std::make_unique<CProgressWnd>(frame, CString(CLoadStr(IDS_PROGRESS_TITLE)));
    progress->SetRange(0, range, 1);
    progress->SetText(CString(CLoadStr(IDS_PROGRESS_TEXT)));
    return progress;
}

// The rows selected in the point database's grid, column 1; the header row
// is never one of them.
void MoveGridRows(PointMover& mover, CGridCtrl* grid)
{
    CgPointsVL* points = mover.Points();
    const int rows = grid->GetRowCount();
    auto progress = MakeProgress(rows);
    mover.Begin();
    // The row-to-record mapping belongs to the dialog that owns the grid. With another kind of
    // parent the model is null and every row is skipped.
    auto* opener = dynamic_cast<CCgPointDBFDlg*>(grid->GetParent());
    CgPointGridModel* model = opener ? opener->GetGridModel() : nullptr;
    CCgPointDB* db = points ? points->GetDatabase() : nullptr;
    for (int row = 1; row < rows; ++row) {
        // Steps before the selection test, so the bar follows the rows scanned rather than the
        // points moved.
        if (progress)
            progress->StepIt();
        if (!grid->IsCellSelected(row, 1) || !model || !db)
            continue;
        // The record the row shows, by the grid model's one mapping of rows
        // to records (sorted by name or in the relation's order).
        const long rec = model->RecordOfRow(row);
        CgPoint record;
        // Record numbers start at 1. A row whose record can't be reached or read is passed over
        // and not counted as failed.
        if (rec < 1 || db->RecGoto(rec) != 1 || db->RecGet(record) != 1)
            continue;
        // The record read above is a temporary. Its name leads to the object in the collection,
        // which is what Move needs for the store and for the setup comparison.
        CgPoint* found = nullptr;
        if (LookupPointByName(points->GetMap(), record.getName(), &found, 0) && found)
            mover.Move(found);
    }
    mover.End();
}

// The points the selection dialog names; false when it was cancelled.
bool MoveSelectedPoints(PointMover& mover)
{
    // The dialog runs before Begin, so a cancelled selection writes no report and leaves the undo
    // list as it was.
    CTransformSelectDlg select;
    if (select.DoModal() != IDOK)
        return false;
    CgPointsVL* points = mover.Points();
    auto progress = MakeProgress(points ? points->GetMap().GetCount() : 0);
    mover.Begin();
    CString range;
    if (select.m_UseRange)
        range = select.m_Range;
    if (select.m_UseRawPoints) {
        CVLBaseApp* app = GetVLBaseApp();
        CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
        if (raw && raw->ProcessFile(10, CString(), 1) == 1) {
            const CString ids = raw->GetCollectedIds();
            // The comma goes in only between two non-empty parts: "10" and "12,15" give
            // "10,12,15", while an empty range gives "12,15" without a leading comma.
            if (!range.IsEmpty() && !ids.IsEmpty())
                range += L",";
            range += ids;
        }
    }
    // An empty choice names no point: nothing is moved unasked.
    CString trimmed = range;
    // Trimmed on a copy for the emptiness test; the matching below uses the range as entered.
    trimmed.Trim();
    if (points && !trimmed.IsEmpty()) {
        for (const auto& entry : points->GetMap()) {
            if (progress)
                progress->StepIt();
            if (entry.second && CPntNames::IsInRange(entry.first, range) == 1)
                mover.Move(entry.second);
        }
    }
    mover.End();
    return true;
}

void ShowClosing(const PointMover& mover, const CString& title)
{
    // Nothing stored and nothing failed means nothing was selected or the dialog was cancelled, so
    // no message appears. Otherwise a failure takes precedence: 1 stored and 2 failed shows both
    // counts, not the one-point text.
    if (mover.m_Stored == 0 && mover.m_Failed == 0)
        return;
    CString text;
    if (mover.m_Failed)
        text.Format(CString(CLoadStr(IDS_DONE_FAILED)), mover.m_Stored, mover.m_Failed);
    else if (mover.m_Stored == 1)
        text = CLoadStr(IDS_DONE_ONE);
    else
        text.Format(CString(CLoadStr(IDS_DONE)), mover.m_Stored);
    CPrompt prompt(title, nullptr, CSurveyUtility::kPromptSound, 0);
    prompt.ShowSingleButton(text, CString(), L"", CSurveyUtility::IDI_PROMPT_OK,
                            CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

// The orientation was computed from coordinates that no longer hold. It is reset, then its drawing
// and the arrow are removed and the measure mode is changed, before the surveyor is told.
void ClearMovedSetup(const CString& title)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr) {
        traverse->GetOrientation()->Reset();
        traverse->DrawSetup(nullptr);
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->ClearArrow();
    if (CT2DialogBar* bar = T2BarServices().GetFrameBar())
        bar->SetMeasureMode(kMeasureModeAfterSetupCleared, nullptr, 0);
    CPrompt prompt(title, nullptr, CSurveyUtility::kPromptSound, 0);
    prompt.ShowOk(CString(CLoadStr(IDS_SETUP_CLEARED)), CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK,
                  CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

} // namespace

void WriteRtsReport(const CTransSimilarity& similarity)
{
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw)
        return;
    CSurveyUtility* util = ApplyUtility();
    const CString rotation = util ? util->FormatAngle(similarity.Rotation, 0, kAngleDegrees, kAngleReportStyle,
                                                      kAngleDecimals)
                                  : CString();
    CString scale;
    if (util) {
        scale = util->FormatFixed(similarity.Scale, kScaleDecimals);
    } else {
        scale.Format(L"%.10f", similarity.Scale);
    }
    raw->WriteCommentString(L"Rotate/Translate/Scale - Calculated Similarity Transformation");
    raw->WriteCommentString(L"  Translate X: " + ReportDistance(util, similarity.TransX));
    raw->WriteCommentString(L"  Translate Y: " + ReportDistance(util, similarity.TransY));
    raw->WriteCommentString(L"  Translate Z: " + ReportDistance(util, similarity.TransZ));
    raw->WriteCommentString(L"  Rotation:    " + rotation);
    raw->WriteCommentString(L"  Scale:       " + scale);
}

// The cancel result of the selection path needs no handling here, as the counters are then still
// zero. Figures are redrawn before the messages, so the drawing already shows the moved points
// while a prompt is open.
int ApplyRtsToPoints(const CTransSimilarity& similarity, CGridCtrl* openerGrid, const CString& title)
{
    PointMover mover(similarity);
    if (openerGrid)
        MoveGridRows(mover, openerGrid);
    else
        MoveSelectedPoints(mover);
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    if (CFigures* figures = doc ? doc->GetFigures() : nullptr)
        figures->RedrawAllFigures();
    ShowClosing(mover, title);
    if (mover.m_SetupMoved)
        ClearMovedSetup(title);
    return mover.m_Stored;
}
