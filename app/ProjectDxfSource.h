// What the DXF writer exports of the open project: its stored points. Lines
// and feature-code layers are not handed over yet (the writer then writes
// the points on layer "0" and no polylines).
#pragma once

#include "NDCDxf.h"

class CgPointsVL;

class CProjectDxfSource : public NDCDxfExportSource {
public:
    explicit CProjectDxfSource(CgPointsVL* points);

    int GetPointCount() override;
    bool GetPoint(int index, Point& out) override;
    int GetFigureCount() override { return 0; }
    bool GetFigure(int, Figure&) override { return false; }
    bool FindFeature(const CString&, Feature&) override { return false; }
    std::vector<AutomapLayer> GetAutomapLayers() override { return {}; }

private:
    std::vector<Point> m_Points;
};
