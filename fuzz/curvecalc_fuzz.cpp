// The curve and spiral computations behind the curve calculator and the
// road element editors, fed what a surveyor can type into their grids:
// any solve mask and any values, zero, negative, huge and not a number
// among them.
//
// Input: byte 0 chooses the curve's mask (below 15: the calculator's solve
// mode of that index; else the next two bytes as any 16-bit mask), byte 1
// the rotation, then eight values of nine bytes each (a kind byte: 0 zero,
// 1 NaN, 2 infinite, 3 negative huge, 4 huge, anything else the following
// double's bytes as they are; then eight bytes of the double): the radius,
// delta, chord, length, both curvature angles, start direction and the
// radius point's offset; then the spiral's radii flags and values and
// length from the same kind of values.
//
// Promises checked: no crash or hang; a computation reports 1 or 0; a curve
// reported computed has a finite radius, length and end point, and a
// spiral reported computed a finite end point; a refused one leaves the
// status word 0 or as it was.
#include "FuzzSupport.h"

#include "AlignmentElementsVL.h"
#include "CurveEditor.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class CurveFuzzApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~CurveFuzzApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

CurveFuzzApp& TheApp()
{
    static CurveFuzzApp* app = new CurveFuzzApp;
    return *app;
}

double Value(vl::fuzz::Input& in)
{
    const int kind = in.Byte();
    std::uint8_t raw[8];
    for (std::uint8_t& b : raw)
        b = in.Byte();
    switch (kind) {
    case 0: return 0.0;
    case 1: return std::numeric_limits<double>::quiet_NaN();
    case 2: return std::numeric_limits<double>::infinity();
    case 3: return -1e300;
    case 4: return 1e300;
    default: {
        double v;
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
    }
}

bool Finite(const PointType* p, Object* owner)
{
    Pnt at;
    return p && p->GetPnt(at, owner) && std::isfinite(at.x) && std::isfinite(at.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TheApp();
    vl::fuzz::Input in(data, size);
    CurveVL curve;
    curve.Init();
    const int pick = in.Byte();
    curve.givenMask = pick < CCurveEditor::kModeCount ? CCurveEditor::kModeMasks[pick] : (in.Byte() << 8 | in.Byte());
    curve.setRot(in.Pick(0, 3));
    curve.setRadius(Value(in));
    curve.setDelta(Value(in));
    curve.setChord(Value(in));
    curve.setLength(Value(in));
    curve.setDegreeArc(Value(in));
    curve.setDegreeChord(Value(in));
    curve.setDirStartAttr(Value(in));
    const double off = Value(in);
    curve.setCenter(new PointType(off, 0.0, 0.0));
    curve.setEnd(new PointType(off, off, 0.0));
    const int done = curve.CalcCurv();
    VL_FUZZ_CHECK(done == 0 || done == 1);
    if (done == 1) {
        VL_FUZZ_CHECK(std::isfinite(curve.getRadius()) && curve.getRadius() > 0.0);
        VL_FUZZ_CHECK(std::isfinite(curve.getLength()));
        VL_FUZZ_CHECK(Finite(curve.getEnd(), &curve));
    }

    SpiralVL spiral;
    spiral.setStart(new PointType(0.0, 0.0, 0.0));
    spiral.setRot(in.Pick(0, 3));
    spiral.givenMask = in.Flag() ? Spiral::kMaskStartRadiiLength : in.Byte();
    if (in.Flag())
        spiral.setRadiusStartInfinite();
    else
        spiral.setRadiusStartValue(Value(in));
    if (in.Flag())
        spiral.setRadiusEndInfinite();
    else
        spiral.setRadiusEndValue(Value(in));
    spiral.setLength(Value(in));
    spiral.setDirStartAttr(Value(in));
    int status = 7;
    const int made = spiral.CalcSpiral(&status);
    VL_FUZZ_CHECK(made == 0 || made == 1);
    if (made == 1)
        VL_FUZZ_CHECK(Finite(spiral.getEnd(), &spiral));
    else
        VL_FUZZ_CHECK(status == 0 || status == 7);
    return 0;
}
