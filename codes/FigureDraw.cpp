// Drawing figures into the map: each figure inside the map segment of its
// feature code (so the code's style applies to all its figures), each node
// remembering the map item of the segment that starts at it; and the
// active-figure overlay, the figure being measured or edited drawn dashed
// with a marker on every node.
#include "Figures.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointLabels.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT IDS_NOCODE = 22087;

// Node kinds: the kind of the segment that ends at the node.
constexpr int kStraight = 0;
constexpr int kArcShort = 1;   // arc about the middle node, the shorter way
constexpr int kArcLong = 2;    // the same, the longer way
constexpr int kOnArc = 3;      // arc through the middle node
constexpr int kSpline = 6;

NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

bool ArcKind(int kind)
{
    return kind == kArcShort || kind == kArcLong || kind == kOnArc;
}

// The node after the segment that starts at v: for an arc with its end node
// the node after the middle one, else the next node.
SegmentPnt* EndOf(SegmentPnt* v)
{
    if (!v || !v->next)
        return nullptr;
    if (ArcKind(v->next->nodeKind) && v->next->next)
        return v->next->next;
    return v->next;
}

// The last node of the spline run that starts at v (v itself when its next
// node is no spline node).
SegmentPnt* RunEnd(SegmentPnt* v)
{
    SegmentPnt* last = v;
    while (last->next && last->next->nodeKind == kSpline)
        last = last->next;
    return last;
}

// Deletes a node's map item while it is still there (a flushed map took
// it already) and clears the node's key.
void DeleteItem(long& key)
{
    if (key != 0 && HFindItemByKey(key))
        rh::DeleteByKey(key);
    key = 0;
}

// Puts the direction arrow on what the open segment holds: lines and
// splines "arrow_line", arcs by their turn.
void SetArrow(int kind, int turn)
{
    if (kind == kStraight || kind == kSpline)
        rh::SetCallback("draw dc polyline = arrow_line");
    else if (turn == 0)
        rh::SetCallback("draw dc polyline = arrow_cw");
    else if (turn == 1)
        rh::SetCallback("draw dc polyline = arrow_ccw");
}

// Draws the segment that starts at v into the open segment by the kind of
// its next node; a spline draws the whole run. An arc node without its end
// node is drawn as a straight line to it. The key of what was drawn; the
// turn of an arc in turn.
HC_KEY DrawPiece(NDCModel& scene, SegmentPnt* v, int* turn)
{
    SegmentPnt* next = v->next;
    switch (next->nodeKind) {
    case kSpline:
        return scene.InsertSpline(v);
    case kArcShort:
    case kArcLong:
        if (next->next)
            return scene.InsertThreePointArc(v, turn);
        break;
    case kOnArc:
        if (next->next)
            return scene.InsertCurve(v, turn);
        break;
    default:
        break;
    }
    return scene.InsertLine(v->point, next->point, 1);
}

// The kind a drawn segment counts as for its arrow: an arc node without
// its end node draws a line.
int DrawnKind(const SegmentPnt* v)
{
    const int kind = v->next->nodeKind;
    if (ArcKind(kind) && !v->next->next)
        return kStraight;
    return kind == kSpline ? kSpline : ArcKind(kind) ? kind : kStraight;
}

// Draws the figure's segments into the open segment, from the first node
// on; arc middle nodes start no segment, a spline run is one curve. own:
// each start node's previous map item is replaced by the new one. arrow 1:
// the last segment in a sub-segment of its own with the direction arrow.
void DrawWalk(NDCModel& scene, FigInfo* figure, bool own, int arrow)
{
    for (SegmentPnt* v = figure->First(); v && v->next;) {
        if (v->next->nodeKind == kSpline) {
            // One smooth run; its last node starts no segment of it. An item
            // that is gone already is not deleted again.
            SegmentPnt* last = RunEnd(v);
            if (own)
                for (SegmentPnt* n = v; n != last; n = n->next)
                    DeleteItem(n->key);
            const HC_KEY key = scene.InsertSpline(v);
            if (own) {
                for (SegmentPnt* n = v; n != last; n = n->next)
                    n->key = key;
                last->key = 0;
            }
            v = last;
            continue;
        }
        SegmentPnt* end = EndOf(v);
        if (own) {
            DeleteItem(v->key);
            // An arc's middle node starts no segment of its own.
            if (end != v->next)
                DeleteItem(v->next->key);
        }
        int turn = -1;
        HC_KEY key = HC_NO_KEY;
        if (arrow == 1 && !end->next) {
            rh::OpenNewSegment();
            key = DrawPiece(scene, v, &turn);
            SetArrow(DrawnKind(v), turn);
            rh::CloseSegment();
        } else {
            key = DrawPiece(scene, v, &turn);
        }
        if (own)
            v->key = key;
        v = end;
    }
    // The last node starts no segment: what it kept (the segment to a node
    // since removed) goes.
    if (own && figure->Last())
        DeleteItem(figure->Last()->key);
}

} // namespace

long CFigures::GetCodeSegment(const FigInfo* figure)
{
    NDCModel* scene = Scene();
    if (!scene)
        return 0;
    // The figures' own segment in the map, made again after the map was
    // emptied.
    if (GetSegmentKey() == 0 || !HFindSegmentByKey(GetSegmentKey()))
        SetSegmentKey(scene->GetFiguresSegment());
    const FeatureControl* feature = figure ? figure->feature : nullptr;
    CString code = feature ? feature->m_strCode : CString();
    const CString noCode = CString(CLoadStr(IDS_NOCODE));
    if (code.IsEmpty() || code == L" " || code == noCode)
        code = noCode;
    int made = 0;
    const HC_KEY key = scene->GetCodeSegment(GetSegmentKey(), std::wstring(code.GetString()), &made);
    HSegment* segment = HFindSegmentByKey(key);
    if (!segment)
        return 0;
    if (made && rh::OpenSegmentByKey(key)) {
        // The code's style: its own style segment in the map's style
        // library; else the style of points without a code, the lines in the
        // code's line colour, or the map's foreground colour when it names
        // none.
        const std::string style = feature && feature->m_lStyleKey != 0 ? rh::ShowSegmentPath(feature->m_lStyleKey)
                                                                        : std::string();
        rh::StyleSegment(style.empty() ? "?style library/fcode/nocode" : style.c_str());
        if (style.empty())
            rh::SetColorByIndex("lines", feature && feature->m_nLineColour > 0 ? feature->m_nLineColour
                                                                                : MapForegroundColourIndex());
        rh::SetVisibility("lines=on");
        rh::CloseSegment();
    }
    // A pick of a figure's line leads back to the figures, which find the
    // node by the picked item (FindSegmentByObject).
    segment->SetUserValue(static_cast<Object*>(this));
    return key;
}

void CFigures::RefreshNodePositions(FigInfo* figure)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || !figure)
        return;
    for (SegmentPnt* v = figure->First(); v; v = v->next) {
        if (!v->point.m_pPoint)
            continue;
        // Moved or re-measured points move the figure; a point that is gone
        // leaves the node where it was.
        if (CgPoint* stored = app->FindPoint(v->point.GetIdTxt())) {
            v->point.x = stored->getEasting();
            v->point.y = stored->getNorthing();
            v->point.z = stored->getElevation();
        }
    }
}

void CFigures::DrawFigure(FigInfo* figure, long target, int arrow)
{
    NDCModel* scene = Scene();
    if (!scene || !figure)
        return;
    const bool own = target == 0;
    const long segment = own ? GetCodeSegment(figure) : target;
    if (segment == 0 || !rh::OpenSegmentByKey(segment))
        return;
    RefreshNodePositions(figure);
    DrawWalk(*scene, figure, own, arrow);
    rh::CloseSegment();
}

void CFigures::DrawSegment(SegmentPnt* node, long target, int arrow)
{
    NDCModel* scene = Scene();
    if (!scene || !node || !node->next || !rh::OpenSegmentByKey(target))
        return;
    // An arc node that has no end node yet counts as a straight one.
    if (ArcKind(node->next->nodeKind) && !node->next->next)
        node->next->nodeKind = kStraight;
    const int kind = node->next->nodeKind;
    int turn = -1;
    if (kind == kStraight || ArcKind(kind) || kind == kSpline) {
        DrawPiece(*scene, node, &turn);
        if (arrow == 1)
            SetArrow(DrawnKind(node), turn);
    }
    rh::CloseSegment();
}

void CFigures::DrawActiveFigure(SegmentPnt* editNode)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    NDCModel* scene = view ? view->GetNDCModel() : nullptr;
    if (!view || !scene)
        return;
    HSegment* overlay = scene->GetWorkarea()->Open("activefig");
    overlay->Flush();
    const FigInfo* figure = editNode ? editNode->owner : nullptr;
    if (figure && rh::OpenSegmentByKey(overlay->Key())) {
        rh::SetColorByIndex("geometry", 8);
        rh::SetLinePattern("----");
        rh::SetLineWeight(2);
        rh::SetVisibility("lines=on,markers=on");
        DrawActiveFigureLines(editNode);
        rh::CloseSegment();
    }
    for (const int group : {6, 11, 12, 13})
        scene->ClearMarkers(group);
    if (figure) {
        const bool legacy = app->UsesLegacyBitmaps() == 1;
        const SegmentPnt* currentLast = m_pCurFigure ? m_pCurFigure->Last() : nullptr;
        for (const SegmentPnt* v = figure->First(); v; v = v->next) {
            int group = 11;
            UINT image = legacy ? 3179 : 1969;
            if (v == currentLast) {
                group = 6;
                image = legacy ? 3174 : 346;
            } else if (v->nodeKind == kArcShort || v->nodeKind == kArcLong) {
                group = 12;
                image = legacy ? 3182 : 1978;
            } else if (v->nodeKind == kOnArc) {
                group = 12;
                image = legacy ? 3180 : 1972;
            } else if (v->nodeKind == kSpline || v->nodeKind == 7) {
                group = 13;
                image = legacy ? 3181 : 1975;
            }
            scene->InsertMarker(v->point, image, group, 0);
        }
    }
    view->Update(0);
}

void CFigures::DrawActiveFigureLines(SegmentPnt* editNode)
{
    NDCModel* scene = Scene();
    FigInfo* figure = editNode ? editNode->owner : nullptr;
    if (!scene || !figure)
        return;
    // One sub-segment per segment; the one that starts at the edit node in
    // colour 5.
    for (SegmentPnt* v = figure->First(); v && v->next;) {
        rh::OpenNewSegment();
        if (v == editNode)
            rh::SetColorByIndex("geometry", 5);
        int turn = -1;
        DrawPiece(*scene, v, &turn);
        rh::CloseSegment();
        v = v->next->nodeKind == kSpline ? RunEnd(v) : EndOf(v);
    }
}

// ---- Previews of the tools: a figure or one segment in a styled
// sub-segment of the tool's own segment.

void CFigures::DrawFigure(const FigInfo* figure, long parent, int colour, const char* pattern, double weight)
{
    NDCModel* scene = Scene();
    if (!scene || !figure)
        return;
    const HC_KEY key = scene->OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY)
        return;
    if (!rh::OpenSegmentByKey(key))
        return;
    // The preview leaves the figure's own map items alone.
    DrawWalk(*scene, const_cast<FigInfo*>(figure), false, 0);
    rh::CloseSegment();
}

void CFigures::DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight)
{
    NDCModel* scene = Scene();
    if (!scene || !segment)
        return;
    const HC_KEY key = scene->OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY || !segment->next || !rh::OpenSegmentByKey(key))
        return;
    int turn = -1;
    DrawPiece(*scene, const_cast<SegmentPnt*>(segment), &turn);
    rh::CloseSegment();
}
