// A point value: an id with description and note, easting, northing and
// elevation, and the stored point it designates (when it was copied from
// one). A coordinate that holds the unset value -99999999.0 is undefined.
//
// The value is small (48 bytes), because boundaries and figures hold many of
// them and their walks are bound by the memory they read: the three texts live
// in one heap block that copies share (reference counted, atomically, so that
// copies in different threads stay independent) and a setter copies before it
// writes. A value whose texts are all empty holds no block.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CgPoint;

class Pnt {
public:
    static constexpr double kUnset = -99999999.0;

    // Nothing designated, empty texts, every coordinate unset.
    Pnt() = default;
    Pnt(LPCTSTR id, double easting, double northing, double elevation);
    Pnt(const Pnt& other) noexcept
        : m_pPoint(other.m_pPoint), x(other.x), y(other.y), z(other.z), m_Stored(other.m_Stored),
          m_pTexts(other.m_pTexts)
    {
        if (m_pTexts)
            Retain(m_pTexts);
    }
    // The moved-from value keeps its coordinates and has empty texts.
    Pnt(Pnt&& other) noexcept
        : m_pPoint(other.m_pPoint), x(other.x), y(other.y), z(other.z), m_Stored(other.m_Stored),
          m_pTexts(other.m_pTexts)
    {
        other.m_pTexts = nullptr;
    }
    Pnt& operator=(const Pnt& other) noexcept
    {
        if (other.m_pTexts)
            Retain(other.m_pTexts);
        Texts* old = m_pTexts;
        CopyPlain(other);
        m_pTexts = other.m_pTexts;
        if (old)
            Release(old);
        return *this;
    }
    Pnt& operator=(Pnt&& other) noexcept
    {
        if (this != &other) {
            Texts* old = m_pTexts;
            CopyPlain(other);
            m_pTexts = other.m_pTexts;
            other.m_pTexts = nullptr;
            if (old)
                Release(old);
        }
        return *this;
    }
    ~Pnt()
    {
        if (m_pTexts)
            Release(m_pTexts);
    }

    // The stored point this value designates (first member); null when the
    // value is not set. Copying a stored point into the value sets it.
    CgPoint* m_pPoint = nullptr;
    double x = kUnset;   // easting
    double y = kUnset;   // northing
    double z = kUnset;   // elevation

    // Clears the value for a new entry: nothing designated, not stored,
    // empty texts, coordinates 0.0.
    void InitPnt();
    // Clears the value completely: nothing designated, empty texts,
    // coordinates unset.
    void Clear();

    // The texts; a null text sets empty text.
    CString GetIdTxt() const;
    void SetIdTxt(LPCTSTR id) { SetText(kId, id); }
    CString GetDesc() const;
    void SetDesc(LPCTSTR desc) { SetText(kDesc, desc); }
    CString GetNote() const;
    void SetNote(LPCTSTR note) { SetText(kNote, note); }

    double getEasting() const { return x; }
    double getNorthing() const { return y; }
    double getElevation() const { return z; }
    void setEasting(double value) { x = value; }
    void setNorthing(double value) { y = value; }
    void setElevation(double value) { z = value; }

    // Easting and northing are both set.
    bool IsDefined() const { return x != kUnset && y != kUnset; }
    // Defined, without an elevation.
    bool Is2d() const { return IsDefined() && z == kUnset; }

    void SetCoords(double easting, double northing, double elevation)
    {
        x = easting;
        y = northing;
        z = elevation;
    }
    // 1 when all three coordinates agree within the tolerance (two unset
    // values agree; an unset and a set one never do).
    int CompareCoords(double easting, double northing, double elevation, double tolerance) const;
    int CompareCoords(const Pnt& other, double tolerance) const
    {
        return CompareCoords(other.x, other.y, other.z, tolerance);
    }
    // Same id, texts, coordinates, stored flag and designated point.
    bool operator==(const Pnt& other) const;

    // 1 once the value stands for a stored point.
    int m_Stored = 0;

private:
    // The shared block of the texts: a count of the values holding it and the
    // id, description and note.
    struct Texts;
    enum Text { kId, kDesc, kNote };

    static void Retain(Texts* texts) noexcept;
    static void Release(Texts* texts) noexcept;
    void CopyPlain(const Pnt& other) noexcept
    {
        m_pPoint = other.m_pPoint;
        x = other.x;
        y = other.y;
        z = other.z;
        m_Stored = other.m_Stored;
    }
    void SetText(Text which, LPCTSTR text);
    CString GetText(Text which) const;
    static bool SameTexts(const Texts* a, const Texts* b);

    Texts* m_pTexts = nullptr;
};

static_assert(sizeof(Pnt) == 48, "a point value is a pointer, three doubles, the stored flag and the texts' block");
