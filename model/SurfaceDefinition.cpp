/*
 * Allocates the large point and face arrays on huge-page boundaries, and holds a surface
 * definition that can be read from attributes and written back as LandXML. Definition owns its
 * points and face lists; its toXml writes its own attributes, then hands the stream to the points
 * and to each face list in turn. What was absent or unreadable on input is tracked by flags, so it
 * is left out on output rather than written as zero.
 */
#include "SurfaceDefinition.h"

#include "FStream.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace vl {
namespace {
constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kBulkFrom = std::size_t{4} << 20;
// Rounds up to whole 2 MiB blocks: 5 MiB becomes 6 MiB, and 6 MiB stays 6 MiB.
std::size_t Rounded(std::size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }
} // namespace

void* BulkAllocate(std::size_t bytes)
{
    if (bytes < kBulkFrom)
        return ::operator new(bytes);
    const std::size_t size = Rounded(bytes);
    // One extra block is mapped so that an aligned start must lie inside. For 5 MiB, 8 MiB are
    // mapped and 6 MiB kept; the spare 2 MiB are split between head and tail.
    void* raw = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    // Keep the 2 MiB-aligned part; give the rest back.
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + kHuge - 1) & ~(kHuge - 1);
    if (aligned > base)
        ::munmap(raw, aligned - base);
    const std::size_t tail = base + size + kHuge - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void BulkFree(void* p, std::size_t bytes)
{
    if (!p)
        return;
    // The size must be the one passed to BulkAllocate: it alone tells heap memory from a mapping,
    // and gives the length to unmap.
    if (bytes < kBulkFrom) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, Rounded(bytes));
}
} // namespace vl

namespace {

const char* const kOptionalNames[4] = {"area2DSurf", "area3DSurf", "elevMax", "elevMin"};

} // namespace

void LXPnts::toXml(FStream& s)
{
    s.write("<Pnts>");
    for (const LXP& p : m_Points) {
        s.write("<P id=\"");
        IntegerObject::streamOut(s, p.id);
        s.write("\">");
        // A point without coordinates is still written with its id, as an empty element.
        if (p.hasCoords) {
            DoubleObject::streamOut(s, p.northing);
            s.write(" ");
            DoubleObject::streamOut(s, p.easting);
            if (p.elevation != LXP::kUnset) {
                s.write(" ");
                DoubleObject::streamOut(s, p.elevation);
            }
        }
        s.write("</P>");
    }
    s.write("</Pnts>");
}

void Faces::toXml(FStream& s)
{
    s.write("<Faces");
    if (m_HasName) {
        s.write(" name=\"");
        StringObject::streamOut(s, m_Name);
        s.write("\"");
    }
    s.write(">");
    for (const LXF& f : m_Faces) {
        // The LandXML 1.0 face carries no invisible flag: an invisible face
        // is not part of the surface, so it is not written.
        if (f.invisible == 1 || f.count < 3)
            continue;
        s.write("<F>");
        for (int i = 0; i < f.count; ++i) {
            if (i)
                s.write(" ");
            IntegerObject::streamOut(s, f.v[i]);
        }
        s.write("</F>");
    }
    s.write("</Faces>");
}

Definition::~Definition()
{
    delete m_pPnts;
    m_Faces.DeleteAll();
}

void Definition::ReadAttributes(const char** attributes)
{
    CString value;
    // A missing surfType leaves the type as it was, while an unknown one resets it to SURF_NONE.
    if (xmlGetAttr(attributes, "surfType", &value)) {
        value.Trim();
        if (value.CompareNoCase(L"TIN") == 0)
            m_SurfType = SURF_TIN;
        else if (value.CompareNoCase(L"grid") == 0)
            m_SurfType = SURF_GRID;
        else
            m_SurfType = SURF_NONE;
    }
    for (int i = 0; i < 4; ++i) {
        double v = 0.0;
        if (xmlGetAttr(attributes, kOptionalNames[i], &value) && DoubleObject::Parse(value, &v)) {
            m_Optional[i] = v;
            m_HasOptional[i] = true;
        }
    }
}

void Definition::SetPnts(LXPnts* points)
{
    // Setting the same points again must not delete them.
    if (points == m_pPnts)
        return;
    delete m_pPnts;
    m_pPnts = points;
}

Faces* Definition::GetFirstFaces() const
{
    for (const auto& entry : m_Faces)
        if (entry.second)
            return entry.second;
    return nullptr;
}

void Definition::toXml(FStream& s)
{
    s.write("<Definition surfType=\"");
    // Any type other than grid is written as TIN, SURF_NONE included.
    s.write(m_SurfType == SURF_GRID ? "grid" : "TIN");
    s.write("\"");
    for (int i = 0; i < 4; ++i)
        if (m_HasOptional[i]) {
            s.write(" ");
            s.write(kOptionalNames[i]);
            s.write("=\"");
            DoubleObject::streamOut(s, m_Optional[i]);
            s.write("\"");
        }
    s.write(">");
    if (m_pPnts)
        m_pPnts->toXml(s);
    else
        s.write("<Pnts></Pnts>");
    for (auto& entry : m_Faces)
        if (entry.second)
            entry.second->toXml(s);
    s.write("</Definition>");
}
