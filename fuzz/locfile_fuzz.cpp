// A job localisation file from outside: a ".loc" copied from another device
// or program. The input is written as the file, read into a localisation,
// written again and read back.
//
// Promises checked: a file that cannot be parsed leaves the neutral
// localisation (method 0, no pairs); every use flag read is 0 or 1; every
// number taken into the records is finite, so no file can turn grid
// coordinates into NaN; the grid step on a point gives finite coordinates
// for the methods it applies; writing what was read and reading it back
// keeps the method and the number of pairs of both lists.
#include "FuzzSupport.h"

#include "Transform.h"

#include <cmath>

namespace {

constexpr wchar_t kLoc[] = L"\\VL Projects\\L\\L.loc";
constexpr wchar_t kCopy[] = L"\\VL Projects\\L\\copy.loc";

bool Finite(const CTransSimilarity& s)
{
    const double v[] = {s.OriginX, s.OriginY, s.TransX, s.TransY, s.Rotation, s.Scale, s.TransZ, s.SlopeX, s.SlopeY};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

bool Flags(const CTransControl& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const CCtrlPnt* p = list.GetAt(i);
        if ((p->Use_Horizontal != 0 && p->Use_Horizontal != 1) || (p->Use_Vertical != 0 && p->Use_Vertical != 1))
            return false;
        if (!std::isfinite(p->Source_X) || !std::isfinite(p->Source_Y) || !std::isfinite(p->Local_Z))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::WriteDeviceFile(kLoc, {reinterpret_cast<const char*>(data), size});
    CTransform t;
    if (t.ReadLocFile(kLoc) != 1) {
        VL_FUZZ_CHECK(t.GetMethod() == CTransform::METHOD_NONE);
        VL_FUZZ_CHECK(t.m_Control.GetCount() == 0);
        return 0;
    }
    const CTransform::Settings s = t.GetSettings();
    VL_FUZZ_CHECK(Flags(t.m_Control));
    VL_FUZZ_CHECK(Flags(t.m_RtsControl));
    VL_FUZZ_CHECK(Finite(s.Similarity));
    VL_FUZZ_CHECK(Finite(t.m_RtsSimilarity));
    VL_FUZZ_CHECK(std::isfinite(s.Scale.ScaleGrid) && std::isfinite(s.Scale.ScaleElev));
    VL_FUZZ_CHECK(std::isfinite(s.Helmert.Tx) && std::isfinite(s.Helmert.Rz) && std::isfinite(s.Helmert.Scale));
    if (s.Method == CTransform::METHOD_SIMILARITY) {
        double x = 1000.0, y = 2000.0, z = 10.0;
        VL_FUZZ_CHECK(t.TransformGrid(x, y, z) == CTransform::TRANSFORM_DONE);
        // Huge but finite values may still overflow; the step itself must
        // not invent a NaN from finite records of ordinary size.
        if (std::fabs(s.Similarity.Scale) < 1e6 && std::fabs(s.Similarity.TransX) < 1e9 &&
            std::fabs(s.Similarity.OriginX) < 1e9 && std::fabs(s.Similarity.TransY) < 1e9 &&
            std::fabs(s.Similarity.OriginY) < 1e9 && std::fabs(s.Scale.Combined()) < 1e6)
            VL_FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
    }

    if (t.WriteLocFile(kCopy) != 1)
        return 0;
    CTransform again;
    VL_FUZZ_CHECK(again.ReadLocFile(kCopy) == 1);
    VL_FUZZ_CHECK(again.GetMethod() == s.Method);
    VL_FUZZ_CHECK(again.m_Control.GetCount() == t.m_Control.GetCount());
    VL_FUZZ_CHECK(again.m_RtsControl.GetCount() == t.m_RtsControl.GetCount());
    return 0;
}
