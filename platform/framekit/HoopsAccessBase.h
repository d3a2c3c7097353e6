// The drawing interface through which the survey data model draws itself
// into the map: the model opens a segment (a new one for an object, or one
// by key), sets attributes, inserts markers, and closes it. The program
// supplies the implementation (CHoopsAccess); the model never touches the
// graphics library directly.
#pragma once

#include "HScene.h"
#include "WinTypes.h"

class CgPoint;
class Pnt;

class CHoopsAccessBase {
public:
    virtual ~CHoopsAccessBase() = default;
    // A new nameless sub-segment of the parent whose user value is the owner.
    virtual HC_KEY NewObjectSegment(HC_KEY parent, void* owner) = 0;
    virtual bool OpenSegmentByKey(HC_KEY key) = 0;
    virtual void SetColorByIndex(const char* kinds, int index) = 0;
    virtual void CloseSegment() = 0;
    virtual bool DeleteByKey(HC_KEY key) = 0;
    virtual void SetColorByValue(const char* kinds, COLORREF colour) = 0;
    virtual void SetVisibility(const char* options) = 0;
    virtual void RestartPolyline() = 0;
    virtual void SetUserOptions(const char* options) = 0;
    // A marker at a LandXML point; HC_NO_KEY without easting or northing.
    virtual HC_KEY InsertMarkerAtPointType(CgPoint* point) = 0;
    virtual HC_KEY InsertMarkerAtPnt(const Pnt& point) = 0;
    virtual HC_KEY InsertMarkerXYZ(double easting, double northing, double height, int convert) = 0;
    virtual HC_KEY DrawPointMarker(CgPoint* point) = 0;
};
