// Minimal point collection of the open project until the project data model
// is built: it owns its points and finds them by name. The real collection
// reads them from the project's point database and draws them on the map.
#pragma once

#include "CgPoint.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <string>

class LXDocVL;

class CgPointsVL {
public:
    // Made with the LandXML document as parent (none in this form).
    explicit CgPointsVL(LXDocVL* parent = nullptr);
    virtual ~CgPointsVL();
    CgPointsVL(const CgPointsVL&) = delete;
    CgPointsVL& operator=(const CgPointsVL&) = delete;

    void SetName(LPCTSTR name) { m_Name = name ? name : _T(""); }
    CString GetName() const { return m_Name; }

    // Takes the point into the collection under its name, replacing a point
    // of the same name; returns the stored point.
    CgPoint* AddPoint(std::unique_ptr<CgPoint> point);
    // The point of that name (names compare exactly), or null.
    CgPoint* FindByName(LPCTSTR name) const;
    // The point with the value's id, or null.
    CgPoint* FindPoint(const Pnt& pnt) const;
    std::size_t GetCount() const { return m_points.size(); }

private:
    CString m_Name;
    std::map<std::wstring, std::unique_ptr<CgPoint>> m_points;   // the name map
};
