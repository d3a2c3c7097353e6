// The DXF writer of NDCDxf: a minimal R12-style DXF file of the project's
// points (POINT and attribute TEXT entities), figures (3D POLYLINEs) and
// surface contours, with one LAYER table.
#include "NDCDxf.h"

#include "Curves.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "ProgressWnd.h"
#include "WinFile.h"
#include "App.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <numbers>

// Holds the state of one export: the open file, the data source, the colour mode and a success
// flag. It owns neither pointer. Write errors are not reported at the call but clear ok, which the
// loops in WriteDxf test and which finally chooses between committing and aborting.
struct NDCDxf::Writer {
    FILE* file = nullptr;
    NDCDxfExportSource* source = nullptr;
    int colourByLayer = 0;
    bool ok = true;

    void Put(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        if (std::vfprintf(file, format, args) < 0)
            ok = false;
        va_end(args);
    }
    // A record of lines: each followed by a line feed.
    void Lines(std::initializer_list<std::string_view> lines)
    {
        // Group codes and values alternate in the list, one per line, so an entry left out would
        // shift the pairs after it. The size is passed to fwrite because a string_view need not
        // end in a null character.
        for (std::string_view line : lines) {
            if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF)
                ok = false;
        }
    }
    // Fixed notation with six decimals and no exponent: 12.5 becomes 12.500000.
    static std::string Real(double v)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", v);
        return buf;
    }
    static std::string Int(int v) { return std::to_string(v); }

    // An empty description, an unknown feature and a feature without a layer all end on DEFAULT.
    // Forbidden characters are replaced before escaping, since the escape brings in backslashes
    // that the replacement would turn into underscores: "Ä/1" gives "\U+00C4_1".
    std::string LayerOf(const CString& description)
    {
        NDCDxfExportSource::Feature feature;
        if (!description.IsEmpty() && source->FindFeature(description, feature) && !feature.layer.IsEmpty())
            return EscapeText(ReplaceForbidden(feature.layer));
        return "DEFAULT";
    }
    // Colour mode 1 wins over the feature's own colours: 256 is the DXF number for "by layer".
    // Without a matching feature the result is 0, "by block".
    int ColourOf(const CString& description, bool line)
    {
        if (colourByLayer == 1)
            return 256;
        NDCDxfExportSource::Feature feature;
        if (description.IsEmpty() || !source->FindFeature(description, feature))
            return 0;
        return line ? feature.lineColour : feature.pointColour;
    }
};

// Returns pure ASCII, so the file does not depend on a code page: é becomes \U+00E9.
std::string NDCDxf::EscapeText(const CString& text)
{
    std::string out;
    const std::wstring wide = text.GetString();
    for (wchar_t c : wide) {
        const auto code = static_cast<unsigned long>(c);
        if (code < 0x20 || code == 0x7f) {
            // A line break or other control character would end the value's
            // line and put the file's pairs out of step.
            out += ' ';
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else {
            auto unit = [&out](unsigned long u) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "\\U+%04lX", u);
                out += buf;
            };
            // Reached only where wchar_t is wider than 16 bits; the escape has four hex digits, so
            // the character is split into a surrogate pair. For 1F600 the rest is F600, which
            // gives D83D and DE00.
            if (code > 0xFFFF) {
                unit(0xD800 + ((code - 0x10000) >> 10));
                unit(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                unit(code);
            }
        }
    }
    return out;
}

// Replaces one for one, so the length stays the same, but different names can meet: "A/B" and
// "A:B" both become "A_B".
CString NDCDxf::ReplaceForbidden(const CString& name)
{
    CString out = name;
    for (wchar_t c : std::wstring(L"<>/\\\":;?*|,='"))
        out.Replace(CString(c), L"_");
    return out;
}

// Works only while WriteDxf is running, because m_pWriter is null at other times and the call then
// does nothing. The colour mode passed here is stored in the shared writer and stays in force for
// later records.
void NDCDxf::WriteVertex(const Pnt& point, LPCTSTR description, int flags, int colourByLayer)
{
    Writer* w = m_pWriter;
    if (!w)
        return;
    w->colourByLayer = colourByLayer;
    const CString desc = description ? description : L"";
    // An unset height is written as 0, since the group needs a number. Vertices take the feature's
    // line colour, not its point colour.
    w->Lines({" 0", "VERTEX", " 8", w->LayerOf(desc), " 10", Writer::Real(point.x), " 20", Writer::Real(point.y),
              " 30", Writer::Real(point.z == Pnt::kUnset ? 0.0 : point.z), " 62", Writer::Int(w->ColourOf(desc, true)),
              " 70", Writer::Int(flags)});
}

// The write switches and the colour mode take effect only when exactly 1. The result is 1 once the
// finished file has replaced the target, else 0.
int NDCDxf::WriteDxf(LPCTSTR path, int writeLines, int writePoints, int writeId, LPCTSTR idLayer,
                     int writeElevation, LPCTSTR elevationLayer, int writeDescription, LPCTSTR descriptionLayer,
                     int writeNote, LPCTSTR noteLayer, LPCTSTR textHeight, int writeContours, int colourByLayer,
                     NDCDxfExportSource& source)
{
    // A set m_pWriter marks an export under way on this object; a second call then returns 0 and
    // leaves the first one's writer alone.
    if (!path || m_pWriter)
        return 0;
    // The export is written beside the target and renamed over it when
    // complete: a full disk or a stopped program leaves the old file whole.
    // Earlier exports to this name that were killed may have left theirs.
    vl::file::RemoveStaleTemporaries(path);
    vl::file::AtomicFile target;
    FILE* file = target.Open(path, L"wb");
    if (!file)
        return 0;
    Writer writer;
    writer.file = file;
    writer.source = &source;
    writer.colourByLayer = colourByLayer;
    // The member now points at a local variable, so it must be reset before the function returns.
    // A return added further down has to clear it too.
    m_pWriter = &writer;
    Writer& w = writer;

    // The height as a number: the typed text when it is one, else 0.2 (a
    // text that is not a number would make the real groups unreadable).
    double height = 0.2;
    std::string heightText = EscapeText(textHeight ? textHeight : L"");
    // Control characters have already become blanks in EscapeText, so this also strips tabs and
    // line breaks around the number.
    while (!heightText.empty() && heightText.front() == ' ')
        heightText.erase(0, 1);
    while (!heightText.empty() && heightText.back() == ' ')
        heightText.pop_back();
    {
        double v = 0;
        // from_chars ignores the locale and the whole text must be used up: "0.5m", "0,5" and an
        // empty text all fall back to 0.2. An accepted text is written as typed, so "0.50" stays
        // "0.50", while height serves the placement of the texts.
        const auto [end, ec] = std::from_chars(heightText.data(), heightText.data() + heightText.size(), v);
        if (ec == std::errc() && end == heightText.data() + heightText.size() && std::isfinite(v) && v > 0)
            height = v;
        else
            heightText = "0.2";
    }
    const std::string layerId = EscapeText(idLayer ? idLayer : L"PNT_ID");
    const std::string layerElev = EscapeText(elevationLayer ? elevationLayer : L"PNT_ELEV");
    const std::string layerNote = EscapeText(noteLayer ? noteLayer : L"PNT_NOTE");
    const std::string layerDesc = EscapeText(descriptionLayer ? descriptionLayer : L"PNT_DESC");

    // Header and layer table.
    w.Lines({" 0", "SECTION", " 2", "HEADER", " 9", "$PDMODE", " 70", "    3", " 9", "$PDSIZE", " 40", heightText,
             " 0", "ENDSEC", " 0", "SECTION", " 2", "TABLES", " 0", "TABLE", " 2", "LAYER"});
    // Flag 0 leaves the layer neither frozen nor locked.
    auto layer = [&](const std::string& name, int colour) {
        w.Lines({" 0", "LAYER", " 2", name, " 70", "0", " 62", Writer::Int(colour), " 6", "CONTINUOUS"});
    };
    // An empty description makes LayerOf return DEFAULT, so the fallback layer is declared under
    // the same name the entities use.
    layer(w.LayerOf(L""), 7);
    // The text layers are declared only along with points, because the texts are written in the
    // point loop.
    if (writePoints == 1) {
        if (writeId == 1)
            layer(layerId, 7);
        if (writeElevation == 1)
            layer(layerElev, 7);
        if (writeNote == 1)
            layer(layerNote, 7);
        if (writeDescription == 1)
            layer(layerDesc, 7);
    }
    // Names get the same replacement and escaping as in LayerOf, so that table and entities agree.
    // A name containing a blank followed by a dot is left out, and line colour 0 is declared as 7.
    for (const NDCDxfExportSource::AutomapLayer& entry : source.GetAutomapLayers()) {
        const CString name = ReplaceForbidden(entry.layer);
        if (!name.IsEmpty() && name.Find(L" .") < 0)
            layer(EscapeText(name), entry.lineColour == 0 ? 7 : entry.lineColour);
    }
    if (writeContours == 1)
        layer("CONTOUR", 7);
    w.Lines({" 0", "ENDTAB", " 0", "ENDSEC", " 0", "SECTION", " 2", "ENTITIES"});

    std::unique_ptr<CProgressWnd> progress;
    // Without a main window the export runs with no progress display, hence the null tests on
    // progress below.
    if (AfxGetMainWnd())
        progress = std::make_unique<CProgressWnd>(AfxGetMainWnd(), CLoadStr(IDS_WRITE_TITLE));

    if (writePoints == 1) {
        const int count = source.GetPointCount();
        if (progress) {
            progress->SetText(CLoadStr(IDS_WRITE_POINTS));
            progress->SetRange(0, count, 1);
        }
        for (int i = 0; i < count && w.ok; ++i) {
            NDCDxfExportSource::Point p;
            if (!source.GetPoint(i, p))
                continue;
            const bool hasZ = p.elevation != Pnt::kUnset;
            const double z = hasZ ? p.elevation : 0.0;
            w.Lines({" 0", "POINT", " 8", w.LayerOf(p.description), " 10", Writer::Real(p.easting), " 20",
                     Writer::Real(p.northing), " 30", Writer::Real(z), " 62",
                     Writer::Int(w.ColourOf(p.description, false))});
            // Texts start a quarter of the text height to the right of the point and each one
            // moves y down by 1.25 heights. With height 0.2 that is 0.05 across and 0.25 down.
            // Since y moves only when a text is written, an omitted one leaves no gap.
            const double x = p.easting + 0.25 * height;
            double y = p.northing;
            // The id text has always written its X code without the leading
            // blank; files compared byte for byte keep that form.
            auto text = [&](const std::string& value, const std::string& onLayer, const char* xCode = " 10") {
                w.Lines({" 0", "TEXT", " 1", value, " 8", onLayer, xCode, Writer::Real(x), " 20", Writer::Real(y),
                         " 30", Writer::Real(z), " 40", " " + heightText});
                y -= 1.25 * height;
            };
            if (writeId == 1)
                text(EscapeText(p.id), layerId, "10");
            if (writeDescription == 1 && !p.description.IsEmpty())
                text(EscapeText(p.description), layerDesc);
            // A point without a height has z 0 in its entities but gets no elevation text, which
            // would pass for a measured value.
            if (writeElevation == 1 && hasZ) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.3f", p.elevation);
                text(buf, layerElev);
            }
            if (writeNote == 1 && !p.note.IsEmpty())
                text(EscapeText(p.note), layerNote);
            if (progress) {
                progress->StepIt();
                progress->PeekAndPump();
            }
        }
    }

    if (writeLines == 1) {
        const int count = source.GetFigureCount();
        if (progress) {
            progress->SetText(CLoadStr(IDS_WRITE_FIGURES));
            progress->SetRange(0, count, 1);
        }
        // At least one segment, whatever the source returns.
        const int splineSegments = std::max(1, source.GetSplineSegments());
        for (int f = 0; f < count && w.ok; ++f) {
            NDCDxfExportSource::Figure figure;
            if (!source.GetFigure(f, figure) || figure.points.size() < 2)
                continue;
            const std::string layerName = w.LayerOf(figure.code);
            const std::string colour = Writer::Int(w.ColourOf(figure.code, true));
            // Flag 8 makes this a 3D polyline and matches flag 32 on its vertices; 66 announces
            // that vertices follow up to SEQEND.
            w.Lines({" 0", "POLYLINE", " 8", layerName, " 10", "0.0", " 20", "0.0", " 30", "0.0", " 62", colour,
                     " 66", "1", " 70", "8"});
            const auto& pts = figure.points;
            const LPCTSTR code = figure.code;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const int kind = pts[i].kind;
                const int prevKind = i > 0 ? pts[i - 1].kind : -1;
                // An arc is recognised at its start point by the kind of the next one. It takes
                // three points: start, defining point (centre or point on the arc) and end.
                const bool arcStart = i + 1 < pts.size() && pts[i + 1].kind >= 1 && pts[i + 1].kind <= 3;
                // A plain point directly after a kind 6 point still belongs to the spline, as its
                // end.
                const bool splinePoint = kind == 6 || (kind == 0 && prevKind == 6);
                if (arcStart) {
                    // The arc has no end point. The start becomes a plain vertex and, as i is not
                    // moved on, the defining point follows as one in the next round.
                    if (i + 2 >= pts.size()) {
                        WriteVertex(pts[i].point, code, 32, colourByLayer);
                        continue;
                    }
                    const Pnt& a = pts[i].point;
                    const Pnt& b = pts[i + 1].point;
                    const Pnt& c = pts[i + 2].point;
                    const int arcKind = pts[i + 1].kind;
                    StationCurve curve;
                    // Kinds 1 and 2: an arc about the next point as centre,
                    // the shorter and the longer way round; kind 3: through it.
                    stacalc_initWithPnts(curve, arcKind == 3 ? 2 : 1, a, b, c,
                                         arcKind == 3 ? 0 : NDCModel::CentreArcDirection(a, b, c, arcKind == 2));
                    // No usable circle: the start is written, the defining point skipped and the
                    // end left to the next round, which gives a straight line between them.
                    if (curve.straight || curve.calc.radius <= 0) {
                        WriteVertex(a, code, 32, colourByLayer);
                    } else if (arcKind == 3 && c.GetIdTxt() == a.GetIdTxt() && !a.GetIdTxt().IsEmpty()) {
                        // Start and end carry the same non-empty id, so the start and the middle
                        // point go out as plain vertices and the end follows in the next round.
                        WriteVertex(a, code, 32, colourByLayer);
                        WriteVertex(b, code, 32, colourByLayer);
                    } else {
                        const double length = stacalc_endStation(curve);
                        // One degree of arc. With radius 100 the step is about 1.745, so a quarter
                        // circle 157.08 long gets about 90 vertices. The loop stops before the
                        // end, which the next round writes as its own current point.
                        const double step = 2.0 * std::numbers::pi * curve.calc.radius / 360.0;
                        for (double s = 0; length > 0 && s < length; s += step) {
                            Pnt v;
                            stacalc_xy(curve, s, v.x, v.y, v.z);
                            WriteVertex(v, code, 32, colourByLayer);
                        }
                    }
                    ++i;   // the arc's defining point is not a vertex
                    continue;
                }
                // Draws the stretch from the previous point to this one, with the outer neighbours
                // as shape points. At the ends of the spline the neighbour is missing and the end
                // point is doubled. For A, B, C, D with B and C of kind 6, the stretch to B uses
                // A, A, B, C, the one to C uses A, B, C, D and the one to D uses B, C, D, D.
                if (splinePoint && i > 0) {
                    const Pnt& p1 = pts[i - 1].point;
                    const Pnt& p0 = i >= 2 && prevKind == 6 ? pts[i - 2].point : p1;
                    const Pnt& p2 = pts[i].point;
                    const Pnt& p3 = i + 1 < pts.size() && kind == 6 ? pts[i + 1].point : p2;
                    SplineState spline;
                    spline_init(spline, p0, p1, p2, p3, splineSegments);
                    Pnt v;
                    while (spline_getNextXY(spline, v.x, v.y, v.z))
                        WriteVertex(v, code, 32, colourByLayer);
                }
                WriteVertex(pts[i].point, code, 32, colourByLayer);
            }
            w.Lines({" 0", "SEQEND", " 8", layerName, " 62", colour});
            if (progress) {
                progress->StepIt();
                progress->PeekAndPump();
            }
        }
    }

    if (writeContours == 1) {
        if (progress) {
            progress->SetText(CLoadStr(IDS_WRITE_CONTOURS));
            progress->SetRange(0, 1, 1);
        }
        std::fflush(file);
        // The templates are start, end and vertex, in that order, and take one, no and three
        // doubles; a change here must fit the arguments the source passes. They carry no colour
        // group, so contours take the colour of layer CONTOUR.
        source.WriteContours(file,
                             " 0\nPOLYLINE\n 8\nCONTOUR\n 10\n0.0\n 20\n0.0\n 30\n%f\n 66\n1\n 70\n0\n",
                             " 0\nSEQEND\n 8\nCONTOUR\n",
                             " 0\nVERTEX\n 8\nCONTOUR\n 10\n%f\n 20\n%f\n 30\n%f\n 70\n0\n");
    }
    w.Put(" 0\nENDSEC\n 0\nEOF");
    // Flushing brings out errors still hidden in the buffer, such as a full disk, before the old
    // file is replaced. ferror also catches failed writes inside WriteContours, which do not reach
    // ok.
    if (std::fflush(file) != 0 || std::ferror(file))
        w.ok = false;
    // The outcome of the commit goes into ok, so a failed replacement is returned as 0 too.
    if (w.ok)
        w.ok = target.Commit();
    else
        target.Abort();
    m_pWriter = nullptr;
    if (progress)
        progress->DestroyWindow();
    return w.ok ? 1 : 0;
}
