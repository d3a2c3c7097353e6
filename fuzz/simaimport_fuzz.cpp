// SIMA files from outside: the input is written as a ".sim" file and read by
// SimaFile::Import into a small point store (a line whose point cannot be
// stored goes on to the next line, as the first answer of the import's
// question does); the points are then written back as a SIMA file and that
// file imported into an empty store.
//
// Promises checked, for any input: the import counts no more points than the
// file has lines, and stores exactly that many; every stored point has a
// non-empty id without a comma, CR or LF; a point's position is a number or
// the unset value; the file written from the store holds one A01 record per
// point and ends with G99; reading it again stores the same number of points.
#include "FuzzSupport.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "SimaFile.h"
#include "SvPnts.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kInput[] = L"\\VL Data\\fuzz.sim";
constexpr wchar_t kAgain[] = L"\\VL Data\\again.sim";
constexpr wchar_t kDatabase[] = L"\\VL Data\\fuzz.dbf";

// The import's question always answered "go on".
class GoingOn : public SimaFile {
protected:
    bool GoOnAfterRefusedLine(int) override { return true; }
};

std::string ReadBack(const wchar_t* path)
{
    std::string bytes;
    FILE* file = _wfopen(path, L"rb");
    VL_FUZZ_CHECK(file != nullptr);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

int ImportInto(CgPointsVL& points, const wchar_t* path)
{
    CSvPnts store;
    store.SetCollection(&points);
    GoingOn sima;
    sima.SetPointStore(&store);
    const int count = sima.Import(path);
    store.SetCollection(nullptr);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(kInput, bytes);
    // The first store keeps its points in a database, so that the export
    // walks them.
    std::filesystem::remove(vl::fuzz::Root() + "/VL Data/fuzz.dbf");
    auto points = std::make_unique<CgPointsVL>();
    VL_FUZZ_CHECK(points->OpenDatabase(kDatabase) == 1);
    const int count = ImportInto(*points, kInput);
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    VL_FUZZ_CHECK(count >= 0);
    VL_FUZZ_CHECK(static_cast<std::size_t>(count) <= lines);
    VL_FUZZ_CHECK(count == points->GetMap().GetCount());
    for (const auto& entry : points->GetMap()) {
        const CgPoint* p = entry.second;
        VL_FUZZ_CHECK(p != nullptr);
        const CString id = p->getName();
        VL_FUZZ_CHECK(!id.IsEmpty());
        VL_FUZZ_CHECK(id.FindOneOf(L",\r\n") < 0);
        for (const double v : {p->getNorthing(), p->getEasting(), p->getElevation()})
            VL_FUZZ_CHECK(!std::isnan(v));
    }

    // Written back and read again: one A01 record a point, each stored.
    CSvPnts store;
    store.SetCollection(points.get());
    SimaFile writer;
    writer.SetPointStore(&store);
    CString error;
    VL_FUZZ_CHECK(writer.Export(kAgain, L"Fuzz", &error) == 1);
    store.SetCollection(nullptr);
    const std::string written = ReadBack(kAgain);
    std::size_t records = 0;
    for (std::size_t at = written.find("\nA01,"); at != std::string::npos; at = written.find("\nA01,", at + 1))
        ++records;
    VL_FUZZ_CHECK(records == static_cast<std::size_t>(count));
    VL_FUZZ_CHECK(count == 0 || written.size() >= 4 && written.compare(written.size() - 4, 4, "G99\n") == 0);
    auto again = std::make_unique<CgPointsVL>();
    VL_FUZZ_CHECK(ImportInto(*again, kAgain) == count);
    return 0;
}
