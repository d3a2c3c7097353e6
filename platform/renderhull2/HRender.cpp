/*
 * Paints one frame of a view: the background, the grid, then the segment tree from the top down.
 * Merge lays a segment's own settings over a copy of those it inherits, and Walker::Item passes
 * its geometry to the drawing method for its kind. Lines and line-drawn markers wait in a batch
 * that shares one pen; FlushBatch runs before faces, texts and images so that these cover the
 * lines that came before them. Labels ask the view's label space for a place, so those met earlier
 * in the walk have first choice.
 */
#include "HRender.h"

#include "HLabelSpace.h"
#include "HMath.h"
#include "RenderHull.h"

#include "Dc.h"
#include "Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

// Attributes in effect while walking the tree.
struct Effective {
    // The values here are what the root segment starts from. The structure is handed down by
    // value, so a segment's changes reach its includes and children but not its siblings.
    bool visible = true;
    COLORREF line = RGB(0, 0, 0);
    // Empty means that no face colour was set: polygons are then only outlined, and circles and
    // untextured shells are not filled.
    std::optional<COLORREF> fill;
    COLORREF text = RGB(0, 0, 0);
    int weight = 1;
    bool dotted = false;
    HMarkerSymbol symbol = HMarkerSymbol::Dot;
    double markerSize = 6.0;
    int textSize = 13;
    bool bold = false;
    bool windowFixed = false;
    bool dashed = false;                 // "- -" (dotted holds "....")
    // Visibility by kind ("visibility markers=off", ...).
    bool markers = true, lines = true, edges = true, faces = true, texts = true, images = true;
    // Faces switched on by a segment itself (not only by default): a circle
    // is filled only then, with the face colour.
    bool facesAsked = false;
    // Named draw routines ("arrow_line", "sketch_marker", ...).
    std::string polylineRoutine;
    std::string markerRoutine;
    // "attribute lock=color": the colours set here win over those below.
    bool colourLocked = false;
    // A texture as the face colour of shells ("faces=texture0").
    std::string texture;
    // Texts that are labels of a symbol at their point ("label placement"
    // right or left: the side they go to first): placed where no other
    // label lies, inside the view, or left out.
    int labelSide = 0;   // 0 not a label, 1 right, 2 left
};

// Only the exact word "off" switches something off.
bool OptionOn(const std::string& v)
{
    return v != "off";
}

// The pixel size of a "text font" option ("name = tahoma, size=9px, ...").
int FontPixels(const std::string& font)
{
    // A result of 0 stands for "no size given", and Merge then keeps the inherited size.
    const std::size_t at = font.find("size");
    if (at == std::string::npos)
        return 0;
    // The search starts at the word "size", so an equals sign before it, as in "name = tahoma,
    // size=9px", is passed over.
    std::size_t i = font.find('=', at);
    if (i == std::string::npos)
        return 0;
    ++i;
    while (i < font.size() && font[i] == ' ')
        ++i;
    int v = 0;
    while (i < font.size() && font[i] >= '0' && font[i] <= '9')
        v = v * 10 + (font[i++] - '0');
    // A number without a pixel unit is scaled by 4/3, the ratio of points to pixels at 96 pixels
    // per inch: "size=9" gives 12, while "size=9px" stays 9.
    return font.compare(i, 2, "px") == 0 || font.compare(i, 3, " px") == 0 || font.compare(i, 6, "pixels") == 0 ||
                   font.compare(i, 7, " pixels") == 0
               ? v
               : v * 4 / 3;
}

// Works on its own copy of the inherited state and returns it; whatever the segment does not set
// keeps its inherited value. The order matters where two sources set the same thing: textSize is
// applied after the options, so it wins over the size in "text font".
Effective Merge(Effective e, const HSegment& seg)
{
    const HAttributes& a = seg.Attributes();
    if (a.visible)
        e.visible = *a.visible;
    // This tests the inherited lock. The segment's own lock is set further down, so a segment that
    // locks the colours still applies its own and only those below it are held to them.
    if (!e.colourLocked) {
        if (a.lineColour)
            e.line = *a.lineColour;
        if (a.fillColour)
            e.fill = *a.fillColour;
        if (a.textColour)
            e.text = *a.textColour;
    }
    if (!seg.Options().empty()) {
        const auto& o = seg.Options();
        for (const auto& [name, value] : o) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; 11 is the length of that prefix.
            if (name.rfind("visibility ", 0) == 0) {
                const std::string kind = name.substr(11);
                const bool on = OptionOn(value);
                // "faces" also records the value in facesAsked, while "geometry" does not, so
                // switching all geometry on does not by itself fill circles. "geometry" leaves the
                // texts as they are as well.
                if (kind == "markers")
                    e.markers = on;
                else if (kind == "lines" || kind == "polylines")
                    e.lines = on;
                else if (kind == "edges")
                    e.edges = on;
                else if (kind == "faces")
                    e.faces = e.facesAsked = on;
                else if (kind == "text")
                    e.texts = on;
                else if (kind == "images")
                    e.images = on;
                else if (kind == "geometry")
                    e.markers = e.lines = e.edges = e.faces = e.images = on;
            }
        }
        if (auto it = o.find("face texture"); it != o.end())
            e.texture = it->second;
        // Any pattern other than "- -" switches an inherited dash off again.
        if (auto it = o.find("line pattern"); it != o.end())
            e.dashed = it->second == "- -";
        if (auto it = o.find("callback draw dc polyline"); it != o.end())
            e.polylineRoutine = it->second;
        if (auto it = o.find("callback draw dc marker"); it != o.end())
            e.markerRoutine = it->second;
        // A value other than "left" or "right" turns the texts below back into plain ones that are
        // not moved or left out.
        if (auto it = o.find("label placement"); it != o.end())
            e.labelSide = it->second == "left" ? 2 : it->second == "right" ? 1 : 0;
        if (auto it = o.find("text font"); it != o.end())
            if (const int px = FontPixels(it->second); px > 0)
                e.textSize = px;
        // There is no way back: once locked, the colours hold for the whole subtree.
        if (auto it = o.find("rendering options"); it != o.end() && it->second.find("attribute lock=color") != std::string::npos)
            e.colourLocked = true;
    }
    // Zero and negative weights become 1, so a selected line, drawn at weight + 1, is at least 2
    // wide.
    if (a.lineWeight)
        e.weight = std::max(1, *a.lineWeight);
    if (a.dottedLines)
        e.dotted = *a.dottedLines;
    if (a.markerSymbol)
        e.symbol = *a.markerSymbol;
    if (a.markerSize)
        e.markerSize = std::max(1.0, *a.markerSize);
    if (a.textSize)
        e.textSize = std::max(6, *a.textSize);
    if (a.boldText)
        e.bold = *a.boldText;
    // Only switched on here, so everything below a window-fixed segment is window-fixed too.
    if (seg.IsWindowFixed())
        e.windowFixed = true;
    return e;
}

// Pixel coordinates far outside the window are clipped before they become
// integers, so that a zoomed-in line neither overflows nor changes direction.
constexpr double kClipMargin = 2000.0;

// Cuts a segment to the rectangle in place. t0 and t1 bound the part that is kept, with 0 at the
// first end and 1 at the second. A level line from x = 0 to 100 between left = 20 and right = 60
// ends with t0 = 0.2 and t1 = 0.6, so it runs from 20 to 60. When false is returned nothing is
// left of it and the coordinates are unchanged.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                 double bottom)
{
    // Liang-Barsky.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is no crossing to compute: it lies
        // either wholly beyond the edge or is not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means that the segment crosses this edge on its way in, which can only
        // raise t0; a positive p means on its way out, which can only lower t1.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both new ends are computed from the old start, so the new start is held back until the end
    // has been written.
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The limit is applied first
// because converting a double beyond the range of int is undefined.
int Px(double v)
{
    v = std::clamp(v, -1.0e6, 1.0e6);
    return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

// Draws a segment tree into one device context. Between calls it carries the pending batch: the
// points, the length of each run and the pen they need. Segment is the entry point and leaves the
// batch empty when it returns.
class Walker {
public:
    // scale12 and scale4: the arrow heads' length and half width in pixels.
    Walker(HBaseView& view, CDC* dc, const CRect& client, double scale12 = 12.0, double scale4 = 4.0)
        : m_View(view), m_Dc(dc), m_Client(client), m_Scale12(scale12), m_Scale4(scale4),
          m_Proj(view.GetProjector())
    {
    }

    // Draws the segment's own geometry first, then its includes, then its children, so that what
    // lies deeper in the tree is painted over it. An invisible segment returns before any of this,
    // and nothing below it can become visible again.
    void Segment(const HSegment& seg, Effective e, int depth)
    {
        // Only includes raise the depth, so segments that include each other in a ring come to an
        // end here. Children keep the depth of their parent.
        if (depth > 16)
            return;
        e = Merge(e, seg);
        if (!e.visible)
            return;
        for (const HGeometry& g : seg.Geometry())
            Item(g, e);
        // The walk has no other flush at its end, so without this call the lines of the last
        // segment would never be drawn.
        FlushBatch();
        for (const HSegment* inc : seg.Includes())
            Segment(*inc, e, depth + 1);
        for (const auto& child : seg.Children())
            Segment(*child, e, depth);
    }

private:
    // Window-fixed points run from -1 to 1 across the client area with y upwards: in an area of
    // 800 by 600 at the origin, (0.5, 0.5) becomes (600, 150). Other points go through the
    // projector, whose pixels count from the corner of the client area.
    void ToPixel(const HPoint& p, const Effective& e, double& x, double& y) const
    {
        if (e.windowFixed) {
            const double w = m_Client.Width(), h = m_Client.Height();
            x = m_Client.left + w / 2.0 + p.x * w / 2.0;
            y = m_Client.top + h / 2.0 - p.y * h / 2.0;
            return;
        }
        m_Proj.Project(p, x, y);
        x += m_Client.left;
        y += m_Client.top;
    }

    // A selected item takes the highlight in place of its line or text colour, and lines and arcs
    // also grow one pixel wider. A face colour that was set stays as it is.
    void Item(const HGeometry& g, const Effective& e)
    {
        const bool selected = m_View.GetSelection()->IsSelected(g.key);
        const COLORREF highlight = m_View.GetSelection()->GetHighlightColour();
        switch (g.kind) {
        case HGeometry::Kind::Marker:
            // Markers, texts and images are placed by points.front(), so their geometry must hold
            // at least one point.
            if (e.markers)
                Marker(g.points.front(), e, selected ? highlight : e.line);
            break;
        case HGeometry::Kind::Polyline:
        case HGeometry::Kind::Line:
            if (e.lines) {
                Polyline(g.points, e, selected ? highlight : e.line, selected ? e.weight + 1 : e.weight);
                ArrowHead(g.points, e, selected ? highlight : e.line);
            }
            break;
        case HGeometry::Kind::Polygon:
            // Lines collected so far are drawn now; otherwise they would come out later and lie
            // over the polygon.
            FlushBatch();
            if (e.faces || e.edges)
                Polygon(g.points, e, selected ? highlight : e.line);
            break;
        case HGeometry::Kind::Text:
            FlushBatch();
            if (e.texts)
                Text(g.points.front(), g.text, e, selected ? highlight : e.text);
            break;
        case HGeometry::Kind::Arc:
        case HGeometry::Kind::Circle:
            // The disc is filled before the outline is added, so the outline stays visible on top
            // of it.
            if (g.kind == HGeometry::Kind::Circle && e.facesAsked && e.faces && e.fill) {
                FlushBatch();
                Polygon(ArcPoints(g), e, *e.fill);
            }
            if (e.lines) {
                const std::vector<HPoint> pts = ArcPoints(g);
                Polyline(pts, e, selected ? highlight : e.line, selected ? e.weight + 1 : e.weight);
                ArrowHead(pts, e, selected ? highlight : e.line);
            }
            break;
        case HGeometry::Kind::Shell:
            FlushBatch();
            // A texture takes precedence over the face colour: when its image is not found the
            // faces stay unfilled. The edges follow the faces so as not to be covered by them.
            if (e.faces && !e.texture.empty()) {
                if (const HGeometry* image = rh::FindTextureImage(e.texture))
                    TexturedShell(g, *image, e);
            } else if (e.faces && e.fill) {
                ShellFaces(g, e);
            }
            if (e.edges)
                ShellEdges(g, e, selected ? highlight : e.line);
            break;
        case HGeometry::Kind::Image:
            FlushBatch();
            if (e.images)
                Image(g, e);
            break;
        }
    }

    // The plan outline of an arc (start to end through the middle point) or
    // of a whole circle through three points, in steps of at most 5 degrees.
    static std::vector<HPoint> ArcPoints(const HGeometry& g)
    {
        if (g.points.size() < 3)
            return g.points.ToVector();
        const HPoint& a = g.points[0];
        const HPoint& b = g.points[1];
        const HPoint& c = g.points[2];
        // d is four times the signed area of the triangle of the three points. As it nears zero
        // the centre of the circle through them moves off to infinity, and two equal points give
        // zero as well.
        const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        if (std::abs(d) < 1e-12)
            return g.points.ToVector();   // collinear: drawn as the chords
        const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
        // (ux, uy) is the point at equal distance from all three. For (1, 0), (0, 1) and (-1, 0),
        // d is 4 and the centre comes out as (0, 0), with radius 1.
        const double ux = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
        const double uy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
        const double r = std::hypot(a.x - ux, a.y - uy);
        constexpr double kTwoPi = 6.283185307179586;
        const double t0 = std::atan2(a.y - uy, a.x - ux);
        // The angle from the start point to t, measured counterclockwise and brought into one full
        // turn, so that the middle and the end can be compared.
        auto ccw = [&](double t) { double v = std::fmod(t - t0, kTwoPi); return v < 0 ? v + kTwoPi : v; };
        double sweep = kTwoPi;
        if (g.kind == HGeometry::Kind::Arc) {
            const double tb = ccw(std::atan2(b.y - uy, b.x - ux));
            const double tc = ccw(std::atan2(c.y - uy, c.x - ux));
            // If the middle comes before the end, the arc runs counterclockwise; otherwise it runs
            // the other way round with a negative sweep. With the middle at 270 degrees and the
            // end at 180, the sweep is 180 - 360 = -180, which does pass through 270.
            sweep = tb <= tc ? tc : tc - kTwoPi;
        }
        // Rounded up: a sweep of 92 degrees takes 19 steps and so gives 20 points. A full circle
        // ends where it began, which closes its outline. All points get the height of the first.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (kTwoPi / 72.0))));
        std::vector<HPoint> out;
        out.reserve(static_cast<std::size_t>(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double t = t0 + sweep * i / steps;
            out.push_back(HPoint{ux + r * std::cos(t), uy + r * std::sin(t), a.z});
        }
        return out;
    }

    // The named arrow routines put a head on the polyline after drawing it:
    // "arrow_line" at the last point along the last segment (only when that
    // point lies inside the window), "arrow_ccw" at the last point along the
    // chord from two points before, "arrow_cw" at the first point pointing
    // back from the second (only inside the window).
    void ArrowHead(std::span<const HPoint> pts, const Effective& e, COLORREF colour)
    {
        if (e.polylineRoutine.empty())
            return;
        const std::string& r = e.polylineRoutine;
        const std::size_t n = pts.size();
        double tx = 0, ty = 0, fx = 0, fy = 0;
        if (r == "arrow_line" && n >= 2) {
            ToPixel(pts[n - 1], e, tx, ty);
            ToPixel(pts[n - 2], e, fx, fy);
        } else if (r == "arrow_ccw" && n >= 3) {
            ToPixel(pts[n - 1], e, tx, ty);
            ToPixel(pts[n - 3], e, fx, fy);
        } else if (r == "arrow_cw" && n >= 3) {
            ToPixel(pts[0], e, tx, ty);
            ToPixel(pts[1], e, fx, fy);
        } else {
            return;
        }
        // The two routines that need their tip inside the window are tested here; "arrow_ccw" goes
        // on regardless.
        if (r != "arrow_ccw" && !(tx > m_Client.left && tx < m_Client.right && ty > m_Client.top && ty < m_Client.bottom))
            return;
        const double len = std::hypot(tx - fx, ty - fy);
        // Two points on the same pixel position give no direction, and the division below would
        // fail. The negated test also turns away a length that is not a number.
        if (!(len > 0.0))
            return;
        // (ux, uy) points towards the tip, (bx, by) is the middle of the head's open end, and
        // (-uy, ux) is at right angles to the line. A line going right to (100, 50), with a length
        // of 12 and a half width of 4, gets strokes from (88, 54) to (100, 50) to (88, 46).
        const double ux = (tx - fx) / len, uy = (ty - fy) / len;
        const double back = m_Scale12, side = m_Scale4;
        const double bx = tx - ux * back, by = ty - uy * back;
        CPen pen(PS_SOLID, e.weight, colour);
        CPen* old = m_Dc->SelectObject(&pen);
        m_Dc->MoveTo(Px(bx - uy * side), Px(by + ux * side));
        m_Dc->LineTo(Px(tx), Px(ty));
        m_Dc->LineTo(Px(bx + uy * side), Px(by - ux * side));
        // The pen must leave the device context before it is destroyed at the end of the scope.
        // The other drawing methods restore their pens, brushes and fonts for the same reason.
        m_Dc->SelectObject(old);
    }

    // An image centred on its point, pixel for pixel.
    void Image(const HGeometry& g, const Effective& e)
    {
        if (!g.extra || g.extra->imageWidth <= 0 || g.extra->imageHeight <= 0)
            return;
        const HGeometryExtra& im = *g.extra;
        double x = 0, y = 0;
        ToPixel(g.points.front(), e, x, y);
        const int w = im.imageWidth, h = im.imageHeight;
        const int left = Px(x) - w / 2, top = Px(y) - h / 2;
        // Tested before the pixels are converted, so an image out of view costs next to nothing.
        if (left > m_Client.right || top > m_Client.bottom || left + w < m_Client.left || top + h < m_Client.top)
            return;
        // Bytes per pixel; a format other than "rgba" and "grayscale" is read as three bytes.
        const int bytes = im.imageFormat == "rgba" ? 4 : im.imageFormat == "grayscale" ? 1 : 3;
        // With too few bytes for its stated size the image is left out, since the loop below would
        // read past the end.
        if (im.pixels.size() < static_cast<std::size_t>(w) * h * bytes)
            return;
        std::vector<DWORD> bits(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < bits.size(); ++i) {
            const unsigned char* p = &im.pixels[i * bytes];
            const DWORD r = p[0], gg = bytes == 1 ? p[0] : p[1], b = bytes == 1 ? p[0] : p[2];
            // A 32-bit bitmap has blue in its lowest byte, while a COLORREF has red there, so
            // RGB() would swap the two. The fourth byte of "rgba" is not used.
            bits[i] = (r << 16) | (gg << 8) | b;
        }
        CBitmap bitmap;
        if (!bitmap.CreateBitmap(w, h, 1, 32, bits.data()))
            return;
        CDC memory;
        if (!memory.CreateCompatibleDC(m_Dc))
            return;
        CBitmap* old = memory.SelectObject(&bitmap);
        m_Dc->BitBlt(left, top, w, h, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }

    // The faces of a shell with an image mapped onto them through the
    // vertex parameters (u, v), texel for texel without filtering. Each face
    // is mapped affinely from its first three vertices (exact for the
    // parallelogram of a picture placed by a world file); only the pixels of
    // the window that the face covers are computed.
    void TexturedShell(const HGeometry& g, const HGeometry& image, const Effective& e)
    {
        // At least two parameters are needed for each vertex, u and v; further ones are skipped
        // over by the stride pw.
        if (!g.extra || g.extra->paramWidth < 2 || !image.extra)
            return;
        const HGeometryExtra& im = *image.extra;
        const int tw = im.imageWidth, th = im.imageHeight;
        const int bytes = im.imageFormat == "rgba" ? 4 : im.imageFormat == "grayscale" ? 1 : 3;
        if (tw <= 0 || th <= 0 || im.pixels.size() < static_cast<std::size_t>(tw) * th * bytes)
            return;
        const std::vector<int>& faces = g.extra->faces;
        const std::vector<float>& params = g.extra->vertexParams;
        const std::size_t pw = static_cast<std::size_t>(g.extra->paramWidth);
        // The face list is a chain of counts, each followed by that many vertex indices: 4, 0, 1,
        // 2, 3, 3, 0, 1, 2 is a quadrilateral and then a triangle. The sign of a count is ignored.
        // ShellFaces and ShellEdges walk the list in the same way.
        for (std::size_t i = 0; i < faces.size();) {
            const int count = std::abs(faces[i]);
            std::vector<double> sx, sy, fu, fv;
            for (int k = 1; k <= count && i + static_cast<std::size_t>(k) < faces.size(); ++k) {
                // A negative index turns into a huge unsigned value, so the one range test catches
                // it too. Such a vertex is dropped and the face goes on with the others.
                const auto v = static_cast<std::size_t>(faces[i + static_cast<std::size_t>(k)]);
                if (v >= g.points.size() || (v + 1) * pw > params.size())
                    continue;
                double x = 0, y = 0;
                ToPixel(g.points[v], e, x, y);
                sx.push_back(x);
                sy.push_back(y);
                fu.push_back(params[v * pw]);
                fv.push_back(params[v * pw + 1]);
            }
            // Advanced before the tests that follow, because a continue would otherwise take up
            // the same face for ever.
            i += static_cast<std::size_t>(count) + 1;
            if (sx.size() < 3)
                continue;
            // Screen to texture: (u, v) = uv0 + T * inverse(S) * (p - p0).
            const double a = sx[1] - sx[0], b = sx[2] - sx[0], c = sy[1] - sy[0], d = sy[2] - sy[0];
            // The determinant is twice the signed area of the first three vertices on the screen.
            // Near zero the face is seen edge-on or is degenerate, and the matrix has no inverse.
            const double det = a * d - b * c;
            if (!(std::abs(det) > 1e-9))
                continue;
            // With this inverse, s and t below measure how far a pixel lies along the edges from
            // the first vertex to the second and to the third. At the second vertex s = 1 and t =
            // 0, which gives exactly that vertex's u and v.
            const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
            const double du1 = fu[1] - fu[0], du2 = fu[2] - fu[0], dv1 = fv[1] - fv[0], dv2 = fv[2] - fv[0];
            const double minX = *std::min_element(sx.begin(), sx.end()), maxX = *std::max_element(sx.begin(), sx.end());
            const double minY = *std::min_element(sy.begin(), sy.end()), maxY = *std::max_element(sy.begin(), sy.end());
            // The face's box is cut to the window, so the bitmap below is never larger than the
            // client area, however far the view is zoomed in.
            const int left = std::max<int>(m_Client.left, static_cast<int>(std::floor(std::max(minX, -1e6))));
            const int top = std::max<int>(m_Client.top, static_cast<int>(std::floor(std::max(minY, -1e6))));
            const int right = std::min<int>(m_Client.right, static_cast<int>(std::ceil(std::min(maxX, 1e6))));
            const int bottom = std::min<int>(m_Client.bottom, static_cast<int>(std::ceil(std::min(maxY, 1e6))));
            if (left >= right || top >= bottom)
                continue;
            const int w = right - left, h = bottom - top;
            constexpr DWORD kKey = 0xFF00FF;   // pixels outside the face stay as they were
            std::vector<DWORD> bits(static_cast<std::size_t>(w) * h, kKey);
            const std::size_t n = sx.size();
            for (int py = 0; py < h; ++py) {
                // Pixels are sampled at their centres, hence the 0.5.
                const double y = top + py + 0.5;
                for (int px = 0; px < w; ++px) {
                    const double x = left + px + 0.5;
                    bool inside = false;
                    // Even-odd rule: every edge that crosses this row to the right of the pixel
                    // flips the answer. The first half of the condition lets through only edges
                    // with ends on either side of the row, so the division by their height is
                    // never by zero.
                    for (std::size_t p = 0, q = n - 1; p < n; q = p++)
                        if ((sy[p] > y) != (sy[q] > y) && x < (sx[q] - sx[p]) * (y - sy[p]) / (sy[q] - sy[p]) + sx[p])
                            inside = !inside;
                    if (!inside)
                        continue;
                    const double s = ia * (x - sx[0]) + ib * (y - sy[0]);
                    const double t = ic * (x - sx[0]) + id * (y - sy[0]);
                    const double u = fu[0] + du1 * s + du2 * t, v = fv[0] + dv1 * s + dv2 * t;
                    // In an image four texels wide, u = 0.5 gives column 2, and u = 1 would give
                    // column 4, which is limited to 3. Rows count from the top while v rises
                    // upwards, so v = 1 is row 0.
                    const int col = std::clamp(static_cast<int>(std::floor(u * tw)), 0, tw - 1);
                    const int row = std::clamp(static_cast<int>(std::floor((1.0 - v) * th)), 0, th - 1);
                    const unsigned char* texel = &im.pixels[(static_cast<std::size_t>(row) * tw + col) * bytes];
                    DWORD rgb = bytes == 1 ? (DWORD(texel[0]) << 16 | DWORD(texel[0]) << 8 | texel[0])
                                           : (DWORD(texel[0]) << 16 | DWORD(texel[1]) << 8 | texel[2]);
                    // A texel that happens to have the key colour would vanish, so it is moved one
                    // step of red away.
                    if (rgb == kKey)
                        rgb = 0xFE00FF;
                    bits[static_cast<std::size_t>(py) * w + px] = rgb;
                }
            }
            CBitmap bitmap;
            if (!bitmap.CreateBitmap(w, h, 1, 32, bits.data()))
                continue;
            CDC memory;
            if (!memory.CreateCompatibleDC(m_Dc))
                continue;
            CBitmap* old = memory.SelectObject(&bitmap);
            // Pixels that still hold the key are left out. Red and blue are equal in it, so the
            // value is the same in the bitmap's byte order and in a COLORREF.
            m_Dc->TransparentBlt(left, top, w, h, &memory, 0, 0, w, h, RGB(255, 0, 255));
            memory.SelectObject(old);
        }
    }

    // The palette colour a face's own options give ("colour=<index>", the
    // latest one counting), if any.
    static std::optional<COLORREF> FaceColour(const HGeometry& g, int face)
    {
        const auto it = g.extra->faceOptions.find(face);
        if (it == g.extra->faceOptions.end())
            return std::nullopt;
        const std::string& o = it->second;
        const std::size_t at = o.rfind("colour=");
        if (at == std::string::npos)
            return std::nullopt;
        const char* digits = o.c_str() + at + 7;
        // Without this test atoi would return 0 for a text without digits, and the face would take
        // the palette's entry 0.
        if (*digits < '0' || *digits > '9')
            return std::nullopt;
        return rh::PaletteColour(std::atoi(digits));
    }

    // Filled faces of a shell (grids and surfaces) in the face colour, or in
    // a face's own colour where it has one.
    void ShellFaces(const HGeometry& g, const Effective& e)
    {
        const std::vector<int>& faces = g.extra->faces;
        // Spares a lookup for each face in shells where no face has options of its own.
        const bool ownColours = !g.extra->faceOptions.empty();
        // The colour of the pen and brush now selected. Neighbouring faces of one colour share
        // them, and new ones are made only when the colour changes.
        COLORREF current = *e.fill;
        CBrush brush(current);
        // Polygon draws the outline with the selected pen as well, so the pen follows the face
        // colour; otherwise each face would get a border in some other colour.
        CPen pen(PS_SOLID, 1, current);
        CBrush* oldBrush = m_Dc->SelectObject(&brush);
        CPen* oldPen = m_Dc->SelectObject(&pen);
        std::optional<CBrush> faceBrush;
        std::optional<CPen> facePen;
        int face = 0;
        // face counts the faces, which is how faceOptions is keyed, while i is a position in the
        // list.
        for (std::size_t i = 0; i < faces.size(); ++face) {
            const int count = std::abs(faces[i]);
            std::vector<POINT> px;
            for (int k = 1; k <= count && i + static_cast<std::size_t>(k) < faces.size(); ++k) {
                const int v = faces[i + static_cast<std::size_t>(k)];
                if (v >= 0 && static_cast<std::size_t>(v) < g.points.size()) {
                    double x = 0, y = 0;
                    ToPixel(g.points[static_cast<std::size_t>(v)], e, x, y);
                    px.push_back(POINT{Px(x), Px(y)});
                }
            }
            if (ownColours) {
                const COLORREF c = FaceColour(g, face).value_or(*e.fill);
                if (c != current) {
                    current = c;
                    // The first brush and pen go back into the device context before the reset,
                    // because a GDI object must not be deleted while it is selected.
                    m_Dc->SelectObject(&brush);
                    m_Dc->SelectObject(&pen);
                    faceBrush.reset();
                    facePen.reset();
                    faceBrush.emplace(c);
                    facePen.emplace(PS_SOLID, 1, c);
                    m_Dc->SelectObject(&*faceBrush);
                    m_Dc->SelectObject(&*facePen);
                }
            }
            // Fewer than three usable corners enclose nothing, so such a face is passed over.
            if (px.size() >= 3)
                m_Dc->Polygon(px.data(), static_cast<int>(px.size()));
            i += static_cast<std::size_t>(count) + 1;
        }
        m_Dc->SelectObject(oldPen);
        m_Dc->SelectObject(oldBrush);
    }

    // Draws each face as a closed ring of its own, so an edge shared by two faces is drawn twice.
    // A shell without extra data has no face list and draws nothing.
    void ShellEdges(const HGeometry& g, const Effective& e, COLORREF colour)
    {
        const std::size_t n = g.points.size();
        static const std::vector<int> none;
        const std::vector<int>& faces = g.extra ? g.extra->faces : none;
        for (std::size_t i = 0; i < faces.size();) {
            const int count = std::abs(faces[i]);
            std::vector<HPoint> ring;
            for (int k = 1; k <= count && i + static_cast<std::size_t>(k) < faces.size(); ++k) {
                const int v = faces[i + static_cast<std::size_t>(k)];
                if (v >= 0 && static_cast<std::size_t>(v) < n)
                    ring.push_back(g.points[static_cast<std::size_t>(v)]);
            }
            if (!ring.empty())
                ring.push_back(ring.front());
            Polyline(ring, e, colour, e.weight);
            i += static_cast<std::size_t>(count) + 1;
        }
    }

    void Polyline(std::span<const HPoint> pts, const Effective& e, COLORREF colour, int weight)
    {
        if (pts.size() < 2)
            return;
        // Transform once and cull the whole line when its box misses the
        // window: a zoomed-in map then costs no more than the whole map.
        m_Px.resize(pts.size());
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            ToPixel(pts[i], e, m_Px[i].first, m_Px[i].second);
            minX = std::min(minX, m_Px[i].first);
            maxX = std::max(maxX, m_Px[i].first);
            minY = std::min(minY, m_Px[i].second);
            maxY = std::max(maxY, m_Px[i].second);
        }
        // The two pixels to spare leave room for the width of lines that run just outside the
        // window.
        if (maxX < m_Client.left - 2 || minX > m_Client.right + 2 || maxY < m_Client.top - 2 || minY > m_Client.bottom + 2)
            return;
        const int style = e.dashed ? PS_DASH : e.dotted ? PS_DOT : PS_SOLID;
        // GDI draws dashes and dots only with a pen one pixel wide, so a patterned line gives up
        // its weight.
        Batch(colour, style == PS_SOLID ? weight : 1, style);
        const double left = m_Client.left - kClipMargin, top = m_Client.top - kClipMargin;
        const double right = m_Client.right + kClipMargin, bottom = m_Client.bottom + kClipMargin;
        // Runs of unclipped segments become one polyline of the batch.
        DWORD run = 0;
        // The pixel at which the current run ended. Runs lie back to back in m_BatchPoints and
        // m_BatchCounts holds the number of points in each; a run of three joined segments is four
        // points and one count.
        POINT last{};
        for (std::size_t i = 1; i < pts.size(); ++i) {
            double x0 = m_Px[i - 1].first, y0 = m_Px[i - 1].second, x1 = m_Px[i].first, y1 = m_Px[i].second;
            // When both ends are inside, so is everything between them, and the clipping can be
            // skipped.
            const bool inside = x0 >= left && x0 <= right && y0 >= top && y0 <= bottom && x1 >= left && x1 <= right &&
                                y1 >= top && y1 <= bottom;
            if (!inside && !ClipSegment(x0, y0, x1, y1, left, top, right, bottom)) {
                if (run)
                    m_BatchCounts.push_back(run);
                run = 0;
                continue;
            }
            const POINT a{Px(x0), Px(y0)}, b{Px(x1), Px(y1)};
            // A start that differs from the last end means that the line was cut at the margin and
            // has come back elsewhere. Continuing the run would join the two places with a line
            // that is not in the data.
            if (run && (a.x != last.x || a.y != last.y)) {
                m_BatchCounts.push_back(run);
                run = 0;
            }
            if (!run) {
                m_BatchPoints.push_back(a);
                run = 1;
            }
            m_BatchPoints.push_back(b);
            ++run;
            last = b;
        }
        // The last run is still open when the loop ends; without its count its points would be
        // credited to the next run.
        if (run)
            m_BatchCounts.push_back(run);
    }

    // Starts (or continues) the batch of lines drawn with one pen; a batch
    // of another pen is drawn first. A batch is drawn once it holds some
    // thousands of lines, so that its points stay in the cache and a frame
    // of a hundred thousand markers does not grow (and fault in) megabytes
    // of fresh memory each time.
    void Batch(COLORREF colour, int width, int style)
    {
        constexpr std::size_t kMostLines = 4096;
        // Tested before a line's points are added, so a flush never splits a run. A single
        // polyline can therefore take the batch past the limit, and the next call draws it.
        if (!m_BatchCounts.empty() && (colour != m_BatchColour || width != m_BatchWidth || style != m_BatchStyle ||
                                       m_BatchCounts.size() >= kMostLines))
            FlushBatch();
        m_BatchColour = colour;
        m_BatchWidth = width;
        m_BatchStyle = style;
    }

    void FlushBatch()
    {
        // Nothing pending means nothing to do, so callers need not check before they call.
        if (m_BatchCounts.empty())
            return;
        CPen pen(m_BatchStyle, m_BatchWidth, m_BatchColour);
        CPen* old = m_Dc->SelectObject(&pen);
        m_Dc->PolyPolyline(m_BatchPoints.data(), m_BatchCounts.data(), static_cast<int>(m_BatchCounts.size()));
        m_Dc->SelectObject(old);
        // Clearing a vector keeps its capacity, so the next batch fills the same memory.
        m_BatchPoints.clear();
        m_BatchCounts.clear();
    }

    void Polygon(std::span<const HPoint> pts, const Effective& e, COLORREF edge)
    {
        std::vector<POINT> px;
        px.reserve(pts.size());
        for (const HPoint& p : pts) {
            double x = 0, y = 0;
            ToPixel(p, e, x, y);
            px.push_back(POINT{Px(x), Px(y)});
        }
        // GDI joins the last point to the first, so the outline closes without repeating a point.
        CPen pen(PS_SOLID, e.weight, edge);
        CBrush brush(e.fill.value_or(edge));
        CPen* oldPen = m_Dc->SelectObject(&pen);
        CBrush* oldBrush = nullptr;
        // Without a face colour the interior is left untouched, and whatever lies under the
        // polygon shows through.
        if (e.fill)
            oldBrush = m_Dc->SelectObject(&brush);
        else
            oldBrush = static_cast<CBrush*>(m_Dc->SelectStockObject(NULL_BRUSH));
        m_Dc->Polygon(px.data(), static_cast<int>(px.size()));
        m_Dc->SelectObject(oldPen);
        m_Dc->SelectObject(oldBrush);
    }

    void Marker(const HPoint& p, const Effective& e, COLORREF colour)
    {
        double x = 0, y = 0;
        ToPixel(p, e, x, y);
        // The margin keeps symbols whose centre is just outside the window but whose edge still
        // reaches into it.
        if (x < m_Client.left - 50 || x > m_Client.right + 50 || y < m_Client.top - 50 || y > m_Client.bottom + 50)
            return;
        const int cx = Px(x), cy = Px(y);
        // Half the size, rounded: a marker size of 6 gives a radius of 3, and the smallest radius
        // is 1.
        const int r = std::max(1, static_cast<int>(std::lround(e.markerSize / 2.0)));
        // Line-drawn symbols go into one batch with the segment's other
        // markers and lines: one drawing pass for the lot.
        {
            const int width = e.markerSize >= 10.0 ? 2 : 1;
            auto seg = [&](int x0, int y0, int x1, int y1) {
                Batch(colour, width, PS_SOLID);
                m_BatchPoints.push_back(POINT{x0, y0});
                m_BatchPoints.push_back(POINT{x1, y1});
                m_BatchCounts.push_back(2);
            };
            switch (e.symbol) {
            case HMarkerSymbol::Plus:
                // GDI does not draw the last pixel of a line, so the far end goes one further: a
                // radius of 3 covers cx - 3 to cx + 3, seven pixels.
                seg(cx - r, cy, cx + r + 1, cy);
                seg(cx, cy - r, cx, cy + r + 1);
                return;
            case HMarkerSymbol::Cross:
                seg(cx - r, cy - r, cx + r + 1, cy + r + 1);
                seg(cx - r, cy + r, cx + r + 1, cy - r - 1);
                return;
            case HMarkerSymbol::Dot:
            case HMarkerSymbol::FilledCircle: {
                // A filled disc as rows of pixels.
                const int rr = e.symbol == HMarkerSymbol::Dot ? std::max(1, r / 2) : r;
                for (int dy = -rr; dy <= rr; ++dy) {
                    // Half the width of the row, by Pythagoras and rounded: with rr = 3, the row
                    // at dy = 2 gives the root of 5, about 2.24, so 2 pixels to either side and 5
                    // in all.
                    const int half = static_cast<int>(std::floor(std::sqrt(static_cast<double>(rr * rr - dy * dy)) + 0.5));
                    Batch(colour, 1, PS_SOLID);
                    m_BatchPoints.push_back(POINT{cx - half, cy + dy});
                    m_BatchPoints.push_back(POINT{cx + half + 1, cy + dy});
                    m_BatchCounts.push_back(2);
                }
                return;
            }
            case HMarkerSymbol::Square:
                // Each side starts where the one before it ended, so the pixel a line leaves out
                // is drawn by the next.
                seg(cx - r, cy - r, cx + r, cy - r);
                seg(cx + r, cy - r, cx + r, cy + r);
                seg(cx + r, cy + r, cx - r, cy + r);
                seg(cx - r, cy + r, cx - r, cy - r);
                return;
            case HMarkerSymbol::Diamond:
                seg(cx, cy - r, cx + r, cy);
                seg(cx + r, cy, cx, cy + r);
                seg(cx, cy + r, cx - r, cy);
                seg(cx - r, cy, cx, cy - r);
                return;
            case HMarkerSymbol::Triangle:
                seg(cx, cy - r, cx + r, cy + r);
                seg(cx + r, cy + r, cx - r, cy + r);
                seg(cx - r, cy + r, cx, cy - r);
                return;
            case HMarkerSymbol::CircledStar: {
                // A ring with a small star at its centre: it marks a point
                // picked or computed on the map without hiding the point's
                // own symbol and label under it.
                constexpr int kSides = 32;
                for (int i = 0; i < kSides; ++i) {
                    const double a0 = 2.0 * M_PI * i / kSides, a1 = 2.0 * M_PI * (i + 1) / kSides;
                    seg(cx + static_cast<int>(std::lround(r * std::cos(a0))), cy + static_cast<int>(std::lround(r * std::sin(a0))),
                        cx + static_cast<int>(std::lround(r * std::cos(a1))), cy + static_cast<int>(std::lround(r * std::sin(a1))));
                }
                // d is s times the cosine of 45 degrees, which makes the slanted arms about as
                // long as the straight ones: a radius of 12 gives s = 3 and d = 2.
                const int s = std::max(2, r / 4), d = std::max(1, static_cast<int>(std::lround(s * 0.7071)));
                seg(cx - s, cy, cx + s + 1, cy);
                seg(cx, cy - s, cx, cy + s + 1);
                seg(cx - d, cy - d, cx + d + 1, cy + d + 1);
                seg(cx - d, cy + d, cx + d + 1, cy - d - 1);
                return;
            }
            default:
                break;
            }
        }
        CPen pen(PS_SOLID, e.markerSize >= 10.0 ? 2 : 1, colour);
        CPen* oldPen = m_Dc->SelectObject(&pen);
        CBrush brush(colour);
        switch (e.symbol) {
        case HMarkerSymbol::Plus:
            m_Dc->MoveTo(cx - r, cy);
            m_Dc->LineTo(cx + r + 1, cy);
            m_Dc->MoveTo(cx, cy - r);
            m_Dc->LineTo(cx, cy + r + 1);
            break;
        case HMarkerSymbol::Cross:
            m_Dc->MoveTo(cx - r, cy - r);
            m_Dc->LineTo(cx + r + 1, cy + r + 1);
            m_Dc->MoveTo(cx - r, cy + r);
            m_Dc->LineTo(cx + r + 1, cy - r - 1);
            break;
        case HMarkerSymbol::Circle: {
            // The empty brush leaves the interior open, so the map stays visible inside the ring.
            CBrush* oldBrush = static_cast<CBrush*>(m_Dc->SelectStockObject(NULL_BRUSH));
            m_Dc->Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
            m_Dc->SelectObject(oldBrush);
            break;
        }
        case HMarkerSymbol::FilledCircle:
        case HMarkerSymbol::Dot: {
            const int rr = e.symbol == HMarkerSymbol::Dot ? std::max(1, r / 2) : r;
            CBrush* oldBrush = m_Dc->SelectObject(&brush);
            m_Dc->Ellipse(cx - rr, cy - rr, cx + rr + 1, cy + rr + 1);
            m_Dc->SelectObject(oldBrush);
            break;
        }
        default:   // outlines are drawn in the batch above
            break;
        }
        m_Dc->SelectObject(oldPen);
    }

    void Text(const HPoint& p, const std::wstring& text, const Effective& e, COLORREF colour)
    {
        if (text.empty())
            return;
        double x = 0, y = 0;
        ToPixel(p, e, x, y);
        CFont font;
        // A negative height asks for the height of the characters themselves, without the leading;
        // 700 and 400 are the bold and normal weights.
        font.CreateFont(-e.textSize, 0, 0, 0, e.bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
        // Selected before anything is measured, since GetTextExtent uses the font that is in the
        // device context.
        CFont* oldFont = m_Dc->SelectObject(&font);
        const int oldMode = m_Dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColour = m_Dc->SetTextColor(colour);
        HLabelSpace& labels = m_View.GetLabelSpace();
        const int px = Px(x), py = Px(y);
        if (e.labelSide != 0) {
            // A label: its words without the padding, which becomes the gap
            // to its symbol, at the first free place around the point.
            const std::size_t first = text.find_first_not_of(L' ');
            const std::size_t last = text.find_last_not_of(L' ');
            // A label made of spaces only has no words to place and is left out.
            if (first != std::wstring::npos) {
                const std::wstring words = text.substr(first, last - first + 1);
                const CSize size = m_Dc->GetTextExtent(words.c_str(), static_cast<int>(words.size()));
                // Spaces on both sides count: "  A1 " has three, so the label keeps three space
                // widths from its point.
                const int padding = static_cast<int>(text.size() - words.size());
                const int gap = padding > 0 ? m_Dc->GetTextExtent(L" ", 1).cx * padding : 0;
                CRect places[4];
                // The label space counts from the corner of the picture, so the client offset is
                // taken off here and added again before the text is drawn.
                const POINT at{px - m_Client.left, py - m_Client.top};
                HLabelSpace::Around(at, size, gap, e.labelSide == 2 ? HLabelSpace::LEFT : HLabelSpace::RIGHT, places);
                CRect placed;
                // Taking the place and drawing go together: a label without a place leaves no
                // rectangle behind that could block later ones.
                if (labels.PlaceFirstFree(places, 4, &placed)) {
                    placed.OffsetRect(m_Client.left, m_Client.top);
                    m_Dc->DrawText(words.c_str(), static_cast<int>(words.size()), &placed,
                                   DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
                }
            }
        } else {
            // Texts start at their point and are centred on it vertically.
            CRect rc(px, py - e.textSize, px + 2000, py + e.textSize);
            // The rectangle reaches equally far above and below the point, so DT_VCENTER centres
            // the text on it. Its width sets no limit, because DT_NOCLIP lets longer texts run on.
            m_Dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rc,
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            // Where it lies, for the labels that come after it.
            const CSize size = m_Dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
            CRect ink(px, py - size.cy / 2, px + size.cx, py - size.cy / 2 + size.cy);
            ink.OffsetRect(-m_Client.left, -m_Client.top);
            // Taken whether it is free or not, because a plain text is written in any case. Only
            // labels that come later can give way to it; those already drawn stay where they are.
            labels.Take(ink);
        }
        m_Dc->SetTextColor(oldColour);
        m_Dc->SetBkMode(oldMode);
        m_Dc->SelectObject(oldFont);
    }

    HBaseView& m_View;
    CDC* m_Dc;
    CRect m_Client;
    double m_Scale12;
    double m_Scale4;
    std::vector<std::pair<double, double>> m_Px;   // a polyline's pixel points
    std::vector<POINT> m_BatchPoints;
    std::vector<DWORD> m_BatchCounts;
    // The pen of the pending lines; it has a meaning only while m_BatchCounts is not empty.
    COLORREF m_BatchColour = 0;
    int m_BatchWidth = 1;
    int m_BatchStyle = PS_SOLID;
    HBaseView::Projector m_Proj;
};

// Lines of the background grid at whole multiples of the step, drawn only
// while looking straight down on the map plane.
void DrawGrid(HBaseView& view, CDC* dc, const CRect& client)
{
    const double step = view.GetGridStep();
    // Without a positive step there is no grid, and the loops below would not advance.
    if (!(step > 0.0))
        return;
    const HCamera& cam = view.GetCamera();
    const HPoint dir = hmath::Normalize(hmath::Sub(cam.target, cam.position));
    // dir.z is the cosine of the angle between the view and the vertical, so 0.999 allows a tilt
    // of about 2.5 degrees.
    if (std::fabs(dir.z) < 0.999)
        return;
    // The box around all four window corners in world coordinates; it still covers the window when
    // the map is rotated.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        const HPoint w = view.WindowToWorld(HPoint{c[0], c[1], 0.0});
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
    }
    constexpr double kMaxLines = 400.0;
    // With a step of 10, a view 5000 wide would need 500 lines, so no grid is drawn at that zoom.
    if ((maxX - minX) / step > kMaxLines || (maxY - minY) / step > kMaxLines)
        return;
    CPen pen(PS_SOLID, 1, view.GetGridColour());
    CPen* old = dc->SelectObject(&pen);
    auto line = [&](const HPoint& a, const HPoint& b) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        view.WorldToPixel(a, x0, y0);
        view.WorldToPixel(b, x1, y1);
        if (!ClipSegment(x0, y0, x1, y1, client.left - 2.0, client.top - 2.0, client.right + 2.0, client.bottom + 2.0))
            return;
        dc->MoveTo(Px(x0 + client.left), Px(y0 + client.top));
        dc->LineTo(Px(x1 + client.left), Px(y1 + client.top));
    };
    // Starts at the first multiple of the step that is not below the edge: an edge at 23 with a
    // step of 10 starts at 30. The lines thus stay at the same places on the map while the view
    // moves.
    for (double x = std::ceil(minX / step) * step; x <= maxX; x += step)
        line(HPoint{x, minY, 0.0}, HPoint{x, maxY, 0.0});
    for (double y = std::ceil(minY / step) * step; y <= maxY; y += step)
        line(HPoint{minX, y, 0.0}, HPoint{maxX, y, 0.0});
    dc->SelectObject(old);
}

} // namespace

// The order counts. The background and grid are painted first because everything else lies over
// them. The label space is reset before the walk, which fills it, and sealed after it, so that a
// later Rewind removes only labels painted over the finished picture and keeps the scene's own.
void HRenderer::Draw(HBaseView& view, CDC* dc, const CRect& client)
{
    dc->FillSolidRect(&client, view.GetWindowColor());
    DrawGrid(view, dc, client);
    // Labels lie inside the picture, a pixel off its edge.
    CRect bounds(0, 0, client.Width(), client.Height());
    bounds.DeflateRect(1, 1);
    view.GetLabelSpace().Reset(bounds);
    Walker walker(view, dc, client);
    walker.Segment(*view.GetViewSegment(), Effective{}, 0);
    view.GetLabelSpace().Seal();
}
