// The antenna catalogue: the built-in list of GNSS receiver antennas with
// their L1/L2 phase-centre offsets above the antenna reference point (ARP),
// their calibration header line and the measuring points a user measures the
// antenna height to.
//
// The GNSS configuration owns one catalogue for the run. Everything else
// keeps antennas by id and holds plain pointers into the catalogue, which
// stay valid for its life: entries are never added or removed once it is
// built, only changed in place (the editable entry takes the profile's user
// values; drivers store what their receiver reports). Those in-place writes
// and the height computation that reads the same entry on the reader thread
// take the catalogue's lock.
#pragma once

#include "WinString.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One measuring point (millimetres).
class AntennaOffset {
public:
    AntennaOffset() = default;
    AntennaOffset(LPCTSTR description, double vertical, double radius)
        : PointDescription(description ? description : L""), VerticalToArp(vertical), RadiusFromAxis(radius)
    {
    }
    virtual ~AntennaOffset() = default;

    CString PointDescription;
    // Height of the ARP above the point: negative for a point above the ARP.
    double VerticalToArp = 0.0;
    // Horizontal distance of the point from the antenna axis (0: on the axis).
    double RadiusFromAxis = 0.0;
};

class Antenna {
public:
    Antenna() = default;
    Antenna(const Antenna&) = delete;
    Antenna& operator=(const Antenna&) = delete;
    virtual ~Antenna() { RemoveAllOffsets(); }

    void AddOffset(LPCTSTR description, double vertical, double radius);
    // Null for an index outside the points.
    AntennaOffset* GetOffsetAt(int index) const;
    // Nothing happens for an index outside the points.
    void SetOffsetAt(int index, LPCTSTR description, double vertical, double radius);
    int GetOffsetCount() const { return static_cast<int>(MeasuringPoints.size()); }
    void RemoveAllOffsets() { MeasuringPoints.clear(); }

    int AntennaId = 0;
    CString DisplayName;
    double L1Offset = 0.0;   // mm above the ARP
    double L2Offset = 0.0;
    int UserEditable = 0;
    int CalibrationKind = 1;   // 1 absolute, 2 relative, 0 not stated
    int FromReceiver = 0;
    CString NgsRecord;         // 80 characters, or empty
    CString NoteText;
    std::vector<std::unique_ptr<AntennaOffset>> MeasuringPoints;
};

class AntennaList {
public:
    static constexpr int kRowCount = 242;
    static constexpr int kFirstId = 100;
    static constexpr int kNgsRecordLength = 80;
    // The binary resource of the built-in table in the base library.
    static constexpr unsigned kTableResource = 69950;

    // The built-in table from the base resource library. When the table is
    // missing or fails its check, the catalogue stays empty and
    // GetLoadError says why.
    AntennaList();
    // The catalogue from a table text (the built-in table's format).
    explicit AntennaList(std::string_view table);
    AntennaList(const AntennaList&) = delete;
    AntennaList& operator=(const AntennaList&) = delete;
    virtual ~AntennaList();

    // Appends an entry with measuring point 1 always and points 2 to 4 up to
    // the first empty description.
    Antenna* AddAntenna(int id, LPCTSTR name, double l1Offset, double l2Offset, int editable, int calibrationKind,
                        int fromReceiver, LPCTSTR ngsRecord, LPCTSTR note, LPCTSTR description1, double vertical1,
                        double radius1, LPCTSTR description2 = L"", double vertical2 = 0.0, double radius2 = 0.0,
                        LPCTSTR description3 = L"", double vertical3 = 0.0, double radius3 = 0.0,
                        LPCTSTR description4 = L"", double vertical4 = 0.0, double radius4 = 0.0);
    // The first entry with the id, or null.
    Antenna* FindById(int id) const;
    // The entry with the id, the user's values applied first when it is the
    // editable one (under the catalogue's lock); null when there is none.
    Antenna* GetAntenna(int id, double userOffset, LPCTSTR userDescription, double userVertical, double userRadius);
    // 1 when every id is at least 100 and no id repeats.
    int IsValid() const;
    int GetCount() const { return static_cast<int>(m_Antennas.size()); }
    Antenna* GetAt(int index) const;

    // The lock of in-place changes to entries and of reads that must see an
    // entry whole (recursive: GetAntenna takes it inside a held lock).
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock<std::recursive_mutex>(m_Lock); }

    const std::string& GetLoadError() const { return m_LoadError; }

    // Reads a table text field by field: 242 rows, ids 100 to 341 once each,
    // numbers, flags, records of at most 80 characters, one to four measuring
    // points. False with "line N: reason" when any field fails; the catalogue
    // then holds nothing.
    static bool CheckTable(std::string_view table, std::string& error);

private:
    bool Load(std::string_view table);

    std::vector<std::unique_ptr<Antenna>> m_Antennas;
    // The ids in catalogue order, for the lookup's walk.
    std::vector<int> m_Ids;
    mutable std::recursive_mutex m_Lock;
    std::string m_LoadError;
};
