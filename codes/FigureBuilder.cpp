// The figure geometry builder (see FigureBuilder.h) and the conversion of
// the model's linked figures into Figures.
#include "FigureBuilder.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "Figures.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cwctype>
#include <memory>

namespace {

enum : UINT { IDS_POINT_ID_ERROR_TITLE = 69200 };

struct BuilderState {
    Figure* current = nullptr;
    std::unique_ptr<Figure> measured;
    double station = kCogoUnset;
    CString error[3];
};

BuilderState& State()
{
    static BuilderState state;
    return state;
}

long NumericId(const CString& id)
{
    if (id.IsEmpty() || id.GetLength() > 9)
        return 0;
    for (int i = 0; i < id.GetLength(); ++i)
        if (!std::iswdigit(static_cast<wint_t>(id[i])))
            return 0;
    return std::wcstol(id.GetString(), nullptr, 10);
}

void SetId(FigSeg& segment, int slot, const CString& id)
{
    segment.ids[slot] = id;
    segment.numericIds[slot] = NumericId(id);
}

void CopyId(FigSeg& to, int toSlot, const FigSeg& from, int fromSlot)
{
    to.ids[toSlot] = from.ids[fromSlot];
    to.numericIds[toSlot] = from.numericIds[fromSlot];
}

bool IsSectionKind(int kind)
{
    return kind == FIGSEG_SECTION || kind == FIGSEG_SECTION_ALT;
}

// A straight segment whose start and end are one point.
bool IsPlaceholder(const FigSeg& s)
{
    return s.kind == FIGSEG_LINE && s.ids[FigSeg::kStart] == s.ids[FigSeg::kEnd];
}

// A segment of the kind from its point ids in order (up to the first empty
// one); false without a first id.
bool MakeSegment(int kind, int parameter, const CString* ids, int count, FigSeg& segment)
{
    int n = 0;
    while (n < count && n < FigSeg::kPointCount && !ids[n].IsEmpty())
        ++n;
    if (n == 0)
        return false;
    align_figseg::InitAlignFigSeg(segment);
    segment.kind = static_cast<short>(kind);
    SetId(segment, FigSeg::kStart, ids[0]);
    auto take = [&](int at) { return at < n ? ids[at] : CString(); };
    switch (kind) {
    case FIGSEG_LINE:
        SetId(segment, FigSeg::kEnd, take(1));
        break;
    case FIGSEG_CENTRE_ARC:
    case FIGSEG_THREE_POINT_ARC:
    case FIGSEG_CENTRE_ARC_ALT:
        SetId(segment, FigSeg::kMiddle, take(1));
        SetId(segment, FigSeg::kEnd, take(2));
        if (kind != FIGSEG_THREE_POINT_ARC)
            segment.parameter = parameter;
        break;
    case FIGSEG_SPIRAL:
        SetId(segment, FigSeg::kSecond, take(1));
        SetId(segment, FigSeg::kMiddle, take(2));
        SetId(segment, FigSeg::kFourth, take(3));
        SetId(segment, FigSeg::kEnd, take(4));
        break;
    default:
        break;
    }
    return true;
}

// The point of an id in the project's points.
bool LookUp(const CString& id, Pnt& out)
{
    CVLBaseApp* app = GetVLBaseApp();
    CgPoint* point = app && !id.IsEmpty() ? app->FindPoint(id) : nullptr;
    if (!point)
        return false;
    out = point->getPnt();
    return true;
}

// The error box of the point-id check: the message and its detail lines.
int ErrBox(const CString& text1, const CString& text2, const CString& text3)
{
    CString message = text1;
    for (const CString* more : {&text2, &text3})
        if (!more->IsEmpty())
            message += (message.IsEmpty() ? L"" : L"\n") + *more;
    CPrompt prompt(IDS_POINT_ID_ERROR_TITLE, nullptr, 4, 0);
    return prompt.ShowOk(message, CString(), nullptr, CSvPnts::IDI_MESSAGE_OK, CSvPnts::IDI_MESSAGE_OK_PRESSED);
}

} // namespace

void figbld_setFigure(Figure* figure)
{
    State().current = figure;
}

Figure* figbld_getFigure()
{
    return State().current;
}

void figbld_setHeader(int index, LPCTSTR description, LPCTSTR code, double startStation, int type)
{
    Figure* f = State().current;
    if (!f)
        return;
    f->index = index;
    f->description = description ? description : L"";
    f->code = code ? code : L"";
    f->startStation = startStation;
    f->type = type;
}

int figbld_addSegmentByTextIds(int index, int kind, int parameter, const CString* ids, int count)
{
    FigSeg segment;
    if (!MakeSegment(kind, parameter, ids, count, segment))
        return 0;
    return figbld_addSegment(index, &segment);
}

int figbld_appendSegmentText(int kind, int parameter, const CString* ids, int count)
{
    const Figure* f = State().current;
    return f ? figbld_addSegmentByTextIds(f->GetSegCount(), kind, parameter, ids, count) : 0;
}

int figbld_addSegmentByIds(int index, int kind, int parameter, long id1, long id2, long id3, long id4, long id5)
{
    const long numeric[FigSeg::kPointCount] = {id1, id2, id3, id4, id5};
    CString ids[FigSeg::kPointCount];
    for (int i = 0; i < FigSeg::kPointCount && numeric[i] != 0; ++i)
        ids[i] = crds_idToStr(numeric[i]);
    return figbld_addSegmentByTextIds(index, kind, parameter, ids, FigSeg::kPointCount);
}

int figbld_appendSegment(int kind, int parameter, long id1, long id2, long id3, long id4, long id5)
{
    const Figure* f = State().current;
    return f ? figbld_addSegmentByIds(f->GetSegCount(), kind, parameter, id1, id2, id3, id4, id5) : 0;
}

int figbld_addSegment(int index, const FigSeg* segment)
{
    Figure* f = State().current;
    if (!f || !segment || index < -1 || index > f->GetSegCount())
        return 0;
    if (index == -1)
        index = f->GetSegCount();
    if (IsSectionKind(segment->kind))
        return figbld_insertSectionSegment(index, *segment);
    return figbld_insertSegment(index, *segment);
}

// Plan segments: a placeholder (a straight from a point to itself) between
// two segments that already share its point, or after a placeholder at the
// end, adds nothing; otherwise the new segment's neighbours take its start
// and end ids, so a point that two segments share is named once.
int figbld_insertSegment(int index, const FigSeg& segment)
{
    Figure* f = State().current;
    if (!f)
        return 0;
    if (f->GetSegCount() == 0 && index == 0) {
        // The first segment of a Figure is a reset one; the given segment is
        // not used (the conversion of a model figure starts so).
        FigSeg first;
        align_figseg::InitAlignFigSeg(first);
        return f->AppendSegment(first);
    }
    FigSeg copy = segment;
    FigSeg* before = f->GetSegment(index - 1);
    FigSeg* after = f->GetSegment(index);
    if (IsPlaceholder(copy)) {
        const CString& id = copy.ids[FigSeg::kStart];
        if (before && after && id == before->ids[FigSeg::kEnd] && id == after->ids[FigSeg::kStart])
            return 1;
        if (before && !after && IsPlaceholder(*before)) {
            CopyId(*before, FigSeg::kEnd, copy, FigSeg::kEnd);
            return 1;
        }
        if (before)
            CopyId(copy, FigSeg::kStart, *before, FigSeg::kEnd);
        else if (after)
            CopyId(copy, FigSeg::kEnd, *after, FigSeg::kStart);
    }
    if (!f->InsertNewSegment(index))
        return 0;
    *f->GetSegment(index) = copy;
    if (FigSeg* b = f->GetSegment(index - 1))
        CopyId(*b, FigSeg::kEnd, copy, FigSeg::kStart);
    if (FigSeg* a = f->GetSegment(index + 1))
        CopyId(*a, FigSeg::kStart, copy, FigSeg::kEnd);
    return 1;
}

int figbld_sectionIndexOffset(Figure& figure, int index)
{
    if (figure.type != 4 || figure.GetSegCount() < 2)
        return 0;
    FigSeg* segment = figure.GetSegment(index);
    if (!segment)
        return 0;
    int firstPositive = -1;
    for (int i = 0; i < figure.GetSegCount(); ++i) {
        const FigSeg* s = figure.GetSegment(i);
        if (i != index && IsSectionKind(s->kind) && s->offset > 0.0) {
            firstPositive = i;
            break;
        }
    }
    // Before the first positive section the following segment's offset;
    // beyond it the preceding one's; with none (or at it) the default.
    const FigSeg* next = figure.GetSegment(index + 1);
    const FigSeg* prev = figure.GetSegment(index - 1);
    if (firstPositive >= 0 && index < firstPositive && next)
        segment->offset = next->offset;
    else if (firstPositive >= 0 && index > firstPositive && prev)
        segment->offset = prev->offset;
    else
        segment->offset = 0.5;
    return 1;
}

int figbld_insertSectionSegment(int index, const FigSeg& segment)
{
    Figure* f = State().current;
    if (!f)
        return 0;
    if (f->GetSegCount() == 0 && index == 0) {
        for (double offset : {0.5, -0.333333333}) {
            FigSeg s;
            align_figseg::InitAlignFigSeg(s);
            s.kind = FIGSEG_SECTION;
            s.offset = offset;
            s.sectionName = CLoadStr(IDS_FIGBLD_SECTION);
            f->AppendSegment(s);
        }
        return 1;
    }
    const bool zero = std::fabs(segment.offset) < 1e-4;
    if (zero && index > 0 && index < f->GetSegCount()) {
        const FigSeg* at = f->GetSegment(index);
        if (at->kind != FIGSEG_SECTION && at->offset <= 0.0)
            ++index;
    }
    if (!f->InsertNewSegment(index))
        return 0;
    *f->GetSegment(index) = segment;
    if (zero)
        figbld_sectionIndexOffset(*f, index);
    return index;
}

int figbld_segmentEndStation(const FigSeg& segment, double* out)
{
    auto point = [&](int slot, Pnt& p) { return LookUp(segment.ids[slot], p); };
    Pnt start, middle, end;
    double length = 0.0;
    bool found = true;
    switch (segment.kind) {
    case FIGSEG_LINE:
        found = point(FigSeg::kStart, start) && point(FigSeg::kEnd, end);
        if (found)
            length = dist(start, end, 1);
        break;
    case FIGSEG_CENTRE_ARC:
        found = point(FigSeg::kStart, start) && point(FigSeg::kMiddle, middle) && point(FigSeg::kEnd, end);
        // A parameter of 1 takes the longer way about the centre.
        if (found)
            length = std::fabs(segment.parameter == 1 ? arc_longLen(start, middle, end) : arc_len(start, middle, end));
        break;
    case FIGSEG_THREE_POINT_ARC: {
        found = point(FigSeg::kStart, start) && point(FigSeg::kMiddle, middle) && point(FigSeg::kEnd, end);
        Pnt centre;
        if (found && tsc3ptc_calc3PntCurve(0, start, middle, end, centre))
            c3ptc_getCurveInfo(&length);
        length = std::fabs(length);
        break;
    }
    case FIGSEG_SPIRAL: {
        Pnt p[5];
        for (int i = 0; i < 5 && found; ++i)
            found = point(i, p[i]);
        if (found && (!spiral_calcFromPnts(p[0], p[1], p[2], p[3], p[4]) || !spiral_getLengths(&length)))
            return 0;
        break;
    }
    default:
        break;
    }
    if (!found)
        return figbld_showError(0);
    if (out)
        *out = segment.startStation + length;
    return 1;
}

int figbld_computeStations(Figure& figure)
{
    BuilderState& s = State();
    s.station = defined(figure.startStation) ? figure.startStation : 0.0;
    for (int i = 0; i < figure.GetSegCount(); ++i) {
        FigSeg* segment = figure.GetSegment(i);
        segment->startStation = s.station;
        if (!figbld_segmentEndStation(*segment, &s.station))
            return 0;
    }
    return 1;
}

int figbld_measureFigure(int number, const CFigures& figures)
{
    BuilderState& s = State();
    s.station = kCogoUnset;
    s.measured = std::make_unique<Figure>();
    s.measured->number = number;
    if (!figures.RebuildFigure(*s.measured))
        return 0;
    return figbld_computeStations(*s.measured);
}

void figbld_freeFigure()
{
    BuilderState& s = State();
    if (s.current == s.measured.get())
        s.current = nullptr;
    s.measured.reset();
    s.station = kCogoUnset;
}

const Figure* figbld_measuredFigure()
{
    return State().measured.get();
}

int figbld_findPoint(const CString& id, Pnt* out)
{
    BuilderState& s = State();
    for (CString& text : s.error)
        text.Empty();
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    if (store && !store->IsValidPointName(id)) {
        if (!id.IsEmpty())
            store->GetErrorText(s.error[0], s.error[1], s.error[2]);
        return 0;
    }
    Pnt p;
    if (!LookUp(id, p))
        return 1;
    if (out)
        *out = p;
    return 0;
}

int figbld_showError(int value)
{
    const BuilderState& s = State();
    if (s.error[0].IsEmpty() && s.error[1].IsEmpty() && s.error[2].IsEmpty())
        return value;
    return ErrBox(s.error[0], s.error[1], s.error[2]);
}

void figbld_getError(CString* text1, CString* text2, CString* text3)
{
    const BuilderState& s = State();
    if (text1)
        *text1 = s.error[0];
    if (text2)
        *text2 = s.error[1];
    if (text3)
        *text3 = s.error[2];
}

// ---- Conversion of the model's figures ---------------------------------------

// Node groups sharing their boundary node: the node after the group's
// first chooses the group by its calculation type (0 line, 1 arc about a
// centre, 2 arc through a point, 3 spiral); nodes of the feature codes keep
// calculation type 0, so for them an arc node kind chooses (1 and 2 about
// the centre, 2 the longer way, 3 through a point). Any other type keeps the
// previous group's kind and size (a line before the first group).
int CFigures::BuildFigure(Figure& out, const FigInfo* in)
{
    out.InitFigure();
    figbld_setFigure(&out);
    if (!in)
        return 0;
    out.number = in->number;
    figbld_setHeader(in->index, in->name, CString(), 0.0, in->source);
    if (in->source != 0 && in->source != 3 && in->source != 5)
        return 0;
    int kind = FIGSEG_LINE, size = 2, group = 0;
    for (const SegmentPnt* v = in->First(); v && v->next;) {
        int parameter = 0;
        const SegmentPnt* next = v->next;
        switch (next->calcType) {
        case 0:
            if (next->nodeKind == SEG_ARC_SHORT || next->nodeKind == SEG_ARC_LONG)
                kind = FIGSEG_CENTRE_ARC, size = 3, parameter = next->nodeKind == SEG_ARC_LONG ? 1 : 0;
            else if (next->nodeKind == SEG_ON_ARC)
                kind = FIGSEG_THREE_POINT_ARC, size = 3;
            else
                kind = FIGSEG_LINE, size = 2;
            break;
        case 1: kind = FIGSEG_CENTRE_ARC, size = 3; break;
        case 2: kind = FIGSEG_THREE_POINT_ARC, size = 3; break;
        case 3: kind = FIGSEG_SPIRAL, size = 5; break;
        default: break;
        }
        CString ids[FigSeg::kPointCount];
        const SegmentPnt* last = v;
        for (int i = 0; i < size; ++i) {
            if (!last)
                return 1;   // the nodes ran out during the group
            ids[i] = last->point.GetIdTxt();
            if (i + 1 < size)
                last = last->next;
        }
        FigSeg segment;
        MakeSegment(kind, parameter, ids, size, segment);
        const int at = out.GetSegCount();
        figbld_addSegment(at, &segment);
        // An empty Figure takes a reset first segment: the group goes in
        // its place.
        if (at == 0 && out.GetSegCount() == 1)
            *out.GetSegment(0) = segment;
        if (FigSeg* added = out.GetSegment(out.GetSegCount() - 1))
            added->sectionValue = ++group;
        v = last;
    }
    return 1;
}

int CFigures::RebuildFigure(Figure& out) const
{
    const int number = out.number;
    const FigInfo* figure = number != 0 ? FindFigure(number) : nullptr;
    out.InitFigure();
    out.number = number;
    if (!figure)
        return 0;
    return BuildFigure(out, figure);
}
