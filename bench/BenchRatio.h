// Benchmarks that print how their runs compare: the console output as usual,
// plus each run's real time kept by name, so that main can print the ratio
// of two runs after them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "min")
                minTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The real times of both runs (the fastest repetition when both were
    // repeated with a "min" statistic, else the mean or the single run);
    // false when one of them did not run.
    bool Times(const char* ours, const char* theirs, double& a, double& b) const
    {
        const bool repeated = minTimes.count(ours) && minTimes.count(theirs);
        const std::map<std::string, double>& from = repeated ? minTimes : times;
        const auto x = from.find(ours);
        const auto y = from.find(theirs);
        if (x == from.end() || y == from.end() || y->second <= 0.0)
            return false;
        a = x->second;
        b = y->second;
        return true;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> minTimes;
};

// The fastest of a run's repetitions: on a loaded machine the other
// repetitions measure the load as well.
inline double BenchMinimum(const std::vector<double>& values)
{
    double m = values.empty() ? 0.0 : values.front();
    for (double v : values)
        m = v < m ? v : m;
    return m;
}

// Prints "<what>: ours .. ms, theirs .. ms, ratio .. (target at most ..:
// met)" for two runs of the reporter.
inline void PrintBenchRatio(const BenchRatioReporter& reporter, const char* ours, const char* theirs,
                            const char* what, double limit)
{
    double a = 0.0, b = 0.0;
    if (!reporter.Times(ours, theirs, a, b)) {
        std::printf("%s: no ratio (not both run)\n", what);
        return;
    }
    std::printf("%s: ours %.1f ms, theirs %.1f ms, ratio %.2f (target at most %.1f: %s)\n", what, a, b, a / b, limit,
                a / b <= limit ? "met" : "NOT met");
}
