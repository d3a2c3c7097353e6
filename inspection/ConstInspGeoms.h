// What one inspection event's report is made of: its points, lines, areas
// and volumes, each a record with the texts and measures the reports print,
// an include flag (the report dialog's tick) and an error flag (a code the
// library does not know, or one whose unit geometry is not a point) with the
// reason the report dialog shows in the record's row. Only
// points are gathered from the project; the other three kinds are listed,
// shown and written when present.
#pragma once

#include "WinString.h"

#include <memory>
#include <vector>

class CgPoint;

class ConstInspGeomPoint {
public:
    virtual ~ConstInspGeomPoint() = default;
    void Set(const CString& id, const CString& code, const CString& description, const CString& unit, CgPoint* point,
             const CString& coordinates)
    {
        m_Id = id;
        m_Code = code;
        m_Description = description;
        m_Unit = unit;
        m_pPoint = point;
        m_Coordinates = coordinates;
    }
    CString m_Id;
    CString m_Code;
    CString m_Description;
    CString m_Unit;
    CgPoint* m_pPoint = nullptr;
    CString m_Coordinates;
    int m_Include = 1;
    int m_Error = 0;
    CString m_ErrorReason;
};

// A line (first measure the slope length, second the horizontal length) or
// an area (slope area, horizontal area) of a figure.
class ConstInspGeomLine {
public:
    virtual ~ConstInspGeomLine() = default;
    // "%.3f %s" with the unit when withUnit is 1, else "%.3f".
    CString FormatFirstMeasure(int withUnit) const { return FormatMeasure(m_First, withUnit); }
    CString FormatSecondMeasure(int withUnit) const { return FormatMeasure(m_Second, withUnit); }
    CString FormatMeasure(double value, int withUnit) const;
    CString m_Id;
    CString m_Code;
    CString m_Description;
    CString m_Unit;
    double m_First = 0.0;
    double m_Second = 0.0;
    CString m_Coordinates;
    int m_Include = 1;
    int m_Error = 0;
    CString m_ErrorReason;
};

class ConstInspGeomArea : public ConstInspGeomLine {};

class ConstInspGeomVolume {
public:
    virtual ~ConstInspGeomVolume() = default;
    // The volume as the line records format their second measure.
    CString FormatVolume(int withUnit) const;
    CString m_Id;
    CString m_Code;
    CString m_Description;
    CString m_Unit;
    int m_Kind = 0;              // 1 vertical offset, 2 surface against surface, 3 surface against an elevation
    double m_Volume = 0.0;
    double m_VerticalOffset = 0.0;
    CString m_DesignSurface;
    CString m_BaseSurface;
    double m_DesignElevation = 0.0;
    double m_MeasuredArea = 0.0;
    double m_UnitScale = 1.0;
    CString m_Coordinates;
    int m_Include = 1;
    int m_Error = 0;
    CString m_ErrorReason;
};

class ConstInspGeoms {
public:
    ConstInspGeoms() = default;
    virtual ~ConstInspGeoms() { ClearAll(); }
    ConstInspGeoms(const ConstInspGeoms&) = delete;
    ConstInspGeoms& operator=(const ConstInspGeoms&) = delete;

    void ClearAll();
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetAreaCount() const { return static_cast<int>(m_Areas.size()); }
    int GetVolumeCount() const { return static_cast<int>(m_Volumes.size()); }
    // Records by zero-based index; null beyond the end.
    ConstInspGeomPoint* GetPoint(int i) const { return At(m_Points, i); }
    ConstInspGeomLine* GetLine(int i) const { return At(m_Lines, i); }
    ConstInspGeomArea* GetArea(int i) const { return At(m_Areas, i); }
    ConstInspGeomVolume* GetVolume(int i) const { return At(m_Volumes, i); }
    ConstInspGeomPoint* AddPoint(std::unique_ptr<ConstInspGeomPoint> r) { return Add(m_Points, std::move(r)); }
    ConstInspGeomLine* AddLine(std::unique_ptr<ConstInspGeomLine> r) { return Add(m_Lines, std::move(r)); }
    ConstInspGeomArea* AddArea(std::unique_ptr<ConstInspGeomArea> r) { return Add(m_Areas, std::move(r)); }
    ConstInspGeomVolume* AddVolume(std::unique_ptr<ConstInspGeomVolume> r) { return Add(m_Volumes, std::move(r)); }
    int CountIncludedPoints() const { return Included(m_Points); }
    int CountIncludedLines() const { return Included(m_Lines); }
    int CountIncludedAreas() const { return Included(m_Areas); }
    int CountIncludedVolumes() const { return Included(m_Volumes); }

private:
    template <class T>
    static T* At(const std::vector<std::unique_ptr<T>>& list, int i)
    {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
    }
    template <class T>
    static T* Add(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> record)
    {
        if (!record)
            return nullptr;
        list.push_back(std::move(record));
        return list.back().get();
    }
    template <class T>
    static int Included(const std::vector<std::unique_ptr<T>>& list)
    {
        int n = 0;
        for (const auto& r : list)
            n += r->m_Include == 1 ? 1 : 0;
        return n;
    }

    std::vector<std::unique_ptr<ConstInspGeomPoint>> m_Points;
    std::vector<std::unique_ptr<ConstInspGeomLine>> m_Lines;
    std::vector<std::unique_ptr<ConstInspGeomArea>> m_Areas;
    std::vector<std::unique_ptr<ConstInspGeomVolume>> m_Volumes;
};
