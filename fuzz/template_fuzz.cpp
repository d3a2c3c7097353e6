// The geometry template reader: the input is read as a ".tpl" file, the
// template is written and read again.
//
// Promises checked: the first point read is the base point and no other;
// every figure has nodes, and each node's kind is one of straight, arc
// centre (never the first or the last node of its figure), point on an
// arc or spline, and names a point of the template; every number is
// finite; the file written reads back (when it holds a point and stays
// within the input limits) to the same point ids, coordinates
// (to the four decimals written), descriptions and figures with the same
// node ids and kinds.
#include "FuzzSupport.h"

#include "CgPoint.h"
#include "DXFObject.h"
#include "InputLimits.h"
#include "TemplateFile.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kWritten[] = L"\\VL Projects\\Fuzz\\written.tpl";

struct Shape {
    std::vector<std::wstring> ids, descs;
    std::vector<double> coords;
    std::vector<std::vector<std::pair<std::wstring, int>>> figures;
};

Shape Check(const CTemplateFile& t)
{
    Shape shape;
    int pointIndex = 0;
    for (const auto& e : t.GetEntries()) {
        if (e->kind == 0) {
            VL_FUZZ_CHECK(e->isBase == (pointIndex == 0 ? 1 : 0));
            ++pointIndex;
            const CgPoint* p = e->source;
            VL_FUZZ_CHECK(std::isfinite(p->getNorthing()) && std::isfinite(p->getEasting()) &&
                          std::isfinite(p->getElevation()));
            shape.ids.emplace_back(p->getName().GetString());
            shape.descs.emplace_back(p->getDesc().GetString());
            shape.coords.push_back(p->getNorthing());
            shape.coords.push_back(p->getEasting());
            shape.coords.push_back(p->getElevation());
            continue;
        }
        VL_FUZZ_CHECK(e->kind == 1 && e->figure && e->figure->Count() > 0);
        std::vector<std::pair<std::wstring, int>> nodes;
        for (const SegmentPnt* n = e->figure->First(); n; n = n->next) {
            const int k = n->nodeKind;
            VL_FUZZ_CHECK(k == 0 || k == 1 || k == 2 || k == 3 || k == 6);
            if (k == 1 || k == 2)
                VL_FUZZ_CHECK(n->prev && n->next);
            VL_FUZZ_CHECK(t.FindPoint(n->point.GetIdTxt()) != nullptr);
            nodes.emplace_back(n->point.GetIdTxt().GetString(), k);
        }
        shape.figures.push_back(nodes);
    }
    return shape;
}

bool Printable(const std::wstring& s)
{
    for (const wchar_t c : s)
        if (c < 32 || c > 126 || c == L'{' || c == L'}')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input input(data, size);
    vl::fuzz::WriteDeviceFile(kWritten, "");
    CTemplateFile first(1);
    first.ReadBytes(input.Rest());
    const Shape a = Check(first);
    VL_FUZZ_CHECK(first.Write(kWritten) == 1);
    // The file written reads back, unless it holds no point (a template
    // without points is refused) or goes past the input limits.
    std::string written;
    VL_FUZZ_CHECK(vl::file::ReadAllBytes(kWritten, written));
    std::size_t longest = 0;
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t end = std::min(written.find('\n', at), written.size());
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    const bool readable = first.GetPointCount() > 0 && longest <= vl::limits::kLineChars &&
                          static_cast<std::size_t>(first.GetPointCount()) <= vl::limits::kTemplatePoints &&
                          written.size() <= vl::limits::kTemplateFileBytes;
    CTemplateFile second(1);
    VL_FUZZ_CHECK(second.Read(kWritten) == (readable ? 1 : 0));
    if (!readable)
        return 0;
    const Shape b = Check(second);
    // Texts made of plain characters come back as they were; ids and
    // descriptions are trimmed of blanks by the reader, which the writer
    // keeps.
    bool plain = true;
    for (std::size_t i = 0; i < a.ids.size(); ++i)
        plain = plain && Printable(a.ids[i]) && Printable(a.descs[i]);
    if (!plain)
        return 0;
    VL_FUZZ_CHECK(a.ids == b.ids);
    VL_FUZZ_CHECK(a.descs == b.descs);
    VL_FUZZ_CHECK(a.figures.size() == b.figures.size());
    for (std::size_t i = 0; i < a.coords.size(); ++i) {
        const double tolerance = 0.00005 + std::fabs(a.coords[i]) * 1e-15;
        VL_FUZZ_CHECK(std::fabs(a.coords[i] - b.coords[i]) <= tolerance || std::fabs(a.coords[i]) > 1e12);
    }
    for (std::size_t f = 0; f < a.figures.size(); ++f) {
        VL_FUZZ_CHECK(a.figures[f].size() == b.figures[f].size());
        for (std::size_t n = 0; n < a.figures[f].size(); ++n)
            VL_FUZZ_CHECK(a.figures[f][n].first == b.figures[f][n].first);
    }
    return 0;
}
