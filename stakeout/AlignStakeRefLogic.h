// Staking relative to a reference line: a figure (or a line taken from a
// background drawing) that runs beside a road alignment. For a design
// station the alignment's perpendicular is intersected with the reference
// line and the intersection moved by an offset square to the reference line
// and by a vertical offset; for a measured point the foot on the reference
// line, its station, the point's side distance and the distance along the
// line to the design intersection are computed. The calculator also steps
// the station and the offset, formats the values for the screens and builds
// the raw file's "RefLineStake," record.
//
// Stations are internal stations of the alignment (start station plus the
// distance along it, before station equations); directions are azimuths in
// degrees. The unset value -99999999.0 marks a missing value.
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <vector>

class AlignmentVL;
class CSurveyUtility;
class FigInfo;

class CAlignStakeRefLogic {
public:
    static constexpr double kUnset = -99999999.0;
    static constexpr double kTol = 0.000001;
    enum : unsigned {
        IDS_NO_REFLINE = 16380,
        IDS_ENTER_STATION = 16385,
        IDS_ENTER_STATION_INTERVAL = 16386,
        IDS_ENTER_OFFSET = 16387,
        IDS_ENTER_OFFSET_INTERVAL = 16388,
        IDS_ENTER_VERTICAL_OFFSET = 16389,
        IDS_FROM_REFLINE = 16390,
        IDS_DESIGN_NOT_RELATED = 16391,
        IDS_STATION_PREFIX = 16392,
        IDS_STATION_OUT_OF_RANGE = 16393,
        IDS_SIDE_ON = 24591,
        IDS_SIDE_RIGHT = 24592,
        IDS_SIDE_LEFT = 24593,
        IDS_POSITION_NOT_RELATED = 24638,
        IDS_ALONG = 24643,
        IDS_ALONG_ON = 24644,
        IDS_ALONG_AHEAD = 24645,
        IDS_ALONG_BACK = 24646,
        IDS_ACROSS_ON = 24647,
        IDS_ACROSS_AWAY = 24648,
        IDS_ACROSS_TOWARDS = 24649,
    };

    CAlignStakeRefLogic() = default;
    virtual ~CAlignStakeRefLogic() = default;

    // ---- Setting up and plain values
    int SetAlignment(CSurveyUtility* util, AlignmentVL* alignment, FigInfo* figure);
    bool IsReady() const { return m_pAlignment && m_pRefLine; }
    void ClearRefLine();
    AlignmentVL* GetAlignment() const { return m_pAlignment; }
    FigInfo* GetRefLine() const { return m_pRefLine; }
    CString& GetRefLineName(CString& text) const;
    int GetStationRange(double* largest, double* smallest);

    double GetStation() const { return m_Station; }
    double GetStationInterval() const { return m_StationInterval; }
    double GetOffset() const { return m_Offset; }
    double GetOffsetInterval() const { return m_OffsetInterval; }
    double GetVerticalOffset() const { return m_VerticalOffset; }
    double GetStationMax() const { return m_StationMax; }
    double GetStationMin() const { return m_StationMin; }
    int GetAutoAdvance() const { return m_AutoAdvance; }
    void SetAutoAdvance(int value) { m_AutoAdvance = value ? 1 : 0; }
    int GetStopAtKeyStations() const { return m_StopAtKeyStations; }
    void SetStopAtKeyStations(int value) { m_StopAtKeyStations = value ? 1 : 0; }
    int GetDirection() const { return m_Direction; }
    void SetDirection(int value) { m_Direction = value; }

    CString& GetStationText(CString& text) const;
    CString& GetStationIntervalText(CString& text) const;
    CString& GetOffsetText(CString& text) const;
    CString& GetOffsetIntervalText(CString& text) const;
    CString& GetVerticalOffsetText(CString& text) const;
    int SetStationText(const CString& text, CString* message);
    int SetStationIntervalText(const CString& text, CString* message);
    int SetOffsetText(const CString& text, CString* message);
    int SetOffsetIntervalText(const CString& text, CString* message);
    int SetVerticalOffsetText(const CString& text, CString* message);

    int NextStation();
    int PreviousStation();
    void OffsetUp() { m_Offset += m_OffsetInterval; }
    void OffsetDown() { m_Offset -= m_OffsetInterval; }

    // ---- Geometry (1 on success; 0 with the failure's text in message)
    int FindRefLineSegment(Pnt& a, Pnt& b, CString* message);
    int ComputeDesignIntersection(Pnt* a, Pnt* b, Pnt& p, CString* message);
    int ApplyOffsets(Pnt& point, const Pnt* a, const Pnt* b, CString* message) const;
    static int InterpolateElevation(double distance, const Pnt& a, const Pnt& b, double* dz, CString* message);
    int RelateMeasuredPoint(const Pnt& m, double* along, double* footStation, double* offset, Pnt* foot,
                            CString* message);
    int ComputeAlignmentAndIntersection(Pnt& c, Pnt& p, CString* message);
    int ComputeMeasuredFoot(const Pnt& m, Pnt& alignmentPoint, Pnt& foot, CString* message);
    int ComputeDesignPoint(Pnt& d, double* station, double* offset, CString* message);

    // ---- Texts for other screens
    CString FormatSideDistance(double value) const;
    CString& GetOffsetDisplayText(CString& text, int signedFlag) const;
    CString& GetStakeBarText(CString& text, const Pnt& m, const Pnt& d, double nearStation);
    int GetObservationTexts(const Pnt& m, CString& station, CString& offset, CString& cutFill, CString* message);
    CString& FormatStakeRecord(CString& text, const Pnt& m);

private:
    // The reference line's vertices with their stations on the alignment
    // (unset where a vertex cannot be related), worked out once per
    // alignment and figure: stepping, the range and every position use them.
    void EnsureVertexStations();
    int ComputeDesignIntersectionNow(Pnt& p, CString* message);
    int RelateMeasuredPointNow(const Pnt& m, double* along, double* footStation, double* offset, Pnt* foot,
                               CString* message);
    void DropVertexStations()
    {
        m_VertexValid = false;
        ++m_Generation;
    }
    double FindKeyStation(double from, double to);
    double FindStationEquation(double from, double to);
    int StepStation(int next);
    int ReadDistance(const CString& text, unsigned emptyText, int stationStyle, double* value, CString* message) const;
    CString FormatDistance(double value, int stationStyle) const;
    CString FormatStation(double station) const;

    CSurveyUtility* m_pUtil = nullptr;
    AlignmentVL* m_pAlignment = nullptr;
    FigInfo* m_pRefLine = nullptr;
    double m_StationMax = 3.4028234663852886e38;
    double m_StationMin = -3.4028234663852886e38;
    double m_Station = 0.0;
    double m_StationInterval = 10.0;
    double m_Offset = 0.0;
    double m_OffsetInterval = 1.0;
    double m_VerticalOffset = 0.0;
    int m_AutoAdvance = 1;
    int m_StopAtKeyStations = 1;
    int m_Direction = 0;

    // What one design station gives (segment, intersection and its station,
    // design point) and the last measured position's relation, kept until
    // the station, the offsets, the alignment or the line change: a position
    // is related several times over for the stake bar, the observation bar
    // and the record.
    struct DesignMemo {
        unsigned generation = 0;
        double station = 0.0;
        int segmentOk = -1, intersectionOk = -1, stationOk = -1;
        Pnt a, b, p;
        CString message;
        double pStation = kUnset, pOffset = kUnset;
        int designOk = -1;
        double designOffset = 0.0, designVertical = 0.0;
        Pnt d;
        double dStation = kUnset, dOffset = kUnset;
    };
    struct PointMemo {
        unsigned generation = 0;
        double station = 0.0, x = 0.0, y = 0.0;
        int ok = -1;
        double along = 0.0, footStation = 0.0, offset = 0.0;
        Pnt foot;
        CString message;
    };
    bool DesignMemoFor(DesignMemo& memo);
    int DesignIntersectionStation(double* station, double* offset, CString* message);
    unsigned m_Generation = 1;
    DesignMemo m_Design;
    PointMemo m_Point;

    bool m_VertexValid = false;
    int m_VertexCount = -1;
    std::vector<Pnt> m_Vertices;
    std::vector<double> m_VertexStations;
};
