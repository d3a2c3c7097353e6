#include "SectionView.h"

#include "CrossSectsVL.h"
#include "LoadStr.h"
#include "RenderHull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace stakeguide {

namespace {

enum : UINT {
    IDS_CENTRE_LINE = 70150, IDS_OFFSET_RANGE = 70151, IDS_ELEVATION_RANGE = 70152, IDS_EXAGGERATION = 70153,
    IDS_NO_SECTION = 70154,
};

// Text height of the legend in pixels, and the gap kept from the edges.
constexpr int kTextPixels = 11;
constexpr int kEdgePixels = 4;
// Marker sizes in sixths of the scene's marker unit (14 pixels): the
// section's points 3, the rod 5.
constexpr double kMarkerUnit = 1.0 / 6.0;
// The slopes are drawn this far up and down from the design point.
constexpr double kSlopeRise = 50.0;

CString Number(double v)
{
    CString s;
    s.Format(L"%.3f", v);
    return s;
}

void SetTextColour(COLORREF colour)
{
    if (HSegment* seg = rh::OpenedSegment())
        seg->Attributes().textColour = colour;
}

void Text(double x, double y, const CString& text)
{
    rh::InsertText(x, y, 0.0, text.GetString());
}

// A line cut to the window grown by its width and height each way (the
// view shows more than the window: its border, the legend's rows, and at one
// scale the room the other direction leaves), left out when nothing of it
// comes near.
void WindowLine(const SectionWindow& w, double ax, double ay, double bx, double by)
{
    const double grow = (w.maxOffset - w.minOffset) + (w.maxElevation - w.minElevation);
    const SectionWindow around{w.minOffset - grow, w.maxOffset + grow, w.minElevation - grow, w.maxElevation + grow,
                             w.stretched};
    if (ClipToWindow(around, ax, ay, bx, by))
        rh::InsertLine(ax, ay, 0.0, bx, by, 0.0);
}

void Replace(HC_KEY segment)
{
    rh::OpenSegmentByKey(segment);
    // The control's own scene (the map) is not part of the section picture.
    rh::FlushContents(".", "geometry,segments,includes");
}

} // namespace

SectionWindow SectionViewWindow(const SectionRange& range)
{
    SectionWindow w;
    const double span = range.maxElevation - range.minElevation;
    const double margin = 0.1 * std::fabs(span);
    w.minOffset = range.minOffset;
    w.maxOffset = range.maxOffset;
    w.minElevation = range.minElevation - margin;
    w.maxElevation = range.maxElevation + margin;
    const double across = range.maxOffset - range.minOffset;
    w.stretched = span != 0.0 && std::fabs(across / span) < 4.0 ? 1 : 0;
    return w;
}

SectionWindow WithLegendRoom(const SectionWindow& window, double pixelHeight, double topPixels,
                             double bottomPixels)
{
    // The camera shows the window's height and a border above and below
    // (1 + 2 x border of it) over pixelHeight pixels. With the room added
    // the window is R' high, R' = R + (top + bottom) x u, where a pixel is
    // u = (1 + 2 x border) R' / pixelHeight units high.
    const double share = (1.0 + 2.0 * kSectionBorder) * (topPixels + bottomPixels) / pixelHeight;
    const double range = window.maxElevation - window.minElevation;
    if (!(pixelHeight > 0.0) || share > 0.6 || !(range > 0.0))
        return window;
    const double extended = range / (1.0 - share);
    const double unit = (1.0 + 2.0 * kSectionBorder) * extended / pixelHeight;
    SectionWindow w = window;
    w.minElevation -= bottomPixels * unit;
    w.maxElevation += topPixels * unit;
    return w;
}

SectionRange SurfaceRange(CrossSectSurfVL& surface)
{
    SectionRange r;
    if (surface.getCount() == 0)
        return r;
    surface.CalcMinMax();
    r.minOffset = surface.m_MinOffset;
    r.maxOffset = surface.m_MaxOffset;
    r.minElevation = surface.m_MinElev;
    r.maxElevation = surface.m_MaxElev;
    return r;
}

bool ClipToWindow(const SectionWindow& w, double& ax, double& ay, double& bx, double& by)
{
    // Liang-Barsky: the part of a + t (b - a), t in [0, 1], inside the box.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - w.minOffset, w.maxOffset - ax, ay - w.minElevation, w.maxElevation - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double x0 = ax, y0 = ay;
    ax = x0 + t0 * dx;
    ay = y0 + t0 * dy;
    bx = x0 + t1 * dx;
    by = y0 + t1 * dy;
    return true;
}

SectionRange SectionPictureRange(const SectionPicture& picture)
{
    SectionRange r = picture.surface ? SurfaceRange(*picture.surface) : SectionRange();
    const bool current = IsSet(picture.currentOffset) && IsSet(picture.currentElevation);
    return SectionViewRange(r, current ? picture.currentOffset : kUnset, current ? picture.currentElevation : kUnset,
                            picture.designOffset);
}

void DrawSectionGeometry(HC_KEY segment, const SectionPicture& picture, const SectionWindow& w)
{
    Replace(segment);
    // The section itself: its lines and points.
    rh::SetColor("markers=blue,lines=blue");
    rh::SetMarkerSymbol("[*]");
    rh::SetMarkerSize(3 * kMarkerUnit);
    if (picture.surface)
        picture.surface->DrawGraph(1.0);

    rh::OpenSegment("current");
    rh::SetMarkerSymbol("(*)");
    rh::SetColor("markers=black");
    rh::SetMarkerSize(5 * kMarkerUnit);
    rh::CloseSegment();

    const bool current = IsSet(picture.currentOffset) && IsSet(picture.currentElevation);
    const bool design = IsSet(picture.designOffset) && IsSet(picture.designElevation);
    if (current && design) {
        // The cut slope rises and the fill slope falls from the design point
        // towards the side the rod is on.
        const double side = picture.currentOffset < 0.0 ? -1.0 : 1.0;
        const double d = picture.designOffset, z = picture.designElevation;
        rh::OpenSegment("cutfill");
        rh::SetColor("lines=black");
        rh::SetLinePattern("- -");
        WindowLine(w, d, z, d + picture.cutSlope * side * kSlopeRise, z + kSlopeRise);
        WindowLine(w, d, z, d + picture.fillSlope * side * kSlopeRise, z - kSlopeRise);
        rh::CloseSegment();
    }
    if (IsSet(picture.targetOffset) && IsSet(picture.targetElevation)) {
        rh::OpenSegment("target");
        rh::SetMarkerSymbol("x");
        rh::SetColor("markers=magenta");
        rh::SetMarkerSize(5 * kMarkerUnit);
        rh::InsertMarker(picture.targetOffset, picture.targetElevation, 0.0);
        rh::CloseSegment();
    }
    if (current) {
        rh::OpenSegment("position");
        rh::SetMarkerSymbol(picture.withinTolerance ? "(*)" : "()");
        rh::SetColor("markers=red");
        rh::SetMarkerSize(5 * kMarkerUnit);
        rh::InsertMarker(picture.currentOffset, picture.currentElevation, 0.0);
        rh::CloseSegment();
    }
    rh::OpenSegment("cl");
    rh::SetColor("lines=black");
    const double span = w.maxElevation - w.minElevation;
    WindowLine(w, 0.0, w.minElevation - 20.0 * span, 0.0, w.maxElevation + 20.0 * span);
    rh::CloseSegment();
    rh::CloseSegment();
}

void DrawSectionLegend(HC_KEY segment, const SectionPicture& picture, const SectionWindow& w,
                       const SectionViewport& v, double exaggeration)
{
    rh::OpenSegmentByKey(segment);
    rh::OpenSegment("legend");
    char font[48];
    std::snprintf(font, sizeof font, "name = tahoma, size = %dpx", kTextPixels);
    rh::SetTextFont(font);
    SetTextColour(RGB(0, 0, 0));
    const double left = v.left + kEdgePixels * v.unitsPerPixelX;
    const double line = (kTextPixels + 3) * v.unitsPerPixelY;
    const double topRow = v.top - (kEdgePixels + kTextPixels / 2.0 + 1) * v.unitsPerPixelY;
    const double bottomRow = v.bottom + (kEdgePixels + kTextPixels / 2.0 + 1) * v.unitsPerPixelY;
    // The centre line's name beside its top, when it is in view.
    if (0.0 >= v.left && 0.0 <= v.right)
        Text(0.0 + 3 * v.unitsPerPixelX, topRow, CString(CLoadStr(IDS_CENTRE_LINE)));
    // What the view spans and its vertical scale, at the bottom.
    CString across, up, scale;
    across.Format(CString(CLoadStr(IDS_OFFSET_RANGE)), Number(w.minOffset).GetString(),
                  Number(w.maxOffset).GetString());
    up.Format(CString(CLoadStr(IDS_ELEVATION_RANGE)), Number(w.minElevation).GetString(),
              Number(w.maxElevation).GetString());
    CString factor;
    factor.Format(L"%.1f", exaggeration);
    scale.Format(CString(CLoadStr(IDS_EXAGGERATION)), factor.GetString());
    Text(left, bottomRow + line, across);
    Text(left, bottomRow, up + L"   " + scale);
    // The cut or fill of the rod, coloured by the tolerance, at the top.
    if (!picture.cutFillText.IsEmpty()) {
        rh::OpenSegment("cutfill");
        SetTextColour(picture.cutFillColour);
        rh::SetTextFont("name = tahoma, size = 13px");
        Text(left, topRow, picture.cutFillText);
        rh::CloseSegment();
    }
    rh::CloseSegment();
    rh::CloseSegment();
}

void DrawNoSection(HC_KEY segment)
{
    Replace(segment);
    rh::OpenSegment("legend");
    rh::SetTextFont("name = tahoma, size = 13px");
    SetTextColour(RGB(0, 0, 0));
    Text(0.0, 0.0, CString(CLoadStr(IDS_NO_SECTION)));
    rh::CloseSegment();
    rh::CloseSegment();
}

} // namespace stakeguide
