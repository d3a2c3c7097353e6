/*
 * Builds comma-separated staking reports: a header chosen by report kind, one row for each stake
 * record passed in, and reference-line rows rebuilt from raw-file comments. StakeReportLine
 * assembles its format strings at run time from the length precision in the environment, which
 * also supplies the localised words and the station text through callbacks. Header and row are
 * made separately, so a column added to one must be added to the other at the same position. The
 * functions keep no state between calls.
 */
#include "StakeReportFormat.h"

#include <cmath>

namespace vl::raw {

namespace {

// Text numbers of the report headers and of the direction and cut/fill words.
enum : UINT {
    IDS_HEADER_POINT = 25728,
    IDS_HEADER_STATION_OFFSET = 25729,
    IDS_HEADER_LINE = 25730,
    IDS_HEADER_COMBINED = 25731,
    // Direction and CutFill add 0, 1 or 2 to the first number of a group, so the three texts of
    // each group must stay consecutive and in order.
    IDS_DIR_STATION_OFFSET = 25732,   // 25732..25734
    IDS_DIR_LINE_LEFT = 25735,        // 25735..25737
    IDS_CUTFILL_LEFT = 25738,         // 25738..25740: cut, fill, on grade
    IDS_DIR_LINE_RIGHT = 25741,       // 25741..25743
    IDS_CUTFILL_RIGHT = 25744,        // 25744..25746
    IDS_DIR_COMBINED = 25747,         // 25747..25749
};

CString Text(const StakeReportEnv& env, UINT id)
{
    // Without a text callback the word or header comes out empty, and the row keeps its commas.
    return env.text ? env.text(id) : CString();
}

CString Direction(const StakeReportEnv& env, int code, UINT first)
{
    // The check keeps a bad code from reaching the next group's texts: with first 25735, code 2
    // gives 25737, while code 3 would already give a cut/fill word.
    if (code < 0 || code > 2)
        return CString();
    return Text(env, first + static_cast<UINT>(code));
}

// Only an exact zero counts as on grade. A value of 0.001 still gives the second text, even where
// the printed number rounds to zero.
CString CutFill(const StakeReportEnv& env, double vh, UINT first)
{
    if (vh < 0.0)
        return Text(env, first);
    if (vh > 0.0)
        return Text(env, first + 1);
    return Text(env, first + 2);
}

// "%.Nf" and ",%.Nf" for the length precision.
struct Pieces {
    CString p, cp;
    explicit Pieces(int n)
    {
        // The doubled percent sign survives this first formatting as one: n = 3 gives "%.3f" here
        // and ",%.3f" below.
        p.Format(L"%%.%df", n);
        cp.Format(L",%%.%df", n);
    }
    CString Times(int count) const
    {
        CString s;
        for (int i = 0; i < count; ++i)
            s += cp;
        return s;
    }
};

// The difference a - b to 4 decimals, empty when either is unset.
CString Fixed4Diff(double a, double b)
{
    // The test must come before the subtraction, because a difference taken from the marker prints
    // as some other number, which the final replacement in StakeReportLine would not find.
    if (a == Pnt::kUnset || b == Pnt::kUnset)
        return CString();
    CString s;
    s.Format(L"%.4f", a - b);
    return s;
}

CString Fixed4(double value)
{
    CString s;
    s.Format(L"%.4f", value);
    return s;
}

CString LengthUnitName(int base)
{
    switch (base) {
    case 1: return L"Metres";
    case 2: return L"ft-in";
    case 4: return L"usft-in";
    default: return L"?";
    }
}

} // namespace

CString StakeReportHeader(int kind, const StakeReportEnv& env)
{
    CString s;
    switch (kind) {
    case STAKE_REPORT_POINT: return Text(env, IDS_HEADER_POINT);
    case STAKE_REPORT_STATION_OFFSET: return Text(env, IDS_HEADER_STATION_OFFSET);
    case STAKE_REPORT_COMBINED: return Text(env, IDS_HEADER_COMBINED);
    case STAKE_REPORT_LINE: return Text(env, IDS_HEADER_LINE);
    case STAKE_REPORT_DELTAS: {
        CString unit = LengthUnitName(env.lengthUnitBase);
        s.Format(L"NAME,DESC,H-DELTA(%s),V-DELTA(%s),DESIGN-E(x),DESIGN-N(y),DESIGN-z,STAKED-E(x),STAKED-N(y),"
                 L"STAKED-z\n",
                 unit.GetString(), unit.GetString());
        return s;
    }
    case STAKE_REPORT_AS_BUILT:
        return L"Actual Station, Actual Offset, Offset Direction, Stored Point, Stored Northing, Stored Easting, "
               L"Stored Elevation, Elevation from Surface, Cut(-)/Fill(+), As-Built Description\n";
    case STAKE_REPORT_DAILY:
        return L"Date, Staked Out Points, Time of First Point, Time of Last Point, Timespan, Points//Hour\n";
    case STAKE_REPORT_REF_LINE:
        return L"Stored Station, Design Station, Stored Alignment Offset, Design Alignment OFfset, Stored Ref Line "
               L"Offset (Hz), Design Ref Line Offset (Hz), Stored Ref Line Offset (Vt), Design Ref Line Offset (Vt), "
               L"Stored Point #, Stored Northing, Design Northing, Stored Easting, Design Easting, Stored Elevation, "
               L"Design Elevation, Cut(-)/Fill(+), As-Built Description, Alignment Name\n";
    default: return CString();
    }
}

// Returns one row ending in a line feed, or an empty text when the record's stake kind does not
// belong in this report. The daily and reference-line kinds also give an empty text here;
// RefLineStakeLine makes the rows of the latter.
CString StakeReportLine(int kind, const StakeStat& st, const StakeReportEnv& env)
{
    const Pieces f(env.precision);
    const Pnt& d = st.m_Design;
    const CString dn = d.GetIdTxt(), dd = d.GetDesc();
    const CString sn = st.m_Staked.GetIdTxt(), sd = st.m_Staked.GetDesc();
    CString s;
    const int sk = st.m_StakeKind;
    switch (kind) {
    case STAKE_REPORT_POINT:
        if (sk != 1)
            break;
        // Format cannot check its arguments, so the count given to Times must equal the doubles
        // passed between the texts: here six, from m_LD to m_ED. Temporaries behind GetString live
        // until the statement ends.
        s.Format(CString(L"%s,%s") + f.Times(6) + L",%s,%s\n", dn.GetString(), sn.GetString(), st.m_LD, d.y, d.x,
                 d.z, st.m_ND, st.m_ED, dd.GetString(), sd.GetString());
        break;
    case STAKE_REPORT_STATION_OFFSET:
        if (sk != 2)
            break;
        s.Format(f.p + L",%s" + f.Times(4) + L",%s\n", st.m_ST, Direction(env, st.m_OD, IDS_DIR_STATION_OFFSET).GetString(),
                 st.m_OL, st.m_LD, st.m_EL, st.m_GD, sd.GetString());
        break;
    case STAKE_REPORT_COMBINED:
        if (sk == 1) {
            // The three leading commas leave station, direction and offset empty, so the names
            // fall in the same columns as in the rows of stake kind 2.
            s.Format(CString(L",,,%s,%s") + f.Times(7) + L",%s,%s\n", dn.GetString(), sn.GetString(), d.y, d.x, d.z,
                     st.m_EL, st.m_LD, st.m_ND, st.m_ED, dd.GetString(), sd.GetString());
        } else if (sk == 2) {
            s.Format(f.p + L",%s" + f.cp + L",%s,%s" + f.Times(7) + L",%s,%s\n", st.m_ST,
                     Direction(env, st.m_OD, IDS_DIR_COMBINED).GetString(), st.m_OL, dn.GetString(), sn.GetString(),
                     d.y, d.x, d.z, st.m_EL, st.m_LD, st.m_ND, st.m_ED, dd.GetString(), sd.GetString());
        }
        break;
    case STAKE_REPORT_LINE:
        if (sk == 4) {
            // Kind 4 prints N/A where kind 8 prints m_OL, which keeps both rows at the same number
            // of columns.
            s.Format(f.p + L",%s,%s,%.2f:1,N/A,%s" + f.Times(7) + L",%.2f:1,%s\n", st.m_ST,
                     Direction(env, st.m_OD, IDS_DIR_LINE_LEFT).GetString(),
                     CutFill(env, st.m_VH, IDS_CUTFILL_LEFT).GetString(), st.m_DS, sn.GetString(), st.m_EL, st.m_GD,
                     st.m_AS, st.m_HH, st.m_VH, st.m_HC, st.m_VC, st.m_OB, sd.GetString());
        } else if (sk == 8) {
            s.Format(f.p + L",%s,%s,%.2f:1" + f.cp + L",%s" + f.Times(7) + L",%.2f:1,%s\n", st.m_ST,
                     Direction(env, st.m_OD, IDS_DIR_LINE_RIGHT).GetString(),
                     CutFill(env, st.m_VH, IDS_CUTFILL_RIGHT).GetString(), st.m_DS, st.m_OL, sn.GetString(), st.m_EL,
                     st.m_GD, st.m_AS, st.m_HH, st.m_VH, st.m_HC, st.m_VC, st.m_OB, sd.GetString());
        }
        break;
    case STAKE_REPORT_DELTAS: {
        if (sk != 1)
            break;
        // Easting before northing in both pairs, as the header names them.
        const double hd = std::sqrt(st.m_ND * st.m_ND + st.m_ED * st.m_ED);
        // The staked position is the design less the stored delta: d.x = 100 with m_ED = 0.25
        // gives 99.7500. These three fields have four decimals whatever the precision setting.
        s.Format(CString(L"%s,%s") + f.Times(5) + L",%s,%s,%s\n", dn.GetString(), dd.GetString(), hd, st.m_LD, d.x,
                 d.y, d.z, Fixed4(d.x - st.m_ED).GetString(), Fixed4(d.y - st.m_ND).GetString(),
                 Fixed4Diff(d.z, st.m_LD).GetString());
        break;
    }
    case STAKE_REPORT_AS_BUILT: {
        const CString station = env.station ? env.station(st.m_ST + st.m_AS) : CString();
        CString design, cut;
        // Formatting these two with f.p lets an unset value match the marker text that is removed
        // at the end.
        design.Format(f.p, st.m_GD);
        cut.Format(f.p, st.m_LD);
        s.Format(CString(L"%s") + f.cp + L",%s,%s,%s,%s,%s,%s,%s,%s\n", station.GetString(), st.m_OL,
                 Direction(env, st.m_OD, IDS_DIR_COMBINED).GetString(), sn.GetString(),
                 Fixed4(d.y - st.m_ND).GetString(), Fixed4(d.x - st.m_ED).GetString(),
                 Fixed4Diff(d.z, st.m_LD).GetString(), design.GetString(), cut.GetString(), dd.GetString());
        break;
    }
    default: break;
    }
    // Values that were never known (a design without elevation) are
    // empty fields, not the unset marker.
    CString unset;
    // The marker must be printed with the same precision as the fields, or its text would not
    // match theirs.
    unset.Format(f.p, Pnt::kUnset);
    s.Replace(unset, L"");
    return s;
}

// Turns a tagged raw-file comment into a row of 18 values matching the reference-line header, or
// returns an empty text when the comment is of another sort.
CString RefLineStakeLine(const CString& comment)
{
    static const wchar_t kPrefix[] = L"--RefLineStake";
    const std::wstring line = comment.GetString();
    if (line.rfind(kPrefix, 0) != 0)
        return CString();
    int commas = 0;
    for (wchar_t c : line)
        commas += c == L',' ? 1 : 0;
    // Eighteen commas separate the leading record name from 18 values.
    if (commas != 18)
        return CString();
    std::wstring text;
    // Drops every pair of dashes, not only the one in the prefix. A single minus sign stays, and
    // "---5" becomes "-5".
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'-' && i + 1 < line.size() && line[i + 1] == L'-') {
            ++i;
            continue;
        }
        text += line[i];
    }
    // Fields 1 to 18, each without its two tag characters (any tag gives
    // its text); consecutive commas count as one separator.
    std::vector<std::wstring> fields;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t comma = text.find(L',', pos);
        std::wstring token = text.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
        if (!token.empty())
            fields.push_back(token);
        if (comma == std::wstring::npos)
            break;
        pos = comma + 1;
    }
    CString out;
    // Counting starts at 1 because field 0 is the record name. A token with only its two tag
    // characters keeps its column and gives an empty value, as do tokens missing at the end.
    for (int i = 1; i <= 18; ++i) {
        std::wstring value = i < static_cast<int>(fields.size()) ? fields[i] : std::wstring();
        value = value.size() >= 2 ? value.substr(2) : std::wstring();
        // A line end carried over from the comment would split the row in two.
        std::erase(value, L'\r');
        std::erase(value, L'\n');
        if (i > 1)
            out += L",";
        out += value.c_str();
    }
    out += L"\n";
    return out;
}

} // namespace vl::raw
