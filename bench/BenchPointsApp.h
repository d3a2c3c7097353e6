// The program for benchmarks over a project's points and raw file: a base
// application whose point store and raw file the benchmark points at its own
// project, and the ratio line printed after the runs.
#pragma once

#include "BenchRatio.h"
#include "HostEnd.h"
#include "NDCModel.h"
#include "ProjectRawFile.h"
#include "SvPnts.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>

class BenchPointsApp : public CVLBaseApp {
public:
    BenchPointsApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    CSvPnts* GetPnts() override { return &m_Store; }
    CTDSRaw* GetZIRRaw() override { return &m_Raw; }
    NDCModel m_Scene;
    CSvPnts m_Store;
    CProjectRawFile m_Raw;
};

// The main of such a benchmark: runs the benchmarks, prints the ratios
// (printRatios gets the reporter), then ends the windows and cleans up.
template <class PrintRatios, class CleanUp>
int RunBenchmarksWithRatios(int argc, char** argv, PrintRatios&& printRatios, CleanUp&& cleanUp)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::forward<PrintRatios>(printRatios)(reporter);
    vl::host::End();
    std::forward<CleanUp>(cleanUp)();
    return 0;
}
