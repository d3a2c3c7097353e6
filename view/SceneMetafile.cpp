// The map metafile: a segment tree written as text (our own format, read
// back by ReadMetafile) so that a scene can be looked at or compared outside
// the program. One line a record:
//   VLHMF 1                       header
//   S <name>                      a segment begins (its records follow)
//   A <attribute> <value>         an attribute of the segment
//   O <name> <value>              an option (visibility, pattern, routines)
//   W                             the segment is window-fixed
//   G <kind> <count> x y z ...    geometry; T <text>, F <faces...>, I <format>
//                                 <w> <h> <hex> follow on the same line
//   E                             the segment ends
// Names and texts are UTF-8 with '%', blanks and line breaks written %XX.
// Numbers are written and read in the C locale (std::to_chars/from_chars).
#include "NDCModel.h"

#include "NDCView.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "FileBrowse.h"
#include "Menu1Dlg.h"
#include "VLBaseApp.h"
#include "ViewServices.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* kMagic = "VLHMF";
constexpr int kMaxDepth = 64;

std::string Escape(const std::string& s)
{
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (const unsigned char c : s) {
        if (c == '%' || c <= ' ') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out;   // a lone '%' stands for the empty text
}

std::string Unescape(const std::string& s)
{
    if (s == "%")
        return {};
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() + 0 && i + 2 <= s.size() - 1) {
            unsigned v = 0;
            const auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
            if (r.ec == std::errc() && r.ptr == s.data() + i + 3) {
                out += static_cast<char>(v);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string Num(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool ReadNum(std::istream& in, double& v)
{
    std::string t;
    if (!(in >> t))
        return false;
    return std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc();
}

bool ReadInt(std::istream& in, long long& v)
{
    std::string t;
    if (!(in >> t))
        return false;
    return std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc();
}

void WriteSegment(std::ostream& out, const HSegment& seg, int depth)
{
    if (depth > kMaxDepth)
        return;
    out << "S " << Escape(seg.Name()) << '\n';
    const HAttributes& a = seg.Attributes();
    if (a.visible)
        out << "A visible " << (*a.visible ? 1 : 0) << '\n';
    if (a.lineColour)
        out << "A line " << *a.lineColour << '\n';
    if (a.fillColour)
        out << "A fill " << *a.fillColour << '\n';
    if (a.textColour)
        out << "A text " << *a.textColour << '\n';
    if (a.lineWeight)
        out << "A weight " << *a.lineWeight << '\n';
    if (a.dottedLines)
        out << "A dotted " << (*a.dottedLines ? 1 : 0) << '\n';
    if (a.markerSymbol)
        out << "A symbol " << static_cast<int>(*a.markerSymbol) << '\n';
    if (a.markerSize)
        out << "A msize " << Num(*a.markerSize) << '\n';
    if (a.textSize)
        out << "A tsize " << *a.textSize << '\n';
    if (a.boldText)
        out << "A bold " << (*a.boldText ? 1 : 0) << '\n';
    if (a.markersSelectable)
        out << "A selmarkers " << (*a.markersSelectable ? 1 : 0) << '\n';
    if (a.linesSelectable)
        out << "A sellines " << (*a.linesSelectable ? 1 : 0) << '\n';
    if (seg.IsWindowFixed())
        out << "W\n";
    for (const auto& [name, value] : seg.Options())
        out << "O " << Escape(name) << ' ' << Escape(value) << '\n';
    for (const HGeometry& g : seg.Geometry()) {
        out << "G " << static_cast<int>(g.kind) << ' ' << g.points.size();
        for (const HPoint& p : g.points)
            out << ' ' << Num(p.x) << ' ' << Num(p.y) << ' ' << Num(p.z);
        if (g.kind == HGeometry::Kind::Text)
            out << " T " << Escape(vl::enc::ToUtf8(g.text.str()));
        if (g.extra && !g.extra->faces.empty()) {
            out << " F " << g.extra->faces.size();
            for (const int f : g.extra->faces)
                out << ' ' << f;
        }
        if (g.extra && g.kind == HGeometry::Kind::Image) {
            static const char* hex = "0123456789abcdef";
            out << " I " << Escape(g.extra->imageFormat) << ' ' << g.extra->imageWidth << ' ' << g.extra->imageHeight
                << ' ';
            for (const unsigned char b : g.extra->pixels)
                out << hex[b >> 4] << hex[b & 15];
        }
        out << '\n';
    }
    for (const HSegment* inc : seg.Includes())
        WriteSegment(out, *inc, depth + 1);
    for (const auto& child : seg.Children())
        WriteSegment(out, *child, depth + 1);
    out << "E\n";
}

bool ReadGeometry(std::istringstream& in, HSegment& seg)
{
    long long kind = 0, count = 0;
    if (!ReadInt(in, kind) || !ReadInt(in, count) || kind < 0 || kind > static_cast<int>(HGeometry::Kind::Image) ||
        count < 0 || count > 10'000'000)
        return false;
    HGeometry g;
    g.kind = static_cast<HGeometry::Kind>(kind);
    g.points.resize(static_cast<std::size_t>(count));
    for (HPoint& p : g.points)
        if (!ReadNum(in, p.x) || !ReadNum(in, p.y) || !ReadNum(in, p.z))
            return false;
    std::string tag;
    while (in >> tag) {
        if (tag == "T") {
            std::string t;
            if (!(in >> t))
                return false;
            g.text = vl::enc::FromUtf8(Unescape(t));
        } else if (tag == "F") {
            long long n = 0;
            if (!ReadInt(in, n) || n < 0 || n > 50'000'000)
                return false;
            std::vector<int>& faces = g.Extra().faces;
            faces.resize(static_cast<std::size_t>(n));
            for (int& f : faces) {
                long long v = 0;
                if (!ReadInt(in, v))
                    return false;
                f = static_cast<int>(v);
            }
        } else if (tag == "I") {
            std::string format, hexText;
            long long w = 0, h = 0;
            if (!(in >> format) || !ReadInt(in, w) || !ReadInt(in, h) || !(in >> hexText) || w <= 0 || h <= 0 ||
                w > 16384 || h > 16384)
                return false;
            HGeometryExtra& x = g.Extra();
            x.imageFormat = Unescape(format);
            x.imageWidth = static_cast<int>(w);
            x.imageHeight = static_cast<int>(h);
            if (hexText.size() % 2)
                return false;
            x.pixels.resize(hexText.size() / 2);
            for (std::size_t i = 0; i < x.pixels.size(); ++i) {
                unsigned v = 0;
                if (std::from_chars(hexText.data() + 2 * i, hexText.data() + 2 * i + 2, v, 16).ec != std::errc())
                    return false;
                x.pixels[i] = static_cast<unsigned char>(v);
            }
        } else {
            return false;
        }
    }
    seg.InsertItem(std::move(g));
    return true;
}

bool ReadAttribute(std::istringstream& in, HSegment& seg)
{
    std::string name;
    double v = 0;
    if (!(in >> name) || !ReadNum(in, v))
        return false;
    HAttributes& a = seg.Attributes();
    const int i = static_cast<int>(v);
    if (name == "visible")
        a.visible = i != 0;
    else if (name == "line")
        a.lineColour = static_cast<COLORREF>(v);
    else if (name == "fill")
        a.fillColour = static_cast<COLORREF>(v);
    else if (name == "text")
        a.textColour = static_cast<COLORREF>(v);
    else if (name == "weight")
        a.lineWeight = i;
    else if (name == "dotted")
        a.dottedLines = i != 0;
    else if (name == "symbol" && i >= 0 && i <= static_cast<int>(HMarkerSymbol::Triangle))
        a.markerSymbol = static_cast<HMarkerSymbol>(i);
    else if (name == "msize")
        a.markerSize = v;
    else if (name == "tsize")
        a.textSize = i;
    else if (name == "bold")
        a.boldText = i != 0;
    else if (name == "selmarkers")
        a.markersSelectable = i != 0;
    else if (name == "sellines")
        a.linesSelectable = i != 0;
    else
        return false;
    return true;
}
} // namespace

bool NDCModel::WriteMetafile(int which, const CString& path)
{
    HSegment* seg = nullptr;
    CVLBaseApp* app = GetVLBaseApp();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    if (which == 0)
        seg = rh::Root();
    else if (which == 1)
        seg = GetModelSegment();
    else if (view)
        seg = view->GetViewSegment();
    if (!seg)
        return false;
    const std::string host = vl::path::ToHost(path.GetString());
    if (host.empty())
        return false;
    const std::string temp = host + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << kMagic << " 1\n";
        WriteSegment(out, *seg, 0);
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), host.c_str()) == 0;
}

bool NDCModel::ReadMetafile(const CString& path, HSegment* into)
{
    if (!into)
        return false;
    std::ifstream in(vl::path::ToHost(path.GetString()), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != std::string(kMagic) + " 1")
        return false;
    // Read into a scratch tree first: a broken file changes nothing.
    HSegment scratch("");
    std::vector<HSegment*> stack;
    bool done = false;
    while (std::getline(in, line)) {
        std::istringstream rec(line);
        std::string tag;
        if (!(rec >> tag))
            continue;
        if (tag == "S") {
            std::string name;
            rec >> name;
            if (stack.size() >= kMaxDepth)
                return false;
            stack.push_back(stack.empty() ? &scratch : stack.back()->AddChild(Unescape(name)));
        } else if (tag == "E") {
            if (stack.empty())
                return false;
            stack.pop_back();
            if (stack.empty()) {
                done = true;
                break;
            }
        } else if (stack.empty()) {
            return false;
        } else if (tag == "A") {
            if (!ReadAttribute(rec, *stack.back()))
                return false;
        } else if (tag == "W") {
            stack.back()->SetWindowFixed(true);
        } else if (tag == "O") {
            std::string name, value;
            if (!(rec >> name >> value))
                return false;
            stack.back()->Options()[Unescape(name)] = Unescape(value);
        } else if (tag == "G") {
            if (!ReadGeometry(rec, *stack.back()))
                return false;
        } else {
            return false;
        }
    }
    if (!done)
        return false;
    // Move the scratch tree's contents in.
    into->Flush();
    into->Attributes() = scratch.Attributes();
    into->Options() = scratch.Options();
    into->SetWindowFixed(scratch.IsWindowFixed());
    std::function<void(const HSegment&, HSegment&)> copy = [&](const HSegment& from, HSegment& to) {
        for (const HGeometry& g : from.Geometry()) {
            HGeometry c = g;
            to.InsertItem(std::move(c));
        }
        for (const auto& child : from.Children()) {
            HSegment* made = to.AddChild(child->Name());
            made->Attributes() = child->Attributes();
            made->Options() = child->Options();
            made->SetWindowFixed(child->IsWindowFixed());
            copy(*child, *made);
        }
    };
    copy(scratch, *into);
    return true;
}

void NDCModel::ExportMetafile()
{
    CMenu1Dlg menu;
    menu.SetTitle(_T("Export Map Metafile"));
    menu.AddItem(_T("Root Segment"), 0, -1, 0, 1);
    menu.AddItem(_T("Model Segment"), 1, -1, 0, 1);
    menu.AddItem(_T("View Segment"), 2, -1, 0, 1);
    if (menu.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int which = menu.GetSelectedAction();
    if (which < 0 || which > 2)
        return;
    CFileBrowse browse;
    browse.SetTitle(_T("Map Metafile"));
    if (CString dataPath; ViewServices::Get().GetDataPath(dataPath))
        browse.SetInitialPath(dataPath);
    browse.SetMode(20);
    browse.SetFilter(_T("*.hmf"), _T("Map Metafile (*.hmf)|*.hmf||"));
    if (browse.DoModal() != IDOK)
        return;
    const CString path = browse.GetPathName();
    if (path.IsEmpty())
        return;
    CWaitCursor wait;
    if (WriteMetafile(which, path))
        browse.ReportFileWritten();
}
