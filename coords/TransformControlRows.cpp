#include "TransformControlRows.h"

#include "GPSPosition.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

double ControlRowsMetresToProject()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ConvertLength(1.0, 1, 0) : 1.0;
}

std::vector<CTransformControlRow> ComputeControlRows(CTransform& localisation, const CTransSimilarity& similarity,
                                                     const CTransControl& list, CGPSPosition* converter)
{
    converter = CTransform::ConverterOr(converter);
    const double toProject = ControlRowsMetresToProject();
    // The residuals show the similarity alone: a scale step of factor 1.
    CTransScale neutral;
    neutral.ScaleGrid = 1.0;
    neutral.ScaleElev = 1.0;
    const int count = list.GetCount();
    std::vector<CTransformControlRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CTransformControlRow& row = rows[static_cast<size_t>(i)];
        const CCtrlPnt* pair = list.GetAt(i);
        row.pair = pair;
        if (!pair || !converter)
            continue;
        double north = 0.0, east = 0.0, elevation = 0.0;
        if (converter->GeodeticToGrid(pair->Source_Y, pair->Source_X, pair->Source_Z, &north, &east, &elevation) ==
            CGPSPosition::FAILED)
            continue;
        row.converted = 1;
        row.mapNorth = north * toProject;
        row.mapEast = east * toProject;
        row.mapElevation = elevation * toProject;
        double x = row.mapEast, y = row.mapNorth, z = row.mapElevation;
        if (localisation.TransformGrid(x, y, z, &similarity, &neutral, converter) != CTransform::TRANSFORM_DONE)
            continue;
        row.haveResiduals = 1;
        row.dEast = x - pair->Local_X * toProject;
        row.dNorth = y - pair->Local_Y * toProject;
        row.dElevation = z - pair->Local_Z * toProject;
    }
    return rows;
}

std::vector<CTransformControlRow> SolveAndComputeControlRows(CTransform& localisation, CTransSimilarity& similarity,
                                                             CTransHelmert& helmert, const CTransControl& list,
                                                             CGPSPosition* converter)
{
    localisation.ComputeParameters(CTransform::METHOD_OWN, &similarity, &helmert, &list, converter);
    return ComputeControlRows(localisation, similarity, list, converter);
}
