// The receiver's NMEA 0183 output, its query answers, fault scripts and
// playback files.
#include "GnssSim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace gnsssim {

// The final return covers a value outside the four enumerators, so the result is never null.
const char* TalkerOf(System system)
{
    switch (system) {
    case System::Gps: return "GP";
    case System::Glonass: return "GL";
    case System::Galileo: return "GA";
    case System::BeiDou: return "GB";
    }
    return "GN";
}

int SystemIdOf(System system)
{
    // The number is the enumerator's position plus one, and MakeGsa prints it as the system id.
    // Reordering System would change that field.
    return static_cast<int>(system) + 1;
}

std::vector<Satellite> DefaultSky()
{
    std::vector<Satellite> sky;
    // Builds one system's satellites from their numbers alone, so each run gives the same sky. GPS
    // 2 comes first (i = 0): elevation 15 + 14 % 70 = 29, azimuth 22, signal 32 + 10 % 18 = 42.
    // The remainders keep elevations within 15 to 84 and signals within 32 to 49.
    auto add = [&](System sys, std::initializer_list<int> prns) {
        int i = 0;
        const int n = static_cast<int>(prns.size());
        for (int prn : prns) {
            Satellite sat;
            sat.Sys = sys;
            sat.Prn = prn;
            sat.Elevation = 15 + (i * 67 + prn * 7) % 70;
            // Spreads the satellites round the horizon, then turns each by its number. GPS 5 is
            // second of nine: 1 * 360 / 9 + 55 = 95 degrees.
            sat.Azimuth = (i * 360 / n + prn * 11) % 360;
            sat.Snr = 32 + (prn * 5) % 18;
            sat.Used = i + 1 < n;   // the lowest-ranked one of each system is tracked only
            sky.push_back(sat);
            ++i;
        }
    };
    add(System::Gps, {2, 5, 7, 9, 13, 15, 20, 28, 30});
    add(System::Glonass, {65, 66, 72, 77, 78, 88});
    add(System::Galileo, {3, 8, 13, 25, 31});
    add(System::BeiDou, {6, 14, 21, 33});
    return sky;
}

ReceiverState DefaultState()
{
    ReceiverState state;
    state.Satellites = DefaultSky();
    return state;
}

// ---- Sentences ------------------------------------------------------------------

unsigned char NmeaChecksum(const std::string& body)
{
    // The exclusive or of all bytes between "$" and "*". The caller passes the body without either
    // sign, and an empty body gives 0.
    unsigned char sum = 0;
    for (unsigned char c : body)
        sum ^= c;
    return sum;
}

std::string Sentence(const std::string& body)
{
    // Eight bytes hold the star, two hex digits, CR, LF and the closing zero.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(body));
    return "$" + body + tail;
}

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    // Text beyond 255 characters is cut without notice, so the longer sentences are joined from
    // several calls instead of being formatted in one.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Degrees as NMEA writes them: (d)ddmm.mmmmmmm and the hemisphere letter;
// `value` gets the angle as printed.
std::string Angle(double degrees, int degreeDigits, char positive, char negative, double* value = nullptr)
{
    // The angle is rounded once to whole units and only then split, so the minutes can't be
    // printed as 60 after a late rounding. 47.5 degrees is 28500000000 units, which splits into 47
    // degrees and 300000000 units, printed as "4730.0000000,N".
    constexpr long long kMinuteUnits = 10000000;    // 1e-7 minute
    const long long units = std::llround(std::fabs(degrees) * 60.0 * kMinuteUnits);
    const long long whole = units / (60 * kMinuteUnits);
    const long long minutes = units % (60 * kMinuteUnits);
    if (value)
        *value = (degrees < 0 ? -1.0 : 1.0) * static_cast<double>(units) / (60.0 * kMinuteUnits);
    // The letter follows the sign of the input, not of the rounded value: a tiny negative latitude
    // prints as zero with "S".
    return Format("%0*lld%02lld.%07lld,%c", degreeDigits, whole, minutes / kMinuteUnits, minutes % kMinuteUnits,
                  degrees < 0 ? negative : positive);
}

std::tm UtcOf(std::int64_t ms)
{
    // Both this division and the remainder in TimeOfDay truncate towards zero, so the time must
    // not lie before 1970.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm {};
    ::gmtime_r(&seconds, &tm);
    return tm;
}

std::string TimeOfDay(std::int64_t ms)
{
    const std::tm tm = UtcOf(ms);
    // Hundredths are cut, not rounded: 999 ms prints as ".99" and never carries into the next
    // second. FixOf cuts the same way.
    return Format("%02d%02d%02d.%02d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000 / 10));
}

int UsedCount(const ReceiverState& s)
{
    return static_cast<int>(std::count_if(s.Satellites.begin(), s.Satellites.end(),
                                          [](const Satellite& sat) { return sat.Used; }));
}

// The order in which MakeGsa and MakeGsv write the systems, whatever the order of the satellites
// in the state.
const System kSystems[] = {System::Gps, System::Glonass, System::Galileo, System::BeiDou};

} // namespace

std::string NmeaTimeOfDay(std::int64_t utcMs) { return TimeOfDay(utcMs); }

std::string NmeaLatitude(double degrees) { return Angle(degrees, 2, 'N', 'S'); }
std::string NmeaLongitude(double degrees) { return Angle(degrees, 3, 'E', 'W'); }

// The format comes from the caller and may use up to three doubles; arguments it does not use are
// ignored. The result is cut at 127 characters.
std::string FormatNumbers(const char* format, double a, double b, double c)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string MakeGga(const ReceiverState& s)
{
    std::string body = "GGA," + TimeOfDay(s.UtcMs) + "," + Angle(s.Latitude, 2, 'N', 'S') + ","
                       + Angle(s.Longitude, 3, 'E', 'W')
                       + Format(",%d,%02d,%.1f,%.3f,M,%.3f,M,", s.Quality, UsedCount(s), s.Hdop, s.Altitude,
                                s.GeoidSeparation);
    // Age and station of the corrections, for a corrected fix only.
    if (s.Quality != 1 && s.CorrectionAge >= 0.0)
        body += Format("%.1f", s.CorrectionAge);
    // This comma is written even when the age is left out, so the station keeps its field. A
    // negative age or station means there is none. With quality 4, age 1.2 and station 42 the
    // sentence ends in "1.2,0042"; with quality 1 both fields are empty.
    body += ",";
    if (s.Quality != 1 && s.StationId >= 0)
        body += Format("%04d", s.StationId);
    return Sentence(s.PositionTalker + body);
}

std::string MakeRmc(const ReceiverState& s)
{
    const std::tm tm = UtcOf(s.UtcMs);
    // Speed is held in metres a second: 10 m/s prints as 19.438 knots.
    constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
    // The mode indicator: autonomous, differential, RTK fixed, RTK float.
    const char mode = s.Quality == 2 ? 'D' : s.Quality == 4 ? 'R' : s.Quality == 5 ? 'F' : 'A';
    // The status is a constant "A", so the fix quality shows in the mode letter alone. The two
    // empty fields after the date are the magnetic variation.
    const std::string body = "RMC," + TimeOfDay(s.UtcMs) + ",A," + Angle(s.Latitude, 2, 'N', 'S') + ","
                             + Angle(s.Longitude, 3, 'E', 'W')
                             + Format(",%.3f,%.2f,%02d%02d%02d,,,%c", s.Speed * kKnotsPerMetreSecond, s.Course,
                                      tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100, mode);
    return Sentence(s.PositionTalker + body);
}

std::string MakeZda(const ReceiverState& s)
{
    const std::tm tm = UtcOf(s.UtcMs);
    // The two closing zeros are the local zone's hours and minutes, so the time reads as UTC.
    return Sentence(s.PositionTalker + "ZDA," + TimeOfDay(s.UtcMs)
                    + Format(",%02d,%02d,%04d,00,00", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900));
}

// Writes one sentence for each system that has used satellites; a system without any is skipped,
// so the result can be empty. The DOPs belong to the whole state and repeat in each sentence.
std::vector<std::string> MakeGsa(const ReceiverState& s)
{
    std::vector<std::string> out;
    for (System sys : kSystems) {
        std::vector<int> used;
        for (const Satellite& sat : s.Satellites)
            if (sat.Sys == sys && sat.Used && used.size() < 12)
                used.push_back(sat.Prn);
        if (used.empty())
            continue;
        // With NMEA 4.1 the talker is the same for every system and the id at the end tells them
        // apart. Without it the talker itself has to.
        std::string body = std::string(s.Nmea41 ? "GN" : TalkerOf(sys)) + "GSA,A,3";
        // All twelve satellite fields are written, the unused ones empty, so the DOPs keep their
        // places. Used satellites beyond twelve were left out above.
        for (std::size_t i = 0; i < 12; ++i)
            body += i < used.size() ? Format(",%02d", used[i]) : std::string(",");
        body += Format(",%.1f,%.1f,%.1f", s.Pdop, s.Hdop, s.Vdop);
        if (s.Nmea41)
            body += Format(",%X", SystemIdOf(sys));
        out.push_back(Sentence(body));
    }
    return out;
}

std::vector<std::string> MakeGsv(const ReceiverState& s)
{
    std::vector<std::string> out;
    for (System sys : kSystems) {
        // The pointers lead into the state's own list, so they hold as long as the list does not
        // change.
        std::vector<const Satellite*> view;
        for (const Satellite& sat : s.Satellites)
            if (sat.Sys == sys)
                view.push_back(&sat);
        if (view.empty())
            continue;
        // Division rounded up to four satellites a sentence: nine satellites give (9 + 3) / 4 = 3
        // sentences with four, four and one.
        const int total = static_cast<int>((view.size() + 3) / 4);
        for (int n = 0; n < total; ++n) {
            std::string body = Format("%sGSV,%d,%d,%02d", TalkerOf(sys), total, n + 1, static_cast<int>(view.size()));
            for (std::size_t i = static_cast<std::size_t>(n) * 4; i < view.size() && i < static_cast<std::size_t>(n) * 4 + 4;
                 ++i) {
                const Satellite& sat = *view[i];
                body += Format(",%02d,%02d,%03d,", sat.Prn, sat.Elevation, sat.Azimuth);
                // A negative signal means not measured. Its comma is already written, so the field
                // stays there, empty.
                if (sat.Snr >= 0)
                    body += Format("%02d", sat.Snr);
            }
            if (s.Nmea41)
                body += ",1";   // signal id: the first signal of the system
            out.push_back(Sentence(body));
        }
    }
    return out;
}

// Joins the sentences whose bits are set, in a fixed order with ZDA in front, because playback
// takes its pace from that sentence.
std::vector<std::string> MakeEpoch(const ReceiverState& s)
{
    std::vector<std::string> out;
    if (s.Sentences & kZda)
        out.push_back(MakeZda(s));
    if (s.Sentences & kGga)
        out.push_back(MakeGga(s));
    if (s.Sentences & kGsa)
        for (std::string& sentence : MakeGsa(s))
            out.push_back(std::move(sentence));
    if (s.Sentences & kGsv)
        for (std::string& sentence : MakeGsv(s))
            out.push_back(std::move(sentence));
    if (s.Sentences & kRmc)
        out.push_back(MakeRmc(s));
    return out;
}

void Advance(ReceiverState& s, std::int64_t ms)
{
    constexpr double kEarthRadius = 6378137.0;
    constexpr double kPi = 3.14159265358979323846;
    // Metres covered in this step, taken before anything changes; speed is in metres a second.
    const double distance = s.Speed * static_cast<double>(ms) / 1000.0;
    const double lat = s.Latitude * kPi / 180.0;
    if (s.Travelling) {
        // Aimed afresh each epoch on the same local plane the step is taken
        // on, so the last step lands on the destination.
        const double north = (s.ToLatitude - s.Latitude) * kPi / 180.0 * kEarthRadius;
        // The remainder picks the short way across the 180 degree meridian: from 179.9 to -179.9
        // the difference of -359.8 becomes 0.2. The cosine shrinks a degree of longitude to its
        // width at this latitude.
        const double east = std::remainder(s.ToLongitude - s.Longitude, 360.0) * kPi / 180.0 * kEarthRadius
                            * std::cos(lat);
        const double left = std::hypot(north, east);
        // Arrival sets the exact target, so no rounding error remains, and stops the motion. The
        // equal case also catches a distance of 0 left, which would be a division by zero in the
        // height step below.
        if (distance >= left) {
            s.Latitude = s.ToLatitude;
            s.Longitude = s.ToLongitude;
            s.Altitude = s.ToAltitude;
            s.Speed = 0.0;
            s.Travelling = false;
            s.UtcMs += ms;
            return;
        }
        // North is the second argument, so the angle counts clockwise from north. Adding 360
        // before the remainder keeps it from going negative: due west is -90 and becomes 270.
        s.Course = std::fmod(std::atan2(east, north) * 180.0 / kPi + 360.0, 360.0);
        // Climbs in proportion to the way covered: with 100 m left, 50 m to climb and a step of 10
        // m, the height rises by 5 m.
        s.Altitude += (s.ToAltitude - s.Altitude) * distance / left;
    }
    const double course = s.Course * kPi / 180.0;
    s.Latitude += distance * std::cos(course) / kEarthRadius * 180.0 / kPi;
    // Near a pole the cosine goes to 0 and the division would blow up, so the longitude is left as
    // it is.
    if (std::cos(lat) > 1e-9)
        s.Longitude += distance * std::sin(course) / (kEarthRadius * std::cos(lat)) * 180.0 / kPi;
    s.UtcMs += ms;
}

// Stores the target and speed only; Advance does the moving and takes the course from the target.
// A second call replaces the target on the way.
void TravelTo(ReceiverState& s, double latitude, double longitude, double altitude, double speed)
{
    s.Travelling = true;
    s.ToLatitude = latitude;
    s.ToLongitude = longitude;
    s.ToAltitude = altitude;
    s.Speed = speed;
}

// Gives the state as the sentences print it, so a reader's parsed position can be compared with it
// without allowing for print rounding.
SentFix FixOf(const ReceiverState& s)
{
    SentFix fix;
    // Cut to hundredths like TimeOfDay: 1234567 becomes 1234560.
    fix.UtcMs = s.UtcMs / 10 * 10;
    // Called for the value rounded to 1e-7 minute; the text is dropped.
    Angle(s.Latitude, 2, 'N', 'S', &fix.Latitude);
    Angle(s.Longitude, 3, 'E', 'W', &fix.Longitude);
    fix.Altitude = std::round(s.Altitude * 1000.0) / 1000.0;
    fix.Quality = s.Quality;
    return fix;
}

// ---- Queries ---------------------------------------------------------------------

std::string MakeQuery(const std::string& tag, const std::string& verb)
{
    return Sentence("PVLSQ," + tag + "," + verb);
}

std::string MakeAnswer(const std::string& tag, bool ack, const std::string& value)
{
    // The value goes out with an acknowledgement only; a refusal drops it, and an empty value adds
    // no comma.
    return Sentence("PVLSR," + tag + (ack ? ",ACK" : ",NAK") + (ack && !value.empty() ? "," + value : std::string()));
}

// ---- Fault scripts ---------------------------------------------------------------

const char* FaultName(FaultKind kind)
{
    // These names are also the script's vocabulary: ParseFaultScript finds a kind by comparing its
    // word with them.
    switch (kind) {
    case FaultKind::BadChecksum: return "checksum";
    case FaultKind::Silence: return "silence";
    case FaultKind::Disconnect: return "disconnect";
    case FaultKind::Split: return "split";
    case FaultKind::RefuseBaud: return "refuse-baud";
    case FaultKind::Move: return "move";
    case FaultKind::LoseLock: return "lose-lock";
    }
    return "?";
}

namespace {

bool ReadNumber(std::istringstream& in, int& value)
{
    std::string word;
    // Only digits pass, so signs are refused, and the limit of seven keeps std::stoi from
    // overflowing. On failure the value stays unchanged.
    if (!(in >> word) || word.empty() || word.size() > 7
        || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoi(word);
    return true;
}

// A real in the C locale, the whole text.
bool ParseReal(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "1.5x" fails, and the last test refuses "inf" and "nan",
    // which from_chars accepts.
    return error == std::errc() && at == end && std::isfinite(value);
}

bool ReadReal(std::istringstream& in, double& value)
{
    std::string word;
    return (in >> word) && ParseReal(word, value);
}

// "LAT,LON,HEIGHT": degrees (north and east positive) and metres above sea
// level.
bool ReadPosition(std::istringstream& in, FaultRule& rule)
{
    std::string word;
    if (!(in >> word))
        return false;
    // A missing first comma makes both positions npos, which the next test refuses. "47.4,8.5,450"
    // gives a = 4 and b = 8.
    const std::size_t a = word.find(','), b = a == std::string::npos ? a : word.find(',', a + 1);
    return b != std::string::npos && ParseReal(word.substr(0, a), rule.Latitude)
           && ParseReal(word.substr(a + 1, b - a - 1), rule.Longitude) && ParseReal(word.substr(b + 1), rule.Altitude)
           && std::fabs(rule.Latitude) < 90.0 && std::fabs(rule.Longitude) <= 180.0 && rule.Altitude >= -1000.0
           && rule.Altitude <= 100000.0;
}

} // namespace

// Reads one rule a line into a list of its own and hands it over at the end, so a script with an
// error leaves the caller's rules as they were. Empty text is valid and gives no rules.
bool ParseFaultScript(const std::string& text, std::vector<FaultRule>& rules, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<FaultRule> parsed;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the text.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string kind;
        if (!(in >> kind))
            continue;
        // Returns false so that each error below can be reported and left in one statement.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        static const FaultKind kinds[] = {FaultKind::BadChecksum, FaultKind::Silence, FaultKind::Disconnect,
                                          FaultKind::Split, FaultKind::RefuseBaud, FaultKind::Move,
                                          FaultKind::LoseLock};
        const auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&](FaultKind k) { return kind == FaultName(k); });
        if (found == std::end(kinds))
            return fail("unknown fault \"" + kind + "\"");
        FaultRule rule;
        rule.Kind = *found;
        std::string word;
        if (rule.Kind == FaultKind::Move && !ReadPosition(in, rule))
            return fail("\"move\" needs LAT,LON,HEIGHT (degrees and metres)");
        while (in >> word) {
            // Leaves "count" to the checksum, split and refuse-baud faults. An option that does
            // not fit its kind runs into the last branch: "silence count 2" fails with an
            // unexpected "count", while "silence after 5 ms 2000" is taken.
            const bool counts = rule.Kind != FaultKind::Silence && rule.Kind != FaultKind::Disconnect &&
                                rule.Kind != FaultKind::Move && rule.Kind != FaultKind::LoseLock;
            if (word == "count" && counts) {
                if (!ReadNumber(in, rule.Count) || rule.Count < 1)
                    return fail("\"count\" needs a number of 1 or more");
            } else if (word == "after" && rule.Kind != FaultKind::RefuseBaud) {
                if (!ReadNumber(in, rule.After))
                    return fail("\"after\" needs a number of epochs");
            } else if (word == "speed" && rule.Kind == FaultKind::Move) {
                if (!ReadReal(in, rule.Speed) || !(rule.Speed > 0.0))
                    return fail("\"speed\" needs metres a second above 0");
            } else if (word == "ms" && rule.Kind == FaultKind::Silence) {
                if (!ReadNumber(in, rule.Ms) || rule.Ms < 1)
                    return fail("\"ms\" needs a number of 1 or more");
            } else
                return fail("unexpected \"" + word + "\" after \"" + kind + "\"");
        }
        parsed.push_back(rule);
    }
    rules = std::move(parsed);
    return true;
}

// ---- Playback file ---------------------------------------------------------------

bool WriteDemoFile(const std::string& hostPath, ReceiverState state, int seconds)
{
    FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (!file)
        return false;
    // Playback paces by the ZDA of each second: the state's epochs are
    // written with one ZDA a second, at the first epoch of the second.
    state.RateHz = std::clamp(state.RateHz, 1, 10);
    // Starts on a whole second, so the first epoch of each group carries the ZDA that marks the
    // second.
    state.UtcMs -= state.UtcMs % 1000;
    // At 5 Hz this is 200 ms, and epochs 0, 5, 10 and so on keep their ZDA.
    const std::int64_t period = 1000 / state.RateHz;
    bool ok = true;
    for (int epoch = 0; ok && epoch < seconds * state.RateHz; ++epoch) {
        ReceiverState now = state;
        if (epoch % state.RateHz != 0)
            now.Sentences &= ~static_cast<unsigned>(kZda);
        // After a failed or short write nothing more is written, and the outer loop ends too.
        for (const std::string& sentence : MakeEpoch(now))
            ok = ok && std::fwrite(sentence.data(), 1, sentence.size(), file) == sentence.size();
        Advance(state, period);
    }
    // Closing comes first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may fail only here.
    return std::fclose(file) == 0 && ok;
}

} // namespace gnsssim
