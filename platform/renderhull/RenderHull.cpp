/*
 * Keeps a tree of drawing segments, their attributes and geometry behind free functions that work
 * on one shared state object. Callers open a segment by path or key, and the insert and attribute
 * calls then act on the top of that open stack until it is closed. Paths go through Walk, which
 * starts at the open segment, the root or an alias, and caller-supplied keys go through ResolveKey
 * so that renumbered ones still find their target. Searches take a snapshot when begun and are
 * read back step by step. An opened shell face or edge diverts colour and visibility settings to
 * itself.
 */
#include "RenderHull.h"
#include "RenderHullImages.h"

#include "ColourPalette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace rh {
namespace {

// The matches are gathered in full when the search begins and next is the read position, so the
// segment may change while a caller steps through them. A key in the list can therefore outlive
// its item.
struct Search {
    std::vector<std::pair<std::string, HC_KEY>> found;
    std::size_t next = 0;
};

struct SegmentSearch {
    std::vector<std::string> found;
    std::size_t next = 0;
};

// The pointers to segments and converters in here are borrowed, except for ownAliases, which owns
// its roots. Code that deletes a segment has to consider the open stack and the ink map, which
// both hold raw addresses.
struct State {
    HSegment root{""};
    std::vector<HSegment*> open;                               // the open-segment stack
    // Roots made on demand for aliases that were used in a path without being defined. The aliases
    // map is consulted first, so a defined alias hides the root of the same name here.
    std::map<std::string, std::unique_ptr<HSegment>> ownAliases;
    std::map<std::string, HSegment*> aliases;
    // An entry means the next InsertInk in that segment extends this polyline. Insert and
    // RestartInk remove it, which makes the next ink point start a new line.
    std::unordered_map<HSegment*, HC_KEY> ink;                 // line being inked per segment
    std::unordered_map<HC_KEY, HC_KEY> renumbered;             // caller's key -> scene key
    std::vector<Search> searches;
    std::vector<SegmentSearch> segmentSearches;
    HC_KEY geometry = HC_NO_KEY;                               // shell opened for editing
    int face = -1;
    // Kept with the smaller vertex first; a negative first value means no edge is open, as a
    // negative face means no face is.
    std::pair<int, int> edge{-1, -1};
    std::vector<std::pair<HSegment*, const CoordinateConverter*>> views;
    std::vector<Error> errors;
    std::function<void(const Error&)> errorHandler;
    std::map<std::string, std::string> textures;               // name -> source image name
    // Entries are not removed when an image is deleted. FindImageByName checks the key against the
    // scene and drops an entry that no longer leads to an image.
    std::map<std::string, HC_KEY> namedImages;                 // image name -> key
};

State& S()
{
    // Held through a pointer that is not deleted, so no destructor runs at exit and code running
    // in other static destructors can still reach the state.
    static auto* state = new State;   // lives for the whole run
    return *state;
}

std::string Trim(std::string s)
{
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty parts are kept, so "/a/b" gives "", "a" and "b", and an empty text gives one empty part.
// Walk relies on this to skip the part before a leading slash, and other callers that want no
// blanks must drop them.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(Trim(cur));
    return parts;
}

// "a=b, c=d" (or "on") into name/value pairs; a bare word gets the value "".
std::vector<std::pair<std::string, std::string>> Options(const char* text)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& part : Split(text ? text : "", ',')) {
        if (part.empty())
            continue;
        // Only the first '=' divides, so "a=b=c" gives the name "a" and the value "b=c". Names are
        // lowered for comparison while values keep their case; callers lower a value themselves
        // where case must not count.
        const std::size_t eq = part.find('=');
        if (eq == std::string::npos)
            out.emplace_back(Lower(part), std::string());
        else
            out.emplace_back(Lower(Trim(part.substr(0, eq))), Trim(part.substr(eq + 1)));
    }
    return out;
}

// Walk passes the first path part with its '?', so the lookup key includes that character and a
// name given to DefineAlias needs it too. An undefined alias gets an empty root of its own, even
// when the walk was asked not to create anything.
HSegment* AliasRoot(const std::string& alias)
{
    State& s = S();
    const std::string key = Lower(alias);
    if (auto it = s.aliases.find(key); it != s.aliases.end())
        return it->second;
    auto& own = s.ownAliases[key];
    if (!own)
        own = std::make_unique<HSegment>(alias);
    return own.get();
}

// The segment at a path: made when missing with create, else null.
HSegment* Walk(const char* path, bool create)
{
    State& s = S();
    std::string p = path ? path : "";
    // With nothing open, relative paths start at the root, whereas the insert and attribute
    // functions use OpenedSegment and do nothing in that case.
    HSegment* seg = s.open.empty() ? &s.root : s.open.back();
    if (p.empty() || p == ".")
        return seg;
    std::vector<std::string> parts = Split(p, '/');
    std::size_t first = 0;
    // For "/a/../b" the parts are "", "a", ".." and "b". The first is skipped because seg is
    // already the root, then the walk goes into a, back up, and into b.
    if (p.front() == '/') {
        seg = &s.root;
        first = 1;
    } else if (p.front() == '?') {
        seg = AliasRoot(parts[0]);
        first = 1;
    }
    for (std::size_t i = first; i < parts.size() && seg; ++i) {
        const std::string& part = parts[i];
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Stepping above a segment without a parent makes seg null, which ends the loop and is
            // returned as a failure, even with create.
            seg = seg->Parent();
            continue;
        }
        seg = create ? seg->Open(part) : seg->Find(part);
    }
    return seg;
}

// These singular names are both what the searches report as a type and what filter words are
// compared with, so a changed name changes which filters match.
const char* TypeName(HGeometry::Kind kind)
{
    switch (kind) {
    case HGeometry::Kind::Marker: return "marker";
    case HGeometry::Kind::Polyline: return "polyline";
    case HGeometry::Kind::Polygon: return "polygon";
    case HGeometry::Kind::Text: return "text";
    case HGeometry::Kind::Line: return "line";
    case HGeometry::Kind::Arc: return "circular arc";
    case HGeometry::Kind::Circle: return "circle";
    case HGeometry::Kind::Shell: return "shell";
    case HGeometry::Kind::Image: return "image";
    }
    return "unknown";
}

// Item covers geometry only. The segments and includes flags are read directly by the functions
// that handle children and includes, together with all.
struct Filter {
    bool all = false, geometry = false, segments = false, includes = false;
    std::vector<std::string> kinds;   // single item types
    bool Item(HGeometry::Kind kind) const
    {
        return all || geometry || std::find(kinds.begin(), kinds.end(), TypeName(kind)) != kinds.end();
    }
};

// An empty or null filter sets nothing and so selects nothing; "everything" has to be asked for.
// Words that match no known kind are kept but never match an item.
Filter ParseFilter(const char* text)
{
    Filter f;
    for (const auto& [word, value] : Options(text)) {
        (void)value;
        std::string w = word;
        if (w == "everything")
            f.all = true;
        else if (w == "geometry")
            f.geometry = true;
        else if (w == "segments" || w == "segment")
            f.segments = true;
        else if (w == "includes" || w == "include")
            f.includes = true;
        else {
            // Plurals are cut to the form TypeName gives, so "lines" becomes "line" and "circular
            // arcs" becomes "circular arc".
            if (w.size() > 1 && w.back() == 's' && w != "text")
                w.pop_back();
            f.kinds.push_back(w);
        }
    }
    return f;
}

// The whole text must match, without regard to case. A '*' first tries to stand for nothing, then
// takes one character at a time: "a*c" against "ABC" matches 'A', lets '*' take 'B' and ends on
// 'C'.
bool WildMatch(const char* pattern, const char* text)
{
    if (*pattern == '\0')
        return *text == '\0';
    if (*pattern == '*')
        return WildMatch(pattern + 1, text) || (*text && WildMatch(pattern, text + 1));
    return *text && std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*text)) &&
           WildMatch(pattern + 1, text + 1);
}

// Takes a colour name or a palette index written in digits only, so "7" goes to the palette while
// "-7" fails. The ok flag is needed because the 0 returned on failure is also the value of black.
COLORREF ColourByName(const std::string& name, bool& ok)
{
    ok = true;
    static const std::map<std::string, COLORREF> names = {
        {"black", RGB(0, 0, 0)},     {"white", RGB(255, 255, 255)}, {"red", RGB(255, 0, 0)},
        {"green", RGB(0, 255, 0)},   {"blue", RGB(0, 0, 255)},      {"yellow", RGB(255, 255, 0)},
        {"cyan", RGB(0, 255, 255)},  {"magenta", RGB(255, 0, 255)}, {"grey", RGB(128, 128, 128)},
        {"gray", RGB(128, 128, 128)}, {"dark blue", RGB(0, 0, 139)},
    };
    const std::string n = Lower(Trim(name));
    if (auto it = names.find(n); it != names.end())
        return it->second;
    if (!n.empty() && std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return PaletteColour(std::atoi(n.c_str()));
    ok = false;
    return 0;
}

void ApplyColour(HSegment* seg, const std::string& kinds, COLORREF colour)
{
    HAttributes& a = seg->Attributes();
    // Lines, edges, markers and polylines share lineColour, so the last of them to be set decides
    // it. The option entry written below is per kind: after "edges=red, markers=blue" lineColour
    // is blue, but "colour edges" still holds red as a decimal number.
    for (const std::string& k : Split(Lower(kinds), ',')) {
        const bool all = k == "geometry" || k == "everything";
        // A single "line" or "marker" names the kind as its plural does.
        if (all || k == "lines" || k == "line" || k == "edges" || k == "markers" || k == "marker" ||
            k == "polylines")
            a.lineColour = colour;
        if (all || k == "faces")
            a.fillColour = colour;
        if (all || k == "text")
            a.textColour = colour;
        seg->Options()["colour " + k] = std::to_string(colour);
    }
}

// The face or edge of the shell opened for editing takes an option; true
// when one was open.
bool SetOnShellPart(const std::string& option)
{
    State& s = S();
    if (s.geometry == HC_NO_KEY)
        return false;
    // The shell may have been deleted since it was opened, as only its key is held. The option
    // then falls through to the open segment, as it also does when the shell is open but no face
    // or edge is.
    HGeometry* g = HFindItemByKey(s.geometry);
    if (!g)
        return false;
    // An open face goes before an open edge. Options are appended and not merged, so two calls
    // leave a text such as "colour=3, visibility=off", with later settings to the right.
    if (s.face >= 0) {
        std::string& o = g->Extra().faceOptions[s.face];
        o += (o.empty() ? "" : ", ") + option;
        return true;
    }
    if (s.edge.first >= 0) {
        std::string& o = g->Extra().edgeOptions[s.edge];
        o += (o.empty() ? "" : ", ") + option;
        return true;
    }
    return false;
}

HC_KEY Insert(HGeometry item)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return HC_NO_KEY;
    // Any other geometry breaks the inked line, so the next InsertInk begins a new polyline rather
    // than extending the one before this item.
    S().ink.erase(seg);
    return seg->InsertItem(std::move(item));
}

// True when target lies in the subtree of from or is reached through includes made anywhere in
// that subtree. Depth counts include hops only, since children pass it on unchanged; the limit
// ends the recursion when segments include each other in a circle.
bool Reaches(const HSegment* from, const HSegment* target, int depth)
{
    if (depth > 16 || !from)
        return false;
    if (target->IsWithin(from))
        return true;
    for (const HSegment* inc : from->Includes())
        if (Reaches(inc, target, depth + 1))
            return true;
    for (const auto& child : from->Children())
        if (Reaches(child.get(), target, depth))
            return true;
    return false;
}

} // namespace

HSegment* Root() { return &S().root; }

// Segments missing along the path are created. Nothing is pushed on failure, so a caller must call
// CloseSegment only after a successful open, or it would pop the segment opened before.
HC_KEY OpenSegment(const char* path)
{
    HSegment* seg = Walk(path, true);
    if (!seg)
        return HC_NO_KEY;
    S().open.push_back(seg);
    return seg->Key();
}

HC_KEY OpenNewSegment()
{
    State& s = S();
    HSegment* parent = s.open.empty() ? &s.root : s.open.back();
    // The child is added directly because Walk treats an empty path as the current segment and
    // would not make a new one.
    HSegment* seg = parent->AddChild("");
    s.open.push_back(seg);
    return seg->Key();
}

void BringToFront()
{
    if (HSegment* seg = OpenedSegment(); seg && seg->Parent())
        seg->Parent()->BringToFront(seg);
}

bool OpenSegmentByKey(HC_KEY key)
{
    HSegment* seg = HFindSegmentByKey(ResolveKey(key));
    if (!seg)
        return false;
    S().open.push_back(seg);
    return true;
}

void CloseSegment()
{
    if (!S().open.empty())
        S().open.pop_back();
}

// Null when nothing is open. Functions that change the current segment test this and return
// quietly, so a forgotten open shows up as a missing effect or as HC_NO_KEY.
HSegment* OpenedSegment() { return S().open.empty() ? nullptr : S().open.back(); }
HC_KEY OpenedKey() { return S().open.empty() ? HC_NO_KEY : S().open.back()->Key(); }
int OpenDepth() { return static_cast<int>(S().open.size()); }

HC_KEY CreateSegment(const char* path)
{
    HSegment* seg = Walk(path, true);
    return seg ? seg->Key() : HC_NO_KEY;
}

HSegment* FindSegment(const char* path) { return Walk(path, false); }

bool DeleteByKey(HC_KEY key)
{
    State& s = S();
    key = ResolveKey(key);
    if (HSegment* seg = HFindSegmentByKey(key)) {
        // The open stack holds raw pointers, so a segment is not deleted while something within it
        // is open. Callers must close down to a level outside it first.
        for (HSegment* open : s.open)
            if (open->IsWithin(seg))
                return false;
        HSegment* parent = seg->Parent();
        // A segment without a parent, such as the root, has nobody to delete it from and is
        // refused.
        if (!parent)
            return false;
        // The map is keyed by address, so the entry has to go before the segment does; a later
        // segment at the same address could otherwise pick up the old line.
        s.ink.erase(seg);
        return parent->DeleteChild(seg);
    }
    if (HSegment* owner = HFindItemOwner(key)) {
        // Only deleting the inked line itself ends the inking. Removing another item of the
        // segment leaves the line open for more points.
        if (auto it = s.ink.find(owner); it != s.ink.end() && it->second == key)
            s.ink.erase(it);
        return owner->DeleteItem(key);
    }
    return false;
}

bool DeleteSegment(const char* path)
{
    HSegment* seg = Walk(path, false);
    return seg ? DeleteByKey(seg->Key()) : false;
}

// Empties the parts of a segment that the filter names but keeps the segment and its attributes. A
// missing path is ignored and not created.
void FlushContents(const char* path, const char* filter)
{
    HSegment* seg = Walk(path, false);
    if (!seg)
        return;
    const Filter f = ParseFilter(filter);
    if (f.all || f.geometry) {
        seg->FlushGeometry();
        S().ink.erase(seg);
    } else if (!f.kinds.empty()) {
        // Keys are gathered first because deleting an item while looping over Geometry would
        // change the list being walked. Inking ends afterwards whichever kinds were removed.
        std::vector<HC_KEY> keys;
        for (const HGeometry& g : seg->Geometry())
            if (f.Item(g.kind))
                keys.push_back(g.key);
        for (HC_KEY k : keys)
            seg->DeleteItem(k);
        S().ink.erase(seg);
    }
    if (f.all || f.segments) {
        // The children's ink entries are dropped while their addresses can still be read from the
        // list, before FlushSegments removes them.
        for (const auto& child : seg->Children())
            S().ink.erase(child.get());
        seg->FlushSegments();
    }
    // The loop runs over a copy of the include list, as RemoveInclude alters the original.
    if (f.all || f.includes)
        for (HSegment* inc : std::vector<HSegment*>(seg->Includes()))
            seg->RemoveInclude(inc);
}

// A null segment removes the definition. The segment is only pointed to, so the alias should be
// removed before the segment is destroyed.
void DefineAlias(const char* alias, HSegment* segment)
{
    const std::string key = Lower(alias ? alias : "");
    if (segment)
        S().aliases[key] = segment;
    else
        S().aliases.erase(key);
}

// ---- Attributes

void SetColorByIndex(const char* kinds, int index)
{
    // With a face or edge open the index is recorded there as text, for example "colour=5", and
    // kinds plays no part.
    if (SetOnShellPart("colour=" + std::to_string(index)))
        return;
    if (HSegment* seg = OpenedSegment())
        ApplyColour(seg, kinds ? kinds : "", PaletteColour(index));
}

void SetColor(const char* options)
{
    if (SetOnShellPart(std::string("colour=") + (options ? options : "")))
        return;
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    // Each pair is a kind and a colour. A value that is no colour is tried as a texture, but for
    // faces only, and the texture must have been defined beforehand: "faces=brick" is ignored
    // until DefineTexture has been called for "brick". Other unknown values are skipped.
    for (const auto& [kinds, value] : Options(options)) {
        bool ok = false;
        const COLORREF c = ColourByName(value, ok);
        if (ok)
            ApplyColour(seg, kinds, c);
        else if (kinds == "faces" && S().textures.count(Lower(value)))
            seg->Options()["face texture"] = Lower(value);   // a texture as the face colour
    }
}

void SetVisibility(const char* options)
{
    if (SetOnShellPart(std::string("visibility=") + (options ? options : "")))
        return;
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    // A bare "on" or "off" and "everything=..." set the segment's own flag. A named kind, as in
    // "lines=off", leaves that flag alone and is stored as the option "visibility lines".
    for (const auto& [name, value] : Options(options)) {
        if (value.empty() && (name == "on" || name == "off"))
            seg->Attributes().visible = name == "on";
        else if (name == "everything")
            seg->Attributes().visible = Lower(value) == "on";
        else
            seg->Options()["visibility " + name] = Lower(value);
    }
}

void SetSelectability(const char* options)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    HAttributes& a = seg->Attributes();
    for (const auto& [name, value] : Options(options)) {
        // Anything but "off" counts as on, so the bare word "markers" makes markers selectable.
        // SetVisibility treats "everything" the other way round, where only "on" turns it on.
        const bool on = Lower(value) != "off";
        if (name == "everything" || name == "geometry") {
            a.markersSelectable = on;
            a.linesSelectable = on;
        } else if (name == "markers") {
            a.markersSelectable = on;
        } else if (name == "lines" || name == "polylines" || name == "edges") {
            a.linesSelectable = on;
        }
        seg->Options()["selectability " + name] = on ? "on" : "off";
    }
}

void SetMarkerSymbol(const char* symbol)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    const std::string s = Trim(symbol ? symbol : "");
    // Dot stays for an empty or unknown symbol. The exact matches below must come before the tests
    // on outer characters: "[x]" is a Cross and "<+>" a Plus, while "[]" falls through to Square
    // and "<*>" to Diamond.
    HMarkerSymbol m = HMarkerSymbol::Dot;
    // The feature-code glyphs ("(x)", "[]", "<*>", "/\\", ...) draw as the
    // symbol of their outline.
    if (s == "+" || s == "*" || s == "(+)" || s == "<+>")
        m = HMarkerSymbol::Plus;
    else if (s == "x" || s == "X" || s == "(x)" || s == "[x]")
        m = HMarkerSymbol::Cross;
    else if (s == "o" || s == "O" || s == "()" || s == "(())" || s == "(.)")
        m = HMarkerSymbol::Circle;
    else if (s == "@")
        m = HMarkerSymbol::FilledCircle;
    else if (s == "(*)")
        m = HMarkerSymbol::CircledStar;
    else if (!s.empty() && s.front() == '[')
        m = HMarkerSymbol::Square;
    else if (s.size() >= 2 && s.front() == '<' && s.back() == '>')
        m = HMarkerSymbol::Diamond;
    else if (s.size() >= 2 && (s.front() == '/' || s.front() == '\\' || s.front() == '|' || s.back() == '|'))
        m = HMarkerSymbol::Triangle;
    seg->Attributes().markerSymbol = m;
    seg->Options()["marker symbol"] = s;
}

void SetMarkerSize(double size)
{
    // A size of 1 is a marker 14 pixels across, the size the map's point
    // symbols are drawn for.
    if (HSegment* seg = OpenedSegment())
        seg->Attributes().markerSize = size * 14.0;
}

void SetLineWeight(double weight)
{
    // Rounded to whole units and never below 1, so 0.3 gives 1 and 2.5 gives 3.
    if (HSegment* seg = OpenedSegment())
        seg->Attributes().lineWeight = std::max(1, static_cast<int>(std::lround(weight)));
}

void SetLinePattern(const char* pattern)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    const std::string p = Trim(pattern ? pattern : "");
    seg->Options()["line pattern"] = p;
    // Only an empty pattern and "----" count as solid; every other pattern turns dotted lines on.
    // The exact text remains available in the option set above.
    seg->Attributes().dottedLines = p != "----" && !p.empty();
}

void SetCallback(const char* options)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    for (const auto& [name, value] : Options(options))
        seg->Options()["callback " + Lower(name)] = Lower(value);
}

void SetRenderingOptions(const char* options)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    const std::string o = Lower(Trim(options ? options : ""));
    // The new text replaces the earlier one as a whole, so options from a previous call are not
    // merged in. An empty text removes the entry.
    if (o.empty())
        seg->Options().erase("rendering options");
    else
        seg->Options()["rendering options"] = o;
}

void SetTextFont(const char* options)
{
    if (HSegment* seg = OpenedSegment())
        seg->Options()["text font"] = options ? options : "";
}

void SetTextAlignment(const char* alignment)
{
    if (HSegment* seg = OpenedSegment())
        seg->Options()["text alignment"] = alignment ? alignment : "";
}

void SetUserOptions(const char* options)
{
    HSegment* seg = OpenedSegment();
    if (!seg)
        return;
    // Names arrive lowered from Options, which is why ShowUserOption lowers the name it looks for.
    // Names not mentioned keep their earlier values.
    for (const auto& [name, value] : Options(options))
        seg->UserOptions()[name] = value;
}

// The nearest segment that has the option wins, going from the given segment up through its
// parents. An empty result means either that nobody sets it or that it was set as a bare word.
std::string ShowUserOption(HSegment* segment, const char* name)
{
    const std::string key = Lower(name ? name : "");
    for (HSegment* s = segment; s; s = s->Parent())
        if (auto it = s->UserOptions().find(key); it != s->UserOptions().end())
            return it->second;
    return std::string();
}

void StyleSegment(const char* path)
{
    HSegment* seg = OpenedSegment();
    // The style's values are copied once, at this call, so changing the style segment later does
    // not alter the copies. A path that does not exist yet is created and has nothing to hand
    // over.
    HSegment* style = Walk(path, true);
    if (!seg || !style || style == seg)
        return;
    seg->Styles().push_back(path ? path : "");
    const HAttributes& from = style->Attributes();
    HAttributes& to = seg->Attributes();
    // Only attributes the style has set are taken over, so the others keep what the open segment
    // already had.
    auto take = [](auto& dst, const auto& src) {
        if (src.has_value())
            dst = src;
    };
    take(to.visible, from.visible);
    take(to.lineColour, from.lineColour);
    take(to.fillColour, from.fillColour);
    take(to.textColour, from.textColour);
    take(to.lineWeight, from.lineWeight);
    take(to.dottedLines, from.dottedLines);
    take(to.markerSymbol, from.markerSymbol);
    take(to.markerSize, from.markerSize);
    take(to.textSize, from.textSize);
    take(to.boldText, from.boldText);
    take(to.markersSelectable, from.markersSelectable);
    take(to.linesSelectable, from.linesSelectable);
    for (const auto& [k, v] : style->Options())
        seg->Options()[k] = v;
}

// The target must already exist. What comes back is the target's own key, the same one a contents
// search reports for an "include".
HC_KEY IncludeSegment(const char* path)
{
    HSegment* seg = OpenedSegment();
    HSegment* target = Walk(path, false);
    if (!seg || !target)
        return HC_NO_KEY;
    seg->Include(target);
    return target->Key();
}

namespace {
// Attributes, options and styles of the destination are replaced, but geometry is added to what is
// there and children are merged by name. Included segments are not copied: both trees then refer
// to the same ones.
void CopyInto(const HSegment& from, HSegment& to)
{
    to.Attributes() = from.Attributes();
    to.Options() = from.Options();
    to.UserOptions() = from.UserOptions();
    to.Styles() = from.Styles();
    for (const HGeometry& g : from.Geometry())
        to.InsertItem(g);
    for (HSegment* inc : from.Includes())
        to.Include(inc);
    for (const auto& child : from.Children())
        CopyInto(*child, *to.Open(child->Name()));
}
} // namespace

HC_KEY CopySegment(const char* from, const char* to)
{
    HSegment* source = Walk(from, false);
    if (!source)
        return HC_NO_KEY;
    HSegment* target = Walk(to, true);
    // A destination inside the source is refused because the recursion would be adding to the very
    // tree it is copying.
    if (!target || target == source || target->IsWithin(source))
        return HC_NO_KEY;
    CopyInto(*source, *target);
    return target->Key();
}

// ---- Searches

void BeginContentsSearch(const char* path, const char* filter)
{
    Search search;
    if (HSegment* seg = Walk(path, false)) {
        const Filter f = ParseFilter(filter);
        for (const HGeometry& g : seg->Geometry())
            if (f.Item(g.kind))
                search.found.emplace_back(TypeName(g.kind), g.key);
        if (f.all || f.segments)
            for (const auto& child : seg->Children())
                search.found.emplace_back("segment", child->Key());
        if (f.all || f.includes)
            for (HSegment* inc : seg->Includes())
                search.found.emplace_back("include", inc->Key());
    }
    // Pushed even when the path was not found, so that each begin can be paired with an end.
    // Searches nest, and FindContents reads the innermost one.
    S().searches.push_back(std::move(search));
}

// Returns 1 with type and key filled in, or 0 at the end of the list or without a search, leaving
// both arguments as they were.
int FindContents(std::string& type, HC_KEY& key)
{
    if (S().searches.empty())
        return 0;
    Search& s = S().searches.back();
    if (s.next >= s.found.size())
        return 0;
    type = s.found[s.next].first;
    key = s.found[s.next].second;
    ++s.next;
    return 1;
}

void EndContentsSearch()
{
    if (!S().searches.empty())
        S().searches.pop_back();
}

void BeginSegmentSearch(const char* pattern)
{
    SegmentSearch search;
    // Looks at the direct children of the open segment only, not at deeper levels. A null pattern
    // takes them all, and with nothing open the search is empty but still has to be ended.
    if (HSegment* seg = OpenedSegment())
        for (const auto& child : seg->Children())
            if (WildMatch(pattern ? pattern : "*", child->Name().c_str()))
                search.found.push_back(child->Path());
    S().segmentSearches.push_back(std::move(search));
}

int FindSegment(std::string& path)
{
    if (S().segmentSearches.empty())
        return 0;
    SegmentSearch& s = S().segmentSearches.back();
    if (s.next >= s.found.size())
        return 0;
    path = s.found[s.next++];
    return 1;
}

void EndSegmentSearch()
{
    if (!S().segmentSearches.empty())
        S().segmentSearches.pop_back();
}

std::string ShowKeyType(HC_KEY key)
{
    key = ResolveKey(key);
    if (HFindSegmentByKey(key))
        return "segment";
    if (const HGeometry* g = HFindItemByKey(key))
        return TypeName(g->kind);
    return "invalid";
}

std::string ShowSegmentPath(HC_KEY key)
{
    HSegment* seg = HFindSegmentByKey(ResolveKey(key));
    return seg ? seg->Path() : std::string();
}

// HC_NO_KEY stands both for an unknown key and for a segment that has no parent.
HC_KEY ShowOwnerByKey(HC_KEY key)
{
    key = ResolveKey(key);
    if (HSegment* seg = HFindSegmentByKey(key))
        return seg->Parent() ? seg->Parent()->Key() : HC_NO_KEY;
    if (HSegment* owner = HFindItemOwner(key))
        return owner->Key();
    return HC_NO_KEY;
}

HC_KEY RenumberKey(HC_KEY key, HC_KEY newKey)
{
    // Resolving first keeps the table one step deep. If 7 already leads to scene key 500,
    // renumbering 7 to 9 stores 9 for 500, so ResolveKey never has to follow a chain.
    key = ResolveKey(key);
    if (newKey < 0 || (!HFindSegmentByKey(key) && !HFindItemOwner(key)))
        return HC_NO_KEY;
    // A number already used by a segment, an item or an earlier renumbering is refused, since it
    // would then name two things.
    if (HFindSegmentByKey(newKey) || HFindItemOwner(newKey) || S().renumbered.count(newKey))
        return HC_NO_KEY;
    S().renumbered[newKey] = key;
    return newKey;
}

// A key without an entry comes back unchanged, so scene keys keep working beside the caller's
// numbers. It does not check that the key exists.
HC_KEY ResolveKey(HC_KEY key)
{
    const auto it = S().renumbered.find(key);
    return it == S().renumbered.end() ? key : it->second;
}

// ---- Geometry

HC_KEY InsertInk(double x, double y, double z)
{
    State& s = S();
    HSegment* seg = OpenedSegment();
    if (!seg)
        return HC_NO_KEY;
    // The stored key may belong to a line deleted since, so it is looked up again; if it is gone a
    // new polyline is started. Three calls in a row thus give one polyline of three points and
    // return the same key each time.
    if (auto it = s.ink.find(seg); it != s.ink.end())
        if (HGeometry* line = seg->ItemByKey(it->second)) {
            line->points.push_back(HPoint{x, y, z});
            return line->key;
        }
    HGeometry g;
    g.kind = HGeometry::Kind::Polyline;
    g.points.push_back(HPoint{x, y, z});
    // Goes to the segment directly because the helper Insert would end the inking that is being
    // started here.
    const HC_KEY key = seg->InsertItem(std::move(g));
    s.ink[seg] = key;
    return key;
}

void RestartInk()
{
    if (HSegment* seg = OpenedSegment())
        S().ink.erase(seg);
}

HC_KEY InsertLine(double x1, double y1, double z1, double x2, double y2, double z2)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Line;
    g.points = {HPoint{x1, y1, z1}, HPoint{x2, y2, z2}};
    return Insert(std::move(g));
}

HC_KEY InsertPolyline(int count, const HPoint* points)
{
    if (count < 2 || !points)
        return HC_NO_KEY;
    HGeometry g;
    g.kind = HGeometry::Kind::Polyline;
    g.points.assign(points, points + count);
    return Insert(std::move(g));
}

HC_KEY InsertMarker(double x, double y, double z)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Marker;
    g.points = {HPoint{x, y, z}};
    return Insert(std::move(g));
}

HC_KEY InsertText(double x, double y, double z, const wchar_t* text)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Text;
    g.points = {HPoint{x, y, z}};
    g.text = text ? text : L"";
    return Insert(std::move(g));
}

HC_KEY InsertCircularArc(const HPoint& start, const HPoint& middle, const HPoint& end)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Arc;
    g.points = {start, middle, end};
    return Insert(std::move(g));
}

HC_KEY InsertCircle(const HPoint& a, const HPoint& b, const HPoint& c)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Circle;
    g.points = {a, b, c};
    return Insert(std::move(g));
}

HC_KEY InsertPolygon(int count, const float* points)
{
    if (count < 3 || !points)
        return HC_NO_KEY;
    HGeometry g;
    g.kind = HGeometry::Kind::Polygon;
    // The array is flat, three floats to a point, so point 1 is read from elements 3 to 5 and the
    // caller must supply 3 * count floats.
    for (int i = 0; i < count; ++i)
        g.points.push_back(HPoint{points[3 * i], points[3 * i + 1], points[3 * i + 2]});
    return Insert(std::move(g));
}

HC_KEY InsertImageFrom(double x, double y, double z, const char* format, int width, int height,
                       const unsigned char* pixels, std::vector<unsigned char>& taken);

HC_KEY InsertImage(double x, double y, double z, const char* format, int width, int height,
                   const unsigned char* pixels)
{
    // An empty buffer stands in for the one to take, so null pixels here give an image filled with
    // zeros.
    std::vector<unsigned char> none;
    return InsertImageFrom(x, y, z, format, width, height, pixels, none);
}

// On a size mismatch the buffer is left with the caller. Once the size fits it is moved out and
// emptied, before Insert looks for an open segment.
HC_KEY InsertImageTaking(double x, double y, double z, const char* format, int width, int height,
                         std::vector<unsigned char>& pixels)
{
    return InsertImageFrom(x, y, z, format, width, height, nullptr, pixels);
}

// An image from a pointer to copy, or (pixels null) from a buffer to take.
HC_KEY InsertImageFrom(double x, double y, double z, const char* format, int width, int height,
                       const unsigned char* pixels, std::vector<unsigned char>& taken)
{
    // "rgb,name=image0": the pixel format, then options.
    std::string f = Lower(format ? format : "");
    // The whole format text was lowered above, so image names are stored in lower case, which is
    // how FindImageByName looks them up.
    std::string name;
    if (const std::size_t comma = f.find(','); comma != std::string::npos) {
        for (const auto& [option, value] : Options(f.substr(comma + 1).c_str()))
            if (option == "name")
                name = value;
        f = Trim(f.substr(0, comma));
    }
    // Bytes per pixel, with 0 marking a format that is not accepted.
    const int bytes = f == "rgb" ? 3 : f == "rgba" ? 4 : f == "grayscale" ? 1 : 0;
    if (!bytes || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return HC_NO_KEY;
    HGeometry g;
    g.kind = HGeometry::Kind::Image;
    g.points = {HPoint{x, y, z}};
    HGeometryExtra& image = g.Extra();
    image.imageFormat = f;
    image.imageWidth = width;
    image.imageHeight = height;
    // Rows are packed without padding: a 100 by 50 "rgb" image needs exactly 15000 bytes. A
    // caller's pointer must have that many readable bytes, as its length cannot be checked.
    const std::size_t size = static_cast<std::size_t>(width) * height * bytes;
    if (pixels) {
        image.pixels.assign(pixels, pixels + size);
    } else if (!taken.empty()) {
        if (taken.size() != size)
            return HC_NO_KEY;
        image.pixels = std::move(taken);
        taken.clear();
    } else {
        image.pixels.assign(size, 0);
    }
    const HC_KEY key = Insert(std::move(g));
    // Recorded only once the insertion has worked. Reusing a name redirects it to the newer image,
    // and the older one stays in the scene.
    if (key != HC_NO_KEY && !name.empty())
        S().namedImages[name] = key;
    return key;
}

// The source is kept as a name and looked up when the texture is needed, so the image may be
// inserted later or replaced under the same name.
void DefineTexture(const char* name, const char* definition)
{
    const std::string texture = Lower(Trim(name ? name : ""));
    if (texture.empty())
        return;
    std::string source;
    for (const auto& [option, value] : Options(definition))
        if (option == "source")
            source = value;
    S().textures[texture] = source;
}

bool UndefineTexture(const char* name)
{
    return S().textures.erase(Lower(Trim(name ? name : ""))) > 0;
}

HC_KEY FindImageByName(const char* name)
{
    const auto it = S().namedImages.find(Lower(Trim(name ? name : "")));
    if (it == S().namedImages.end())
        return HC_NO_KEY;
    const HGeometry* g = HFindItemByKey(it->second);
    // The image may have been deleted since it was named; the stale entry is dropped so that the
    // name reads as unknown.
    if (!g || g->kind != HGeometry::Kind::Image) {
        S().namedImages.erase(it);
        return HC_NO_KEY;
    }
    return it->second;
}

const HGeometry* FindTextureImage(const std::string& texture)
{
    const auto it = S().textures.find(Lower(Trim(texture)));
    if (it == S().textures.end())
        return nullptr;
    const HC_KEY key = FindImageByName(it->second.c_str());
    return key == HC_NO_KEY ? nullptr : HFindItemByKey(key);
}

bool SetVertexParameters(HC_KEY shell, int first, int count, int width, const float* params)
{
    HGeometry* g = HFindItemByKey(ResolveKey(shell));
    // The range is added up as size_t so that a large first and count cannot overflow an int.
    // Width is the number of floats per vertex, from 1 to 3.
    if (!g || g->kind != HGeometry::Kind::Shell || first < 0 || count < 0 || width <= 0 || width > 3 ||
        (count && !params) || static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > g->points.size())
        return false;
    HGeometryExtra& extra = g->Extra();
    // A change of width resizes the array for all vertices and sets it to zero, so values written
    // at the old width are lost. Calls with the same width can fill the shell piece by piece.
    if (extra.paramWidth != width) {
        extra.paramWidth = width;
        extra.vertexParams.assign(g->points.size() * static_cast<std::size_t>(width), 0.0f);
    }
    // Offsets count floats, not vertices: first 2, count 3 and width 2 write elements 4 to 9.
    std::copy(params, params + static_cast<std::ptrdiff_t>(count) * width,
              extra.vertexParams.begin() + static_cast<std::ptrdiff_t>(first) * width);
    return true;
}

HC_KEY InsertGrid(const char* kind, const HPoint& origin, const HPoint& ref1, const HPoint& ref2, int count1,
                  int count2)
{
    // The limit applies to each direction and keeps the totals well inside an int: at most 1001 *
    // 1001 points and 5,000,000 face list entries.
    constexpr int kMaxCells = 1000;
    if (Lower(Trim(kind ? kind : "")) != "quadrilateral" || count1 < 1 || count2 < 1 || count1 > kMaxCells ||
        count2 > kMaxCells)
        return HC_NO_KEY;
    // The steps of one cell, not the extent of the grid: ref1 and ref2 are the neighbours of the
    // origin, and the far corner lies at origin + a * count1 + b * count2.
    const HPoint a{ref1.x - origin.x, ref1.y - origin.y, ref1.z - origin.z};
    const HPoint b{ref2.x - origin.x, ref2.y - origin.y, ref2.z - origin.z};
    std::vector<HPoint> points;
    points.reserve(static_cast<std::size_t>(count1 + 1) * (count2 + 1));
    for (int j = 0; j <= count2; ++j)
        for (int i = 0; i <= count1; ++i)
            points.push_back(HPoint{origin.x + a.x * i + b.x * j, origin.y + a.y * i + b.y * j,
                                    origin.z + a.z * i + b.z * j});
    std::vector<int> faces;
    faces.reserve(static_cast<std::size_t>(count1) * count2 * 5);
    const int row = count1 + 1;
    for (int j = 0; j < count2; ++j)
        for (int i = 0; i < count1; ++i) {
            // Each cell is a quad walked around its outline. With count1 2 and count2 1 a row has
            // 3 points, and the faces are 4,0,1,4,3 and 4,1,2,5,4.
            const int v = j * row + i;
            faces.insert(faces.end(), {4, v, v + 1, v + 1 + row, v + row});
        }
    return InsertShell(static_cast<int>(points.size()), points.data(), static_cast<int>(faces.size()),
                       faces.data());
}

HC_KEY InsertShell(int pointCount, const HPoint* points, int faceListLength, const int* faces)
{
    if (pointCount < 0 || faceListLength < 0 || (pointCount && !points) || (faceListLength && !faces))
        return HC_NO_KEY;
    // A face list that names a vertex the shell has not got, or runs past
    // its end, is refused.
    for (int i = 0; i < faceListLength;) {
        // Each face is a count followed by that many vertex indices. A negative count is accepted
        // and covers as many indices as its absolute value. {3,0,1,2} passes because 0 + 3 is
        // below the length 4, while {3,0,1} is refused; a count of 0 is refused too.
        const int n = std::abs(faces[i]);
        if (n == 0 || i + n >= faceListLength)
            return HC_NO_KEY;
        for (int k = 1; k <= n; ++k)
            if (faces[i + k] < 0 || faces[i + k] >= pointCount)
                return HC_NO_KEY;
        i += n + 1;
    }
    HGeometry g;
    g.kind = HGeometry::Kind::Shell;
    g.points.assign(points, points + pointCount);
    g.Extra().faces.assign(faces, faces + faceListLength);
    return Insert(std::move(g));
}

// Only one shell is open at a time, so opening another replaces it and forgets the face and edge.
// The scene key is stored, not the caller's number, because SetOnShellPart looks it up without
// resolving it.
bool OpenGeometry(HC_KEY key)
{
    const HGeometry* g = HFindItemByKey(ResolveKey(key));
    if (!g || g->kind != HGeometry::Kind::Shell)
        return false;
    S().geometry = g->key;
    S().face = -1;
    S().edge = {-1, -1};
    return true;
}

bool OpenFace(int face)
{
    if (S().geometry == HC_NO_KEY || face < 0)
        return false;
    S().face = face;
    return true;
}

void CloseFace() { S().face = -1; }

bool OpenEdge(int vertex1, int vertex2)
{
    if (S().geometry == HC_NO_KEY || vertex1 < 0 || vertex2 < 0)
        return false;
    // The pair is put in order so that (5, 2) and (2, 5) share one set of options.
    S().edge = {std::min(vertex1, vertex2), std::max(vertex1, vertex2)};
    return true;
}

void CloseEdge() { S().edge = {-1, -1}; }

void CloseGeometry()
{
    S().geometry = HC_NO_KEY;
    S().face = -1;
    S().edge = {-1, -1};
}

std::vector<HPoint> ShowPoints(HC_KEY key)
{
    const HGeometry* g = HFindItemByKey(ResolveKey(key));
    return g ? g->points.ToVector() : std::vector<HPoint>();
}

// ---- Coordinates

void RegisterView(HSegment* viewSegment, const CoordinateConverter* converter)
{
    auto& views = S().views;
    // Registering a segment again replaces its converter and moves it to the end of the list, and
    // a null converter just removes it. The converter is not owned, so it must be unregistered
    // before it is destroyed.
    views.erase(std::remove_if(views.begin(), views.end(), [&](const auto& v) { return v.first == viewSegment; }),
                views.end());
    if (viewSegment && converter)
        views.emplace_back(viewSegment, converter);
}

bool ComputeCoordinates(HC_KEY segment, const char* inSystem, const HPoint& in, const char* outSystem,
                        HPoint& out)
{
    HSegment* seg = HFindSegmentByKey(ResolveKey(segment));
    if (!seg)
        return false;
    const CoordinateConverter* conv = nullptr;
    // The first registered view that shows the segment decides, so when several views include it
    // the order of registration matters.
    for (const auto& [view, c] : S().views)
        if (Reaches(view, seg, 0)) {
            conv = c;
            break;
        }
    if (!conv)
        return false;
    const std::string from = Lower(inSystem ? inSystem : "");
    const std::string to = Lower(outSystem ? outSystem : "");
    // Every conversion goes through window coordinates, so each system needs only one step in and
    // one step out: world to pixels is worldToWindow followed by windowToPixel. On an unknown
    // system name out is left untouched.
    HPoint window;
    if (from == "local window" || from == "window")
        window = in;
    else if (from == "world")
        window = conv->worldToWindow(in);
    else if (from == "local pixels" || from == "pixels")
        window = conv->pixelToWindow(in);
    else
        return false;
    if (to == "local window" || to == "window")
        out = window;
    else if (to == "world")
        out = conv->windowToWorld(window);
    else if (to == "local pixels" || to == "pixels")
        out = conv->windowToPixel(window);
    else
        return false;
    return true;
}

// ---- Errors

void ReportError(int category, int specific, int severity, const std::vector<std::string>& lines,
                 const char* routine)
{
    // A local copy is handed to the handler, so the handler may call ClearErrors without losing
    // its argument. The error is stored first and can already be read through Errors at that
    // point.
    Error e{category, specific, severity, lines, routine ? routine : ""};
    S().errors.push_back(e);
    if (S().errorHandler)
        S().errorHandler(e);
}

// This is the live list, not a copy: a later ReportError or ClearErrors changes it and can
// invalidate iterators into it.
const std::vector<Error>& Errors() { return S().errors; }
void ClearErrors() { S().errors.clear(); }
// An empty function turns notification off, while errors go on being collected.
void SetErrorHandler(std::function<void(const Error&)> handler) { S().errorHandler = std::move(handler); }

// ---- Palette

COLORREF PaletteColour(int index)
{
    return vl::palette::Colour(index);
}

} // namespace rh
