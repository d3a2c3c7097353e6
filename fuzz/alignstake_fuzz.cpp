// Typed stations and offsets in the road staking dialog: the station text
// through the dialog's station reader (the road's station equations, the
// place prompt where a display station occurs more than once), the offset
// and extra offset texts through its distance reader, then the design point
// at what was read, on a road with cross sections, a profile and the
// equations from the input.
//
// Input: byte 0 the road's start station (0-255), byte 1 the number of
// station equations (0-3), then three bytes each (the internal station on
// the road, the back and ahead stations as signed steps from it), one byte
// for the answer to a place prompt (odd: the first place, even: cancel),
// one byte for the design source (0 cross sections, 1 profile only), and
// the rest, read as UTF-8 and split at line breaks: the station, the offset
// and the extra offset texts. The road is a straight line 300 long with
// sections every 50.
//
// Promises checked: an accepted station is finite, not the unset value,
// and shows as a display station of the road; a refused one has a message.
// An accepted distance is finite. The design elevation and the stake point
// are finite (or the unset value) whatever was typed, and the stake point
// lies at the station and total offset read.
#include "FuzzSupport.h"

#include "AlignStakeDlg.h"
#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "Encoding.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class AlignStakeFuzzApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~AlignStakeFuzzApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

AlignStakeFuzzApp& TheApp()
{
    static AlignStakeFuzzApp* app = [] {
        auto* a = new AlignStakeFuzzApp;
        a->CreateSurveyUtility();
        return a;
    }();
    return *app;
}

int Signed(vl::fuzz::Input& in) { return static_cast<int>(static_cast<std::int8_t>(in.Byte())); }

bool Finite(double v) { return std::isfinite(v); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TheApp();
    vl::fuzz::Input in(data, size);
    AlignmentVL road;
    const double start = in.Byte();
    road.setStaStart(start);
    {
        CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
        auto* line = new LineVL(geom);
        line->SetEndPoints(Pnt(nullptr, 1000.0, 2000.0, Pnt::kUnset), Pnt(nullptr, 1000.0, 2300.0, Pnt::kUnset));
        geom->GeomList().push_back(line);
    }
    const int equations = in.Pick(0, 3);
    for (int i = 0; i < equations; ++i) {
        auto* eq = new StaEquation(&road);
        const double internal = start + 300.0 * in.Byte() / 255.0;
        const double back = internal + Signed(in);
        eq->setStaInternal(internal);
        eq->setStaBack(back);
        eq->setStaAhead(back + Signed(in));
        road.staequation()->Add(eq);
    }
    road.staequation()->Sort();
    for (double s = start; s <= start + 300.0; s += 50.0) {
        auto* section = new CrossSectVL(road.GetCrossSects());
        section->setSta(s);
        auto* surface = new CrossSectSurfVL(section);
        surface->setName(L"Design");
        auto* list = new PntList2D;
        for (double o : {-10.0, -4.0, 0.0, 4.0, 10.0})
            list->Add(o, 100.0 - std::fabs(o) * 0.02 + s / 1000.0);
        surface->PointLists().push_back(list);
        section->Surfaces().push_back(surface);
        road.GetCrossSects()->Sections().push_back(section);
    }
    const bool confirm = in.Flag();
    road.m_UseCrossSections = in.Flag() ? 0 : 1;
    road.m_CurrentCrossSectSurfName = L"Design";
    std::vector<CString> fields;
    {
        const CString text(vl::enc::FromUtf8(in.Rest()));
        CString field;
        for (int i = 0; i < text.GetLength() && fields.size() < 2; ++i) {
            if (text[i] == L'\n') {
                fields.push_back(field);
                field.Empty();
            } else {
                field += text[i];
            }
        }
        fields.push_back(field);
        while (fields.size() < 3)
            fields.push_back(CString());
    }

    CAlignStakeDlg dlg;
    dlg.SetAlignment(&road, 1);

    // The station, the place prompt answered as the input says.
    CPrompt::ResetTestHook();
    vl::ui::test::ClearModalAnswers();
    vl::ui::test::AnswerNextModal(confirm ? 1 : 2);
    double station = 12345.678;
    CString error;
    const bool placed = CAlignStakeDlg::ReadStation(&road, fields[0], &station, &error);
    vl::ui::test::ClearModalAnswers();
    CPrompt::ResetTestHook();
    if (placed) {
        VL_FUZZ_CHECK(Finite(station));
        VL_FUZZ_CHECK(station != CAlignStakeDlg::kUnset);
        double display = 0.0;
        CString again;
        VL_FUZZ_CHECK(StaEquation::ConvertStationStr(fields[0], &display, &again));
        std::vector<double> places;
        road.InternalStationsAt(display, places);
        bool among = false;
        for (double p : places)
            among = among || p == station;
        VL_FUZZ_CHECK(among);
    } else {
        VL_FUZZ_CHECK(!error.IsEmpty() || fields[0].Trim().IsEmpty());
        VL_FUZZ_CHECK(station == 12345.678);
    }

    // The offsets.
    double offset = 0.0, extra = 0.0;
    const bool offsetRead = CAlignStakeDlg::ReadDistance(fields[1], &offset);
    const bool extraRead = CAlignStakeDlg::ReadDistance(fields[2], &extra);
    if (offsetRead)
        VL_FUZZ_CHECK(Finite(offset));
    if (extraRead)
        VL_FUZZ_CHECK(Finite(extra));

    // The design point at what was read.
    if (placed)
        dlg.m_Station = station;
    dlg.m_ExtraOffset = extraRead ? extra : 0.0;
    dlg.m_PointIndex = -1;
    dlg.LoadSection();
    dlg.SetTypedOffset(offsetRead ? offset : 0.0);
    dlg.ComputeDesignPoint();
    VL_FUZZ_CHECK(Finite(dlg.m_DesignElev));
    VL_FUZZ_CHECK(Finite(dlg.m_OffsetElev));
    VL_FUZZ_CHECK(dlg.m_Offset >= 0.0);
    VL_FUZZ_CHECK(dlg.m_Side == 1.0 || dlg.m_Side == -1.0);
    const Pnt& p = dlg.m_StakePoint;
    VL_FUZZ_CHECK(Finite(p.x) && Finite(p.y) && Finite(p.z));
    if (p.x != Pnt::kUnset && dlg.m_PointIndex < 0 && std::fabs(dlg.m_TotalOffset) < 1e6 &&
        std::fabs(dlg.m_Station) < 1e6) {
        // The line runs north from (1000, 2000): the stake point lies at the
        // total offset east of it, at the station's distance north.
        const double tol = 1e-6 * (1.0 + std::fabs(dlg.m_TotalOffset) + std::fabs(dlg.m_Station));
        VL_FUZZ_CHECK(std::fabs(p.x - (1000.0 + dlg.m_TotalOffset * dlg.m_Side)) <= tol);
        VL_FUZZ_CHECK(std::fabs(p.y - (2000.0 + dlg.m_Station - start)) <= tol);
    }
    dlg.ForgetAlignment(&road);
    return 0;
}
