// A point of a point set (LandXML CgPoint): name, description, feature code,
// note, time stamp, easting, northing and elevation. Its set owns it (and is
// its owner object); other code holds plain pointers. Coordinates hold the
// unset value -99999999.0 when missing. Its segment key is the key of its
// marker in the map scene (0 while it is not drawn).
#pragma once

#include "Object.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

class CgPoint : public Object {
public:
    static constexpr double kUnset = -99999999.0;

    explicit CgPoint(Object* owner = nullptr) : Object(owner) {}
    CgPoint(LPCTSTR name, double easting, double northing, double elevation, LPCTSTR desc = nullptr);
    ~CgPoint() override = default;

    CString getName() const { return m_Name; }
    const CString& getNameRef() const { return m_Name; }
    void setName(LPCTSTR name) { m_Name = name ? name : _T(""); }
    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR desc) { m_Desc = desc ? desc : _T(""); }
    CString getCode() const { return m_Code; }
    void setCode(LPCTSTR code) { m_Code = code ? code : _T(""); }
    CString getNote() const { return m_Note; }
    void setNote(LPCTSTR note) { m_Note = note ? note : _T(""); }
    // When the point was first stored: "yyyy-MM-ddTHH:mm:ss", local time.
    CString getTimeStamp() const { return m_TimeStamp; }
    void setTimeStamp(LPCTSTR stamp) { m_TimeStamp = stamp ? stamp : _T(""); }
    // Geometry mark of the point: 1 an ordinary point, 2 a point on a curve
    // (chains run an arc through it).
    int getPointGeometry() const { return m_PointGeometry; }
    void setPointGeometry(int mark) { m_PointGeometry = mark; }
    // The display style of the point's code (not owned; null for none).
    void* getFeatureControl() const { return m_pFeatureControl; }
    void setFeatureControl(void* control) { m_pFeatureControl = control; }

    // The point's surface attribute (LandXML DTMAttribute code: 1 ignore,
    // 2 breakline ...), -1 when it has none.
    int getDTMAttribute() const { return m_Dtm; }
    void setDTMAttribute(int value) { m_Dtm = value; }

    // Draws the point through its set (nothing for a point without one).
    void DrawCoord();
    // <CgPoint name=".." desc=".." code=".." timeStamp="..">N E Z</CgPoint>;
    // texts escaped, an unset elevation left out.
    void toXml(FStream& stream) override;
    // The same form under another element name (a parcel's Center).
    void toXmlAs(FStream& stream, const char* element);
    // Reads the attributes of a LandXML point element (name, desc, code,
    // timeStamp; names compared without regard to case).
    void ReadAttributes(const char** attributes);
    // Reads the element text "northing easting [elevation]": with two
    // numbers the elevation is unset, with fewer nothing changes. True when
    // easting and northing were read.
    bool ReadText(const char* text);

    double getEasting() const { return m_x; }
    double getNorthing() const { return m_y; }
    double getElevation() const { return m_z; }
    void setEasting(double value) { m_x = value; }
    void setNorthing(double value) { m_y = value; }
    void setElevation(double value) { m_z = value; }

    // Copies the point into a value: id, description, coordinates, and the
    // value then designates this point.
    void getPnt(Pnt& out);
    Pnt getPnt();

    // Azimuth in decimal degrees, clockwise from north, in [0, 360), from
    // this point to the other. Coincident points give 0. The unset value when
    // the other point is null or either lacks easting or northing.
    double Direction(const CgPoint& other) const;
    double Direction(const CgPoint* other) const;

    // Distance to the other point in the coordinate unit. Mode 0: the plan
    // (horizontal) distance. Mode 1: the spatial distance when both points
    // have an elevation, else the plan distance. The unset value when the
    // other point is null or either lacks easting or northing.
    double Distance(const CgPoint& other, int mode) const;
    double Distance(const CgPoint* other, int mode) const;

private:
    CString m_Name;
    CString m_Desc;
    CString m_Code;
    CString m_Note;
    CString m_TimeStamp;
    void* m_pFeatureControl = nullptr;
    int m_Dtm = -1;
    int m_PointGeometry = 1;
    double m_x = kUnset;   // easting
    double m_y = kUnset;   // northing
    double m_z = kUnset;   // elevation
};
