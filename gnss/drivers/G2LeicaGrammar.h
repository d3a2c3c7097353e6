// The proprietary sentence family of the Leica receivers, shared by the
// older and the newer driver: queries "$PLEIQ", settings "$PLEIS", replies
// "$PLEIR", the keyword in the second field and "*hh" after the values.
//
// Fields are cut at ",", ";" and "*" outside braces and double quotes and
// numbered from 1 ("$PLEIR" is field 1, the keyword field 2); the checksum
// after "*" is the last field. An empty field counts as missing. Angles are
// signed ddmm.mmmm / dddmm.mmmm numbers without a hemisphere letter; dates
// come as ddmmyy and times as hhmmss.
#pragma once

#include "WinString.h"
#include "WinTime.h"

#include <string>
#include <string_view>
#include <vector>

class G2DataCorrection;

namespace leica {

// The fields of one sentence, cut once. Reading a field that is missing or
// empty fails (false) and leaves the out value untouched; a field that is
// present is converted like the framework's field readers (a leading
// number, 0 when there is none).
class SentenceFields {
public:
    explicit SentenceFields(std::string_view sentence);
    int Count() const { return static_cast<int>(m_Fields.size()); }
    // The field's text (empty when missing).
    std::string_view View(int n) const;
    bool Has(int n) const { return !View(n).empty(); }
    bool Text(int n, CString& out) const;
    bool Int(int n, int& out) const;
    bool Long(int n, long& out) const;
    bool UInt(int n, unsigned& out) const;
    bool Double(int n, double& out) const;
    // The field equals the text (an empty or missing field equals "").
    bool Is(int n, std::string_view text) const { return View(n) == text; }

private:
    std::vector<std::string_view> m_Fields;
};

// The correction status of an RTD reply into the record: with field 3 above
// 0 the age (field 6, ms), link quality (field 7, percent) and, when field 8
// names a kind, the format text of field 9 through `formatText`; otherwise
// no corrections (age -1, no format).
void ReadCorrectionStatus(const SentenceFields& f, G2DataCorrection& correction,
                          const wchar_t* (*formatText)(int));
// The reference station's position of an RTP reply (fields 6 to 8) into the
// record; missing fields leave their values.
void ReadReferencePosition(const SentenceFields& f, G2DataCorrection& correction);

// Widens 8-bit text by keeping each byte as one character.
CString Widen(std::string_view text);

// Degrees of a signed NMEA angle: d = floor(|v| / 100), degrees = d +
// (|v| - 100 d) / 60, negated when v < 0.
double NmeaAngleToDegrees(double value);
// The receiver's form of an angle: the whole degrees with their sign, then
// the minutes zero-padded to 13 characters with 10 decimals ("%.0f%013.10f").
// An angle between -1 and 0 keeps its minus sign (-0.12 gives
// "-007.2000000000").
std::string FormatNmeaAngle(double degrees);

// One date-time from "ddmmyy" (year 2000 + yy) and "hhmmss"; invalid when
// either text does not hold a valid date or time.
COleDateTime SentenceDateTime(std::string_view date, std::string_view time);

// The receiver model of an INF reply's model index (0 "SR510" ... 34
// "RX900CSC"); "Unknown" outside the table.
CString ModelIndexName(int index);

// A power source's level text: -1 "None", 0 to 10 the level x 10 as "%d%%",
// anything else "Error".
CString PowerLevelText(int level);

// TPV field 5 of the last position reply whose fields 5 and 10 parsed, one
// value for the whole program (9999 at start): a reply whose value, or the
// one before it, passes 1750 carries no position.
long PreviousTpvGate();
void SetPreviousTpvGate(long value);
constexpr long kTpvGateLimit = 1750;
constexpr long kTpvGateAtStart = 9999;

// Appends "*hh" (XOR of every character after the "$") and CR LF.
std::string WithChecksum(std::string_view sentence);

// A user or caster text may stand in one sentence field when it holds none
// of ",", "*", "$", "\", "|" and no control character (CR, LF, NUL ...).
bool IsSentenceFieldValue(std::string_view value);

}   // namespace leica
