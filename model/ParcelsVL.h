// Parcels (ParcelsVL, a named group of ParcelVL), plan features
// (PlanFeaturesVL of PlanFeatureVL) and the project's figures as the source
// data of a LandXML surface (FiguresCollectionVL). The LandXML reader makes
// parcels and plan features; the writer writes parcels and the figures;
// plan features are read but never written back.
#pragma once

#include "CgPoint.h"
#include "ModelCollections.h"
#include "AlignmentElementsVL.h"
#include "Object.h"
#include "WinString.h"

class CoordGeomVL;
class CoordGeomCollectionVL;

// LandXML's parcel states ("affected" ... "existing", 0 to 6) and classes.
struct EnumParcelStateType {
    static int parseString(const CString& text);   // negative when unknown
    static const char* toString(int value);        // null when out of range
};
struct EnumParcelClass {
    static int parseString(const CString& text);
    static const char* toString(int value);
};

class ParcelVL : public Object {
public:
    enum : UINT { IDS_HUD = 27971 };
    // State bit of the parcel marked in the parcels list (drawn for the map).
    enum : unsigned { STATE_MARKED = 0x400 };
    // Attributes, in the order they are written.
    enum Attr {
        NAME, OID, AREA, DESC, DIR_CLOSURE, DIST_CLOSURE, OWNER, PARCEL_TYPE, SETBACK_FRONT, SETBACK_REAR,
        SETBACK_SIDE, STATE, TAX_ID, CLASS, ATTR_COUNT
    };

    explicit ParcelVL(Object* parent = nullptr);
    ~ParcelVL() override;

    // Attribute texts as LandXML has them (numbers in C-locale form).
    CString get(Attr a) const { return m_Attr[a]; }
    bool has(Attr a) const { return m_Has[a]; }
    // False when the value does not suit the attribute (a number, a state or
    // class name); the attribute is then left as it was.
    bool set(Attr a, const CString& value);
    void reset(Attr a) { m_Attr[a].Empty(); m_Has[a] = false; }
    CString GetName() const { return m_Attr[NAME]; }
    void SetName(const CString& name) { set(NAME, name); }

    // Reads the attributes of a Parcel element.
    void OnStartElement(const char** attributes);
    // End of the element: cache loaded, the name label at the centre, drawn.
    void OnEndElement();

    // The centre point (owned; null when none).
    CgPoint* GetCenter() const { return m_pCenter; }
    void SetCenter(CgPoint* center);
    // The parcel's coordinate geometry (owned; null until the first
    // CoordGeom element).
    CoordGeomVL* GetCoordGeom() const { return m_pCoordGeom; }
    void SetCoordGeom(CoordGeomVL* geometry);
    // The second child (owned; nothing sets it, written when present).
    Object* GetSecondChild() const { return m_pSecond; }
    void SetSecondChild(Object* child);
    // Key of the name label in the parcel's segment (0 when none).
    long GetLabelKey() const { return m_Label; }

    void getHUDInfo(CString& text) override;
    void toXml(FStream& stream) override;

private:
    CString m_Attr[ATTR_COUNT];
    bool m_Has[ATTR_COUNT] = {};
    CgPoint* m_pCenter = nullptr;
    CoordGeomVL* m_pCoordGeom = nullptr;
    Object* m_pSecond = nullptr;
    long m_Label = 0;
};

// A parcel group's parcels by name.
class ParcelCollectionVL : public MapCollectionVL<ParcelVL> {
public:
    explicit ParcelCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

class ParcelsVL : public Object {
public:
    explicit ParcelsVL(Object* parent = nullptr);
    ~ParcelsVL() override;
    CString GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; m_HasName = true; }
    CString GetDesc() const { return m_Desc; }
    void SetDesc(const CString& desc) { m_Desc = desc; m_HasDesc = true; }
    void OnStartElement(const char** attributes);
    // Cache loaded; shown and not drawn: drawn.
    void OnEndElement();
    ParcelCollectionVL* GetParcelCollection() const { return m_pParcels; }
    void toXml(FStream& stream) override;
    // Whether the parcels list shows the collection's parcels under it.
    int IsExpanded() const { return m_Expanded; }
    void SetExpanded(int expanded) { m_Expanded = expanded ? 1 : 0; }

private:
    int m_Expanded = 0;
    CString m_Name, m_Desc;
    bool m_HasName = false, m_HasDesc = false, m_HasState = false;
    int m_State = 0;
    ParcelCollectionVL* m_pParcels;
};

class ParcelsCollectionVL : public MapCollectionVL<ParcelsVL> {
public:
    explicit ParcelsCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

class PlanFeatureVL : public Object {
public:
    explicit PlanFeatureVL(Object* parent = nullptr);
    ~PlanFeatureVL() override;
    CString GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    CString GetDesc() const { return m_Desc; }
    void OnStartElement(const char** attributes);
    void OnEndElement() {}
    CoordGeomCollectionVL* GetCoordGeoms() const { return m_pCoordGeoms; }
    // Plan features are not written back.
    void toXml(FStream&) override {}

private:
    CString m_Name, m_Desc;
    CoordGeomCollectionVL* m_pCoordGeoms;
};

class PlanFeaturesVL : public Object {
public:
    explicit PlanFeaturesVL(Object* parent = nullptr) : Object(parent) {}
    ~PlanFeaturesVL() override;
    CString GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    void OnStartElement(const char** attributes);
    void OnEndElement() {}
    OrderedPtrMap<PlanFeatureVL>& GetPlanFeatures() { return m_Features; }
    const OrderedPtrMap<PlanFeatureVL>& GetPlanFeatures() const { return m_Features; }
    void toXml(FStream&) override {}

private:
    CString m_Name, m_Desc;
    OrderedPtrMap<PlanFeatureVL> m_Features;
};

class PlanFeaturesCollectionVL : public MapCollectionVL<PlanFeaturesVL> {
public:
    explicit PlanFeaturesCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

// The project's figures in the LandXML file, and the source data of the
// surfaces read from LandXML (by surface name).
class FiguresCollectionVL : public Object {
public:
    enum : UINT { IDS_FIGURES_DESC = 27641 };
    explicit FiguresCollectionVL(Object* parent = nullptr) : Object(parent) {}
    ~FiguresCollectionVL() override;
    // Source data read from LandXML, by surface name (owned).
    OrderedPtrMap<Object>& GetMap() { return m_Map; }
    // Writes Surfaces / Surface (the point set's name, text 27641) /
    // SourceData holding the project's figures in list order.
    void toXml(FStream& stream) override;

private:
    OrderedPtrMap<Object> m_Map;
};
