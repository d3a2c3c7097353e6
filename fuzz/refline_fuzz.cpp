// Staking relative to a reference line on figures built from the input:
// vertices that repeat, run backwards, coincide or jump, against a road of a
// line and an arc, with stations and offsets typed as text.
//
// Input: byte 0 the number of vertices (0-31), then three bytes per vertex
// (easting step, northing step as signed bytes, and a flag byte: bit 0 keeps
// the previous vertex's position, bit 1 puts the vertex back at the first
// one, bit 2 gives it no elevation); then one byte of flags (bit 0 stop at
// key stations, bit 1 step backwards); then the rest as UTF-8 text, lines of
// station, station interval, offset, vertical offset and a measured position
// "E N Z".
//
// Promises checked: nothing crashes; a design point that is computed has
// finite coordinates; the stake record begins "RefLineStake," and holds no
// line break and no "nan" or "inf"; every successful relation of a position
// gives finite values; steps stay on the reference line's station range.
#include "FuzzSupport.h"

#include "AlignStakeRefLogic.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "DXFObject.h"
#include "Encoding.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class RefLineFuzzApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
};

RefLineFuzzApp& TheApp()
{
    static RefLineFuzzApp* app = [] {
        auto* a = new RefLineFuzzApp;
        a->CreateSurveyUtility();
        return a;
    }();
    return *app;
}

int Signed(vl::fuzz::Input& in) { return static_cast<int>(static_cast<std::int8_t>(in.Byte())); }

bool Finite(const Pnt& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool CleanRecord(const CString& text)
{
    if (text.Find(L"RefLineStake,") != 0 || text.Find(L'\n') >= 0 || text.Find(L'\r') >= 0)
        return false;
    CString lower = text;
    lower.MakeLower();
    return lower.Find(L"nan") < 0 && lower.Find(L"inf") < 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVLBaseApp& app = TheApp();
    vl::fuzz::Input in(data, size);
    AlignmentVL road;
    road.SetName(L"Fuzz Road");
    {
        CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
        auto* line = new LineVL(geom);
        line->SetEndPoints(Pnt(nullptr, 1000.0, 2000.0, Pnt::kUnset), Pnt(nullptr, 1000.0, 2100.0, Pnt::kUnset));
        geom->GeomList().push_back(line);
        auto* arc = new CurveVL(geom);
        arc->Init(Pnt(nullptr, 1000.0, 2100.0, Pnt::kUnset), Pnt(nullptr, 1100.0, 2100.0, Pnt::kUnset),
                  Pnt(nullptr, 1100.0, 2200.0, Pnt::kUnset), 1);
        geom->GeomList().push_back(arc);
    }
    FigInfo figure;
    figure.number = 1;
    const int count = in.Pick(0, 31);
    double e = 1005.0, n = 1995.0;
    for (int i = 0; i < count; ++i) {
        const int de = Signed(in), dn = Signed(in);
        const int flags = in.Byte();
        if (figure.First() && (flags & 2)) {
            e = figure.First()->point.x;
            n = figure.First()->point.y;
        } else if (!(flags & 1)) {
            e += de * 0.5;
            n += dn * 2.0;
        }
        figure.Append(e, n, (flags & 4) ? Pnt::kUnset : 50.0 + i * 0.1, 0, 0, 0);
    }
    const int flags = in.Byte();
    std::vector<CString> lines;
    {
        const CString text(vl::enc::FromUtf8(in.Rest()));
        CString field;
        for (int i = 0; i < text.GetLength() && lines.size() < 5; ++i) {
            if (text[i] == L'\n') {
                lines.push_back(field);
                field.Empty();
            } else {
                field += text[i];
            }
        }
        lines.push_back(field);
        while (lines.size() < 5)
            lines.push_back(CString());
    }

    CAlignStakeRefLogic logic;
    logic.SetStopAtKeyStations(flags & 1);
    logic.SetDirection((flags & 2) ? 1 : 0);
    logic.SetAlignment(app.GetUtil(), &road, &figure);
    CString message;
    logic.SetStationText(lines[0], &message);
    logic.SetStationIntervalText(lines[1], &message);
    logic.SetOffsetText(lines[2], &message);
    logic.SetVerticalOffsetText(lines[2], &message);
    VL_FUZZ_CHECK(std::isfinite(logic.GetStation()));
    VL_FUZZ_CHECK(logic.GetStationInterval() > 0.0);

    Pnt m(L"M,1", 1003.0, 2050.0, 51.0);
    {
        wchar_t* end = nullptr;
        const wchar_t* s = lines[4].GetString();
        const double me = std::wcstod(s, &end);
        const double mn = end ? std::wcstod(end, &end) : 0.0;
        const double mz = end ? std::wcstod(end, &end) : 0.0;
        if (std::isfinite(me) && std::isfinite(mn) && std::fabs(me) < 1e7 && std::fabs(mn) < 1e7) {
            m.x = me;
            m.y = mn;
            m.z = std::isfinite(mz) ? mz : Pnt::kUnset;
        }
    }
    for (int step = 0; step < 4; ++step) {
        Pnt d;
        double station = 0.0, offset = 0.0;
        if (logic.ComputeDesignPoint(d, &station, &offset, &message)) {
            VL_FUZZ_CHECK(Finite(d));
            VL_FUZZ_CHECK(std::isfinite(station) && std::isfinite(offset));
        }
        double along = 0.0, footStation = 0.0, side = 0.0;
        if (logic.RelateMeasuredPoint(m, &along, &footStation, &side, nullptr, &message))
            VL_FUZZ_CHECK(std::isfinite(along) && std::isfinite(footStation) && std::isfinite(side));
        CString record;
        logic.FormatStakeRecord(record, m);
        VL_FUZZ_CHECK(CleanRecord(record));
        CString bar;
        logic.GetStakeBarText(bar, m, d, logic.GetStation());
        CString st, off, cf;
        logic.GetObservationTexts(m, st, off, cf, &message);
        const double before = logic.GetStation();
        if (step % 2)
            logic.PreviousStation();
        else
            logic.NextStation();
        const double after = logic.GetStation();
        VL_FUZZ_CHECK(std::isfinite(after));
        if (logic.GetStationMin() <= logic.GetStationMax() && before >= logic.GetStationMin() - 1e-6 &&
            before <= logic.GetStationMax() + 1e-6)
            VL_FUZZ_CHECK(after >= logic.GetStationMin() - 1e-6 && after <= logic.GetStationMax() + 1e-6);
        logic.OffsetUp();
    }
    return 0;
}
