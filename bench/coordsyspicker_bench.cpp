// Opening the predefined-system picker on the largest group of the
// dictionary ("EPSG", the project's system "EPSG:2056" in it): the dialog
// made, both boxes filled (the groups, then every system of the group) and
// the summary shown, beside PROJ's proj_get_crs_info_list_from_database for
// the same systems (projected, not deprecated). Target: no slower than PROJ.
//
// Run: build/bench/vl_bench_coordsyspicker. Works in /tmp/vl_bench_coordsyspicker
// (or VL_BENCH_ROOT).
#include "App.h"
#include "GeoPredefDlg.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <filesystem>
#include <string>

namespace {

BenchProgram& Rig()
{
    static BenchProgram* rig = [] {
        BenchProgram* program = StartBenchProgram("/tmp/vl_bench_coordsyspicker");
        const char* env = std::getenv("VL_BENCH_ROOT");
        const std::string mapping =
            std::string(env ? env : "/tmp/vl_bench_coordsyspicker") + "/Programs/Veltrano/mapping";
        std::filesystem::create_directories(mapping);
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BINARY_DIR_PATH) + "/bin/mapping/" + name,
                                       mapping + "/" + name, std::filesystem::copy_options::overwrite_existing);
        program->app->SetExeDir(L"\\Programs\\Veltrano");
        program->app->SetProjectCoordSys(L"EPSG:2056");
        return program;
    }();
    return *rig;
}

void BM_PredefinedPickerLargestGroup(benchmark::State& state)
{
    Rig();
    int systems = 0;
    for (auto _ : state) {
        CGeoPredefDlg picker;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            systems = static_cast<int>(w->SendDlgItemMessage(CGeoPredefDlg::IDC_SYSTEM, CB_GETCOUNT, 0, 0));
            w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }));
        picker.DoModal();
    }
    if (systems < 1000)
        state.SkipWithError("the picker did not list the largest group");
    state.SetLabel(std::to_string(systems) + " systems");
}
BENCHMARK(BM_PredefinedPickerLargestGroup)->Unit(benchmark::kMillisecond);

void BM_ProjCrsInfoListProjected(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    int count = 0;
    for (auto _ : state) {
        PROJ_CRS_LIST_PARAMETERS* parameters = proj_get_crs_list_parameters_create();
        PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS};
        parameters->types = types;
        parameters->typesCount = 1;
        parameters->allow_deprecated = 0;
        PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(context, "EPSG", parameters, &count);
        benchmark::DoNotOptimize(list);
        proj_crs_info_list_destroy(list);
        proj_get_crs_list_parameters_destroy(parameters);
    }
    state.SetLabel(std::to_string(count) + " systems");
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjCrsInfoListProjected)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
