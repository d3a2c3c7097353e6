// The lines of the stake and cut-sheet reports, built from the values one
// stake collected (StakeStat). The raw file object writes them while it
// replays the staking records (report kinds below).
#pragma once

#include "TscStat.h"
#include "WinString.h"

#include <functional>

namespace vl::raw {

enum StakeReportKind : int {
    STAKE_REPORT_POINT = 1,
    STAKE_REPORT_STATION_OFFSET = 2,
    STAKE_REPORT_COMBINED = 3,
    STAKE_REPORT_LINE = 12,
    STAKE_REPORT_DELTAS = 16,
    STAKE_REPORT_AS_BUILT = 18,
    STAKE_REPORT_DAILY = 20,
    STAKE_REPORT_REF_LINE = 24,
};

// What the lines need of the program: the length precision, the base of the
// current length unit, texts by number and the station form of a distance.
struct StakeReportEnv {
    int precision = 3;
    int lengthUnitBase = 1;
    std::function<CString(UINT)> text;
    std::function<CString(double)> station;
};

// The header line of a report kind (empty for an unknown kind). The header
// texts of kinds 1, 2, 3 and 12 carry their own line end.
CString StakeReportHeader(int kind, const StakeReportEnv& env);

// The line of one closed stake for the report kind; empty when the kind has
// no layout for the stake's kind (the daily summary writes no per-stake line).
CString StakeReportLine(int kind, const StakeStat& stake, const StakeReportEnv& env);

// The report line of a "--RefLineStake" comment: its 18 tagged fields as
// written; empty unless the comment starts that way and holds exactly 18
// commas.
CString RefLineStakeLine(const CString& comment);

} // namespace vl::raw
