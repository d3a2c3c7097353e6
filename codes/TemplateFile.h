// A geometry template: points with coordinates and descriptions and the
// figures that join them, kept in a ".tpl" text file. A template read from a
// file owns its points and figures; a template assembled for saving only
// refers to the project's own. Place moves and turns the template so that
// its base point lands on a target point; Insert stores it in the project
// under new ids and rebuilds its figures there.
//
// File layout (lines end with a line feed):
//     Points_Start
//       Point,<id>,<northing>,<easting>,<elevation>,<description>
//     Points_End
//     <empty line>
//     Figures_Start
//       Figure_Start
//         Node,<point id>,Tangent|Spline|Arc-Pnt|Arc-CW|Arc-CCW
//       Figure_End
//     Figures_End
//     <empty line>
// A field that holds a comma is written between braces, which the reader
// strips.
#pragma once

#include "CgPoint.h"
#include "WinString.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class FigInfo;
struct Pnt;

// Objects that never move once added, kept in blocks that stay allocated
// when the pool is cleared (a template read again reuses them).
template <class T>
class CStablePool {
public:
    CStablePool() = default;
    ~CStablePool() { Clear(); }
    CStablePool(const CStablePool&) = delete;
    CStablePool& operator=(const CStablePool&) = delete;

    template <class... A>
    T& Add(A&&... args)
    {
        while (m_Active < m_Blocks.size() && m_Blocks[m_Active].used == kBlock)
            ++m_Active;
        if (m_Active == m_Blocks.size())
            m_Blocks.emplace_back();
        Block& block = m_Blocks[m_Active];
        T* made = new (&block.cells[block.used].value) T(std::forward<A>(args)...);
        ++block.used;
        return *made;
    }
    // Takes back the object just added.
    void RemoveLast()
    {
        Block& block = m_Blocks[m_Active];
        block.cells[--block.used].value.~T();
    }
    void Clear()
    {
        for (Block& block : m_Blocks) {
            for (std::size_t i = 0; i < block.used; ++i)
                block.cells[i].value.~T();
            block.used = 0;
        }
        m_Active = 0;
    }
    bool Empty() const { return m_Blocks.empty() || m_Blocks.front().used == 0; }

private:
    static constexpr std::size_t kBlock = 256;
    union Cell {
        Cell() {}
        ~Cell() {}
        T value;
    };
    struct Block {
        std::unique_ptr<Cell[]> cells = std::make_unique<Cell[]>(kBlock);
        std::size_t used = 0;
    };
    std::vector<Block> m_Blocks;
    std::size_t m_Active = 0;
};

class CTemplateFile {
public:
    struct Entry {
        int kind = 0;                 // 0 point, 1 figure
        CgPoint* source = nullptr;    // the point as read or selected
        CgPoint* placed = nullptr;    // the placed copy (the source itself in a saved template, and in a
                                      // read one until it is first placed or inserted)
        FigInfo* figure = nullptr;
        long markerKey = 0;           // the point's marker on the map, when drawn
        int isBase = 0;
        int pooled = 0;               // the source lives in the template's pool
        std::wstring id;              // the id it is found by, when not pooled
    };
    // What Insert did.
    struct InsertResult {
        int stored = 0;               // points stored
        int failed = 0;               // points that could not be stored (their nodes left out)
        int figures = 0;              // figures rebuilt
    };

    explicit CTemplateFile(int ownsObjects);
    virtual ~CTemplateFile();
    CTemplateFile(const CTemplateFile&) = delete;
    CTemplateFile& operator=(const CTemplateFile&) = delete;

    void Clear();
    void AddPoint(CgPoint* source, CgPoint* placed, int isBase);
    void AddFigure(FigInfo* figure);
    int ContainsPoint(const CgPoint* source) const;
    int ContainsFigure(const FigInfo* figure) const;
    // The placed copy of the (first) point entry whose source has the id.
    CgPoint* FindPoint(const CString& id) const;
    // Fills the Pnt from the placed copy of the non-base point with its id.
    bool GetPointById(Pnt& point) const;
    bool GetBasePoint(double& northing, double& easting, double& elevation) const;
    void SelectBaseByKey(long key);

    // Markers and figures of the placed template in the map segment.
    void Draw(long segment);
    // Moves and turns the placed copies: the base point on the target,
    // rotation in degrees clockwise.
    void Place(const CgPoint& target, double rotation);
    // Stores the placed points (all but the base point) under new ids and
    // rebuilds the figures, the base point's nodes on the target.
    InsertResult Insert(CgPoint* target);

    // 1 when written or read, 0 when the file cannot be opened or written.
    int Write(const CString& path);
    int Read(const CString& path);
    // The same on bytes (the reader of Read; fuzzed).
    void ReadBytes(std::string_view bytes);

    // Field index of a comma-separated line: 0 when missing or empty; a
    // field in braces is returned without them.
    static int GetField(const CString& line, int index, CString& out);
    static int GetNumberField(const CString& line, int index, double& out);

    int GetOwnsObjects() const { return m_OwnsObjects; }
    const std::vector<Entry*>& GetEntries() const { return m_Entries; }
    int GetPointCount() const { return m_PointCount; }
    int GetFigureCount() const { return static_cast<int>(m_Entries.size()) - m_PointCount; }
    int IsEmpty() const { return m_Entries.empty() ? 1 : 0; }

private:
    Entry* BaseEntry() const;
    // A template read from a file gets its placed copies (until then each
    // entry's placed point is its source) before anything moves or renames
    // them.
    void MakePlacedCopies();
    // AddPoint, the source pooled or not; false when it was not added.
    bool AddPointEntry(CgPoint* source, CgPoint* placed, int isBase, int pooled);
    // Point entries by the source point's id (views of each entry's id or
    // of its pooled point's name), the first of equal ids kept: an open
    // table, one block for all ids, since reading looks up every node.
    class IdIndex {
    public:
        void Clear();
        // False (and nothing changed) when the id is held already.
        bool Insert(std::wstring_view id, Entry* entry);
        Entry* Find(std::wstring_view id) const;

    private:
        struct Held {
            std::wstring_view id;
            Entry* entry;
            std::uint32_t hash;
        };
        void Grow();
        // Each slot 1 + the index of an id in m_Held (0: free); a power of
        // two, at most half full. Four bytes a slot keep the table of a
        // large template in the processor's cache.
        std::vector<std::uint32_t> m_Slots;
        std::vector<Held> m_Held;
    };
    // Reads a template's lines into it, one at a time.
    class Reader;
    // The entries in the order added; they live in m_Store, which never
    // moves them (the ids are viewed in place).
    std::vector<Entry*> m_Entries;
    CStablePool<Entry> m_Store;
    IdIndex m_ById;
    // What the entries refer to, for the "already held" tests.
    std::unordered_set<const void*> m_Held;
    // The points read from a file.
    CStablePool<CgPoint> m_Pool;
    int m_OwnsObjects = 0;
    int m_PointCount = 0;
};
