// The KVX58 field-book export: each raw line converted to the field book's
// fixed-width records while a processing run in the export mode reads the
// file.
#include "TDSRaw.h"
#include "RawPrecision.h"

#include "Kvx58Format.h"
#include "Orientate.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <cmath>
#include <ctime>

namespace {

// Values the export keeps for the whole run of the program: the last heights
// and the last epoch's precision class and solution mode.
struct Kvx58Memory {
    // Set by LS lines and printed in the 02 record of a later OC line.
    double instrumentHeight = Pnt::kUnset;
    double targetHeight = Pnt::kUnset;
    // Set by EP lines and printed as the last two digits of the 18 records until the next EP line
    // replaces them.
    int precisionClass = 0;
    int solutionMode = 0;
};

// The static lives as long as the program and is shared by all CTDSRaw objects, so values from one
// run reach the next unless ResetKvx58Memory is called between them.
Kvx58Memory& Memory()
{
    static Kvx58Memory memory;
    return memory;
}

// Null when there is no application object; callers must check and supply their own defaults.
CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// The current date and time as "dd-MMM-yy HH:mm" (English month names).
CString HeaderDateTime()
{
    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    SYSTEMTIME t{};
    GetLocalTime(&t);
    CString s;
    // The month index maps 1 to 0 and 12 to 11, and even a month of 0 stays inside the table. The
    // result, such as "05-Mar-24 09:07", has 15 characters and fits the 16-column header field.
    s.Format(L"%02d-%s-%02d %02d:%02d", t.wDay, kMonths[(t.wMonth + 11) % 12], t.wYear % 100, t.wHour, t.wMinute);
    return s;
}

} // namespace

// Restores unset heights and zero codes only. It leaves m_ExportKvx alone, so it does not cause
// the header to be written again.
void CTDSRaw::ResetKvx58Memory()
{
    Memory() = Kvx58Memory();
}

// Nothing is appended to the text, so each record must bring its own line end. Without a report
// file the record is dropped, while the conversion still updates the remembered values.
void CTDSRaw::WriteKvx58(const CString& record)
{
    if (m_pReportFile)
        _fputts(record, m_pReportFile);
}

// Handles one raw line per call and relies on the lines arriving in file order, since LS and EP
// lines leave values for later records. A code without a branch writes nothing, and the result is
// 1 in every case, so it does not tell whether a record was written.
int CTDSRaw::ConvertToKvx58(LPCTSTR lineText)
{
    const CString line(lineText ? lineText : L"");
    Kvx58Memory& mem = Memory();
    CSurveyUtility* util = Util();
    // The header and job records must precede all others, so the first call writes them whatever
    // its line holds, and the flag then keeps them from being repeated. Without the utility
    // object, meters and degrees are assumed.
    if (!m_ExportKvx) {
        const int lenBase = util ? CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen()) : LEN_METERS;
        const int angBase = util ? CSurveyUtilityBase::GetUnitAngBase(util->GetUnitAng()) : ANG_DMS;
        const int distanceCode = lenBase == LEN_FEET || lenBase == LEN_US_FEET ? 2 : 1;
        // Degrees also for an angle unit the field book has no code for.
        const int angleCode = angBase == ANG_GONS ? 2 : angBase == ANG_RADIANS ? 4 : 1;
        CString header;
        // The widths here and in the records below only pad: a longer text is not cut and would
        // push the following columns to the right.
        header.Format(L"00NM%-16s%-4s%-16s%1d%1d1111\n", L"KVX58  V04-04.00", L"", HeaderDateTime().GetString(),
                      angleCode, distanceCode);
        WriteKvx58(header);
        const CString project = ProjectName();
        CString job;
        job.Format(L"10NM%-16s021111\n", project.GetString());
        WriteKvx58(job);
        m_ExportKvx = 1;
    }
    CString code;
    GetField(line, 0, L"", code, 0);
    CString rec;
    CString a, b, desc;
    double v1 = 0.0, v2 = 0.0, v3 = 0.0;
    int n = 0;
    // The point name of GS, GK, SP and AP: field 1 without its tag.
    const auto name1 = [&](CString& out) {
        if (!GetField(line, 1, L"", out, 0))
            return 0;
        // Drops the two tag characters, so a field "PN101" yields "101" whichever tag the line
        // code uses.
        out = out.Mid(2);
        return 1;
    };
    if (code == L"--") {
        CString text;
        GetField(line, 1, L"", text, 0);
        // A single note line can yield several 13 records, one for each piece the split returns.
        for (const std::wstring& note : vl::raw::SplitKvx58Note(text.GetString())) {
            rec.Format(L"13NM%s\n", note.c_str());
            WriteKvx58(rec);
        }
    } else if (code == L"AH") {
        // The DC value itself is not written; reading it only makes its presence a condition for
        // the record.
        if (GetFieldInt(line, 1, L"DC", n, 1) && GetFieldDouble(line, 4, L"RA", v1, 1)) {
            rec.Format(L"57RK%16.4f\n", v1);
            WriteKvx58(rec);
        }
    } else if (code == L"BK") {
        // The four fields are read separately, not in one chained condition, so that a line
        // lacking a point name can still deliver its BS angle to the orientation below.
        const int haveOp = GetField(line, 1, L"OP", a, 1);
        const int haveBp = GetField(line, 2, L"BP", b, 1);
        const int haveBs = GetFieldDouble(line, 3, L"BS", v1, 1);
        const int haveBc = GetFieldDouble(line, 4, L"BC", v2, 1);
        if (haveOp && haveBp && haveBs && haveBc) {
            rec.Format(L"07NM%16s%16s%16.7f%16.7f\n", a.GetString(), b.GetString(), v1, v2);
            WriteKvx58(rec);
        }
        // Independent of whether the 07 record was written. The record prints the angle as read,
        // whereas the orientation takes it through ReadRecordAngle.
        if (haveBs)
            if (COrientate* orientation = GetOrientation()) {
                orientation->m_BacksightAzimuth = ReadRecordAngle(v1);
                orientation->m_AzimuthSet = 1;
            }
    } else if (code == L"EP") {
        double r = 0.0;
        int rawMode = 0;
        double rh = 0.0, rv = 0.0, rn = 0.0, re = 0.0;
        bool known = true;
        // Two layouts are told apart by their tags. With RH and RV the mode is in field 9; with
        // RN, RE and RV the additional component moves it to field 10. No record is written here,
        // only the memory for the next GS or GK line is set. RH 0.03 and RV 0.04 combine to 0.05.
        if (vl::raw::GetFieldPrecision(*this, line, 5, L"RH", rh) && vl::raw::GetFieldPrecision(*this, line, 6, L"RV", rv)) {
            r = std::sqrt(rh * rh + rv * rv);
            // A component that is zero or negative carries no usable precision, and the root alone
            // would not show that it is incomplete.
            known = rh > 0.0 && rv > 0.0;
            GetFieldInt(line, 9, L"GM", rawMode, 1);
        } else {
            vl::raw::GetFieldPrecision(*this, line, 5, L"RN", rn);
            vl::raw::GetFieldPrecision(*this, line, 6, L"RE", re);
            vl::raw::GetFieldPrecision(*this, line, 7, L"RV", rv);
            r = std::sqrt(rn * rn + re * re + rv * rv);
            known = rn > 0.0 && re > 0.0 && rv > 0.0;
            GetFieldInt(line, 10, L"GM", rawMode, 1);
        }
        if (util)
            r = util->ConvertLength(r, 0, 1);
        // An unknown precision is within no class's bound: the last class.
        mem.precisionClass = known ? vl::raw::Kvx58PrecisionClass(r) : vl::raw::kKvx58UnknownPrecisionClass;
        mem.solutionMode = vl::raw::Kvx58SolutionMode(rawMode);
    } else if (code == L"LS") {
        const int haveHi = GetFieldDouble(line, 1, L"HI", v1, 1);
        const int haveHr = GetFieldDouble(line, 2, L"HR", v2, 1);
        // Each height is remembered on its own, so a line with just one of them still updates it.
        // The 03 record needs both, but prints only the target height.
        if (haveHi)
            mem.instrumentHeight = v1;
        if (haveHr)
            mem.targetHeight = v2;
        if (haveHi && haveHr) {
            rec.Format(L"03NM%16.4f\n", v2);
            WriteKvx58(rec);
        }
    } else if (code == L"GS" || code == L"GK") {
        // A missing field ends the chain and suppresses the whole record, so no partly filled line
        // is written.
        if (name1(a) && GetFieldDouble(line, 2, L"N ", v1, 1) && GetFieldDouble(line, 3, L"E ", v2, 1) &&
            GetFieldDouble(line, 4, L"EL", v3, 1) && GetField(line, 5, L"--", desc, 1)) {
            rec.Format(L"18RK%16s%-16.4f%-16.4f%-16.4f%-16s%1d%1d\n", a.GetString(), v1, v2, v3, desc.GetString(),
                       mem.precisionClass, mem.solutionMode);
            WriteKvx58(rec);
        }
    } else if (code == L"MO") {
        if (GetFieldDouble(line, 3, L"SF", v1, 1)) {
            rec.Format(L"06NM%16.10f\n", v1);
            WriteKvx58(rec);
        }
    } else if (code == L"OC") {
        if (GetField(line, 1, L"OP", a, 1) && GetFieldDouble(line, 2, L"N ", v1, 1) &&
            GetFieldDouble(line, 3, L"E ", v2, 1) && GetFieldDouble(line, 4, L"EL", v3, 1) &&
            GetField(line, 5, L"--", desc, 1)) {
            // The instrument height comes from the last LS line, not from this one; before any LS
            // line the unset value would be printed.
            rec.Format(L"02NM%16s%-16.4f%-16.4f%-16.4f%16.4f%-16s\n", a.GetString(), v1, v2, v3, mem.instrumentHeight,
                       desc.GetString());
            WriteKvx58(rec);
        }
    } else if (code == L"SP" || code == L"AP") {
        if (name1(a) && GetFieldDouble(line, 2, L"N ", v1, 1) && GetFieldDouble(line, 3, L"E ", v2, 1) &&
            GetFieldDouble(line, 4, L"EL", v3, 1) && GetField(line, 5, L"--", desc, 1)) {
            rec.Format(L"08NM%16s%-16.4f%-16.4f%-16.4f%-16s\n", a.GetString(), v1, v2, v3, desc.GetString());
            WriteKvx58(rec);
        }
    } else if (code == L"OB" || code == L"SK" || code == L"SS" || code == L"TR") {
        // The four codes share one field order and differ only in the tag of the horizontal angle,
        // so a single read serves them all.
        const wchar_t* hzTag = code == L"OB" ? L"AZ" : L"AR";
        double hz = 0.0, ze = 0.0, sd = 0.0;
        if (GetField(line, 1, L"OP", a, 1) && GetField(line, 2, L"FP", b, 1) && GetFieldDouble(line, 3, hzTag, hz, 1) &&
            GetFieldDouble(line, 4, L"ZE", ze, 1) && GetFieldDouble(line, 5, L"SD", sd, 1) &&
            GetField(line, 6, L"--", desc, 1)) {
            // The raw line gives horizontal angle, zenith and distance; the record reverses them
            // to distance, zenith and horizontal angle. For SS and TR the zenith selects the face:
            // 95.5 gives F1 and 264.5 gives F2, with exactly 180 falling to F2.
            if (code == L"OB")
                rec.Format(L"09MC%16s%16s%16.4f%16.7f%16.7f%-16s\n", a.GetString(), b.GetString(), sd, ze, hz,
                           desc.GetString());
            else if (code == L"SK")
                rec.Format(L"09SO%16s%16s%16.4f%16.7f%16.7f%-16s\n", a.GetString(), b.GetString(), sd, ze, hz,
                           desc.GetString());
            else
                rec.Format(L"09%2s%16s%16s%16.4f%16.7f%16.7f%-16s\n", ze < 180.0 ? L"F1" : L"F2", a.GetString(),
                           b.GetString(), sd, ze, hz, desc.GetString());
            WriteKvx58(rec);
        }
    }
    return 1;
}
