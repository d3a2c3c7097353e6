// A point of a point set (LandXML CgPoint): name, description, feature code,
// note, time stamp, easting, northing and elevation. Its set owns it (and is
// its owner object); other code holds plain pointers. Coordinates hold the
// unset value -99999999.0 when missing. Its segment key is the key of its
// marker in the map scene (0 while it is not drawn).
//
// A large project holds a million points, so a point is kept small: its
// description is one shared copy of the text (a project has a few hundred
// distinct descriptions and codes), a code equal to the description is kept
// once, a time stamp of the usual form as one number, the survey numbers in
// a byte or two each where they fit, and what few points have (a code of its
// own, a note, an event id, a geodetic position, a time stamp of another
// form, a survey number too large for its place) in a side record made when
// first needed.
#pragma once

#include "Object.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <limits>
#include <memory>

class CgPoint : public Object {
public:
    static constexpr double kUnset = -99999999.0;

    explicit CgPoint(Object* owner = nullptr) : Object(owner) {}
    CgPoint(LPCTSTR name, double easting, double northing, double elevation, LPCTSTR desc = nullptr);
    ~CgPoint() override;

    CString getName() const { return m_Name; }
    const CString& getNameRef() const { return m_Name; }
    void setName(LPCTSTR name);
    // The name a point map entered the point under: its name, or the name
    // it had when it was first renamed while a map held it by its name
    // (kept until no map holds it so). The maps say when they take and
    // give back such a holding.
    const CString& GetKeyName() const { return m_pExtra && m_pExtra->hasKeyName ? m_pExtra->keyName : m_Name; }
    void HoldKeyName();
    void ReleaseKeyName();
    CString getDesc() const;
    void setDesc(LPCTSTR desc);
    CString getCode() const;
    // The same texts without a copy, valid until the point's text changes.
    const CString& getDescRef() const;
    const CString& getCodeRef() const;
    void setCode(LPCTSTR code);
    CString getNote() const { return m_pExtra ? m_pExtra->note : CString(); }
    void setNote(LPCTSTR note);
    // When the point was first stored: "yyyy-MM-ddTHH:mm:ss", local time.
    CString getTimeStamp() const;
    void setTimeStamp(LPCTSTR stamp);
    // The display style of the point's code (not owned; null for none).
    void* getFeatureControl() const { return m_pFeatureControl; }
    void setFeatureControl(void* control) { m_pFeatureControl = control; }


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

    // Loads id, coordinates, description (as code and description) and
    // note from a value (flag 1: all of them).
    void Init(const Pnt& value, int flag = 1);

    // Survey role (2 puts the point on the staking list), DTM attribute (-1
    // none; 2 keeps the point out of surfaces),
    // survey point type, geometry (2 a point on a curve, which chains run an
    // arc through; 0 or 1 an ordinary point), zone number and event id.
    virtual int getRole() const { return Get(m_Role, &Extra::role); }
    virtual void setRole(int role) { Set(m_Role, &Extra::role, role); }
    virtual int getDTMAttribute() const { return Get(m_DTMAttribute, &Extra::dtmAttribute); }
    virtual void setDTMAttribute(int attribute) { Set(m_DTMAttribute, &Extra::dtmAttribute, attribute); }
    virtual int getPntSurv() const { return Get(m_PntSurv, &Extra::pntSurv); }
    virtual void setPntSurv(int type) { Set(m_PntSurv, &Extra::pntSurv, type); }
    virtual int getPointGeometry() const { return Get(m_PointGeometry, &Extra::pointGeometry); }
    virtual void setPointGeometry(int geometry) { Set(m_PointGeometry, &Extra::pointGeometry, geometry); }
    virtual int getZoneNumber() const { return Get(m_ZoneNumber, &Extra::zoneNumber); }
    virtual void setZoneNumber(int zone) { Set(m_ZoneNumber, &Extra::zoneNumber, zone); }
    virtual CString getEventID() const { return m_pExtra ? m_pExtra->eventId : CString(); }
    virtual void setEventID(LPCTSTR id);
    // Position on the staking list (0: not on it).
    int GetStakeOrder() const { return m_StakeOrder; }
    void SetStakeOrder(int order) { m_StakeOrder = order; }
    // Optional geodetic position (decimal degrees, metres) with standard
    // deviations.
    int HasGeodetic() const { return m_pExtra ? m_pExtra->hasGeodetic : 0; }
    double GetLat() const { return m_pExtra ? m_pExtra->lat : 0.0; }
    double GetLon() const { return m_pExtra ? m_pExtra->lon : 0.0; }
    double GetHgt() const { return m_pExtra ? m_pExtra->hgt : 0.0; }
    double GetLatStdDev() const { return m_pExtra ? m_pExtra->latSd : 0.0; }
    double GetLonStdDev() const { return m_pExtra ? m_pExtra->lonSd : 0.0; }
    double GetHgtStdDev() const { return m_pExtra ? m_pExtra->hgtSd : 0.0; }
    void SetGeodetic(double lat, double lon, double hgt, double latSd, double lonSd, double hgtSd);
    void ClearGeodetic()
    {
        if (m_pExtra)
            m_pExtra->hasGeodetic = 0;
    }

    // Copies the point into a value: id, description, note, coordinates,
    // and the value then designates this point (stored flag set).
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

    // Traverse legs from this point into out (only out's coordinates
    // change): the slope distance along the azimuth (decimal degrees) at
    // the zenith angle (90 level), the height difference added to this
    // point's elevation; or the plan distance along the azimuth, the
    // elevation copied. Without easting or northing out is left as it is.
    void CalcTraverse(CgPoint& out, double distance, double azimuth, double zenith) const;
    void CalcTraverse(CgPoint& out, double distance, double azimuth) const;

private:
    // One shared, unchanging copy of a text, counted by the points that hold
    // it (see CgPoint.cpp).
    struct SharedText;
    struct TextPool;
    static TextPool& Pool();
    // What few points have.
    struct Extra {
        const SharedText* code = nullptr;   // a code other than the description
        CString note;
        CString eventId;
        CString stamp;   // a time stamp not of the packed form
        int hasGeodetic = 0;
        double lat = 0.0, lon = 0.0, hgt = 0.0, latSd = 0.0, lonSd = 0.0, hgtSd = 0.0;
        // Survey numbers that do not fit their places in the point.
        int role = 0, dtmAttribute = 0, pntSurv = 0, pointGeometry = 0, zoneNumber = 0;
        bool hasKeyName = false;
        CString keyName;   // see GetKeyName
    };
    Extra& TakeExtra();
    // The shared copy of a text (one more holder), null for null or empty
    // text; and giving one back.
    static const SharedText* Share(const wchar_t* text);
    static void Unshare(const SharedText* text);
    // Takes over one holding of code (null: no code).
    void SetCodeText(const SharedText* code);

    // A survey number kept in a small signed place; the place's lowest
    // value says the number is in the side record.
    template <class Small>
    int Get(Small place, int Extra::*wide) const
    {
        return place != std::numeric_limits<Small>::min() ? place : (*m_pExtra).*wide;
    }
    template <class Small>
    void Set(Small& place, int Extra::*wide, int value)
    {
        if (value > std::numeric_limits<Small>::min() && value <= std::numeric_limits<Small>::max()) {
            place = static_cast<Small>(value);
            return;
        }
        TakeExtra().*wide = value;
        place = std::numeric_limits<Small>::min();
    }

    enum : std::uint8_t { CODE_NONE, CODE_IS_DESC, CODE_OWN };
    // These first three fill the end of the object part (no padding).
    std::uint8_t m_CodeIs : 2 = CODE_NONE;   // CODE_OWN: the code is in the side record
    // Point maps holding the point by its key name (saturates at the top).
    std::uint8_t m_KeyHolds : 6 = 0;
    std::int8_t m_Role = 0;
    std::int8_t m_DTMAttribute = -1;     // -1: the point has none
    CString m_Name;
    const SharedText* m_pDesc = nullptr;   // null: no description
    void* m_pFeatureControl = nullptr;
    std::unique_ptr<Extra> m_pExtra;
    // A time stamp "yyyy-MM-ddTHH:mm:ss" of digits as one number (0: none,
    // or one of another form in the side record).
    std::uint64_t m_Stamp = 0;
    double m_x = kUnset;   // easting
    double m_y = kUnset;   // northing
    double m_z = kUnset;   // elevation
    std::int8_t m_PntSurv = 0;
    std::int8_t m_PointGeometry = 0;
    std::int16_t m_ZoneNumber = 0;
    int m_StakeOrder = 0;
};
