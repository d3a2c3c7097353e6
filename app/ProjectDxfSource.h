// What the DXF export writes of the open project: its stored points, its
// figures (the linework of the feature codes), the layers and colours of its
// feature codes, and the contours of its contoured surfaces.
#pragma once

#include "NDCDxf.h"

class AutomapCollectionVL;
class CEdFcfDoc;
class CFigures;
class CgPointsVL;
class CVeltranoDoc;
class SurfacesCollectionVL;

class CProjectDxfSource : public NDCDxfExportSource {
public:
    // The parts of a project the export reads; any may be null (nothing of
    // that kind is written).
    struct Project {
        CgPointsVL* points = nullptr;
        CEdFcfDoc* features = nullptr;
        AutomapCollectionVL* automap = nullptr;
        SurfacesCollectionVL* surfaces = nullptr;
        CFigures* figures = nullptr;
    };

    // contourInterval: the spacing of the written contours (the surface
    // settings' interval when not positive).
    CProjectDxfSource(const Project& project, double contourInterval);
    // The parts of the open project's document (null: nothing).
    CProjectDxfSource(CVeltranoDoc* doc, double contourInterval);

    int GetPointCount() override;
    bool GetPoint(int index, Point& out) override;
    // The project's figures, oldest first, each node with its kind (arcs
    // and splines are drawn by the writer); a figure without a code takes
    // its description as its code.
    int GetFigureCount() override;
    bool GetFigure(int index, Figure& out) override;
    // The code's layer (its line layer) and its marker and line colours;
    // false for a description that is no feature code.
    bool FindFeature(const CString& description, Feature& out) override;
    // The line layers of the automap collection's codes, each name once
    // (letter case ignored, as DXF compares layer names), without
    // "DEFAULT", which the writer always lists first.
    std::vector<AutomapLayer> GetAutomapLayers() override;
    // Every built surface shown with contours writes its contours in
    // project coordinates (like the points), at the interval given.
    int WriteContours(FILE* file, const char* headerFormat, const char* endFormat, const char* vertexFormat) override;
    void SetContourInterval(double interval) override { m_ContourInterval = interval; }

private:
    static Project FromDocument(CVeltranoDoc* doc);

    Project m_Project;
    double m_ContourInterval = 0;
    std::vector<Point> m_Points;
};
