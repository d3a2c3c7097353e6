// The information text of a figure segment and its figure: the segment's
// end points, length and direction, grade and slope distance, or for an arc
// its turn, length, radius and height difference; then the open figure's
// lengths, a drawing circle's centre and size, or a closed figure's areas.
#include "Figures.h"

#include "Cogo.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

enum : UINT {
    IDS_LINE_DRAWING = 22271,
    IDS_LINE_IDS = 22272,
    IDS_LINE_LENGTH = 22273,
    IDS_NO_GRADE = 22275,
    IDS_LINE_SLOPE = 22276,
    IDS_THREE_POINT_LEFT = 22254,
    IDS_THREE_POINT_RIGHT = 22255,
    IDS_THREE_POINT_DRAWING = 22256,
    IDS_THREE_POINT_IDS = 22257,
    IDS_THREE_POINT_LENGTH = 22258,
    IDS_THREE_POINT_RADIUS = 22259,
    IDS_THREE_POINT_HEIGHT = 22260,
    IDS_CENTRE_LEFT = 22261,
    IDS_CENTRE_RIGHT = 22262,
    IDS_CENTRE_DRAWING = 22263,
    IDS_CENTRE_IDS = 22264,
    IDS_CENTRE_LENGTH = 22265,
    IDS_CENTRE_RADIUS = 22266,
    IDS_CENTRE_HEIGHT = 22267,
    IDS_FIGURE_PLAN_LENGTH = 22285,
    IDS_FIGURE_SLOPE_LENGTH = 22286,
    IDS_CIRCLE = 16255,
    IDS_CIRCLE_NORTHING = 16256,
    IDS_CIRCLE_EASTING = 16257,
    IDS_CIRCLE_ELEVATION = 16258,
    IDS_CIRCLE_RADIUS = 16259,
    IDS_CIRCLE_AREA = 16260,
    IDS_CIRCLE_CIRCUMFERENCE = 16261,
    IDS_AREA_M2 = 16890,
    IDS_AREA_HA = 16891,
    IDS_SURFACE_M2 = 16892,
    IDS_SURFACE_HA = 16893,
    IDS_LARGE_AREA_HA = 16894,
    IDS_LARGE_SURFACE_HA = 16895,
    IDS_PERIMETER_M = 16896,
    IDS_AREA_FT2 = 16897,
    IDS_AREA_ACRES = 16898,
    IDS_SURFACE_FT2 = 16899,
    IDS_SURFACE_ACRES = 16900,
    IDS_LARGE_AREA_ACRES = 16901,
    IDS_LARGE_SURFACE_ACRES = 16902,
    IDS_PERIMETER_FT = 16903,
};

constexpr wchar_t kCrLf[] = L"\r\n";
// Areas from 1e9 on are given in hectares or acres only.
constexpr double kLargeArea = 1e9;
constexpr double kHectaresPerSquareMetre = 0.0001;
constexpr double kAcresPerSquareFoot = 2.295684113865932e-5;   // 1 / 43560

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Distance(double value)
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

CString Direction(double azimuth)
{
    if (CSurveyUtility* util = Util())
        return util->FormatAngle(azimuth, 1, 0, 0, -1);
    CString text;
    text.Format(L"%.4f", azimuth);
    return text;
}

CString Id(const SegmentPnt* node)
{
    return node->point.GetIdTxt();
}

template <typename... A>
CString Formatted(UINT id, const A&... args)
{
    CString text;
    text.Format(CString(CLoadStr(id)).GetString(), args...);
    return text;
}

// The lines of a straight or spline segment, measured as its chord.
CString StraightBlock(const SegmentPnt* start, const SegmentPnt* next, bool drawing)
{
    CString text = drawing ? CString(CLoadStr(IDS_LINE_DRAWING))
                           : Formatted(IDS_LINE_IDS, Id(start).GetString(), Id(next).GetString());
    text += Formatted(IDS_LINE_LENGTH, Distance(stacalc_getTotallen()).GetString(),
                      Direction(azm(start->point, next->point)).GetString());
    text += kCrLf;
    if (defined(start->point.z) && defined(next->point.z)) {
        const double t = dist(start->point, next->point, 1);
        const double dz = next->point.z - start->point.z;
        CString grade;
        if (t > 0.001)
            grade.Format(L"%.1lf%%", dz / t * 100.0);
        else
            grade = CLoadStr(IDS_NO_GRADE);
        text += Formatted(IDS_LINE_SLOPE, Distance(std::sqrt(dz * dz + t * t)).GetString(), grade.GetString(),
                          Distance(dz).GetString());
        text += kCrLf;
    }
    return text;
}

// The lines of an arc: texts in the order left turn, right turn, drawing
// name, ids, length, radius, height difference.
CString ArcBlock(const SegmentPnt* start, const SegmentPnt* next, const SegmentPnt* end, bool drawing,
                 const UINT (&ids)[7])
{
    CString text = CLoadStr(stacalc_getDir() == -1 ? ids[0] : ids[1]);
    text += drawing ? CString(CLoadStr(ids[2]))
                    : Formatted(ids[3], Id(start).GetString(), Id(next).GetString(), Id(end).GetString());
    text += kCrLf;
    text += CString(CLoadStr(ids[4])) + Distance(stacalc_getArclen());
    text += CString(CLoadStr(ids[5])) + Distance(stacalc_getRadius());
    const bool heights = defined(start->point.z) && defined(end->point.z);
    text += CString(CLoadStr(ids[6])) + Distance(heights ? end->point.z - start->point.z : kCogoUnset) + kCrLf;
    return text;
}

CString AreaBlock(const FigInfo* figure)
{
    double area = 0.0, perimeter = 0.0, surface = 0.0;
    if (!CFigures::GetFigureArea(figure, &area, &perimeter) || !CFigures::GetFigureSurfaceArea(figure, &surface))
        return CString();
    const bool metric = crds_distUnits() == 2;
    const double factor = metric ? kHectaresPerSquareMetre : kAcresPerSquareFoot;
    CString text;
    if (area < kLargeArea) {
        text += Formatted(metric ? IDS_AREA_M2 : IDS_AREA_FT2, area);
        text += Formatted(metric ? IDS_AREA_HA : IDS_AREA_ACRES, area * factor);
        text += Formatted(metric ? IDS_SURFACE_M2 : IDS_SURFACE_FT2, surface);
        text += Formatted(metric ? IDS_SURFACE_HA : IDS_SURFACE_ACRES, surface * factor);
    } else {
        text += Formatted(metric ? IDS_LARGE_AREA_HA : IDS_LARGE_AREA_ACRES, area * factor);
        text += Formatted(metric ? IDS_LARGE_SURFACE_HA : IDS_LARGE_SURFACE_ACRES, surface * factor);
    }
    text += Formatted(metric ? IDS_PERIMETER_M : IDS_PERIMETER_FT, perimeter);
    return text;
}

CString CircleBlock(const SegmentPnt* start, const SegmentPnt* next)
{
    const Pnt& c = start->point;
    const double r = next ? dist(c, next->point, 0) : 0.0;
    CString text = CLoadStr(IDS_CIRCLE);
    text += CString(CLoadStr(IDS_CIRCLE_NORTHING)) + Distance(c.y) + kCrLf;
    text += CString(CLoadStr(IDS_CIRCLE_EASTING)) + Distance(c.x) + kCrLf;
    text += CString(CLoadStr(IDS_CIRCLE_ELEVATION)) + Distance(c.z) + kCrLf;
    text += CString(CLoadStr(IDS_CIRCLE_RADIUS)) + Distance(r) + kCrLf;
    text += CString(CLoadStr(IDS_CIRCLE_CIRCUMFERENCE)) + Distance(r * 6.2831853071796) + kCrLf;
    text += CString(CLoadStr(IDS_CIRCLE_AREA)) + Distance(r * r * 3.1415926535898) + kCrLf;
    return text;
}

} // namespace

CString CFigures::GetFigureInfoText(const SegmentPnt* node)
{
    const int kind = GetNextSegmentType(node);
    if (kind == SEG_NONE)
        return CString();
    const SegmentPnt* next = node->next;
    const SegmentPnt* end = next->next;
    const bool isArc = kind == SEG_ARC_SHORT || kind == SEG_ARC_LONG || kind == SEG_ON_ARC;
    if (isArc && !end)
        return CString();
    const FigInfo* figure = node->owner;
    const bool drawing = figure && figure->source == FigInfo::kDxfLine;
    CString text;
    if (InitStationCalc(node)) {
        static const UINT kCentre[7] = {IDS_CENTRE_LEFT,   IDS_CENTRE_RIGHT,  IDS_CENTRE_DRAWING, IDS_CENTRE_IDS,
                                        IDS_CENTRE_LENGTH, IDS_CENTRE_RADIUS, IDS_CENTRE_HEIGHT};
        static const UINT kThreePoint[7] = {IDS_THREE_POINT_LEFT,   IDS_THREE_POINT_RIGHT,  IDS_THREE_POINT_DRAWING,
                                            IDS_THREE_POINT_IDS,    IDS_THREE_POINT_LENGTH, IDS_THREE_POINT_RADIUS,
                                            IDS_THREE_POINT_HEIGHT};
        if (kind == SEG_STRAIGHT || kind == SEG_SPLINE)
            text = StraightBlock(node, next, drawing);
        else if (kind == SEG_ARC_SHORT || kind == SEG_ARC_LONG)
            text = ArcBlock(node, next, end, drawing, kCentre);
        else if (kind == SEG_ON_ARC)
            text = ArcBlock(node, next, end, drawing, kThreePoint);
    }
    if (!figure)
        return text;
    if (!figure->closed && node->calcType == CALC_CIRCLE) {
        text += CircleBlock(node, next);
    } else if (!figure->closed) {
        const SegmentPnt* first = figure->First();
        const SegmentPnt* last = figure->Last();
        const double plan = GetFigureLength(figure, 1);
        if (plan > 0.0)
            text += Formatted(IDS_FIGURE_PLAN_LENGTH, Id(first).GetString(), Id(last).GetString(),
                              Distance(plan).GetString());
        const double slope = GetFigureLength(figure, 0);
        if (slope > 0.0)
            text += Formatted(IDS_FIGURE_SLOPE_LENGTH, Id(first).GetString(), Id(last).GetString(),
                              Distance(slope).GetString());
    } else {
        text += AreaBlock(figure);
    }
    return text;
}
