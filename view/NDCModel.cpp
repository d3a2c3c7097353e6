#include "NDCModel.h"

#include "CgPoint.h"
#include "RenderHull.h"

#include <string>

namespace {
std::string MarkerSegmentName(int kind)
{
    return "kind" + std::to_string(kind);
}
} // namespace

NDCModel::NDCModel() = default;

NDCModel::~NDCModel() = default;

void NDCModel::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = 1;
    HSegment* model = GetModelSegment();
    HSegment* markers = model->Open("markers");
    // Survey points: filled dots in the map's point colour.
    HSegment* points = markers->Open(MarkerSegmentName(kPointMarkers));
    points->Attributes().markerSymbol = HMarkerSymbol::FilledCircle;
    points->Attributes().markerSize = 7.0;
    points->Attributes().lineColour = RGB(0, 0, 160);
    // Centre mark of a recentre: a large cross-hair.
    HSegment* centre = markers->Open(MarkerSegmentName(0));
    centre->Attributes().markerSymbol = HMarkerSymbol::Plus;
    centre->Attributes().markerSize = 17.0;
    centre->Attributes().lineColour = RGB(200, 0, 0);
    // The mark is never what a tap picks: the point under it is.
    centre->Attributes().markersSelectable = false;
}

HSegment* NDCModel::GetMarkerSegment(int kind)
{
    return GetModelSegment()->Open("markers")->Open(MarkerSegmentName(kind));
}

void NDCModel::ClearMarkers(int kind)
{
    HSegment* markers = GetModelSegment()->Find("markers");
    if (!markers)
        return;
    for (const auto& child : markers->Children())
        if (kind < 0 || child->Name() == MarkerSegmentName(kind))
            child->FlushGeometry();
}

HC_KEY NDCModel::InsertMarker(int kind, const HPoint& local, CgPoint* owner)
{
    return GetMarkerSegment(kind)->InsertMarker(local, owner);
}

HPoint NDCModel::ToLocal(double easting, double northing, double elevation) const
{
    const double z = elevation == CgPoint::kUnset ? 0.0 : elevation - m_Origin.z;
    return HPoint{easting - m_Origin.x, northing - m_Origin.y, z};
}

HC_KEY NDCModel::InsertPoint(CgPoint* point)
{
    if (!point || point->getEasting() == CgPoint::kUnset || point->getNorthing() == CgPoint::kUnset)
        return HC_NO_KEY;
    return InsertMarker(kPointMarkers, ToLocal(point->getEasting(), point->getNorthing(), point->getElevation()),
                        point);
}

void NDCModel::EnsureOrigin(double easting, double northing, double elevation)
{
    if (m_OriginSet || easting == CgPoint::kUnset || northing == CgPoint::kUnset)
        return;
    SetOrigin(HPoint{easting, northing, elevation == CgPoint::kUnset ? 0.0 : elevation});
}

HPoint NDCModel::ToProject(const HPoint& local) const
{
    return HPoint{local.x + m_Origin.x, local.y + m_Origin.y, local.z + m_Origin.z};
}

void NDCModel::Flush()
{
    GetModelSegment()->Flush();
    m_Initialised = 0;
    Init();
    ClearOrigin();
    RebuildStyleLibrary();
}

void NDCModel::RebuildStyleLibrary()
{
    rh::FlushContents("?style library", "everything");
    rh::OpenSegment("?style library");
    rh::OpenSegment("mapfont");
    rh::SetTextFont("name = tahoma, size = 10 pixels");
    rh::CloseSegment();
    rh::OpenSegment("code");
    rh::SetMarkerSymbol("+");
    rh::CloseSegment();
    rh::OpenSegment("nocode");
    rh::SetMarkerSymbol("x");
    rh::CloseSegment();
    rh::OpenSegment("layer");
    rh::CloseSegment();
    rh::OpenSegment("featurecodes");
    rh::CloseSegment();
    rh::CloseSegment();
}
