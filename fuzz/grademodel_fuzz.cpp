// Road templates read from LandXML with hostile zones and records
// (overlapping stations, zero and huge widths, unknown vertical types): each
// template set read is drawn as a section at a few stations, as the template
// tool's section graph draws it, and built as a design cross section of its
// road at those stations.
//
// Promises checked: no crash and no hang, whatever the input; the section
// extents are numbers or left unset, never NaN.
#include "FuzzSupport.h"

#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "GradeModelVL.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "RenderHull.h"

#include <cmath>
#include <string>

namespace {

constexpr wchar_t kPath[] = L"\\VL Projects\\Fuzz\\grade.xml";

void DrawAndBuild(GradeSurfaceVL& set, double station)
{
    if (rh::OpenSegment("/fuzz/section") == 0)
        return;
    rh::FlushContents(".", "geometry,segments");
    for (int atStation = 0; atStation < 2; ++atStation) {
        set.DrawSectionAt(station, 1.0, atStation);
        VL_FUZZ_CHECK(!std::isnan(set.m_MinOffset) && !std::isnan(set.m_MaxOffset));
        VL_FUZZ_CHECK(!std::isnan(set.m_MinVert) && !std::isnan(set.m_MaxVert));
    }
    rh::CloseSegment();
    CrossSectVL* made = nullptr;
    if (CrossSectSurfVL* surface = set.BuildCrossSection(station, 0, &made)) {
        if (made) {
            delete made;
        } else if (auto* section = dynamic_cast<CrossSectVL*>(surface->GetOwner())) {
            auto& list = section->Surfaces();
            for (auto it = list.begin(); it != list.end(); ++it)
                if (*it == surface) {
                    list.erase(it);
                    break;
                }
            delete surface;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(kPath, bytes);
    LXDocVL doc;
    LandXML reader;
    CString error, warnings;
    if (!reader.Load(kPath, &doc, nullptr, &error, &warnings))
        return 0;
    int sets = 0;
    for (GradeModelVL* model : doc.GetGradeModels()->GetList())
        for (auto& entry : model->GetGradeSurfaces()->GetMap()) {
            if (!entry.second || ++sets > 8)
                continue;
            for (double station : {-1.0e9, 0.0, 1000.0, 1050.0, 1e12})
                DrawAndBuild(*entry.second, station);
        }
    return 0;
}
