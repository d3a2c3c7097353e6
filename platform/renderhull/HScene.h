// The retained scene graph of the graphics library: a tree of named segments,
// each holding geometry (markers, polylines, filled polygons, texts) and
// attributes (visibility, colours, line weight and pattern, marker symbol and
// size, selectability) that its sub-segments inherit. A segment may include
// another tree (not owned): the map view includes the map scene's model
// segment in its own scene segment this way.
//
// Every segment and geometry item has a key, unique for the whole run (a key
// is never handed out twice), by which pickers and callers address it; one
// table of the whole run finds a segment or an item by key in constant time.
// Geometry may carry a user value (the object it stands for), which picks
// hand back.
//
// Coordinates are doubles in the scene's (local) world frame. Segments and
// their geometry belong to the user-interface thread.
#pragma once

#include "HPoints.h"
#include "WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

using HC_KEY = long;
inline constexpr HC_KEY HC_NO_KEY = 0;

// What shells and images carry beyond their points.
struct HGeometryExtra {
    std::vector<int> faces;        // shells: the face list
    // Shells: option strings set on single faces and edges (by face index,
    // and by the vertex pair a < b), e.g. "visibility=off".
    std::map<int, std::string> faceOptions;
    std::map<std::pair<int, int>, std::string> edgeOptions;
    std::string imageFormat;       // images: "rgb"
    int imageWidth = 0, imageHeight = 0;
    std::vector<unsigned char> pixels;
    // Shells: per-vertex parameters (texture u, v, w), paramWidth a vertex.
    std::vector<float> vertexParams;
    int paramWidth = 0;
};

// The text of a text item: the room of a pointer in every other item (a
// million markers carry none). Reads as the std::wstring it holds.
class HText {
public:
    HText() = default;
    HText(std::wstring text) { Assign(std::move(text)); }
    HText(const wchar_t* text) { Assign(text ? std::wstring(text) : std::wstring()); }
    HText(const HText& other) : m_p(other.m_p ? std::make_unique<std::wstring>(*other.m_p) : nullptr) {}
    HText(HText&&) noexcept = default;
    HText& operator=(const HText& other)
    {
        if (this != &other)
            m_p = other.m_p ? std::make_unique<std::wstring>(*other.m_p) : nullptr;
        return *this;
    }
    HText& operator=(HText&&) noexcept = default;
    HText& operator=(std::wstring text)
    {
        Assign(std::move(text));
        return *this;
    }
    HText& operator=(const wchar_t* text) { return *this = text ? std::wstring(text) : std::wstring(); }

    const std::wstring& str() const { return m_p ? *m_p : None(); }
    operator const std::wstring&() const { return str(); }
    bool empty() const { return !m_p; }
    std::size_t size() const { return str().size(); }
    const wchar_t* c_str() const { return str().c_str(); }
    friend bool operator==(const HText& a, const HText& b) { return a.str() == b.str(); }
    friend bool operator==(const HText& a, const std::wstring& b) { return a.str() == b; }
    friend bool operator==(const HText& a, const wchar_t* b) { return a.str() == (b ? b : L""); }

private:
    static const std::wstring& None()
    {
        static const std::wstring none;
        return none;
    }
    void Assign(std::wstring text)
    {
        if (text.empty())
            m_p.reset();
        else if (m_p)
            *m_p = std::move(text);
        else
            m_p = std::make_unique<std::wstring>(std::move(text));
    }
    std::unique_ptr<std::wstring> m_p;
};

// A geometry item of a segment. Items are kept small (markers are the
// commonest, a million in a large project): a single point is kept inline,
// the kind sits in the spare bytes at the end of the points, and shells and
// images keep their further data in extra.
struct HGeometry {
    // Line: a polyline of two points. Arc and Circle: through their three
    // points (start, middle, end). Shell: points and a face list of groups
    // (count, index...). Image: its position and its pixels.
    enum class Kind : unsigned char { Marker, Polyline, Polygon, Text, Line, Arc, Circle, Shell, Image };
    HC_KEY key = HC_NO_KEY;
    [[no_unique_address]] HPoints points;   // one point for markers, texts and images
    Kind kind = Kind::Marker;
    HText text;                    // texts only
    void* user = nullptr;          // the object the item stands for (not owned)
    std::unique_ptr<HGeometryExtra> extra;   // shells and images

    HGeometry() = default;
    HGeometry(HGeometry&&) noexcept = default;
    HGeometry& operator=(HGeometry&&) noexcept = default;
    HGeometry(const HGeometry& other)
        : key(other.key), points(other.points), kind(other.kind), text(other.text), user(other.user),
          extra(other.extra ? std::make_unique<HGeometryExtra>(*other.extra) : nullptr)
    {
    }
    HGeometry& operator=(const HGeometry& other)
    {
        if (this != &other)
            *this = HGeometry(other);
        return *this;
    }
    // The extra data, made on first use.
    HGeometryExtra& Extra()
    {
        if (!extra)
            extra = std::make_unique<HGeometryExtra>();
        return *extra;
    }
};
static_assert(sizeof(HGeometry) <= 64, "a million markers: keep an item within 64 bytes");

// Marker symbols (the "marker symbol" attribute).
// Square, Diamond and Triangle outline the feature-code glyphs "[]", "<>"
// and the arrow and triangle glyphs.
enum class HMarkerSymbol { Dot, Plus, Cross, Circle, FilledCircle, Square, Diamond, Triangle, CircledStar };

// Attributes of a segment; an unset attribute is inherited from the parent
// (from the includer for an included tree), and the root's unset attributes
// take the defaults given with each.
struct HAttributes {
    std::optional<bool> visible;             // true
    std::optional<COLORREF> lineColour;      // lines, polygon edges, markers: black
    std::optional<COLORREF> fillColour;      // polygon faces: none drawn when unset everywhere
    std::optional<COLORREF> textColour;      // black
    std::optional<int> lineWeight;           // pixels, 1
    std::optional<bool> dottedLines;         // false
    std::optional<HMarkerSymbol> markerSymbol;   // Dot
    std::optional<double> markerSize;        // pixels across, 6
    std::optional<int> textSize;             // pixels high, 13
    std::optional<bool> boldText;            // false
    std::optional<bool> markersSelectable;   // false
    std::optional<bool> linesSelectable;     // false
};

class HSegment {
public:
    explicit HSegment(std::string name, HSegment* parent = nullptr);
    ~HSegment();
    HSegment(const HSegment&) = delete;
    HSegment& operator=(const HSegment&) = delete;

    const std::string& Name() const { return m_Name; }
    HC_KEY Key() const { return m_Key; }
    HSegment* Parent() const { return m_pParent; }
    // "/name/sub" from the root of this tree.
    std::string Path() const;

    // The sub-segment with this name, made when missing.
    HSegment* Open(const std::string& name);
    // A sub-segment by a relative path ("target/arrow"); null when missing.
    HSegment* Find(const std::string& path) const;
    // A new sub-segment even when one of that name exists (nameless
    // sub-segments: one per object, told apart by key).
    HSegment* AddChild(const std::string& name);
    // Moves a sub-segment behind its siblings, so that it is drawn over them.
    void BringToFront(const HSegment* child);
    // Deletes a sub-segment by name; false when there is none.
    bool Delete(const std::string& name);
    const std::vector<std::unique_ptr<HSegment>>& Children() const { return m_Children; }

    // Includes another tree when drawing, measuring and picking (not owned;
    // it must outlive this segment or be removed first).
    void Include(HSegment* segment);
    void RemoveInclude(HSegment* segment);
    const std::vector<HSegment*>& Includes() const { return m_Includes; }

    // Removes the geometry and the sub-segments (attributes stay).
    void Flush();
    // Removes the geometry only.
    void FlushGeometry();
    // Removes the sub-segments only.
    void FlushSegments();

    HC_KEY InsertMarker(const HPoint& at, void* user = nullptr);
    HC_KEY InsertPolyline(std::vector<HPoint> points, void* user = nullptr);
    HC_KEY InsertPolygon(std::vector<HPoint> points, void* user = nullptr);
    HC_KEY InsertText(const HPoint& at, std::wstring text, void* user = nullptr);
    // Any kind of item, filled by the caller (its key is given here).
    HC_KEY InsertItem(HGeometry item);
    // Deletes a geometry item of this segment; false when it is not here.
    // The last item takes the deleted one's place (items keep no order).
    bool DeleteItem(HC_KEY key);
    const std::vector<HGeometry>& Geometry() const { return m_Geometry; }
    // An item of this segment by key (null when not here); for changing it.
    HGeometry* ItemByKey(HC_KEY key);
    // Deletes a sub-segment (found by pointer); false when it is not a child.
    bool DeleteChild(const HSegment* child);

    HAttributes& Attributes() { return m_Attr; }
    const HAttributes& Attributes() const { return m_Attr; }

    // User value 0: the object the segment's geometry stands for (not
    // owned; picks resolve a selected item to its object through it).
    void SetUserValue(void* value) { m_pUser = value; }
    void* GetUserValue() const { return m_pUser; }

    // A segment whose coordinates are window coordinates (-1 to 1 across the
    // window, y upwards) instead of world coordinates: overlays that stay put
    // while the camera moves. Sub-segments inherit it.
    void SetWindowFixed(bool on) { m_WindowFixed = on; }
    bool IsWindowFixed() const { return m_WindowFixed; }

    // Finds a geometry item by key in this tree (includes followed); the
    // segment that holds it in *owner.
    const HGeometry* FindItem(HC_KEY key, const HSegment** owner = nullptr) const;
    // True when this segment is the other or lies inside it.
    bool IsWithin(const HSegment* other) const;

    // User options ("dftin=on") and the style segments applied here (paths),
    // kept as set.
    std::map<std::string, std::string>& UserOptions() { return m_UserOptions; }
    const std::map<std::string, std::string>& UserOptions() const { return m_UserOptions; }
    std::vector<std::string>& Styles() { return m_Styles; }
    const std::vector<std::string>& Styles() const { return m_Styles; }
    // Further option strings by attribute name ("text font", "text alignment",
    // "selectability", "colour", ...), the last one set kept.
    std::map<std::string, std::string>& Options() { return m_Options; }
    const std::map<std::string, std::string>& Options() const { return m_Options; }

    // The box around every geometry point of this tree (includes followed,
    // window-fixed segments left out, invisible ones counted, as the box of
    // "everything"); false when the tree holds no geometry.
    bool GetBounds(HPoint& min, HPoint& max) const;

    // The effective value of an attribute here, resolved through the parents
    // (includers are not known to a segment: the drawing walk resolves those).
    template <typename T>
    std::optional<T> Resolve(std::optional<T> HAttributes::*member) const
    {
        for (const HSegment* s = this; s; s = s->m_pParent)
            if ((s->m_Attr.*member).has_value())
                return s->m_Attr.*member;
        return std::nullopt;
    }

private:
    HC_KEY NewItem(HGeometry::Kind kind, HPoints points, std::wstring text, void* user);
    void AddBounds(bool& any, HPoint& min, HPoint& max, int depth) const;

    std::string m_Name;
    HSegment* m_pParent;
    HC_KEY m_Key;
    bool m_WindowFixed = false;
    void* m_pUser = nullptr;
    HAttributes m_Attr;
    std::vector<HGeometry> m_Geometry;
    std::vector<std::unique_ptr<HSegment>> m_Children;
    // The first child of each name (in m_Children's order) and how many
    // children have that name: a style library holds thousands of named
    // segments, which a walk over the children would find in quadratic time.
    std::unordered_map<std::string, std::pair<HSegment*, int>> m_ByName;
    HSegment* FirstChild(const std::string& name) const;
    void Remember(HSegment* child);
    // After child left m_Children (or moved within it).
    void Forget(const HSegment* child);
    void Reindex(const std::string& name);
    std::vector<HSegment*> m_Includes;
    std::map<std::string, std::string> m_UserOptions;
    std::vector<std::string> m_Styles;
    std::map<std::string, std::string> m_Options;
    // This segment's number in the item table while it holds items (0: none).
    std::uint32_t m_ItemOwner = 0;
    friend HGeometry* HFindItemByKey(HC_KEY key);
    friend class HItemIndex;
};

// A fresh key, unique for the run (never HC_NO_KEY).
HC_KEY HNewKey();

// Where an item lives: its segment and its place in the segment's items.
struct HItemPlace {
    HSegment* owner = nullptr;
    std::size_t at = 0;
};

// Places of items by key. Keys come from one counter and are never handed
// out twice, so live keys lie close together: the table is a directory of
// pages of places indexed by key, a page made when its first item comes and
// freed when its last goes. A place is 8 bytes, the segment's number among
// the segments holding items and the item's index in it, so a live item
// costs about 8 bytes and no heap block of its own.
class HItemIndex {
public:
    HItemIndex() = default;
    HItemIndex(const HItemIndex&) = delete;
    HItemIndex& operator=(const HItemIndex&) = delete;

    // The place of the item with this key; owner null when there is none.
    HItemPlace Find(HC_KEY key) const noexcept
    {
        const Slot* slot = SlotOf(key);
        return slot ? HItemPlace{m_Owners[slot->owner], slot->at} : HItemPlace{};
    }
    // Puts an item's place (owner not null) under its key.
    void Set(HC_KEY key, HItemPlace place);
    // A held item's new index in its segment.
    void Move(HC_KEY key, std::size_t at) noexcept;
    // Removes a key; false when no item had it.
    bool Erase(HC_KEY key) noexcept;
    // The number of items held.
    std::size_t size() const noexcept { return m_Count; }
    // Room in the directory for this many items in all.
    void reserve(std::size_t items);
    // The pages held (for checking that empty pages go).
    std::size_t PageCount() const noexcept { return m_LivePages; }
    // A segment leaves the table (its items are gone already).
    void Forget(HSegment* owner) noexcept;

private:
    struct Slot {
        std::uint32_t owner;   // in m_Owners; 0: no item
        std::uint32_t at;
    };
    static constexpr unsigned kPageBits = 11;
    static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
    struct Page {
        Slot slots[kPageSize] = {};
        std::size_t live = 0;
    };
    const Slot* SlotOf(HC_KEY key) const noexcept
    {
        const auto k = static_cast<std::uint64_t>(key);   // a negative key falls outside
        const std::uint64_t page = k >> kPageBits;
        if (page >= m_Pages.size() || !m_Pages[page])
            return nullptr;
        const Slot& slot = m_Pages[page]->slots[k & (kPageSize - 1)];
        return slot.owner ? &slot : nullptr;
    }
    Slot* SlotOf(HC_KEY key) noexcept { return const_cast<Slot*>(std::as_const(*this).SlotOf(key)); }
    std::uint32_t OwnerNumber(HSegment* owner);

    std::vector<std::unique_ptr<Page>> m_Pages;
    std::size_t m_Count = 0;
    std::size_t m_LivePages = 0;
    // Segments that have held items, by number (0 is none); numbers of
    // segments gone are given again.
    std::vector<HSegment*> m_Owners{nullptr};
    std::vector<std::uint32_t> m_FreeOwners;
};

// The run's table of items by key (the scene's own bookkeeping).
HItemIndex& HItemTable();

// The run's key table: the segment with that key, or the segment holding the
// item with that key; null when no segment or item has the key (any more).
HSegment* HFindSegmentByKey(HC_KEY key);
HSegment* HFindItemOwner(HC_KEY key);
// The item with that key anywhere, or null.
HGeometry* HFindItemByKey(HC_KEY key);
