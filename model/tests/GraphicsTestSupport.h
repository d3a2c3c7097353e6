// The map settings the alignment and profile graphics read, as a test sets
// them, and reading back what was drawn into the scene.
#pragma once

#include "AlignmentTestSupport.h"
#include "HScene.h"
#include "RenderHull.h"

#include <string>
#include <vector>

class GraphicsTestApp : public AlignmentTestApp {
public:
    int GetShowStationLabels() const override { return m_KeyLabels; }
    int GetStationLabelInterval() const override { return m_Interval; }
    int GetStationLabelAngleMode() const override { return m_AngleMode; }
    int GetStationLabelSizeMode() const override { return m_SizeMode; }
    int GetCurveSegmentCount() override { return m_Segments; }
    Alignment* GetCurrentAlignment() override { return m_pCurrent; }

    int m_KeyLabels = 1;
    int m_Interval = 0;
    int m_AngleMode = 0;
    int m_SizeMode = 1;
    int m_Segments = kDefaultCurveSegments;
    Alignment* m_pCurrent = nullptr;
};

namespace gfx {

// Every item of a kind in the segment and below.
inline void Collect(const HSegment* seg, HGeometry::Kind kind, std::vector<const HGeometry*>& out)
{
    if (!seg)
        return;
    for (const HGeometry& g : seg->Geometry())
        if (g.kind == kind)
            out.push_back(&g);
    for (const auto& child : seg->Children())
        Collect(child.get(), kind, out);
}

inline std::vector<const HGeometry*> Items(const HSegment* seg, HGeometry::Kind kind)
{
    std::vector<const HGeometry*> out;
    Collect(seg, kind, out);
    return out;
}

// The texts in the segment and below, without the blanks around them.
inline std::vector<std::wstring> Texts(const HSegment* seg)
{
    std::vector<std::wstring> out;
    for (const HGeometry* g : Items(seg, HGeometry::Kind::Text)) {
        std::wstring t = g->text;
        t.erase(0, t.find_first_not_of(L' '));
        t.erase(t.find_last_not_of(L' ') + 1);
        out.push_back(t);
    }
    return out;
}

// A fresh segment under the root to build graphics into.
inline HSegment* Fresh(const char* name)
{
    rh::DeleteSegment((std::string("/") + name).c_str());
    rh::CreateSegment((std::string("/") + name).c_str());
    return rh::FindSegment((std::string("/") + name).c_str());
}

} // namespace gfx
