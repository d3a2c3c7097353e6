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

namespace {

// Each pair's GNSS side in the project grid (metres kept in the row's map
// values until the residuals are made): one conversion per pair. 1 when
// every pair converted.
bool ConvertPairs(const CTransControl& list, CGPSPosition* converter, std::vector<CTransformControlRow>& rows)
{
    bool all = true;
    const int count = list.GetCount();
    rows.assign(static_cast<size_t>(count), CTransformControlRow());
    for (int i = 0; i < count; ++i) {
        CTransformControlRow& row = rows[static_cast<size_t>(i)];
        const CCtrlPnt* pair = list.GetAt(i);
        row.pair = pair;
        if (!pair || !converter) {
            all = false;
            continue;
        }
        if (converter->GeodeticToGrid(pair->Source_Y, pair->Source_X, pair->Source_Z, &row.mapNorth, &row.mapEast,
                                      &row.mapElevation) == CGPSPosition::FAILED) {
            row.mapNorth = row.mapEast = row.mapElevation = 0.0;
            all = false;
            continue;
        }
        row.converted = 1;
    }
    return all;
}

// The converted rows to the project unit with their residuals after the
// similarity (a scale step of factor 1: the residuals show the similarity
// alone).
void FinishRows(CTransform& localisation, const CTransSimilarity& similarity, CGPSPosition* converter,
                std::vector<CTransformControlRow>& rows)
{
    const double toProject = ControlRowsMetresToProject();
    CTransScale neutral;
    neutral.ScaleGrid = 1.0;
    neutral.ScaleElev = 1.0;
    for (CTransformControlRow& row : rows) {
        if (!row.converted)
            continue;
        row.mapNorth *= toProject;
        row.mapEast *= toProject;
        row.mapElevation *= toProject;
        double x = row.mapEast, y = row.mapNorth, z = row.mapElevation;
        if (localisation.TransformGrid(x, y, z, &similarity, &neutral, converter) != CTransform::TRANSFORM_DONE)
            continue;
        row.haveResiduals = 1;
        row.dEast = x - row.pair->Local_X * toProject;
        row.dNorth = y - row.pair->Local_Y * toProject;
        row.dElevation = z - row.pair->Local_Z * toProject;
    }
}

} // namespace

std::vector<CTransformControlRow> ComputeControlRows(CTransform& localisation, const CTransSimilarity& similarity,
                                                     const CTransControl& list, CGPSPosition* converter)
{
    converter = CTransform::ConverterOr(converter);
    std::vector<CTransformControlRow> rows;
    ConvertPairs(list, converter, rows);
    FinishRows(localisation, similarity, converter, rows);
    return rows;
}

std::vector<CTransformControlRow> SolveAndComputeControlRows(CTransform& localisation, CTransSimilarity& similarity,
                                                             CTransHelmert& helmert, const CTransControl& list,
                                                             CGPSPosition* converter, int* solveResult)
{
    converter = CTransform::ConverterOr(converter);
    int result = 0;
    std::vector<CTransformControlRow> rows;
    if (ConvertPairs(list, converter, rows)) {
        // The solve takes the grid positions already converted: the same
        // pairs as grid pairs (sources in metres), so that each pair is
        // converted once.
        CTransControl grid;
        for (const CTransformControlRow& row : rows) {
            CCtrlPnt pair;
            pair.Source_X = row.mapEast;
            pair.Source_Y = row.mapNorth;
            pair.Source_Z = row.mapElevation;
            pair.Local_X = row.pair->Local_X;
            pair.Local_Y = row.pair->Local_Y;
            pair.Local_Z = row.pair->Local_Z;
            pair.Use_Horizontal = row.pair->Use_Horizontal;
            pair.Use_Vertical = row.pair->Use_Vertical;
            grid.AddCopy(&pair, CCtrlPnt::KIND_GRID);
        }
        result = localisation.ComputeParameters(CTransform::METHOD_OWN, &similarity, &helmert, &grid, converter);
    } else {
        // A pair that does not convert fails the solve as it always does.
        result = localisation.ComputeParameters(CTransform::METHOD_OWN, &similarity, &helmert, &list, converter);
    }
    if (solveResult)
        *solveResult = result;
    FinishRows(localisation, similarity, converter, rows);
    return rows;
}
