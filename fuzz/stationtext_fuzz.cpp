// Typed stations on an alignment with station equations: the text a surveyor
// types into a station field, read by the library's station reader
// (StaEquation::ConvertStationStr) and by the alignment, which places the
// display station on its stationing (AlignmentVL::ParseStation) and asks
// which place is meant when the equations make it occur more than once.
//
// Input: byte 0 the alignment's start station (0-255), byte 1 the number of
// equations (0-3), then three bytes each (the internal station, somewhere on
// the alignment, the back station and the ahead station as signed steps from
// it, so that equations go forwards, backwards or nowhere), one byte for the answer
// to a place prompt (odd: the first place, even: cancel), and the rest, read
// as UTF-8, is the typed text. The alignment is a straight line 300 long.
//
// Promises checked: an accepted text has a finite value that is not the unset
// value and whose sign follows a leading minus; a refused one has a message.
// The alignment accepts only a text the reader accepts, at a place that is
// one of the display station's places on its stationing and that shows as
// that display station again; it refuses with a message and 0 otherwise.
#include "FuzzSupport.h"

#include "AlignmentVL.h"
#include "Encoding.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class StationFuzzApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~StationFuzzApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

StationFuzzApp& TheApp()
{
    static StationFuzzApp* app = new StationFuzzApp;
    return *app;
}

int Signed(vl::fuzz::Input& in)
{
    return static_cast<int>(static_cast<std::int8_t>(in.Byte()));
}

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
    const bool confirm = in.Flag();
    const CString text(vl::enc::FromUtf8(in.Rest()));

    // The reader alone.
    double value = 12345.678;
    CString error;
    const bool read = StaEquation::ConvertStationStr(text, &value, &error);
    if (read) {
        VL_FUZZ_CHECK(std::isfinite(value));
        VL_FUZZ_CHECK(value != AlignmentVL::kUnset);
        VL_FUZZ_CHECK(error.IsEmpty());
        CString trimmed = text;
        trimmed.Trim();
        if (!trimmed.IsEmpty() && trimmed[0] == L'-')
            VL_FUZZ_CHECK(value <= 0.0);
        else
            VL_FUZZ_CHECK(value >= 0.0);
    } else {
        VL_FUZZ_CHECK(!error.IsEmpty());
    }

    // On the alignment, answering a place prompt as the input says.
    CPrompt::ResetTestHook();
    vl::ui::test::ClearModalAnswers();
    vl::ui::test::AnswerNextModal(confirm ? 1 : 2);
    double station = -1.0;
    CString placeError;
    const bool placed = road.ParseStation(text, &station, &placeError);
    vl::ui::test::ClearModalAnswers();
    CPrompt::ResetTestHook();
    if (placed) {
        VL_FUZZ_CHECK(read);
        std::vector<double> places;
        road.InternalStationsAt(value, places);
        VL_FUZZ_CHECK(std::find(places.begin(), places.end(), station) != places.end());
        // Shown again, the place is the typed station (on one side of an
        // equation that lies exactly there).
        const double tol = std::max(1e-6, 1e-9 * std::fabs(value));
        const double ahead = road.ToDisplayStation(station, 0, nullptr);
        const double back = road.ToDisplayStation(station, 1, nullptr);
        VL_FUZZ_CHECK(std::fabs(ahead - value) <= tol || std::fabs(back - value) <= tol);
    } else {
        VL_FUZZ_CHECK(!placeError.IsEmpty());
        VL_FUZZ_CHECK(station == 0.0);
    }
    return 0;
}
