/*
 * Forwards drawing operations to the application's map scene, which Scene() looks up afresh on
 * every call, so no pointer to a scene is kept between calls. Which segment is open is state of
 * the scene: colours, visibility, options and markers go to the segment opened last, so a caller
 * opens one by key, sets and draws, then closes it, and closes only after an open that returned
 * true.
 */
#include "HoopsAccess.h"

#include "DoublePrecisionStore.h"
#include "NDCModel.h"

#include "VLBaseApp.h"

NDCModel* CHoopsAccess::Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

HC_KEY CHoopsAccess::NewObjectSegment(HC_KEY parent, void* owner)
{
    NDCModel* s = Scene();
    return s ? s->NewObjectSegment(parent, owner) : HC_NO_KEY;
}

bool CHoopsAccess::OpenSegmentByKey(HC_KEY key)
{
    NDCModel* s = Scene();
    return s && s->OpenSegmentByKey(key);
}

void CHoopsAccess::SetColorByIndex(const char* kinds, int index)
{
    if (NDCModel* s = Scene())
        s->SetColorByIndex(kinds, index);
}

void CHoopsAccess::CloseSegment()
{
    if (NDCModel* s = Scene())
        s->CloseSegment();
}

bool CHoopsAccess::DeleteByKey(HC_KEY key)
{
    // Goes through the removal call of the double-precision store, not through Scene(), so the
    // result is simply whether something was removed.
    return DeleteSegmentByKey(key);
}

void CHoopsAccess::SetColorByValue(const char* kinds, COLORREF colour)
{
    if (NDCModel* s = Scene())
        s->SetColorByValue(kinds, colour);
}

void CHoopsAccess::SetVisibility(const char* options)
{
    if (NDCModel* s = Scene())
        s->SetVisibility(options);
}

void CHoopsAccess::RestartPolyline()
{
    if (NDCModel* s = Scene())
        s->RestartPolyline();
}

void CHoopsAccess::SetUserOptions(const char* options)
{
    if (NDCModel* s = Scene())
        s->SetUserOptions(options);
}

HC_KEY CHoopsAccess::InsertMarkerAtPointType(CgPoint* point)
{
    NDCModel* s = Scene();
    return s ? s->InsertMarkerAtPoint(point) : HC_NO_KEY;
}

HC_KEY CHoopsAccess::InsertMarkerAtPnt(const Pnt& point)
{
    NDCModel* s = Scene();
    return s ? s->InsertMarkerAtPnt(point) : HC_NO_KEY;
}

HC_KEY CHoopsAccess::InsertMarkerXYZ(double easting, double northing, double height, int convert)
{
    NDCModel* s = Scene();
    return s ? s->InsertMarkerXYZ(easting, northing, height, convert) : HC_NO_KEY;
}

HC_KEY CHoopsAccess::DrawPointMarker(CgPoint* point)
{
    NDCModel* s = Scene();
    return s ? s->DrawPointMarker(point) : HC_NO_KEY;
}
