// The GNSS data records: what a receiver reports, from the driver that parses
// it to everything that shows, checks, stores or relays it. A driver fills a
// working G2Data field by field and commits it into its snapshot under its
// data mutex; the manager hands copies of the snapshot to its callers.
//
// Latitude and longitude are WGS84 decimal degrees (north and east positive),
// heights, deviations and baselines metres, other angles decimal degrees.
// Grid values are in the project's length unit. Date-times are OLE dates with
// a validity status; the unset date-time is the GPS epoch 1980-01-06 00:00:00.
#pragma once

#include "G2DataSatellite.h"
#include "G2DataStatus.h"
#include "G2Time.h"
#include "WinNumber.h"
#include "WinString.h"

#include <cmath>

// Solution-type bits: one bit classifies a fix; 8 or more means a position.
enum : int {
    G2_SOLUTION_NONE = 2,
    G2_SOLUTION_MANUAL = 4,
    G2_SOLUTION_AUTONOMOUS = 8,
    G2_SOLUTION_AGED = 16,
    G2_SOLUTION_DIFFERENTIAL = 32,
    G2_SOLUTION_SBAS = 64,
    G2_SOLUTION_FLOAT = 0x800,
    G2_SOLUTION_FIXED = 0x8000,
};

// Geodetic position with its deviations (metres).
class G2DataPosGeod {
public:
    G2DataPosGeod() = default;
    virtual ~G2DataPosGeod() = default;
    G2DataPosGeod(const G2DataPosGeod&) = default;
    G2DataPosGeod& operator=(const G2DataPosGeod&) = default;
    void Clear() { *this = G2DataPosGeod(); }
    // The deviations are known: a receiver that gives none (plain NMEA
    // without GST) leaves them 0, which means unknown, never perfect.
    bool HasPrecision() const { return m_SigmaLatitude > 0.0 && m_SigmaLongitude > 0.0 && m_SigmaHeight > 0.0; }

    double m_Latitude = 0.0;
    double m_Longitude = 0.0;
    double m_Height = 0.0;
    double m_SigmaLatitude = 0.0;
    double m_SigmaLongitude = 0.0;
    double m_SigmaHeight = 0.0;
};

// Conversion status of a grid position.
enum : int { G2_GRID_CONVERTED = 1, G2_GRID_OUTSIDE = 2, G2_GRID_NOT_CONVERTED = 4 };

// Grid position in the project's length unit.
class G2DataPosCart {
public:
    G2DataPosCart() = default;
    virtual ~G2DataPosCart() = default;
    G2DataPosCart(const G2DataPosCart&) = default;
    G2DataPosCart& operator=(const G2DataPosCart&) = default;
    void Clear() { *this = G2DataPosCart(); }

    double m_X = 0.0;   // easting
    double m_Y = 0.0;   // northing
    double m_Z = 0.0;   // elevation
    double m_SigmaX = 0.0;
    double m_SigmaY = 0.0;
    double m_SigmaZ = 0.0;
    int m_Status = G2_GRID_NOT_CONVERTED;
};

class G2DataPosition {
public:
    G2DataPosition() { Reset(0); }
    virtual ~G2DataPosition() = default;
    G2DataPosition(const G2DataPosition&) = default;
    G2DataPosition& operator=(const G2DataPosition&) = default;

    // With keepExtended 1 the compensated position, tilt, compass and message
    // stay as they are.
    void Reset(int keepExtended);
    static void Copy(G2DataPosition& destination, const G2DataPosition& source, int keepExtended);

    // Stores the tilt-compensated ground point (its deviations with 1).
    void SetPrecision(double latitude, double longitude, double height, int withDeviations, double sigmaLatitude,
                      double sigmaLongitude, double sigmaHeight);
    void SetTilt(int mode, double angleX, double angleY, int check, double limit);
    void SetAzimuth(double azimuth);
    // kind 1: the time is UTC (the GPS leap seconds are added); 2: GPS time.
    void SetTime(const COleDateTime& time, int kind);
    COleDateTime GetTime() const { return m_FixTime; }
    void ClearBaselineCovariance();
    double GetTiltAngle() const;
    double GetTiltDirection() const;
    // The ground point under a tilted pole, from the tilt, the azimuth and
    // the antenna height; only with tilt and azimuth valid and no
    // compensated position yet.
    void ComputeCompensatedPosition();
    void SetMessage(LPCTSTR text) { m_Message = text ? text : L""; }
    CString GetTimeSystemText(int inBrackets) const;
    bool HasCompassWarning() const { return m_CompassWarnings != 0; }
    bool HasSensorError() const { return m_SensorErrors != 0; }
    CString GetCompassWarningText(int singleLine) const;
    CString GetSensorErrorText(int singleLine) const;

    G2DataPosGeod m_Position;
    G2DataPosGeod m_Compensated;   // extended
    G2DataPosCart m_Grid;
    double m_AntennaHeight = 0.0;
    int m_AntennaHeightKind = 1;
    double m_Speed = -99.0;    // m/s, -99 not reported
    double m_Course = -99.0;   // degrees, -99 not reported
    int m_SolutionType = G2_SOLUTION_NONE;
    int m_ReceiverSolutionCode = -1;
    int m_CompensationStatus = 0;
    double m_Baseline[3] = {};
    double m_Covariance[9] = {};
    COleDateTime m_FixTime = G2GpsEpoch();
    int m_TimeSystem = 0;   // 0 unknown, 1 UTC, 2 GPS
    // Extended fields: cleared by a full reset and copied by a full copy only.
    int m_TiltMode = 0;
    double m_TiltAngleX = 0.0;
    double m_TiltAngleY = 0.0;
    int m_TiltValid = 0;
    int m_CompensatedValid = 0;
    int m_CompensatedDeviationsValid = 0;
    int m_TiltCheck = 1;
    int m_TiltExceeded = 1;
    double m_Azimuth = 0.0;
    int m_AzimuthValid = 0;
    int m_ApplyDeclination = 0;
    int m_DeclinationFromModel = 0;
    double m_UserDeclination = 0.0;
    int m_CompassWarnings = 0;
    int m_SensorErrors = 0;   // sensor flags of the tilt logs (bits 4, 8, 0x10, ...)
    int m_MessageKind = 0;    // what the message is about (0 none)
    CString m_Message;

private:
    void ResetExtended();
    void CopyExtended(const G2DataPosition& source);
};

// The correction link and its reference station.
class G2DataCorrection {
public:
    G2DataCorrection() = default;
    virtual ~G2DataCorrection() = default;
    G2DataCorrection(const G2DataCorrection&) = default;
    G2DataCorrection& operator=(const G2DataCorrection&) = default;

    void Clear() { *this = G2DataCorrection(); }
    static void Copy(G2DataCorrection& destination, const G2DataCorrection& source) { destination = source; }
    bool HasStationPosition() const
    {
        return m_StationPosition.m_Latitude != 0.0 || m_StationPosition.m_Longitude != 0.0 ||
               m_StationPosition.m_Height != 0.0;
    }
    void SetBaselineLength(double dx, double dy, double dz);
    void ClearBaselineLength()
    {
        m_BaselineLength = 0.0;
        m_BaselineValid = 0;
    }

    // The station id text as a number (parsed in the C locale and truncated;
    // 0 when it is no number).
    int GetStationIdNumber() const
    {
        double value = 0.0;
        if (!vl::num::ParseDouble(static_cast<LPCTSTR>(m_StationId), value) || !std::isfinite(value) ||
            std::fabs(value) > 2147483647.0)
            return 0;
        return static_cast<int>(std::trunc(value));
    }

    CString m_StationId;
    G2DataPosGeod m_StationPosition;
    CString m_Format;
    double m_Age = -1.0;   // seconds, -1 unknown
    int m_MessageCount = 0;
    int m_SecondCount = 0;
    CString m_LinkStatus;
    CString m_StationAntenna;
    double m_BaselineLength = 0.0;
    int m_BaselineValid = 0;
    CString m_BaseSettingText;
    unsigned short m_BaseSettingFlag = 0;
    int m_LinkQuality = 0;          // percent; 0 not reported
    CString m_StationDescription;   // for example the reference receiver's type
    double m_StationLength = 0.0;   // metres, as the driver reports it
    CString m_ServerHost;           // the correction server the link uses
    unsigned short m_ServerPort = 0;
};

// One stored GNSS point: the position, its precision and the correction
// state at the time of storing, with averaging, tilt and depth.
class G2DataStatistics {
public:
    G2DataStatistics() = default;
    virtual ~G2DataStatistics() = default;
    G2DataStatistics(const G2DataStatistics&) = default;
    G2DataStatistics& operator=(const G2DataStatistics&) = default;

    // Every field to its clear value; the correction keeps its value.
    void Clear();
    void SetTiltCompensated()
    {
        m_TiltPresent = 1;
        m_TiltCompensated = 1;
    }
    void AddTiltSample(double angle);
    void SetDepth(double depth, LPCTSTR status, int kind, double waterElevation);

    int m_EpochCount = 0;
    G2DataPosGeod m_Position;
    G2DataPosCart m_GridA;
    G2DataPosCart m_GridB;
    double m_AntennaHeight = 0.0;
    int m_AntennaHeightKind = 1;
    int m_AntennaValid = 0;
    double m_Baseline[3] = {};
    double m_Covariance[9] = {};
    double m_PdopMax = 0.0;
    double m_Hdop = 0.0;
    double m_Vdop = 0.0;
    int m_SatellitesMin = 0;
    int m_SolutionType = G2_SOLUTION_NONE;
    int m_ReceiverSolutionCode = -1;
    G2DataCorrection m_Correction;
    int m_PostProcessingStarted = 0;
    unsigned int m_PostProcessingTime = 0;   // milliseconds
    COleDateTime m_StartTime = G2GpsEpoch();
    COleDateTime m_EndTime = G2GpsEpoch();
    int m_PostProcessingSatellitesMin = 0;
    CString m_RawFileName;
    CString m_RealTimeText;
    CString m_PostProcessingText;
    int m_RealTimeValid = 0;
    // The averaged position has no precision (the receiver gives none): the
    // tolerance's deviations could not be checked.
    int m_PrecisionUnknown = 0;
    int m_PostProcessingValid = 0;
    int m_TiltPresent = 0;
    int m_TiltCompensated = 0;
    double m_TiltMaximum = 0.0;
    double m_TiltMean = 0.0;
    unsigned int m_TiltSamples = 0;
    int m_ReceiverCompensation = 0;
    int m_DepthPresent = 0;
    double m_Depth = 0.0;
    int m_DepthKind = 0;
    double m_WaterElevation = 0.0;
    CString m_DepthStatus;

private:
    struct ClearTag {};
    explicit G2DataStatistics(ClearTag) {}
};

// Record kinds of a G2Data.
enum : int { G2_RECORD_POSITION = 1, G2_RECORD_NOTICE = 16 };

// One complete receiver state.
class G2Data {
public:
    G2Data() { Reset(); }
    virtual ~G2Data() = default;
    G2Data(const G2Data&) = delete;
    G2Data& operator=(const G2Data&) = delete;

    void Reset();
    // Copies the whole state. A source whose solution carries no baseline
    // (type below 0x800 and not 32) has its baseline length cleared first,
    // in the source too.
    void CopyFrom(G2Data& source);
    void CopyFrom(const G2Data& source);
    void SetNoSolution();
    // A fix whose corrections are older than the maximum becomes type 16,
    // unless a model-named service flag keeps it.
    void ApplyCorrectionAgeLimit(int requiredType, double maximumAge, int servicesA, int servicesB);
    void MakeStatistics(G2DataStatistics& out) const;

    int m_Kind = G2_RECORD_POSITION;
    G2DataPosition m_Position;
    G2DataCorrection m_Correction;
    G2DataSatelliteList m_Satellites;
    G2DataLBandInfo m_LBand;
    G2DataRadioInfo m_Radio;
};
