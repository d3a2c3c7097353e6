// CScanParameters: the one record a scan is defined by and that its outcome
// is written into. The settings pages and the area dialogs fill it, the scan
// driver turns it into the instrument's requests, the total-station driver's
// receive thread writes progress and data file name into it, and the raw file
// and the scan document take their records from it.
#pragma once

#include "WinString.h"
#include "WinTime.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct RawScanRecord;

class CScanParameters {
public:
    // Area types.
    enum { TypeRectangle = 0, TypeFullDome = 1, TypePolygon = 2, TypeHzV = 3, TypePartialDome = 4 };

    static constexpr double kUnsetDistance = -99999999.0;
    static constexpr double kDegreesToRadians = 0.017453292519943334;

    CScanParameters();
    CScanParameters(const CScanParameters& other);
    CScanParameters& operator=(const CScanParameters& other);
    virtual ~CScanParameters() = default;
    void CopyFrom(const CScanParameters& other) { *this = other; }

    int GetType() const { return m_Type; }
    // Values 0 to 4; anything else is ignored.
    void SetType(int type);
    // The type as CreateScan takes it: both two-corner areas are rectangles.
    int GetCreateType() const;
    // The raw record's code: polygon and full dome swap places.
    int GetRecordType() const;
    // The scan document's area kind for a raw record code.
    static int MapTypeCode(int recordType);
    static const wchar_t* AreaName(int recordType);

    int GetRateChoice() const { return m_RateChoice; }
    void SetRateChoice(int choice);
    int GetMode() const { return m_Mode; }
    int GetStoreSnr() const { return m_StoreSnr; }
    void SetStoreSnr(int value) { m_StoreSnr = value; }
    int GetArtifactFilter() const { return m_ArtifactFilter; }
    void SetArtifactFilter(int value) { m_ArtifactFilter = value; }
    double GetReferenceDistance() const { return m_ReferenceDistance; }
    void SetReferenceDistance(double value) { m_ReferenceDistance = value; }
    double GetHzResolution() const { return m_HzResolution; }
    void SetHzResolution(double degrees) { m_HzResolution = degrees; }
    double GetVResolution() const { return m_VResolution; }
    void SetVResolution(double degrees) { m_VResolution = degrees; }
    int GetDistanceFilter() const { return m_DistanceFilter; }
    void SetDistanceFilter(int value) { m_DistanceFilter = value; }
    double GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(double metres) { m_MinDistance = metres; }
    double GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(double metres) { m_MaxDistance = metres; }
    double GetHorizontalOffset() const { return m_HzOffset; }
    void SetHorizontalOffset(double degrees) { m_HzOffset = degrees; }

    int GetVideoEnabled() const;
    void SetVideoEnabled(int value) { m_VideoEnabled = value; }
    int GetVideoChoice() const { return m_VideoChoice; }
    void SetVideoChoice(int value) { m_VideoChoice = value; }
    int GetVideoInterval() const { return m_VideoInterval; }
    void SetVideoInterval(int value) { m_VideoInterval = value; }
    int GetVideoLevel() const { return m_VideoLevel; }
    void SetVideoLevel(int value) { m_VideoLevel = value; }

    // Result fields. The total-station driver's receive thread writes them
    // while the user-interface thread reads them: the progress is atomic and
    // the name is copied under a lock.
    int GetProgress() const { return m_Progress.load(); }
    // Stores the value; when it differs from the stored one, tells the main
    // frame ("T2_ScanProgress"). 1 when it changed.
    int SetProgress(int percent);
    void SetFileName(const CString& name);
    // flag 1: the name as reported; 0: the bare name, without folder and quotes.
    CString GetFileName(int whole) const;
    // The bare name of a reported name (the text after the last backslash,
    // double quotes removed).
    static CString BareFileName(const CString& reported);
    void ResetResult();
    int IsResultReady() const;

    const COleDateTime& GetStartTime() const { return m_StartTime; }
    void SetStartTime(const COleDateTime& time) { m_StartTime = time; }
    const COleDateTime& GetEndTime() const { return m_EndTime; }
    void SetEndTime(const COleDateTime& time) { m_EndTime = time; }

    int GetCornerCount() const { return static_cast<int>(m_CornerHz.size()); }
    int AddCorner(double hz, double zenith, double distance, int valueA, int valueB, CString* error);
    int SetCorner(int index, double hz, double zenith, CString* error);
    // The horizontal direction comes with the circle offset added.
    void GetCorner(int index, double* hz, double* zenith, double* distance = nullptr, int* valueA = nullptr,
                   int* valueB = nullptr) const;
    // Horizontal direction as stored (without the circle offset) and zenith,
    // degrees: the frame in which the partial dome's limits are typed.
    void GetStoredCorner(int index, double* hz, double* zenith) const;
    // Horizontal direction (with the offset) and zenith in radians.
    void GetCornerRadians(int index, double* hz, double* zenith) const;
    void ClearCorners();

    int CheckTwoCorners(CString* error) const;
    int Validate(CString* error) const;
    int CheckPolygonExtent(CString* error) const;
    // The direction brought within 180 degrees of the reference.
    static double UnwrapAngle(double reference, double angle);

    // The raw file's scan block from this record; valid only when the result is ready.
    RawScanRecord ToRawRecord() const;

private:
    static int CheckZenith(double zenith, CString* error);
    static int Fail(CString* error, unsigned text);

    int m_Type = TypePolygon;
    int m_RateChoice = 0;
    int m_Mode = 0;
    int m_StoreSnr = 1;
    int m_ArtifactFilter = 0;
    double m_ReferenceDistance = 20.0;
    double m_HzResolution = 0.1;
    double m_VResolution = 0.1;
    int m_DistanceFilter = 0;
    double m_MinDistance = kUnsetDistance;
    double m_MaxDistance = -kUnsetDistance;
    std::vector<double> m_CornerHz;
    std::vector<double> m_CornerZenith;
    std::vector<double> m_CornerDistance;
    double m_HzOffset = 0.0;
    std::vector<int> m_CornerValueA;
    std::vector<int> m_CornerValueB;
    std::atomic<int> m_Progress{0};
    mutable std::mutex m_NameLock;
    CString m_FileName;
    COleDateTime m_StartTime;
    COleDateTime m_EndTime;
    int m_VideoEnabled = 0;
    int m_VideoChoice = 0;
    int m_VideoInterval = 10;
    int m_VideoLevel = 0;
};
