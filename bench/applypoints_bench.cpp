// Applying a rotate, translate and scale similarity to 100,000 points of a
// 100,000-point project (undo copies, stores with flush off, "AP" records,
// the point range chosen in the selection dialog) against the point store's
// own StorePoint of the same 100,000 moved values with flush off and one
// sync at the end.
//
// Run: build/bench/vl_bench_applypoints (the tables are made in a folder
// under /tmp, VL_BENCH_ROOT overrides it). Compare BM_ApplyRtsToPoints with
// BM_StorePointAlone: at most 2x.
#include "BenchMain.h"
#include "BenchPointsApp.h"
#include "BenchPointGrid.h"
#include "BenchProgram.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "HeldPoints.h"
#include "PointsServices.h"
#include "SvPnts.h"
#include "ProjectRawFile.h"
#include "Transform.h"
#include "TransformApplyPoints.h"
#include "TransformSelectDlg.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kApplyPoints = 100000;

// The base application over the benchmark's own point store and raw file.
using ApplyBenchApp = BenchPointsApp;

// The held copies the rotate/translate page restores.
class ApplyBenchServices : public CPointsServices {
public:
    CHeldPoints* GetHeldPoints() override { return &m_Held; }
    CHeldPoints m_Held;
};

ApplyBenchApp& BenchApp()
{
    static ApplyBenchApp* app = [] {
        // The selection dialog's template is in the base language library.
        static std::unique_ptr<vl::res::ResourceLibrary> resources =
            StartBenchResources("/tmp/vl_bench_applypoints");
        std::filesystem::create_directories(vl::path::ToHost(L"\\VL Projects"));
        static ApplyBenchServices services;
        PointsServices::Install(&services);
        return new ApplyBenchApp;
    }();
    return *app;
}

struct ApplyProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    explicit ApplyProject(const wchar_t* name)
    {
        BenchApp();
        const std::wstring path = std::wstring(L"\\VL Projects\\") + name;
        std::filesystem::remove(vl::path::ToHost(path + L".dbf"));
        std::filesystem::remove(vl::path::ToHost(path + L".raw"));
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase((path + L".dbf").c_str());
        FillPointGrid(*points, kApplyPoints);
        BenchApp().m_Store.SetCollection(points);
        BenchApp().m_Raw.SetFile((path + L".raw").c_str(), 1);
    }
    ~ApplyProject()
    {
        BenchApp().m_Raw.Close();
        BenchApp().m_Store.SetCollection(nullptr);
    }
};

CTransSimilarity BenchSimilarity()
{
    CTransSimilarity s;
    s.Reset(CTransSimilarity::KIND_RTS);
    s.TransX = 3.25;
    s.TransY = -1.5;
    s.TransZ = 0.2;
    s.Rotation = 0.0125;
    s.Scale = 1.0004;
    return s;
}

void BM_ApplyRtsToPoints(benchmark::State& state)
{
    ApplyProject project(L"ApplyRts");
    const CTransSimilarity similarity = BenchSimilarity();
    for (auto _ : state) {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Check(CTransformSelectDlg::IDC_RANGE_CHECK)
                                          .SetText(CTransformSelectDlg::IDC_RANGE, L"1-100000")
                                          .Press(IDOK));
        if (ApplyRtsToPoints(similarity, nullptr, L"Bench") != kApplyPoints)
            state.SkipWithError("not every point was stored");
    }
}
BENCHMARK(BM_ApplyRtsToPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

// The store alone: the same moved values, flush off, one sync at the end.
void BM_StorePointAlone(benchmark::State& state)
{
    ApplyProject project(L"StoreAlone");
    const CTransSimilarity similarity = BenchSimilarity();
    CSvPnts& store = BenchApp().m_Store;
    std::vector<Pnt> values;
    values.reserve(kApplyPoints);
    for (const auto& entry : project.points->GetMap())
        if (entry.second)
            values.push_back(entry.second->getPnt());
    for (auto _ : state) {
        state.PauseTiming();
        for (Pnt& p : values)
            similarity.Apply(p.x, p.y, p.z, nullptr);
        state.ResumeTiming();
        project.points->SetFlush(0);
        long stored = 0;
        for (const Pnt& p : values)
            stored += store.StorePoint(p, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, L"");
        project.points->SetFlush(1);
        if (stored != kApplyPoints)
            state.SkipWithError("not every point was stored");
    }
}
BENCHMARK(BM_StorePointAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
