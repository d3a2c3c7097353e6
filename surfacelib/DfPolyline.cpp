#include "DfPolyline.h"

#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vl::surf {

// Appends the record text with its conversions applied (FormatRecord into a
// buffer the caller keeps).
void AppendRecord(std::string& out, const std::string& text, const double* values, int count);

namespace {

// Display modes.
enum : int { kShow = 1, kDraw = 2 };

// The output state; all of it zero at load.
struct OutputState {
    std::string record;                 // the DXF record being written
    int vertexWritten = 0;
    int closed = 0;
    int closeAtEnd = 0;
    double level = 0.0;                 // of the latest contour begin
    int firstVertex = 0;
    double firstX = 0.0, firstY = 0.0;  // first emitted vertex of the contour
    structDFPoint lastContour{};        // never reset
    structDFPoint lastDraped{};         // never reset
    structDFPoint firstVector{}, lastVector{};
    int entityOpen = 0;
    int entityVertices = 0;
    int clipPhase = 0;
    bool inside = false;
    int pendingClosed = 0, pendingThreeD = 0;
    structDFPoint firstClip{}, previousClip{};

    // The graphics polyline being gathered for the sink.
    bool gathering = false;
    double gatherLevel = 0.0;
    int gatherColour = 0;
    std::vector<structDFPoint> gathered;
    int deliveringColour = 0;
};

OutputState g_out;

bool SameRecord(const structDFPoint& a, const structDFPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The graphics library's two calls: the polyline start hands the gathered
// polyline to the sink and starts the next; the point append adds to it.
void GraphicsStart()
{
    flush_graphics_polyline();
    Engine& e = engine();
    g_out.gathering = true;
    g_out.gatherLevel = g_out.level;
    g_out.gatherColour = e.drawingColour;
    g_out.gathered.clear();
}

void GraphicsAppend(double x, double y, double z)
{
    if (g_out.gathering)
        g_out.gathered.push_back({x, y, z});
}

void PrintRecord(const std::string& format, const double* values, int count)
{
    Engine& e = engine();
    if (!e.dxfFile)
        return;
    // One buffer for every record of a run: its room is kept between records.
    std::string& text = g_out.record;
    text.clear();
    AppendRecord(text, format, values, count);
    std::fwrite(text.data(), 1, text.size(), e.dxfFile);
}

// Show mode: the segment from the last vector vertex to p.
void ShowVertex(const structDFPoint& p)
{
    if (g_out.vertexWritten) {
        if (!SameRecord(p, g_out.lastVector))
            cad_grdraw(g_out.lastVector, p, std::abs(engine().settings.currentColourIndex), 0);
    } else {
        g_out.firstVector = p;
    }
    g_out.lastVector = p;
}

// The clipping steps of a vertex, with the family's own begin and output.
template <typename Begin, typename Output>
void ClipVertex(const structDFPoint& p, Begin begin, Output output)
{
    Engine& e = engine();
    g_out.inside = point_in_polygon(p) != 0;
    e.polygonClip = false;
    if (g_out.clipPhase == 0) {
        g_out.firstClip = p;
        if (g_out.inside) {
            begin(p.z);
            output(p);
            g_out.clipPhase = 2;
        } else {
            g_out.clipPhase = 1;
        }
    } else if (g_out.inside) {
        if (g_out.clipPhase == 1) {
            structDFPoint copy = p;
            clip_crossing(copy, g_out.previousClip);
            begin(copy.z);
            output(copy);
        }
        output(p);
        g_out.clipPhase = 2;
    } else {
        if (g_out.clipPhase == 2) {
            clip_crossing(g_out.previousClip, p);
            output(g_out.previousClip);
            polyline_end();
        }
        g_out.clipPhase = 1;
    }
    g_out.previousClip = p;
    e.polygonClip = true;
}

// What both begins do first: while clipping, keep the begin for when the
// line enters the polygon; else reset the vertex flag and keep the closed
// one. Whether the begin goes on (Draw mode, not clipping).
bool BeginCommon(int closed, int threeD)
{
    Engine& e = engine();
    if (e.polygonClip) {
        g_out.clipPhase = 0;
        g_out.pendingClosed = closed;
        g_out.pendingThreeD = threeD;
        return false;
    }
    g_out.vertexWritten = 0;
    g_out.closed = closed;
    return e.displayMode == kDraw;
}

// One conversion of a record text at `i` (just after the "%"): its length
// up to and including the conversion letter, or 0 when it is not one of the
// accepted forms.
std::size_t ConversionLength(const std::string& text, std::size_t i)
{
    std::size_t j = i;
    while (j < text.size() && std::strchr("-+ #0", text[j]))
        ++j;
    auto digits = [&] {
        std::size_t d = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && d <= 3) {
            ++j;
            ++d;
        }
        return d;
    };
    if (digits() > 3)
        return 0;
    if (j < text.size() && text[j] == '.') {
        ++j;
        if (digits() > 3)
            return 0;
    }
    if (j >= text.size() || !std::strchr("fFeEgG", text[j]))
        return 0;
    return j + 1 - i;
}

} // namespace

bool CheckRecordFormat(const std::string& text, int values)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            return false;
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        const std::size_t n = ConversionLength(text, i + 1);
        if (n == 0)
            return false;
        ++count;
        i += n;
    }
    return count <= values;
}

void AppendRecord(std::string& out, const std::string& text, const double* values, int count)
{
    int used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The literal run up to the next '%' goes in whole.
        const std::size_t percent = text.find('%', i);
        const std::size_t runEnd = percent == std::string::npos ? text.size() : percent;
        out.append(text, i, runEnd - i);
        if (runEnd == text.size())
            break;
        i = runEnd;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const std::size_t n = ConversionLength(text, i + 1);
        if (n == 0) {
            ++i;   // not reached for a checked text
            continue;
        }
        if (used < count) {
            const double v = values[used++];
            // The conversion is formatted once into a buffer on the stack;
            // only a result longer than it (a huge value in %f) is formatted
            // again at its measured size.
            char spec[32];
            std::string longSpec;
            const char* format = spec;
            if (n + 1 < sizeof spec) {
                std::memcpy(spec, text.data() + i, n + 1);
                spec[n + 1] = '\0';
            } else {
                longSpec = text.substr(i, n + 1);
                format = longSpec.c_str();
            }
            char buf[128];
            const int size = std::snprintf(buf, sizeof buf, format, v);
            if (size > 0 && static_cast<std::size_t>(size) < sizeof buf) {
                out.append(buf, static_cast<std::size_t>(size));
            } else if (size > 0) {
                const std::size_t at = out.size();
                out.resize(at + static_cast<std::size_t>(size) + 1);
                std::snprintf(out.data() + at, static_cast<std::size_t>(size) + 1, format, v);
                out.resize(at + static_cast<std::size_t>(size));
            }
        }
        i += n + 1;
    }
}

std::string FormatRecord(const std::string& text, const double* values, int count)
{
    std::string out;
    AppendRecord(out, text, values, count);
    return out;
}

void reset_polyline_output() { g_out = OutputState{}; }

void flush_graphics_polyline()
{
    if (!g_out.gathering)
        return;
    g_out.gathering = false;
    Engine& e = engine();
    if (g_out.gathered.empty() || !e.sink)
        return;
    std::vector<structDFPoint> line;
    line.swap(g_out.gathered);
    g_out.deliveringColour = g_out.gatherColour;
    e.sink(e.sinkContext, g_out.gatherLevel, static_cast<unsigned int>(line.size()), line.data());
    line.clear();
    line.swap(g_out.gathered);   // keeps the room for the next
}

int graphics_polyline_colour() { return g_out.deliveringColour; }

void contour_polyline_begin(int closed, int threeD, double z)
{
    Engine& e = engine();
    if (!BeginCommon(closed, threeD))
        return;
    g_out.level = z;
    if (e.contourDxf == 0) {
        GraphicsStart();
    } else {
        PrintRecord(e.dxfHeader, &z, 1);
    }
    g_out.firstVertex = 1;
    g_out.closeAtEnd = closed != 0 ? 1 : 0;
}

void contour_polyline_vertex(const structDFPoint& p)
{
    Engine& e = engine();
    if (e.polygonClip) {
        ClipVertex(
            p, [](double z) { contour_polyline_begin(0, g_out.pendingThreeD, z); },
            [](const structDFPoint& q) { contour_polyline_vertex(q); });
        return;
    }
    if (e.displayMode == kShow) {
        ShowVertex(p);
    } else if (e.displayMode == kDraw && !SameRecord(p, g_out.lastContour)) {
        if (e.contourDxf == 0) {
            // Every vertex carries the contour's level, in double precision.
            GraphicsAppend(p.x - e.contourX0, p.y - e.contourY0, g_out.level - e.contourZ0);
        } else {
            const double v[3] = {p.x, p.y, p.z};
            PrintRecord(e.dxfVertex, v, 3);
        }
        if (g_out.firstVertex) {
            g_out.firstVertex = 0;
            g_out.firstX = p.x;
            g_out.firstY = p.y;
        }
        g_out.lastContour = p;
    }
    g_out.vertexWritten = 1;
}

void contour_polyline_end()
{
    Engine& e = engine();
    // Outside the Draw mode nothing was begun: an end record alone would
    // break the file.
    if (e.displayMode != kDraw)
        return;
    if (e.contourDxf != 0) {
        if (g_out.closeAtEnd) {
            const double v[3] = {g_out.firstX, g_out.firstY, g_out.level};
            PrintRecord(e.dxfVertex, v, 3);
        }
        PrintRecord(e.dxfEnd, nullptr, 0);
        return;
    }
    // The closing vertex from the double copies of the first one.
    if (g_out.closeAtEnd)
        GraphicsAppend(g_out.firstX - e.contourX0, g_out.firstY - e.contourY0, g_out.level - e.contourZ0);
    flush_graphics_polyline();
}

void draped_polyline_begin(int closed, int threeD)
{
    Engine& e = engine();
    if (!BeginCommon(closed, threeD))
        return;
    int colour = 0;
    get_current_color(colour);
    const int flags = closed ? (e.contourTrace ? 1 : 9) : 8;
    (void)flags;   // the entity list's group 70 (no entity lists here)
    if (void* list = cad_buildlist("POLYLINE")) {
        if (cad_entmake(list) != kRtNorm) {
            cad_printf("%s", message_text(21884, "\nError making pline header").c_str());
            cad_entmake(nullptr);
        }
        cad_relrb(list);
        g_out.entityOpen = 1;
        g_out.entityVertices = 0;
    } else {
        cad_printf("%s", message_text(21885, "\nError making pline buildlist.").c_str());
        cad_entmake(nullptr);
    }
}

void draped_polyline_vertex(const structDFPoint& p)
{
    Engine& e = engine();
    if (e.polygonClip) {
        ClipVertex(
            p, [](double) { draped_polyline_begin(0, g_out.pendingThreeD); },
            [](const structDFPoint& q) { draped_polyline_vertex(q); });
        return;
    }
    if (e.displayMode == kShow) {
        ShowVertex(p);
    } else if (e.displayMode == kDraw && !SameRecord(p, g_out.lastDraped)) {
        GraphicsAppend(p.x - e.contourX0, p.y - e.contourY0, g_out.level - e.contourZ0);
        g_out.lastDraped = p;
    }
    g_out.vertexWritten = 1;
}

void polyline_end()
{
    Engine& e = engine();
    if (e.polygonClip) {
        if (g_out.pendingClosed) {
            g_out.pendingClosed = 0;
            contour_polyline_vertex(g_out.firstClip);
        }
        if (g_out.clipPhase != 2)
            return;
    }
    if (e.displayMode == kShow) {
        if (g_out.closed) {
            if (!SameRecord(g_out.lastVector, g_out.firstVector))
                cad_grdraw(g_out.lastVector, g_out.firstVector, std::abs(e.settings.currentColourIndex), 0);
            g_out.lastVector = g_out.firstVector;
        }
    } else if (e.displayMode == kDraw) {
        if (g_out.entityVertices < 2) {
            cad_entmake(nullptr);
            return;
        }
        void* list = cad_buildlist("SEQEND");
        if (!g_out.entityOpen)
            cad_printf("%s", message_text(21889, "\nError. No pline being build, but seqend called?").c_str());
        if (list && g_out.entityOpen) {
            if (cad_entmake(list) != kRtNorm) {
                cad_printf("%s", message_text(21893, "\nError 9UYT3DCB making pline seqend.").c_str());
                cad_entmake(nullptr);
            }
            cad_relrb(list);
            g_out.entityOpen = 0;
            g_out.entityVertices = 0;
        } else {
            cad_printf("%s", message_text(21891, "\nError making seqend buildlist.").c_str());
            cad_entmake(nullptr);
        }
    }
}

void clip_crossing(structDFPoint& a, structDFPoint b)
{
    const double tolerance = engine().clipTolerance;
    const double z = a.z;
    double q = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    structDFPoint m = a;
    structDFPoint lo = a;
    // A bound on the halvings: a segment of any finite length underflows
    // well within it.
    for (int round = 0; round < 4096; ++round) {
        q *= 0.25;
        m.x = (lo.x + b.x) / 2.0;
        m.y = (lo.y + b.y) / 2.0;
        m.z = g_out.pendingThreeD ? (lo.z + b.z) / 2.0 : z;
        if (point_in_polygon(m))
            lo = m;
        else
            b = m;
        if (!(q > tolerance))
            break;
    }
    a = m;
}

} // namespace vl::surf
