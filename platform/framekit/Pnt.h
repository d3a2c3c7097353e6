// A point value: an id with description and note, easting, northing and
// elevation, and the stored point it designates (when it was copied from
// one). A coordinate that holds the unset value -99999999.0 is undefined.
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

    CString GetIdTxt() const { return m_Id; }
    void SetIdTxt(LPCTSTR id) { m_Id = id ? id : _T(""); }
    CString GetDesc() const { return m_Desc; }
    void SetDesc(LPCTSTR desc) { m_Desc = desc ? desc : _T(""); }
    CString GetNote() const { return m_Note; }
    void SetNote(LPCTSTR note) { m_Note = note ? note : _T(""); }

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
    CString m_Id;
    CString m_Desc;
    CString m_Note;
};
