#include "Pnt.h"

#include <atomic>
#include <cmath>

struct Pnt::Texts {
    Texts() = default;
    Texts(const Texts& other) : text{other.text[0], other.text[1], other.text[2]} {}

    // The values holding the block. A value that sees 1 is its only holder
    // and may write the texts in place.
    std::atomic<int> holders{1};
    CString text[3];   // by Text

    // Every text but the one given is empty.
    bool EmptyBut(int which) const
    {
        for (int t = 0; t < 3; ++t)
            if (t != which && !text[t].IsEmpty())
                return false;
        return true;
    }
};

Pnt::Pnt(LPCTSTR id, double easting, double northing, double elevation)
    : x(easting), y(northing), z(elevation)
{
    SetIdTxt(id);
}

void Pnt::Retain(Texts* texts) noexcept
{
    texts->holders.fetch_add(1, std::memory_order_relaxed);
}

void Pnt::Release(Texts* texts) noexcept
{
    // The last holder deletes the block after every other holder's use of it.
    if (texts->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete texts;
}

CString Pnt::GetText(Text which) const
{
    return m_pTexts ? m_pTexts->text[which] : CString();
}

CString Pnt::GetIdTxt() const
{
    return GetText(kId);
}

CString Pnt::GetDesc() const
{
    return GetText(kDesc);
}

CString Pnt::GetNote() const
{
    return GetText(kNote);
}

void Pnt::SetText(Text which, LPCTSTR text)
{
    const bool empty = !text || !*text;
    if (!m_pTexts) {
        if (empty)
            return;
        m_pTexts = new Texts;
        m_pTexts->text[which] = text;
        return;
    }
    // The same text again (a point copied from its store at every step of
    // a search) changes nothing: no copy is made.
    if (!empty && m_pTexts->text[which] == text)
        return;
    // The new text is made before the block may change: text may be the
    // characters of a copy of this block's texts.
    CString value = empty ? CString() : CString(text);
    if (m_pTexts->holders.load(std::memory_order_acquire) != 1) {
        // Shared: this value's own copy, unless no text would be left in it.
        Texts* shared = m_pTexts;
        Texts* own = nullptr;
        if (!empty || !shared->EmptyBut(which)) {
            own = new Texts(*shared);
            own->text[which] = std::move(value);
        }
        m_pTexts = own;
        Release(shared);
        return;
    }
    if (empty && m_pTexts->EmptyBut(which)) {
        delete m_pTexts;
        m_pTexts = nullptr;
        return;
    }
    m_pTexts->text[which] = std::move(value);
}

void Pnt::InitPnt()
{
    Clear();
    x = y = z = 0.0;
}

void Pnt::Clear()
{
    m_pPoint = nullptr;
    m_Stored = 0;
    x = y = z = kUnset;
    if (m_pTexts)
        Release(m_pTexts);
    m_pTexts = nullptr;
}

namespace {

bool Agree(double a, double b, double tolerance)
{
    if (a == Pnt::kUnset || b == Pnt::kUnset)
        return a == b;
    return std::fabs(a - b) <= tolerance;
}

} // namespace

bool Pnt::SameTexts(const Texts* a, const Texts* b)
{
    if (a == b)
        return true;
    // A value without a block has three empty texts, and a block always
    // holds a text.
    if (!a || !b)
        return false;
    return a->text[0] == b->text[0] && a->text[1] == b->text[1] && a->text[2] == b->text[2];
}

int Pnt::CompareCoords(double easting, double northing, double elevation, double tolerance) const
{
    return Agree(x, easting, tolerance) && Agree(y, northing, tolerance) && Agree(z, elevation, tolerance) ? 1 : 0;
}

bool Pnt::operator==(const Pnt& other) const
{
    return m_pPoint == other.m_pPoint && x == other.x && y == other.y && z == other.z &&
           m_Stored == other.m_Stored && SameTexts(m_pTexts, other.m_pTexts);
}
