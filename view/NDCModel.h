// The map scene: the drawings of the open project, kept in the model segment
// of the graphics library and shown by the map view (NDCView). The
// application makes it in its constructor, initialises it at the end of
// start-up and deletes it at exit.
//
// Project coordinates are large (eastings and northings of six or seven
// figures); the scene keeps a local origin and stores everything relative to
// it, so that the library's arithmetic stays precise. "Local" below means
// project coordinates minus the origin.
//
// Markers are kept by kind, each kind in its own sub-segment of "markers"
// (kind 0: the centre mark of a recentre), so that a kind can be cleared on
// its own.
#pragma once

#include "HBaseView.h"

class CgPoint;

class NDCModel : public HBaseModel {
public:
    NDCModel();
    ~NDCModel() override;

    // Makes the model's segments (once; a second call changes nothing).
    void Init() override;
    int IsInitialised() const { return m_Initialised; }

    // Clears the marker sub-segment of a kind; a negative kind clears all.
    void ClearMarkers(int kind);
    // A marker of a kind at a local position; owner is what a pick of it
    // yields (a survey point for the point kinds; may be null).
    HC_KEY InsertMarker(int kind, const HPoint& local, CgPoint* owner = nullptr);
    // The marker sub-segment of a kind (made when missing).
    HSegment* GetMarkerSegment(int kind);

    // The project's points: a marker at the point's local position whose pick
    // yields the point. Points without easting or northing are not drawn
    // (HC_NO_KEY).
    HC_KEY InsertPoint(CgPoint* point);

    // Local origin (project coordinates of the scene's 0, 0, 0). The first
    // point drawn with an easting and a northing sets it (EnsureOrigin); an
    // unset elevation counts as 0.
    void SetOrigin(const HPoint& origin) { m_Origin = origin; m_OriginSet = true; }
    HPoint GetOrigin() const { return m_Origin; }
    bool HasOrigin() const { return m_OriginSet; }
    void EnsureOrigin(double easting, double northing, double elevation);
    void ClearOrigin() { m_Origin = HPoint{}; m_OriginSet = false; }
    // Local position back to project coordinates.
    HPoint ToProject(const HPoint& local) const;

    // Empties the scene (everything in the model segment), clears the local
    // origin and builds the style library again.
    void Flush();
    // The style library "?style library": "mapfont" (the map's label font),
    // "code" and "nocode" (points with and without a feature code),
    // "layer", and "featurecodes" for the code styles.
    void RebuildStyleLibrary();
    // Project coordinates to local ones; an unset elevation becomes 0 (the
    // map's plane) so that it never enters the arithmetic.
    HPoint ToLocal(double easting, double northing, double elevation) const;

    // Marker kind of the project's points.
    static constexpr int kPointMarkers = 1;

private:
    int m_Initialised = 0;
    HPoint m_Origin;
    bool m_OriginSet = false;
};
