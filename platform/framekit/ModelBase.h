// The LandXML element bases of the model: the document root (LXDoc) with its
// units, project and application entries, the point set (CgPoints), a
// coordinate triple (DoubleCollection). Each writes its own element in
// toXml; attributes have a has-value flag (get, set, has, reset).
#pragma once

#include "Object.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CgPoint;
class FStream;

// Northing, easting and elevation, each with a has-value flag; written as
// the element text "northing easting elevation" (only the values present).
class DoubleCollection {
public:
    void SetNorthing(double v) { m_v[0] = v; m_has[0] = true; }
    void SetEasting(double v) { m_v[1] = v; m_has[1] = true; }
    void SetElevation(double v) { m_v[2] = v; m_has[2] = true; }
    bool HasNorthing() const { return m_has[0]; }
    bool HasEasting() const { return m_has[1]; }
    bool HasElevation() const { return m_has[2]; }
    double GetNorthing() const { return m_v[0]; }
    double GetEasting() const { return m_v[1]; }
    double GetElevation() const { return m_v[2]; }
    void toXml(FStream& stream) const;

private:
    double m_v[3] = {0.0, 0.0, 0.0};
    bool m_has[3] = {false, false, false};
};

// One unit system of a Units element: metric or imperial, with the codes of
// its area, linear, volume, pressure, angular and direction units.
class UnitSystem {
public:
    explicit UnitSystem(bool metric) : m_Metric(metric) {}
    virtual ~UnitSystem() = default;
    bool IsMetricSystem() const { return m_Metric; }
    void setAreaUnit(int code) { m_Area = code; }
    void setLinearUnit(int code) { m_Linear = code; }
    void setVolumeUnit(int code) { m_Volume = code; }
    void setPressureUnit(int code) { m_Pressure = code; }
    void setAngularUnit(int code) { m_Angular = code; }
    void setDirectionUnit(int code) { m_Direction = code; }
    int getAreaUnit() const { return m_Area; }
    int getLinearUnit() const { return m_Linear; }
    int getVolumeUnit() const { return m_Volume; }
    int getPressureUnit() const { return m_Pressure; }
    int getAngularUnit() const { return m_Angular; }
    int getDirectionUnit() const { return m_Direction; }
    // Writes the element; every unit the schema requires (area, linear,
    // volume, temperature, pressure) is written, a code without a LandXML
    // name as the system's usual unit.
    void toXml(FStream& stream) const;
    // Reads the unit names of a Metric or Imperial element back to codes
    // (names without a code leave the code unchanged).
    void ReadAttributes(const char** attributes);

    // LandXML names of the unit codes (empty for an unknown code).
    static const char* AreaName(int code);
    static const char* LinearName(int code);
    static const char* VolumeName(int code);
    static const char* PressureName(int code);
    static const char* AngleName(int code);

private:
    bool m_Metric;
    int m_Area = 0, m_Linear = 0, m_Volume = 0, m_Pressure = 0, m_Angular = 0, m_Direction = 0;
};

class Metric : public UnitSystem {
public:
    Metric() : UnitSystem(true) {}
};

class Imperial : public UnitSystem {
public:
    Imperial() : UnitSystem(false) {}
};

class Units : public Object {
public:
    explicit Units(Object* owner = nullptr) : Object(owner) {}
    // Takes the unit system as the selected one.
    void setSelectedUnits(UnitSystem* system) { m_Selected.reset(system); }
    UnitSystem* getSelectedUnits() const { return m_Selected.get(); }
    void toXml(FStream& stream) override;

private:
    std::unique_ptr<UnitSystem> m_Selected;
};

class Project : public Object {
public:
    explicit Project(Object* owner = nullptr) : Object(owner) {}
    CString getName() const { return m_Name; }
    void setName(LPCTSTR name) { m_Name = name ? name : L""; }
    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR desc) { m_Desc = desc ? desc : L""; m_HasDesc = true; }
    void toXml(FStream& stream) override;

private:
    CString m_Name;
    CString m_Desc;
    bool m_HasDesc = false;
};

// The writing program's entry (LandXML Application element).
class Application : public Object {
public:
    enum Field { NAME, VERSION, DESC, MANUFACTURER, MANUFACTURER_URL, TIME_STAMP, FIELD_COUNT };
    explicit Application(Object* owner = nullptr) : Object(owner) {}
    CString get(Field f) const { return m_Value[f]; }
    bool has(Field f) const { return m_Has[f]; }
    void set(Field f, LPCTSTR value) { m_Value[f] = value ? value : L""; m_Has[f] = true; }
    void reset(Field f) { m_Value[f].Empty(); m_Has[f] = false; }
    void toXml(FStream& stream) override;

private:
    CString m_Value[FIELD_COUNT];
    bool m_Has[FIELD_COUNT] = {};
};

// A set of points (LandXML CgPoints). The program's form (the model's point
// collection) holds the points; this base holds the element's attributes.
class CgPoints : public Object {
public:
    explicit CgPoints(Object* owner = nullptr) : Object(owner) {}

#define VL_CGPOINTS_ATTR(Name, Type)                                                                        \
    Type get##Name() const { return m_##Name; }                                                             \
    void set##Name(Type value) { m_##Name = value; m_Has##Name = true; }                                    \
    bool hasValue##Name() const { return m_Has##Name; }                                                     \
    void resetValue##Name() { m_##Name = Type(); m_Has##Name = false; }
    VL_CGPOINTS_ATTR(Desc, CString)
    VL_CGPOINTS_ATTR(Name, CString)
    VL_CGPOINTS_ATTR(State, int)
    VL_CGPOINTS_ATTR(Code, CString)
    VL_CGPOINTS_ATTR(ZoneNumber, int)
    VL_CGPOINTS_ATTR(DTMAttribute, int)
#undef VL_CGPOINTS_ATTR
    // The LandXML point count attribute.
    void setCount(int count) { m_Count = count; }
    int getCount() const { return m_Count; }

    // Draws one of the set's points (CgPoint::DrawCoord asks its set); the
    // base draws nothing.
    virtual void DrawPoint(CgPoint* point) { (void)point; }

private:
    CString m_Desc, m_Name, m_Code;
    int m_State = 0, m_ZoneNumber = 0, m_DTMAttribute = 0;
    bool m_HasDesc = false, m_HasName = false, m_HasState = false, m_HasCode = false, m_HasZoneNumber = false,
         m_HasDTMAttribute = false;
    int m_Count = 0;
};

// Roadways of a document (their elements come with the roads subsystem).
class RoadwaysCollection : public Object {
public:
    explicit RoadwaysCollection(Object* owner = nullptr) : Object(owner) {}
};

// The LandXML document root.
class LXDoc : public Object {
public:
    enum Attr { DATE, TIME, VERSION, LANGUAGE, READ_ONLY, LANDXML_ID, CRC, ATTR_COUNT };

    LXDoc();
    ~LXDoc() override;

    // Root attributes (get, set, has-value, reset-value).
    CString getAttr(Attr a) const { return m_Attr[a]; }
    void setAttr(Attr a, LPCTSTR value) { m_Attr[a] = value ? value : L""; m_HasAttr[a] = true; }
    bool hasAttr(Attr a) const { return m_HasAttr[a]; }
    void resetAttr(Attr a) { m_Attr[a].Empty(); m_HasAttr[a] = false; }

    std::vector<std::unique_ptr<Units>>& units() { return m_Units; }
    void AddUnits(Units* units);
    std::vector<std::unique_ptr<Project>>& project() { return m_Projects; }
    const std::vector<std::unique_ptr<Project>>& project() const { return m_Projects; }
    std::vector<std::unique_ptr<Application>>& application() { return m_Applications; }
    RoadwaysCollection* roadways() { return m_pRoadways.get(); }

    // Section write flags of the LandXML writer.
    enum Section {
        WRITE_UNITS, WRITE_PROJECT, WRITE_APPLICATION, WRITE_ALIGNMENTS, WRITE_POINT_GROUPS,
        WRITE_PROJECT_POINTS, WRITE_GRADE_MODELS, WRITE_PARCELS, WRITE_PLAN_FEATURES, WRITE_SURFACES,
        WRITE_FIGURES, SECTION_COUNT
    };
    bool GetWriteFlag(Section s) const { return m_Write[s]; }
    void SetWriteFlag(Section s, bool on) { m_Write[s] = on; }

    CString GetLXDocFileName() const { return m_FileName; }
    void SetLXDocFileName(LPCTSTR name) { m_FileName = name ? name : L""; }
    CString GetLoadErrorStr() const { return m_LoadError; }
    void SetLoadErrorStr(LPCTSTR text) { m_LoadError = text ? text : L""; }

    // Metric when the first units entry is metric (or there is none).
    int IsMetric() override;
    // Empties the units, project and application entries and makes a new
    // roadways collection.
    virtual void lowInit();
    // Deletes the entries and the roadways collection.
    virtual void DeleteInternals();
    // The first point of that name in the document, or null.
    virtual CgPoint* FindCgPoint(LPCTSTR name) { (void)name; return nullptr; }

private:
    CString m_Attr[ATTR_COUNT];
    bool m_HasAttr[ATTR_COUNT] = {};
    std::vector<std::unique_ptr<Units>> m_Units;
    std::vector<std::unique_ptr<Project>> m_Projects;
    std::vector<std::unique_ptr<Application>> m_Applications;
    std::unique_ptr<RoadwaysCollection> m_pRoadways;
    CString m_FileName;
    CString m_LoadError;
    // Units are written by default; plan features are not.
    bool m_Write[SECTION_COUNT] = {true};
};
