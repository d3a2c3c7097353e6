// The drawing adapter: the program's implementation of the data model's
// drawing interface. It has no state of its own: every operation asks the
// application for the map scene and forwards to it (nothing happens, and
// HC_NO_KEY is returned, while there is no scene). The application makes it
// in its constructor and deletes it last at exit.
#pragma once

#include "HoopsAccessBase.h"

class NDCModel;

class CHoopsAccess : public CHoopsAccessBase {
public:
    CHoopsAccess() = default;
    ~CHoopsAccess() override = default;
    CHoopsAccess(const CHoopsAccess&) = delete;
    CHoopsAccess& operator=(const CHoopsAccess&) = delete;

    HC_KEY NewObjectSegment(HC_KEY parent, void* owner) override;
    bool OpenSegmentByKey(HC_KEY key) override;
    void SetColorByIndex(const char* kinds, int index) override;
    void CloseSegment() override;
    bool DeleteByKey(HC_KEY key) override;
    void SetColorByValue(const char* kinds, COLORREF colour) override;
    void SetVisibility(const char* options) override;
    void RestartPolyline() override;
    void SetUserOptions(const char* options) override;
    HC_KEY InsertMarkerAtPointType(CgPoint* point) override;
    HC_KEY InsertMarkerAtPnt(const Pnt& point) override;
    HC_KEY InsertMarkerXYZ(double easting, double northing, double height, int convert) override;
    HC_KEY DrawPointMarker(CgPoint* point) override;

private:
    static NDCModel* Scene();
};
