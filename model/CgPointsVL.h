// The point collection of the open project: it owns its points, finds them by
// name and, for the project's collection, keeps them in the project's point
// database (CCgPointDB), which it opens (upgrading an older one, creating a
// missing one) and loads from. Map graphics, feature codes and the grid come
// with the rest of the project data model.
#pragma once

#include "CgPoint.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <string>

class CCgPointDB;
class Code4;
class LXDocVL;

class CgPointsVL {
public:
    // Texts of the database messages and the loading progress window.
    enum : UINT {
        IDS_DB_TITLE = 27589,
        IDS_DB_OPEN_FAILED = 27590,
        IDS_DB_LOW_MEMORY = 27571,
        IDS_LOAD_TITLE = 27592,
        IDS_LOAD_TEXT = 27591,
    };
    // Icons of the message's one button.
    enum : UINT { IDI_BUTTON = 594, IDI_BUTTON_DISABLED = 628 };
    // Memory a loaded point takes (the point, its map entry and its share
    // of the map graphics), for the free-memory check before loading.
    static constexpr unsigned long long kBytesPerPoint = 2048;

    // Made with the LandXML document as parent (none in this form). The
    // point database is opened in the given engine context (the
    // application's), else in one of its own.
    explicit CgPointsVL(LXDocVL* parent = nullptr, Code4* codebase = nullptr);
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

    // ---- The project's point database ----
    // Opens the database at the full device path: closes any open one, opens
    // the file, upgrades it when the open reports an older layout (kinds 1
    // and 2) or creates it when the open fails otherwise (creating never
    // replaces an existing file), then checks that free memory holds its
    // points. 1 when open; else a message titled text 27589 says why (the
    // database's error text, text 27571 for too little memory, or text
    // 27590) and the collection has no database.
    int OpenDatabase(LPCTSTR path);
    void CloseDatabase();
    int IsDatabaseOpen() const { return m_nOpen; }
    // Reads every record into a point of the collection under a progress
    // window (title 27592, text 27591 with the count). 1 when done (also for
    // an empty database); 0 when no database is open or a point cannot be
    // made (the points read so far stay).
    int LoadPoints();
    int LoadFromDatabase() { return LoadPoints(); }
    CCgPointDB* GetDatabase() const { return m_pDB.get(); }
    CString GetDatabasePath() const { return m_strDBPath; }

private:
    CString m_Name;
    std::map<std::wstring, std::unique_ptr<CgPoint>> m_points;   // the name map
    std::unique_ptr<CCgPointDB> m_pDB;
    CString m_strDBPath;
    int m_nOpen = 0;             // result of the last open (1 = open)
    BYTE m_bDatabaseBacked = 0;  // set by OpenDatabase
};
