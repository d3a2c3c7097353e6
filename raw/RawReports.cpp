// The stake and cut-sheet report: the staking records replayed into the
// stake values of the context, one report line written at each record that
// closes a stake, and the reference-line stake comments.
#include "TDSRaw.h"

#include "LoadStr.h"
#include "StakeReportFormat.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

// Rebuilt for each call of WriteStakeReportLine that has an open report. Without an application
// object or its utility, precision, length unit and station formatter keep the defaults of
// StakeReportEnv, and only the text lookup is set.
vl::raw::StakeReportEnv ReportEnv()
{
    vl::raw::StakeReportEnv env;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (util) {
        env.precision = util->GetPrecLen(0);
        env.lengthUnitBase = CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen());
        // The lambda holds the bare utility pointer, so the environment may not outlive it; here
        // it lives only as long as one report call.
        env.station = [util](double value) {
            DistanceFormat format;
            format.station = 1;
            format.from = 0;
            format.to = 0;
            format.decimals = -1;
            return util->FormatDistance(value, format);
        };
    }
    env.text = [](UINT id) { return CString(CLoadStr(id)); };
    return env;
}

} // namespace

// Returns 1 when the fields of the record could be read, else 0. Results are ANDed, so one bad
// field does not stop the later ones from being read and stored. A code matched by no branch
// changes nothing and returns 1. ctx is dereferenced at once and may not be null.
int CTDSRaw::InterpretStakeRecord(const CString& line, const CString& code, TscStat* ctx)
{
    int result = 1;
    StakeStat& st = ctx->m_Stake;
    const auto is = [&code](const wchar_t* c) { return code.CompareNoCase(c) == 0; };
    // A design elevation or an elevation difference may be written empty:
    // there was no design elevation; it reads as unset.
    const auto optional = [this, &line](int index, const wchar_t* tag, double& value) {
        CString text;
        if (!GetField(line, index, tag, text, 1))
            return 0;
        // Trimmed first, so a field of blanks counts as empty too. A missing field is still a
        // failure.
        if (text.Trim().IsEmpty()) {
            value = Pnt::kUnset;
            return 1;
        }
        return GetFieldDouble(line, index, tag, value, 1);
    };
    if (is(L"CF")) {
        // CF comes in two layouts, told apart by whether field 1 reads as ST. With a station, EL
        // and GD are fields 4 and 5; without one they are fields 1 and 2. The failed ST attempt is
        // not counted in result.
        if (GetFieldDouble(line, 1, L"ST", st.m_ST, 1)) {
            result &= GetFieldInt(line, 2, L"OD", st.m_OD, 1);
            result &= GetFieldDouble(line, 3, L"OL", st.m_OL, 1);
            result &= GetFieldDouble(line, 4, L"EL", st.m_EL, 1);
            result &= optional(5, L"GD", st.m_GD);
        } else {
            result &= GetFieldDouble(line, 1, L"EL", st.m_EL, 1);
            result &= optional(2, L"GD", st.m_GD);
        }
    } else if (is(L"DE")) {
        CString name, desc;
        result &= GetField(line, 1, L"PN", name, 1);
        result &= GetFieldDouble(line, 2, L"N ", st.m_Design.y, 1);
        result &= GetFieldDouble(line, 3, L"E ", st.m_Design.x, 1);
        result &= optional(4, L"EL", st.m_Design.z);
        result &= GetField(line, 5, L"--", desc, 1);
        st.m_Design.SetIdTxt(name);
        st.m_Design.SetDesc(desc);
    } else if (is(L"SD")) {
        result &= GetFieldDouble(line, 1, L"ND", st.m_ND, 1);
        result &= GetFieldDouble(line, 2, L"ED", st.m_ED, 1);
        result &= optional(3, L"LD", st.m_LD);
    } else if (is(L"OE")) {
        result &= GetFieldDouble(line, 1, L"ST", st.m_ST, 1);
        result &= GetFieldDouble(line, 2, L"OE", st.m_OE, 1);
        // The OS value goes into m_AS, the member that SL and SR fill from their AS field.
        result &= GetFieldDouble(line, 3, L"OS", st.m_AS, 1);
        st.m_StakeKind = 2;
    } else if (is(L"SL") || is(L"SR")) {
        result &= GetFieldDouble(line, 1, L"ST", st.m_ST, 1);
        result &= GetFieldInt(line, 2, L"OD", st.m_OD, 1);
        result &= GetFieldDouble(line, 3, L"EL", st.m_EL, 1);
        result &= optional(4, L"GD", st.m_GD);
        result &= GetFieldDouble(line, 5, L"AS", st.m_AS, 1);
        result &= GetFieldDouble(line, 6, L"HH", st.m_HH, 1);
        result &= GetFieldDouble(line, 7, L"VH", st.m_VH, 1);
        result &= GetFieldDouble(line, 8, L"HC", st.m_HC, 1);
        result &= GetFieldDouble(line, 9, L"VC", st.m_VC, 1);
        result &= GetFieldInt(line, 10, L"CF", st.m_CF, 1);
        result &= GetFieldDouble(line, 11, L"DS", st.m_DS, 1);
        result &= GetFieldDouble(line, 12, L"OB", st.m_OB, 1);
        if (is(L"SR"))
            result &= GetFieldDouble(line, 13, L"OL", st.m_OL, 1);
        // SR is SL with one more field, OL at position 13; the stake kind keeps the two apart for
        // the report.
        st.m_StakeKind = is(L"SR") ? 8 : 4;
    } else if (is(L"SK") || is(L"GK")) {
        CString name, desc;
        // SK has the name in field 2 and the description in field 6; GK has them in fields 1 and
        // 5.
        if (is(L"SK")) {
            result &= GetField(line, 2, L"FP", name, 1);
            result &= GetField(line, 6, L"--", desc, 1);
        } else {
            result &= GetField(line, 1, L"PN", name, 1);
            result &= GetField(line, 5, L"--", desc, 1);
        }
        st.m_Staked.SetIdTxt(name);
        st.m_Staked.SetDesc(desc);
        // This order matters: the daily report reads the raised count, and the line is formatted
        // from the stake values, so both must be in place before InitStakeStat prepares for the
        // next stake.
        st.m_StakesSinceDateChange += 1;
        WriteStakeReportLine(ctx, 0);
        st.InitStakeStat();
        st.m_StakeKind = 1;
    }
    return result;
}

// A null ctx writes the header. Otherwise the daily kind counts stakes per date, and the other
// kinds write the line StakeReportLine gives. Only the daily kind looks at final.
void CTDSRaw::WriteStakeReportLine(TscStat* ctx, int final)
{
    if (!m_pReportFile)
        return;
    const vl::raw::StakeReportEnv env = ReportEnv();
    if (!ctx) {
        _fputts(vl::raw::StakeReportHeader(m_ReportKind, env), m_pReportFile);
        return;
    }
    StakeStat& st = ctx->m_Stake;
    if (m_ReportKind == vl::raw::STAKE_REPORT_DAILY) {
        CString line;
        if (final) {
            // The count of the last date with stakes; a job record with a
            // new date but no stake after it does not lose that line.
            if (st.m_StakesOfCountedDate > 0) {
                line.Format(L"%s,%d\n", st.m_CountedDate.GetString(), st.m_StakesOfCountedDate);
                _fputts(line, m_pReportFile);
            }
            return;
        }
        // While the date stays the same, only the held count moves on. Stakes 1, 2 and 3 on date A
        // hold 3; the first stake on date B writes "A,3" and then holds B.
        if (st.m_ReportDate == st.m_CountedDate) {
            st.m_StakesOfCountedDate = st.m_StakesSinceDateChange;
            return;
        }
        if (st.m_StakesOfCountedDate > 0) {
            line.Format(L"%s,%d\n", st.m_CountedDate.GetString(), st.m_StakesOfCountedDate);
            _fputts(line, m_pReportFile);
        }
        st.m_CountedDate = st.m_ReportDate;
        st.m_StakesOfCountedDate = st.m_StakesSinceDateChange;
        return;
    }
    const CString line = vl::raw::StakeReportLine(m_ReportKind, st, env);
    // An empty text means this record has no line in the chosen report.
    if (!line.IsEmpty())
        _fputts(line, m_pReportFile);
}

// Writes to the file passed in, not to m_pReportFile. A null file, or a line that yields no report
// text, writes nothing.
void CTDSRaw::WriteRefLineStakeLine(FILE* report, const CString& line)
{
    if (!report)
        return;
    const CString out = vl::raw::RefLineStakeLine(line);
    if (!out.IsEmpty())
        _fputts(out, report);
}
