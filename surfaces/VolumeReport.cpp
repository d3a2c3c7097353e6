/*
 * Wraps the surface library's volume calls and turns their results into report text. The two
 * Compute functions fill a VolumeResults and pass on the library's return value; the caller checks
 * it for 0 before handing the results to FormatVolumeReport. Numbers go through the survey utility
 * for the project's units, or through Plain when there is none.
 */
#include "VolumeReport.h"

#include "LoadStr.h"
#include "Mesaform.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace vl::surfaces {

namespace {

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Without a survey utility (no program) numbers keep three decimals.
CString Plain(double value)
{
    // For example, 12.3456 becomes "12.346", with no unit.
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

CString Distance(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatDistance(value, DistanceFormat {}) : Plain(value);
}

CString Volume(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatVolume(value, 0, 0) : Plain(value);
}

CString Area(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatArea(value, 0, 0) : Plain(value);
}

// The loaded text is itself the format string, so it must hold exactly one placeholder for a wide
// string. No line break is added here.
void AppendLine(CString& report, UINT text, const CString& value)
{
    CString line;
    line.Format(CString(CLoadStr(text)).GetString(), value.GetString());
    report += line;
}

} // namespace

CString FormatVolumeReport(const VolumeReference& reference, const VolumeResults& results)
{
    CString report;
    AppendLine(report, IDS_REPORT_SURFACE, reference.surface);
    if (reference.againstSurface)
        AppendLine(report, IDS_REPORT_REFERENCE, reference.referenceSurface);
    else
        AppendLine(report, IDS_REPORT_ELEVATION, Distance(reference.elevation));
    AppendLine(report, IDS_REPORT_CUT, Volume(results.positive));
    AppendLine(report, IDS_REPORT_FILL, Volume(results.negative));
    AppendLine(report, IDS_REPORT_NET, Volume(results.net));
    // The mean depth is a length, so it is formatted as a distance, not as a volume.
    AppendLine(report, IDS_REPORT_DEPTH, Distance(results.meanDepth));
    AppendLine(report, IDS_REPORT_AREA, Area(results.planArea));
    return report;
}

int ComputeBoundaryVolume(const std::string& first, const std::string& second, double elevation,
                          const std::vector<Pnt>& boundary, VolumeResults& results)
{
    // Clears figures left from an earlier call, so a refusal does not leave them in the caller's
    // struct.
    results = VolumeResults {};
    // The order matters: start names the surfaces, the vertex list is reset, the corners go in one
    // by one in outline order, and the end call delivers the results.
    dfVolAreaStart(first.c_str(), second.c_str(), elevation);
    dfVolAreaResetVertexList();
    for (const Pnt& vertex : boundary)
        dfVolAreaAddVertex(vertex.y, vertex.x, vertex.z);
    return dfVolAreaEnd(&results.positive, &results.negative, &results.net, &results.meanDepth, &results.planArea,
                        &results.surfaceArea);
}

int ComputeSurfaceVolume(const std::string& first, const std::string& second, double elevation,
                         VolumeResults& results)
{
    // The call below has no sloped area to give, so surfaceArea stays at the 0 set here.
    results = VolumeResults {};
    return dfVolSurface(first.c_str(), second.c_str(), elevation, &results.positive, &results.negative,
                        &results.net, &results.meanDepth, &results.planArea);
}

} // namespace vl::surfaces
