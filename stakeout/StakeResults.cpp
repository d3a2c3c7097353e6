/*
 * Derives the id for a stored staked point and builds the title number and body text of the
 * results dialog. ResultsText picks one layout by record mode and appends to a single string,
 * taking its wording from numbered program texts and its values from the job record and the
 * caller's input. Diff, Sum and Abs carry an unset operand through to their result, and Shown
 * turns it into an empty field, so a missing distance or station reads as a blank. Nothing is kept
 * between calls.
 */
#include "StakeResults.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace stakeres {

using stakeguide::IsSet;
using stakeguide::kUnset;

// The leading digits are counted first and just that part is converted, so a sign or blank in
// front, which wcstol would accept, means no number. "12A7" gives 12; "-5" gives 0 with result 1.
int ReadLeadingNumber(const CString& id, long* out)
{
    const wchar_t* s = id.GetString();
    size_t n = 0;
    while (s[n] && std::iswdigit(s[n]))
        ++n;
    if (n == 0) {
        *out = 0;
        return 1;
    }
    const std::wstring digits(s, n);
    // wcstol reports overflow through errno and does not clear it on success, so an old ERANGE
    // would reject a good number.
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(digits.c_str(), &end, 10);
    if (errno == ERANGE)
        return 0;
    *out = value;
    return 1;
}

CString StakePointId(const IdRule& rule, const CString& designId, const std::function<CString()>& nextShot)
{
    if (designId.IsEmpty())
        return nextShot();
    CString id;
    long number = 0;
    switch (rule.method) {
    case 0:
        if (!ReadLeadingNumber(designId, &number))
            return nextShot();
        // Written back from the number, without leading zeros or the rest of the id: "007B"
        // becomes "7".
        id.Format(L"%ld", number);
        return id;
    case 2:
        if (!ReadLeadingNumber(designId, &number))
            return nextShot();
        // The additive number is moved to the other side of the comparison, because signed
        // overflow in the sum itself is undefined. With additive 1000, "25B" gives 1025, while a
        // number above LONG_MAX - 1000 takes the next shot id.
        if ((rule.additive > 0 && number > LONG_MAX - rule.additive) ||
            (rule.additive < 0 && number < LONG_MIN - rule.additive))
            return nextShot();
        id.Format(L"%ld", number + rule.additive);
        return id;
    case 3:
        return rule.prefix + designId;
    case 4:
        return designId + rule.suffix;
    default:
        return nextShot();
    }
}

// Unset is itself a double, so it is tested before the arithmetic, which could turn it into an
// ordinary-looking number.
double Diff(double a, double b) { return IsSet(a) && IsSet(b) ? a - b : kUnset; }

double Sum(double a, double b) { return IsSet(a) && IsSet(b) ? a + b : kUnset; }

double Abs(double v) { return IsSet(v) ? std::fabs(v) : kUnset; }

UINT ResultsTitle(int mode)
{
    switch (mode) {
    case MODE_ROAD: return 24676;
    case MODE_STATION_OFFSET: return 24695;
    case MODE_LINE: return 24788;
    case MODE_POINT: return 24780;
    default: return 0;
    }
}

namespace {

// Values shown through the formats, an unset value as an empty field.
struct Shown {
    // Held by reference: the formatter must outlive this helper.
    stakeguide::Formats& f;
    CString Dist(double v) { return IsSet(v) ? f.Distance(v) : CString(); }
    CString Sta(double v) { return IsSet(v) ? f.Station(v) : CString(); }
    CString T(UINT id) { return f.Text(id); }
    // The program text serves as the format string, so its string fields must match the arguments:
    // one here, two in the overload below.
    CString Fmt(UINT id, const CString& a)
    {
        CString s;
        s.Format(f.Text(id), static_cast<LPCTSTR>(a));
        return s;
    }
    CString Fmt(UINT id, const CString& a, const CString& b)
    {
        CString s;
        s.Format(f.Text(id), static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
        return s;
    }
};

} // namespace

CString ResultsText(const TscStat& job, const ResultsInput& in, stakeguide::Formats& fmt)
{
    Shown s{fmt};
    CString t;
    if (!in.close) {
        t += s.T(16845);
        t += s.Fmt(16846, s.Dist(in.distance));
        t += s.Fmt(16847, s.Dist(in.tolerance));
    }
    const CString eol = L"\r\n";
    switch (in.mode) {
    case MODE_ROAD: {
        const CString w = s.T(job.m_CfCode == 1 ? 24652 : 24637);
        CString slope;
        t += w + s.T(24679);
        slope.Format(L"%.4f", job.m_DS);
        t += s.T(24680) + slope + eol;
        // Emptied so that an unset m_OB leaves a blank field instead of repeating the slope
        // formatted from m_DS.
        slope.Empty();
        if (IsSet(job.m_OB))
            slope.Format(L"%.4f", job.m_OB);
        t += s.T(24682) + slope + eol;
        t += s.T(24684);
        t += s.T(24680) + s.Sta(job.m_Station) + eol;
        t += s.T(24682) + s.Sta(Sum(job.m_Station, job.m_AsValue)) + eol;
        // The heights are named by their own sign (above the hinge or the
        // road is cut), not by the slope in use; unknown ones are left out.
        t += s.T(24689);
        t += s.T(24690) + s.Dist(job.m_HH) + eol;
        if (IsSet(job.m_VH))
            t += L"  " + s.T(job.m_VH > 0.0 ? 24637 : 24652) + L"        " + s.Dist(Abs(job.m_VH)) + eol;
        t += s.T(24692);
        t += s.T(24690) + s.Dist(job.m_HC) + eol;
        if (IsSet(job.m_VC))
            t += L"  " + s.T(job.m_VC > 0.0 ? 24637 : 24652) + L"        " + s.Dist(Abs(job.m_VC)) + eol;
        break;
    }
    case MODE_STATION_OFFSET: {
        t += s.T(24684);
        t += s.T(24680) + s.Sta(job.m_Station) + eol;
        t += s.T(24682) + s.Sta(Sum(job.m_Station, job.m_AsValue)) + eol;
        t += s.T(24701);
        // The record holds the first row's station but the second row's offset, so the missing
        // value is found by adding there and by subtracting here. An m_Offset of 5.00 with
        // m_OeValue 0.02 shows 4.98, then 5.00.
        t += s.T(24680) + s.Dist(Diff(job.m_Offset, job.m_OeValue)) + eol;
        t += s.T(24682) + s.Dist(job.m_Offset) + eol;
        // The side the measured point lies on, in side words (not the
        // guidance's "go" words, which say where to move).
        const UINT side = job.m_OffsetDirection == 0 ? 24706 : job.m_OffsetDirection == 1 ? 24592 : 24593;
        t += s.T(24709) + s.T(side) + eol;
        // Positive when the measured point lies below the target elevation; exactly 0 takes text
        // 24712.
        const double d = Diff(in.targetElevation, job.m_StakedPnt.z);
        if (IsSet(d))
            t += s.T(d < 0 ? 24711 : 24712) + s.Dist(std::fabs(d)) + eol;
        break;
    }
    case MODE_LINE:
        t += s.Fmt(24789, s.Sta(in.delta1));
        t += s.Fmt(24790, s.Dist(Abs(in.delta2)));
        // The cut or fill as the bar named it; none without a design
        // elevation.
        if (IsSet(in.cutFill))
            t += s.Fmt(24782, s.T(in.cutFill > 0.0 ? 24637 : 24652) + L" " + s.Dist(std::fabs(in.cutFill)));
        break;
    case MODE_POINT: {
        const Pnt& design = job.m_DesignPnt;
        const Pnt& measured = job.m_StakedPnt;
        if (in.kind == stakeguide::KIND_SURFACE || in.kind == stakeguide::KIND_ELEVATION)
            t += in.caption + L"\r\n\r\n";
        else
            t += s.Fmt(24781, design.GetIdTxt(), design.GetDesc());
        t += s.T(24783);
        if (in.methodRelative) {
            // The sign is kept here and an unset height leaves a blank field. The other branch
            // swaps the operands, puts the sign into a word and drops the line when unset. Design
            // 100.00 and measured 100.25 give -0.25 here, but word 24637 with 0.25 there.
            t += s.Fmt(15776, s.Dist(Diff(design.z, measured.z)));
        } else {
            const double cut = Diff(measured.z, design.z);
            if (IsSet(cut))
                t += s.Fmt(24782, s.T(cut > 0.0 ? 24637 : 24652) + L" " + s.Dist(std::fabs(cut)));
        }
        t += s.Fmt(24784, s.Dist(design.z));
        t += s.Fmt(24785, s.Dist(measured.z));
        // A design known by height alone gets no horizontal differences.
        if (IsSet(design.x) && IsSet(design.y)) {
            t += s.T(70800);
            t += s.Fmt(24786, s.Dist(Diff(design.y, measured.y)));
            t += s.Fmt(24787, s.Dist(Diff(design.x, measured.x))) + eol;
        }
        if (!in.roadName.IsEmpty() && IsSet(in.roadStation)) {
            t += L"Selected Alignment:\r\r\n";
            t += L"  Name    " + in.roadName + L"\r\r\n";
            t += L"  Station " + s.Sta(in.roadStation) + L"\r\r\n";
            t += L"  Offset  " + s.Dist(in.roadOffset) + L"\r\r\n";
        }
        break;
    }
    default:
        break;
    }
    return t;
}

} // namespace stakeres
