// The typed-entry parsers: what the surveyor types or pastes into a distance
// or direction field. The first bytes of the input choose the evaluation
// type, the units (also codes no unit has), the bearing mode and what the
// entry may use; the rest, read as UTF-8, is the entry. It goes through the
// parsing engine directly (with a small point store for "1..2" entries) and
// through the survey utility's entry parsers, as the dialogs call them.
//
// Promises checked: an accepted entry has a finite value that is not the
// unset value; a refused entry leaves the result alone or sets it to 0, has
// a message naming the entry when one is asked for, and the engine never
// holds more readings than its cap.
#include "FuzzSupport.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Encoding.h"
#include "ParseEngine.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "VeltranoApp.h"

#include <cmath>
#include <iterator>
#include <memory>

namespace {

constexpr double kUntouched = 12345.678;

struct World {
    CVeltranoApp app;
    CgPointsVL points;
    CSvPnts store;

    World()
    {
        // 1, 2 and 3 form a right angle; 4 has no coordinates; "10" also
        // reads as a number.
        points.AddPoint(std::make_unique<CgPoint>(L"1", 0.0, 0.0, 0.0));
        points.AddPoint(std::make_unique<CgPoint>(L"2", 0.0, 100.0, 0.0));
        points.AddPoint(std::make_unique<CgPoint>(L"3", 100.0, 100.0, 5.0));
        points.AddPoint(std::make_unique<CgPoint>(L"4", CgPoint::kUnset, CgPoint::kUnset, 0.0));
        points.AddPoint(std::make_unique<CgPoint>(L"10", 50.0, 50.0, 0.0));
        points.AddPoint(std::make_unique<CgPoint>(L"A1", 1.0, 2.0, 3.0));
        store.SetCollection(&points);
        app.SetPnts(&store);
    }
};

World& TheWorld()
{
    static World* world = new World;
    return *world;
}

// A unit code: mostly real ones, sometimes any small number.
int Unit(vl::fuzz::Input& in)
{
    static const int kCodes[] = {0, 1, 2, 3, 4, 5, 23, 24, 25, 6, 7, 8, 9, 10, 11, 12, 22, 26};
    const int b = in.Byte();
    return b < 200 ? kCodes[b % std::size(kCodes)] : b - 228;
}

void CheckOutcome(bool ok, double value, const CString& message, const CString& text)
{
    if (ok) {
        VL_FUZZ_CHECK(std::isfinite(value));
        VL_FUZZ_CHECK(value != CSurveyUtility::kUnset);
    } else {
        VL_FUZZ_CHECK(value == kUntouched || value == 0.0);
        // The message quotes the entry (long entries at least in part).
        const std::wstring entry = text.GetString();
        if (!entry.empty() && entry.find(L'%') == std::wstring::npos)
            VL_FUZZ_CHECK(message.Find(entry.substr(0, 16).c_str()) != -1 || message.IsEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    World& world = TheWorld();
    vl::fuzz::Input in(data, size);
    const int type = in.Pick(0, 3);
    int unitIn = Unit(in);
    int unitOut = Unit(in);
    const int bearingMode = in.Flag() ? 1 : 0;
    const int pointPairs = in.Flag() ? 1 : 0;
    const int arithmetic = in.Flag() ? 1 : 0;
    const int angleOnly = in.Flag() ? 1 : 0;
    const int direction = in.Pick(0, 3);
    const CString text(vl::enc::FromUtf8(in.Rest()));

    {
        CParseEngine engine;
        engine.m_pPnts = &world.store;
        engine.m_nAngUnitIn = engine.m_nLenUnitIn = unitIn;
        engine.m_nAngUnitOut = engine.m_nLenUnitOut = unitOut;
        double value = kUntouched;
        CString message;
        const bool ok = engine.Evaluate(type, text, &value, &message, pointPairs, arithmetic);
        VL_FUZZ_CHECK(engine.m_chains.size() <= CParseEngine::kMaxChains);
        CheckOutcome(ok, value, message, text);
    }
    {
        CParseEngine engine;
        engine.m_pPnts = &world.store;
        double value = kUntouched;
        CString message;
        int in1 = unitIn, out1 = unitOut;
        const bool ok = engine.ParseDistance(text, &value, &message, &in1, &out1, pointPairs, arithmetic);
        CheckOutcome(ok, value, message, text);
    }
    {
        CParseEngine engine;
        engine.m_pPnts = &world.store;
        double value = kUntouched;
        CString message;
        int in1 = unitIn, out1 = unitOut;
        const bool ok = engine.ParseDirection(text, &value, &message, &in1, &out1, bearingMode, pointPairs,
                                              arithmetic, angleOnly);
        CheckOutcome(ok, value, message, text);
    }

    // Through the survey utility, with the project's units and direction
    // convention (bearings turn on the quadrant-digit reading).
    CSurveyUtility* util = world.app.GetUtil();
    util->SetDefaultUnits();
    util->SetDirection(direction);
    CString error;
    const double d = util->ParseDistanceEntry(text, unitIn, unitOut, 0, &error, pointPairs, arithmetic);
    VL_FUZZ_CHECK(std::isfinite(d));
    const double a =
        util->ParseDirectionEntry(text, unitIn, unitOut, 0, &error, pointPairs, arithmetic, angleOnly);
    VL_FUZZ_CHECK(std::isfinite(a));
    util->ParseNumber(text);
    return 0;
}
