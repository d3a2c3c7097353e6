// A key of the stack calculator open on the program's screen, with its stack
// file in use: the stack is written when the calculator closes (or the
// device suspends), so a key costs the operation and the list's refresh;
// beside it the save of the stack file that closing does (an atomic rewrite
// with its sync), which a key would cost if it wrote the file.
#include <filesystem>
#include <string>

// The build folder, two levels above this program (build/bench/...), where
// BenchProgram.h finds the base language library.
inline std::string CalculatorBenchBuildDir()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path().string();
}
#define VL_BINARY_DIR_PATH CalculatorBenchBuildDir()

#include "BenchMain.h"
#include "BenchProgram.h"
#include "CalculatorDlg.h"

#include <benchmark/benchmark.h>

namespace {

// The program, kept for the whole run (as the other benchmarks keep theirs).
CVeltranoApp* CalculatorRig()
{
    static BenchProgram* program = [] {
        BenchProgram* made = StartBenchProgram("/tmp/vl_bench_calculator");
        made->app->SetExeDir(L"\\Programs\\Veltrano");
        return made;
    }();
    return program->app;
}

void BM_CalculatorKeyOnScreen(benchmark::State& state)
{
    CalculatorRig();
    CCalculatorDlg dlg;
    dlg.SetStackFile(1, L"\\Programs\\Veltrano");
    if (dlg.ShowModeless(1) != 1) {
        state.SkipWithError("the calculator did not open");
        return;
    }
    dlg.RunCode(CCalculatorDlg::KEY_TYPE, L"7");
    dlg.RunCode(CCalculatorDlg::KEY_ENTER, CString());
    for (auto _ : state)
        dlg.RunCode(CalcStack::KEY_NEG, CString());
    if (dlg.Stack().tag[0] != CalcStack::PLAIN)
        state.SkipWithError("the key did not reach the stack");
    dlg.CloseModeless();
}
BENCHMARK(BM_CalculatorKeyOnScreen)->Unit(benchmark::kMicrosecond);

void BM_CalculatorStackSave(benchmark::State& state)
{
    CalculatorRig();
    CalcStack stack;
    for (int i = 0; i < CalcStack::kLevels; ++i)
        stack.Push(1.0 + i, CalcStack::DEGREES);
    const CString path = CalcStack::FilePath(L"\\Programs\\Veltrano");
    for (auto _ : state)
        if (!stack.Write(path))
            state.SkipWithError("the stack file could not be written");
}
BENCHMARK(BM_CalculatorStackSave)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
