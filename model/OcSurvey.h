// The survey section of a LandXML document: what the instrument did in the
// field (total-station setups with their scans) and the points an OcXML
// section carries. Written twice by the LandXML writer: in LandXML form
// inside the root element and in OcXML form inside the OcXML wrapper.
#pragma once

#include "ModelBase.h"
#include "Object.h"
#include "WinString.h"

#include <memory>
#include <vector>

class FStream;

// An owning list in insertion order (destroyed from the last to the first).
template <class T>
class OwningListVL {
public:
    OwningListVL() = default;
    ~OwningListVL()
    {
        while (!m_Items.empty())
            m_Items.pop_back();
    }
    OwningListVL(const OwningListVL&) = delete;
    OwningListVL& operator=(const OwningListVL&) = delete;
    int GetCount() const { return static_cast<int>(m_Items.size()); }
    // The element at the index; null when out of range (also when empty).
    T* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_Items[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // Takes a non-null element; 1, or 0 for null.
    int Add(T* item)
    {
        if (!item)
            return 0;
        m_Items.emplace_back(item);
        return 1;
    }

private:
    std::vector<std::unique_ptr<T>> m_Items;
};

class COcScan {
public:
    COcScan() = default;
    void SetName(const CString& v) { m_Name = v; }
    void SetState(const CString& v) { m_State = v; }
    void SetStartTime(const CString& v) { m_StartTime = v; }
    void SetEndTime(const CString& v) { m_EndTime = v; }
    // 0 rectangular, 1 full dome, 2 polygon, 3 Hz/V; others: empty.
    void SetScanArea(int area);
    // 0 continuous, 1 stop and go; others: empty.
    void SetScanMode(int mode);
    // 0 full, 1 middle, 2 low, 3 adaptive; others: "Invalid".
    void SetScanRate(int rate);
    // The point file's name without folder, quotes and extension.
    void SetFileName(const CString& path);
    void SetHorizontalResolution(double v) { m_HzResolution = v; }
    void SetVerticalResolution(double v) { m_VResolution = v; }
    void SetDistanceFilter(int v) { m_DistanceFilter = v; }
    // Stored when within 0..90000, else 0.
    void SetMinDistance(double v);
    void SetMaxDistance(double v);
    // One direction of the scan grid (radians).
    void AddScanPoint(double horizontal, double zenith);

    CString GetName() const { return m_Name; }
    CString GetScanArea() const { return m_ScanArea; }
    CString GetScanMode() const { return m_ScanMode; }
    CString GetScanRate() const { return m_ScanRate; }
    CString GetFileName() const { return m_FileName; }
    double GetMinDistance() const { return m_MinDistance; }
    double GetMaxDistance() const { return m_MaxDistance; }
    int GetPointCount() const { return static_cast<int>(m_Hz.size()); }

    void WriteOcXml(FStream& stream) const;
    // The written horizontal grid angle (degrees, brought into 0..360 once).
    static double GridHorizontalDegrees(double radians);

private:
    CString m_Name, m_State, m_StartTime, m_EndTime, m_ScanArea, m_ScanMode, m_ScanRate, m_FileName;
    double m_HzResolution = 0.0, m_VResolution = 0.0;
    int m_DistanceFilter = 0;
    double m_MinDistance = 0.0, m_MaxDistance = 0.0;
    std::vector<double> m_Hz, m_Zenith;
};

class CInstrumentSetup {
public:
    CInstrumentSetup() = default;
    virtual ~CInstrumentSetup() = default;
    CInstrumentSetup(const CInstrumentSetup&) = delete;
    CInstrumentSetup& operator=(const CInstrumentSetup&) = delete;

    void SetId(int id) { m_Id = id; }
    void SetStationName(const CString& v) { m_StationName = v; }
    void SetTimeStamp(const CString& v) { m_TimeStamp = v; }
    void SetInstrumentHeight(double v) { m_InstrumentHeight = v; }
    void SetOrientationAzimuth(double v) { m_Azimuth = v; m_HasOrientation = 1; }
    void SetNorthing(double v) { m_Point.SetNorthing(v); }
    void SetEasting(double v) { m_Point.SetEasting(v); }
    void SetElevation(double v) { m_Point.SetElevation(v); }
    int GetId() const { return m_Id; }
    CString GetStationName() const { return m_StationName; }

    // The LandXML form.
    virtual void WriteXml(FStream& stream) const;

protected:
    int m_Id = 0;
    CString m_StationName;
    CString m_TimeStamp;
    double m_InstrumentHeight = 0.0;
    int m_HasOrientation = 0;
    double m_Azimuth = 0.0;
    DoubleCollection m_Point;
};

class COcInstrumentSetup : public CInstrumentSetup {
public:
    void SetSetupMethod(const CString& v) { m_SetupMethod = v; }
    OwningListVL<COcScan>& GetScans() { return m_Scans; }
    void WriteOcXml(FStream& stream) const;

private:
    CString m_SetupMethod;
    OwningListVL<COcScan> m_Scans;
};

using CInstrumentSetupCollection = OwningListVL<CInstrumentSetup>;
using COcScanCollection = OwningListVL<COcScan>;

class CSurvey : public Object {
public:
    explicit CSurvey(Object* owner = nullptr) : Object(owner) {}
    void SetName(const CString& name) { m_Name = name; }
    CString GetName() const { return m_Name; }
    CInstrumentSetupCollection& GetSetups() { return m_Setups; }
    // The LandXML form.
    void toXml(FStream& stream) override;

protected:
    CString m_Name;
    CInstrumentSetupCollection m_Setups;
};

class COcSurvey : public CSurvey {
public:
    explicit COcSurvey(Object* owner = nullptr) : CSurvey(owner) {}
    // 1 when at least one setup is an OcXML setup (else the writer leaves
    // the survey out).
    int HasOcSetups();
    // The OcXML form.
    virtual void WriteOcXml(FStream& stream);
};

// A point of an OcXML section, its texts kept as read.
class COcPoint {
public:
    void SetUniqueId(const CString& v) { m_UniqueId = v; }
    void SetCode(const CString& v) { m_Code = v; }
    void SetNorthing(const CString& v) { m_Northing = v; }
    void SetEasting(const CString& v) { m_Easting = v; }
    void SetOrthometricHeight(const CString& v) { m_OrthoHeight = v; }
    void SetEllipsoidalHeight(const CString& v) { m_EllipHeight = v; }
    CString GetUniqueId() const { return m_UniqueId; }
    CString GetCode() const { return m_Code; }
    CString GetNorthing() const { return m_Northing; }
    CString GetEasting() const { return m_Easting; }
    CString GetOrthometricHeight() const { return m_OrthoHeight; }
    CString GetEllipsoidalHeight() const { return m_EllipHeight; }

private:
    CString m_UniqueId, m_Code, m_Northing, m_Easting, m_OrthoHeight, m_EllipHeight;
};

class COcPointCollection : public Object {
public:
    explicit COcPointCollection(Object* owner = nullptr) : Object(owner) {}
    int GetCount() const { return m_Points.GetCount(); }
    COcPoint* GetAt(int index) const { return m_Points.GetAt(index); }
    int Add(COcPoint* point) { return m_Points.Add(point); }
    // Writes nothing (the points become project points instead).
    void toXml(FStream&) override {}

private:
    OwningListVL<COcPoint> m_Points;
};
