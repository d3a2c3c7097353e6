// The text replies of the bracket receivers: which reply settles which
// pending command, which fields it reads and where the values go.
#include "G2Bracket.h"

#include "G2DataRadioConfig.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "WinNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string Unquoted(std::string s)
{
    // Only the outer blanks are trimmed, and that happens before the quotes go, so blanks inside
    // the quotes remain.
    s = BracketTrim(s);
    std::string out;
    for (char c : s)
        if (c != '"')
            out += c;
    return out;
}

// Field 1 is the bracketed name, so values start at 2. The result of the lookup is dropped here;
// callers that must tell a missing field from an empty one call GetBracketField themselves.
std::string Field(const std::string& line, int n)
{
    std::string out;
    GetBracketField(line.c_str(), n, out);
    return out;
}

bool FieldDouble(const std::string& line, int n, double& out) { return GetBracketFieldDouble(line.c_str(), n, out); }
bool FieldInt(const std::string& line, int n, int& out) { return GetBracketFieldInt(line.c_str(), n, out); }

CString Wide(const std::string& s) { return CString::FromLatin1(s.c_str()); }

// The value after a key of an option list ("OPTION_L2: 1"); -1 absent.
int OptionValue(const std::string& line, const char* key)
{
    // Keys are passed with their colon, so that "OPTION_L2:" does not match inside "OPTION_L2C:".
    // After the key strtol skips blanks, and text without digits reads as 0.
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return -1;
    // A value beyond an int is as good as none.
    int value = -1;
    return vl::num::NarrowToInt(std::strtol(line.c_str() + at + std::strlen(key), nullptr, 10), value) ? value : -1;
}

// An absent option and any value other than 1 count as off.
bool OptionOn(const std::string& line, const char* key) { return OptionValue(line, key) == 1; }

const wchar_t* EnabledText(bool on) { return on ? L"Enabled" : L"Disabled"; }

// "-0,30,0": the sign comes from a leading "-" of the degrees, so that a
// value within one degree south or west keeps its sign.
double SignedDms(const std::string& degreesText, double degrees, double minutes, double seconds)
{
    const bool negative = BracketTrim(degreesText).rfind('-', 0) == 0;
    // The magnitude is built without a sign, so minutes and seconds add in the same direction as
    // the degrees: -12, 30, 36 gives 12.51 and then -12.51.
    const double magnitude = std::fabs(degrees) + minutes / 60.0 + seconds / 3600.0;
    return negative ? -magnitude : magnitude;
}

// "A: " and "B: " become "A:," and "B:,".
std::string DriveFields(std::string line)
{
    for (const char* drive : {"A: ", "B: "}) {
        std::size_t at;
        // The blank after the colon is replaced by a comma, which makes the drive a field of its
        // own. The replacement no longer contains the searched text, so the loop ends.
        while ((at = line.find(drive)) != std::string::npos)
            line.replace(at, 3, std::string(drive, 2) + ",");
    }
    return line;
}

// The pending command's drive ("A:" field 2), empty when none.
bool DriveMatches(const std::string& pending, const std::string& drive)
{
    std::string p2;
    // A command that names no drive accepts the reply of either drive.
    if (!GetBracketField(pending.c_str(), 2, p2) || BracketTrim(p2).empty())
        return true;
    return BracketTrim(p2) == BracketTrim(drive);
}

} // namespace

// The result is in kilobytes: "1.5G" gives 1572864 and "2M" gives 2048. Text without a unit
// letter, or with a number that is not finite, gives 0.
long long G2BracketDriver::ParseMemorySize(const std::string& text)
{
    const double value = std::atof(text.c_str());
    if (!std::isfinite(value))
        return 0;
    if (Contains(text, "K"))
        return static_cast<long long>(value);
    if (Contains(text, "M"))
        return static_cast<long long>(value * 1024.0);
    if (Contains(text, "G"))
        return static_cast<long long>(value * 1048576.0);
    return 0;
}

// Returns 1 when the reply settles the pending command and 0 when the command keeps waiting;
// verdict then tells accepted from refused. Replies of the first group are read whatever is
// pending, those of the second only when the pending command has the same name, and the rest go to
// ParseFamilyReply.
int G2BracketDriver::ParseReply(const std::string& line, const std::string& name, const std::string& pending,
                                int& verdict)
{
    verdict = VERDICT_ACK;
    std::string p1;
    // The bracketed name of the pending command; it stays empty when nothing is pending, and the
    // second group is then skipped.
    GetBracketField(pending.c_str(), 1, p1);
    const int fields = CountBracketFields(line.c_str());
    const std::string after = name.size() <= line.size() ? line.substr(name.size()) : std::string();
    // A refusal also returns 1: the command is finished, only with a bad result.
    auto reject = [&verdict] {
        verdict = VERDICT_REFUSED;
        return 1;
    };

    // ---- Group A: whatever is pending ----
    if (name == "[MSGPRODUCTINFO]") {
        std::string text = after;
        for (char& c : text)
            if (c == ',')
                c = '/';
        {
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_ProductInfo = Wide(text);
        }
        return ConfirmOnceOutput("[MSGPRODUCTINFO]", pending, verdict);
    }
    // On the Geozone this branch is passed over and the name goes on through the tests below.
    if (name == "[BATSTAT]" && !IsGeozone()) {
        if (fields > 9) {
            const std::string active = BracketTrim(Field(line, 2));
            G2DataRadioInfo& radio = m_WorkingData.m_Radio;
            radio.m_Value = active == "BAT1" ? 1 : active == "BAT2" ? 2 : 0;
            // All five numbers must parse before any of the three texts changes, so the texts stay
            // from one and the same reply.
            double external = 0, v1 = 0, t1 = 0, v2 = 0, t2 = 0;
            if (FieldDouble(line, 4, external) && FieldDouble(line, 5, v1) && FieldDouble(line, 6, t1) &&
                FieldDouble(line, 8, v2) && FieldDouble(line, 9, t2)) {
                m_WorkingData.m_LBand.m_T15.Format(L"%.1fV", external);
                m_WorkingData.m_LBand.m_T16.Format(L"%.1fV %s %.1f\u00B0C", v1,
                                                   static_cast<LPCTSTR>(Wide(BracketTrim(Field(line, 7)))), t1);
                m_WorkingData.m_LBand.m_T17.Format(L"%.1fV %s %.1f\u00B0C", v2,
                                                   static_cast<LPCTSTR>(Wide(BracketTrim(Field(line, 10)))), t2);
            }
        }
        return ConfirmOnceOutput("[BATSTAT]", pending, verdict);
    }
    if (name == "[RTKMODE]") {
        {
            // The lock is held only for the copy. It is taken again for the extension flag and
            // released before CommitPosition, so the commit does not run under it.
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_RtkModeText = Wide(line);
        }
        if (fields > 3) {
            std::string format = BracketTrim(Field(line, 2));
            const std::size_t base = format.find("BASE");
            // The word "BASE" is cut out of the format: "RTCM3BASE" is stored as "RTCM3".
            if (base != std::string::npos)
                format.erase(base, 4);
            m_WorkingData.m_Correction.m_Format = Wide(BracketTrim(format));
            m_WorkingData.m_Correction.m_StationId = Wide(BracketTrim(Field(line, 4)));
            {
                std::lock_guard<std::mutex> lock(m_TextLock);
                m_Service.extension = BracketTrim(Field(line, 8)) == "X_ON" ? 1 : 0;
            }
            CommitPosition(0, 0);
            return 1;
        }
        // A short reply still updates the mode text and commits, but it leaves the command
        // waiting.
        CommitPosition(0, 0);
        return 0;
    }
    if (name == "[3RDPARTYQUORAL]") {
        std::string f2;
        if (!GetBracketField(line.c_str(), 2, f2))
            return 0;
        std::lock_guard<std::mutex> lock(m_TextLock);
        // "OFF" does not contain "ON", so the order of the two tests does no harm. Any other text
        // settles the command as refused and leaves the stored state alone.
        if (Contains(f2, "ON"))
            m_Service.otherMake = 1;
        else if (Contains(f2, "OFF"))
            m_Service.otherMake = 0;
        else
            verdict = VERDICT_REFUSED;
        return 1;
    }
    if (name == "[SWIFTBIND]") {
        std::string f2;
        if (fields < 2 || !GetBracketField(line.c_str(), 2, f2))
            return reject();
        std::lock_guard<std::mutex> lock(m_TextLock);
        if (BracketTrim(f2) == "ENABLE") {
            int value = 0;
            // The number is checked before anything is stored, so a refused reply leaves both the
            // flag and the value as they were. On a reply other than "ENABLE" only the flag is
            // cleared.
            if (!FieldInt(line, 3, value))
                return reject();
            m_Service.swiftEnabled = 1;
            m_Service.swiftValue = value;
        } else {
            m_Service.swiftEnabled = 0;
        }
        return 1;
    }
    if (name == "[3RDPARTYRTKGLONASS]") {
        std::lock_guard<std::mutex> lock(m_TextLock);
        // Reset before the reply is examined: a refused reply leaves mode, make and value at zero
        // instead of the previous settings. The new values are stored together at the end.
        m_GloMode = 0;
        m_GloMake = 0;
        m_GloValue = 0.0;
        std::string f2;
        if (fields < 2 || !GetBracketField(line.c_str(), 2, f2))
            return reject();
        f2 = BracketTrim(f2);
        int mode;
        if (f2 == "ON")
            mode = 1;
        else if (f2 == "AUTO")
            mode = 2;
        else if (f2 == "OFF")
            mode = 0;
        else
            return reject();
        std::string make;
        const bool hasMake = GetBracketField(line.c_str(), 3, make);
        make = BracketTrim(make);
        // Code 0 stands for no make or an unknown one, 1 for a manual value, and the table gives 2
        // for "ORV" up to 7 for "LEI". The value stays 0 except for "MANUAL".
        int makeCode = 0;
        double value = 0.0;
        static const char* kMakes[] = {"ORV", "NOV", "TRI", "JVD", "MVK", "LEI"};
        if (hasMake && make == "MANUAL") {
            if (!FieldDouble(line, 4, value))
                return reject();
            makeCode = 1;
        } else if (hasMake) {
            for (int i = 0; i < 6; ++i)
                if (make == kMakes[i])
                    makeCode = i + 2;
        }
        m_GloMode = mode;
        m_GloMake = makeCode;
        m_GloValue = value;
        return 1;
    }
    if (name == "[REFSTNPOS]") {
        double v[7];
        // Exactly the name and seven numbers are accepted. All seven are parsed before the station
        // position is touched, so a damaged reply cannot leave it half changed.
        if (fields != 8)
            return 0;
        for (int i = 0; i < 7; ++i)
            if (!FieldDouble(line, i + 2, v[i]))
                return 0;
        G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
        // The degrees are passed as text as well, because a parsed "-0" no longer shows its sign
        // in a comparison with zero.
        station.m_Latitude = SignedDms(Field(line, 2), v[0], v[1], v[2]);
        station.m_Longitude = SignedDms(Field(line, 5), v[3], v[4], v[5]);
        station.m_Height = v[6];
        CommitPosition(0, 0);
        return 1;
    }
    if (name == "[NAVMEASUSE]") {
        // Only the literal text "GLONASS,ON" switches the system on; any other reply takes the bit
        // out again.
        if (Contains(line, "GLONASS,ON")) {
            m_ConstellationSettings |= G2_SYSTEM_GLONASS;
            m_SystemValue = 0x37;
        } else {
            m_ConstellationSettings &= ~G2_SYSTEM_GLONASS;
            m_SystemValue = 0xF;
        }
        return 1;
    }
    if (name == "[PRDGPSMODE]") {
        if (fields <= 2)
            return 0;
        const std::string f2 = BracketTrim(Field(line, 2)), f3 = BracketTrim(Field(line, 3));
        if (f2 == "WAASEGNOS") {
            if (f3 == "ON")
                m_ConstellationSettings |= G2_SYSTEM_SBAS;
            else
                m_ConstellationSettings &= ~G2_SYSTEM_SBAS;
            // The SBAS bit is updated on both receiver families, but only on the Geozone does this
            // line settle the command.
            return IsGeozone() ? 1 : 0;
        }
        if (!IsGeozone() && f2 == "CXRTG") {
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_Service.on = f3 == "ON";
            // Source 0 is the one DecodeServiceStatus requires before it starts the fallback, so a
            // reply with anything but "INTERNAL" here also keeps the fallback from starting.
            m_Service.source = BracketTrim(Field(line, 4)) == "INTERNAL" ? 0 : 1;
            return 1;
        }
        if (IsGeozone() && f2 == "CX") {
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_Service.on = f3 == "ON";
            std::string f4;
            // On the Geozone the mere presence of a fourth field selects source 2; without it the
            // previous source stays.
            if (GetBracketField(line.c_str(), 4, f4))
                m_Service.source = 2;
            return 1;
        }
        if (IsGeozone() && f2 == "RTCM1")
            return 1;
        return 0;
    }
    if (name == "[BASEINFOA]") {
        if (fields != 6)
            return 0;
        double lat = 0, lon = 0, height = 0;
        if (!FieldDouble(line, 2, lat) || !FieldDouble(line, 4, lon) || !FieldDouble(line, 6, height))
            return 0;
        // The numbers come without a sign and the letter behind each gives the direction: 33.5
        // with "S" becomes -33.5. Nothing is stored until all three numbers have parsed.
        if (Contains(Field(line, 3), "S"))
            lat = -lat;
        if (Contains(Field(line, 5), "W"))
            lon = -lon;
        G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
        station.m_Latitude = lat;
        station.m_Longitude = lon;
        station.m_Height = height;
        CommitPosition(0, 0);
        return 1;
    }
    if (name == "[RADIOSTAT]" && !IsGeozone()) {
        if (fields <= 9)
            return reject();
        G2DataRadioInfo& radio = m_WorkingData.m_Radio;
        double d = 0;
        int i = 0;
        // Each number is taken on its own, so a field that does not parse keeps its previous value
        // while the others are updated.
        if (FieldDouble(line, 2, d))
            radio.m_Values[0] = d;
        if (FieldDouble(line, 3, d))
            radio.m_Values[1] = d * 1000000.0;
        if (FieldDouble(line, 4, d))
            radio.m_Values[2] = d;
        if (FieldDouble(line, 5, d))
            radio.m_Values[3] = d;
        if (FieldInt(line, 6, i))
            radio.m_Value = i;
        radio.m_FirstLabel = L"Software Version";
        radio.m_FirstValue = Wide(BracketTrim(Field(line, 7)));
        radio.m_SecondLabel = L"Serial Number";
        radio.m_SecondValue = Wide(BracketTrim(Field(line, 8)));
        if (FieldDouble(line, 9, d))
            radio.m_Values[4] = d * 1000.0;
        // Starts at -1, outside the table, so that a missing protocol field leads to "Unknown" and
        // not to the first entry.
        int protocol = -1;
        FieldInt(line, 10, protocol);
        static const wchar_t* kProtocols[] = {L"Satel 3AS", L"Pacific Crest 4-FSK", L"Pacific Crest GMSK",
                                              L"TRIMTALK GMSK"};
        radio.m_Model = protocol >= 0 && protocol <= 3 ? kProtocols[protocol] : L"Unknown";
        CommitPosition(0, 0);
        return 1;
    }
    // A listing arrives line by line. Lines with a date add a file and return 0, so the command
    // stays pending until the closing line. The second name counts only while a listing is
    // pending.
    if (name == "[FSDIR]" || (name == "[PIOFSDIR]" && !IsGeozone() && p1 == "[FSDIR]")) {
        // A file line is recognised by the slashes of its date. Lines without one are the head,
        // the closing line or an error.
        if (line.find('/') == std::string::npos) {
            if (Contains(line, "VOLUME SERIAL NUMBER")) {
                m_FileList.SetCurrentFile(L"");
                return 0;
            }
            if (Contains(line, "DIR(S)")) {
                // The closing line makes the last file listed the current one and settles the
                // command; the file lines before it have filled m_LastListedFile.
                m_FileList.SetCurrentFile(Wide(m_LastListedFile));
                return 1;
            }
            if (Contains(line, "DRIVE NOT SELECTED")) {
                m_FileList.SetCurrentFile(L"");
                return reject();
            }
            return 0;
        }
        if (Contains(line, "<DIR>"))
            return 0;
        std::string text = line;
        if (name == "[PIOFSDIR]")
            text = text.size() > 10 ? "[FSDIR]" + text.substr(10) : std::string();
        int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, size = 0;
        char fileName[256] = {};
        // The name is read bounded: a longer one is cut at the buffer.
        if (std::sscanf(text.c_str(), "[FSDIR]%d/%d/%d %d:%d:%d %d %255s", &month, &day, &year, &hour, &minute,
                        &second, &size, fileName) == 8 &&
            month > 0 && day > 0) {
            m_LastListedFile = fileName;
            G2DataFile file;
            file.m_Name = Wide(fileName);
            // Bytes become whole kilobytes, rounded down: 1500 gives 1 and anything below 1024
            // gives 0.
            file.m_Size = size / 1024;
            file.m_Time = COleDateTime(year, month, day, hour, minute, second);
            m_FileList.AddFile(file);
        }
        return 0;
    }

    // ---- Group B: only as the reply of its own command ----
    const bool own = !p1.empty() && p1 == name;
    if (own && name == "[PRODUCTINFO]") {
        std::string text = after;
        for (char& c : text)
            if (c == ',')
                c = '/';
        std::lock_guard<std::mutex> lock(m_TextLock);
        // The Geozone text is trimmed, the other one is kept with its blanks. The two identity
        // fields are cut at 99 characters.
        m_ProductInfo = Wide(IsGeozone() ? BracketTrim(text) : text);
        m_Identity[0] = BracketTrim(Field(line, 2)).substr(0, 99);
        m_Identity[1] = BracketTrim(Field(line, 3)).substr(0, 99);
        m_Hardware.m_GroupA[0] = Wide(m_Identity[0]);
        m_Hardware.m_GroupA[1] = Wide(m_Identity[1]);
        return 1;
    }
    if (own && name == "[VERSION]") {
        const std::string part = BracketTrim(Field(line, 2));
        const std::string version = Unquoted(Field(line, 3));
        const std::size_t core = version.find("CORE");
        if (part == "VIZ" || core != std::string::npos) {
            if (core != std::string::npos) {
                // The second part starts eight characters behind the C of "CORE" and the first
                // ends two characters before it. The length tests give an empty text where the
                // version is too short for either cut.
                m_Hardware.m_GroupB[1] = Wide(core + 8 <= version.size() ? version.substr(core + 8) : "");
                m_Hardware.m_GroupB[0] = Wide(core >= 2 ? version.substr(0, core - 2) : "");
            } else {
                m_Hardware.m_GroupB[0] = Wide(version);
            }
        } else {
            static const char* kParts[] = {"BOOT1", "BOOT2", "PIOBOOT", "PIOAPP", "BLUETOOTH"};
            for (int i = 0; i < 5; ++i)
                if (part == kParts[i] && (i < 2 || !IsGeozone()))
                    m_Hardware.m_GroupB[2 + i] = Wide(version);
        }
        return 1;
    }
    if (own && name == "[RADIO]") {
        double mhz = 0;
        std::string f2;
        // Frequency and the second field are required; without them the command keeps waiting and
        // the configuration is untouched. The later fields are optional, each guarded by its own
        // parse.
        if (fields <= 5 || !GetBracketField(line.c_str(), 2, f2) || !FieldDouble(line, 3, mhz))
            return 0;
        G2DataRadioConfig& radio = m_RadioConfig;
        radio.m_StartValue = mhz * 1000000.0;
        radio.m_FrequencyValid = 1;
        // The radio's band: m_Settings 0 and 1 with m_SettingInts 0 as its
        // valid flag.
        if (IsGeozone() || ModelCode() == 0x20000001) {
            // For other models the limits and their flag are not touched here.
            radio.m_Settings[0] = 403000000.0;
            radio.m_Settings[1] = 473000000.0;
            radio.m_SettingInts[0] = 1;
        }
        int power = 0;
        if (FieldInt(line, 4, power)) {
            // The list is emptied first, as each reply would otherwise add the same entries again.
            // The selection follows the filling, because it looks the value up in the list.
            radio.m_Powers.RemoveAll();
            for (int p : {100, 200, 500, 1000}) {
                CString label;
                label.Format(L"%d mW", p);
                G2DataRadioConfig::AddValue(radio.m_Powers, p, label);
            }
            radio.m_Powers.SelectByValue(power);
        }
        if (!IsGeozone()) {
            // The numbered list: "Disable" -1, then 0 to 4090.
            int number = 0;
            if (FieldInt(line, 6, number)) {
                // The list is rebuilt with 4092 entries, -1 and 0 to 4090, and only when the field
                // holds a number.
                radio.m_NetworkIds.RemoveAll();
                G2DataRadioConfig::AddValue(radio.m_NetworkIds, -1, L"Disable");
                for (int i = 0; i <= 4090; ++i) {
                    CString label;
                    label.Format(L"%d", i);
                    G2DataRadioConfig::AddValue(radio.m_NetworkIds, i, label);
                }
                radio.m_NetworkIds.SelectByValue(number);
            }
        }
        double khz = 0;
        if (FieldDouble(line, 7, khz)) {
            radio.m_ChannelSpacings.RemoveAll();
            // Spacings are kept as tenths of a kilohertz to stay whole numbers: 12.5 becomes 125.
            // The reply is scaled the same way before the selection, and a value that does not fit
            // an int selects nothing.
            G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 125, L"12.5 kHz");
            G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 250, L"25 kHz");
            int tenths = 0;
            if (vl::num::RoundToInt(khz * 10.0, tenths))
                radio.m_ChannelSpacings.SelectByValue(tenths);
        }
        int protocol = 0;
        if (FieldInt(line, 8, protocol)) {
            radio.m_Protocols.RemoveAll();
            if (IsGeozone()) {
                // The selection goes by value and not by place, so the order shown may differ from
                // the numbers: 5 stands before 3.
                static const std::pair<int, const wchar_t*> kGeozone[] = {
                    {0, L"Satelline 3AS"},    {1, L"Pacific Crest 4FSK"}, {2, L"Pacific Crest GMSK"},
                    {5, L"Pacific Crest FST"}, {3, L"Trimtalk450s(P)"},    {4, L"Trimtalk450s(T)"}};
                for (const auto& [value, label] : kGeozone)
                    G2DataRadioConfig::AddValue(radio.m_Protocols, value, label);
            } else {
                static const std::pair<int, const wchar_t*> kOrvent[] = {
                    {0, L"Satel 3AS"}, {1, L"Pacific Crest 4-FSK"}, {2, L"Pacific Crest GMSK"}, {3, L"TRIMTALK GMSK"}};
                for (const auto& [value, label] : kOrvent)
                    G2DataRadioConfig::AddValue(radio.m_Protocols, value, label);
            }
            radio.m_Protocols.SelectByValue(protocol);
        }
        // The radio's on/off option: m_Setting59 with its valid flag.
        radio.m_Setting59 = Contains(Field(line, 9), "ON") ? 1 : 0;
        radio.m_Setting59Valid = 1;
        return 1;
    }
    if (own && name == "[INPUTSWOPTION]") {
        std::string freq = OptionOn(line, "OPTION_L1: ") ? "L1" : "";
        if (OptionOn(line, "OPTION_L2: "))
            freq += " L2";
        if (OptionOn(line, "OPTION_L2C: "))
            freq += " L2C";
        if (OptionOn(line, "OPTION_L5: "))
            freq += " L5";
        // Each later part brings its own leading blank; the trim removes it when L1 is off, so "
        // L2" becomes "L2".
        m_Hardware.m_GroupC[0] = Wide(BracketTrim(freq));
        m_Hardware.m_GroupC[1] = EnabledText(OptionOn(line, "OPTION_CX: "));
        m_Hardware.m_GroupC[2] = EnabledText(OptionOn(line, "CORVALUXOVERIP: "));
        if (!IsGeozone()) {
            std::string glonass = "n/a";
            if (OptionOn(line, "OPTION_G1: ")) {
                glonass = "G1";
                // The bits are only added here. A later reply without the option does not take the
                // system away again.
                m_ReceiverSystems |= G2_SYSTEM_GLONASS;
            }
            if (OptionOn(line, "OPTION_G2: ")) {
                glonass += " G2";
                m_ReceiverSystems |= G2_SYSTEM_GLONASS;
            }
            m_Hardware.m_GroupC[3] = Wide(glonass);
            m_Hardware.m_GroupC[4] = L"n/a";
            // An absent rate gives -1, which is raised to 0 so that the text reads "0Hz".
            const int data = std::max(0, OptionValue(line, "OPTION_DATARATE:"));
            const int nav = std::max(0, OptionValue(line, "OPTION_NAVRATE:"));
            {
                std::lock_guard<std::mutex> lock(m_TextLock);
                m_RatesText.Format(L"%dHz / %dHz", data, nav);
                m_Hardware.m_GroupC[5] = m_RatesText;
            }
            m_Hardware.m_GroupC[6] = EnabledText(OptionOn(line, "OPTION_ONEPPSEVENTLATCH: "));
            const bool sbas = OptionOn(line, "OPTION_SBAS: ");
            if (sbas)
                m_ReceiverSystems |= G2_SYSTEM_SBAS;
            m_Hardware.m_GroupC[7] = EnabledText(sbas);
            m_Hardware.m_GroupC[8] = EnabledText(OptionOn(line, "OPTION_RTK_BASE: "));
            m_Hardware.m_GroupC[9] = EnabledText(OptionOn(line, "OPTION_NRTK: "));
            CString rtk(EnabledText(OptionOn(line, "OPTION_RTK_ROVER: ")));
            rtk += L" / ";
            rtk += EnabledText(OptionOn(line, "OPTION_RTK_TIDEWAY: "));
            m_Hardware.m_GroupC[10] = rtk;
        }
        return 1;
    }
    if (own && name == "[LOGFILE]" && !IsGeozone()) {
        const std::string fixed = DriveFields(line);
        const std::string drive = BracketTrim(Field(fixed, 2)), state = BracketTrim(Field(fixed, 3));
        // A reply about the other drive does not belong to the command and leaves it waiting.
        if (!DriveMatches(pending, drive))
            return 0;
        if (StartsWith(state, "RUNNING"))
            return 1;
        if (StartsWith(state, "STOPPED")) {
            m_FileList.SetCurrentFile(L"");
            return 1;
        }
        // An error clears the current file but does not settle the command, unlike the two states
        // above.
        if (StartsWith(state, "ERROR"))
            m_FileList.SetCurrentFile(L"");
        return 0;
    }
    if (own && name == "[FSDRIVE]" && !IsGeozone()) {
        if (fields != 7 || !DriveMatches(pending, BracketTrim(Field(line, 2))))
            return 0;
        auto amount = [](std::string text) {
            text = BracketTrim(text);
            // The last three characters are the unit and are cut off: "512 KB" becomes "512". A
            // text of three characters or fewer gives 0.
            text = text.size() > 3 ? text.substr(0, text.size() - 3) : std::string();
            return std::atoll(text.c_str());
        };
        m_FileList.SetTotalSpace(amount(Field(line, 5)));
        m_FileList.SetFreeSpace(amount(Field(line, 7)));
        return 1;
    }
    if (own && name == "[FSDELETE]" && !IsGeozone()) {
        // The command is finished either way; "UNKNOWN" in the reply only turns the verdict into a
        // refusal.
        if (Contains(line, "UNKNOWN"))
            verdict = VERDICT_REFUSED;
        return 1;
    }
    if (own && name == "[FSFORMAT]" && !IsGeozone()) {
        const std::string fixed = DriveFields(line);
        const std::string drive = BracketTrim(Field(fixed, 2));
        const std::string progress = Unquoted(Field(fixed, 3));
        if (drive == "A:" || drive == "B:")
            GnssServices::Get().SetWaitStatus(Wide(progress));
        // Formatting reports its progress in several replies. Each one for drive A or B is shown
        // as the wait status, and only the final text settles the command.
        return StartsWith(progress, "FORMATTING DONE") ? 1 : 0;
    }
    // Both names are known, but only the one this receiver uses as its quick start command is
    // read.
    if (own && (name == "[CXQUICKSTART]" || name == "[RTGQUICKSTART]") && name == QuickStartCommand()) {
        if (fields != 7)
            return 0;
        int state = 0;
        double v[5];
        if (!FieldInt(line, 2, state))
            return 0;
        // All five numbers must parse, although only the first two are stored: field 3 goes to
        // m_D9 and field 4 to m_D8.
        for (int i = 0; i < 5; ++i)
            if (!FieldDouble(line, i + 3, v[i]))
                return 0;
        static const wchar_t* kStates[] = {L"Idle", L"Initiated", L"In Progress", L"Completed", L"Failed:VizProx."};
        G2DataLBandInfo& info = m_WorkingData.m_LBand;
        // A state outside 0 to 4 leaves this text empty, while m_T6 still shows its number.
        info.m_T5 = state >= 0 && state <= 4 ? kStates[state] : L"";
        info.m_T6.Format(L"%d", state);
        info.m_D8 = v[1];
        info.m_D9 = v[0];
        CommitPosition(0, 0);
        return 1;
    }
    if (own && name == "[USEPROFILE]") {
        std::string f2;
        if (!GetBracketField(line.c_str(), 2, f2))
            return 0;
        SetProfileName(Unquoted(f2));
        return 1;
    }
    if (own && name == "[PROFILE]") {
        std::string f2;
        // The reply sets the name only while the stored one is "NONE", so it cannot replace a name
        // that is already known. In that case it does not settle the command either.
        if (!GetBracketField(line.c_str(), 2, f2) || GetProfileName() != "NONE")
            return 0;
        SetProfileName(Unquoted(f2));
        return 1;
    }
    if (own && name == "[DEFINECXSAT]") {
        const std::string f2 = BracketTrim(Field(line, 2));
        // "NONE" is a complete answer without a satellite and settles the command without changing
        // the stored one.
        if (f2 == "NONE")
            return 1;
        if (f2 != "DEFINE")
            return 0;
        int id = 0;
        double khz = 0;
        // The frequency is divided by 1000: 1539812.5 becomes 1539.8125. If either number does not
        // parse, nothing is set, yet the command is still settled.
        if (FieldInt(line, 3, id) && FieldDouble(line, 4, khz))
            SetUserSatellite(id, khz * 0.001);
        return 1;
    }
    if (own && name == "[LOGFILEAUTOSTART]") {
        if (fields <= 1)
            return reject();
        m_LogAutoStart = Contains(Field(line, 2), "ON") ? 1 : 0;
        return 1;
    }
    // Reached by names not handled above and by replies of the second group that do not match the
    // pending command.
    return ParseFamilyReply(line, name, pending, verdict);
}

// Handles the status replies that only the Geozone sends for its modem, network, caster and card
// commands. One status name answers several commands, so the pending text decides how the reply is
// read.
int G2BracketDriver::ParseFamilyReply(const std::string& line, const std::string& name, const std::string& pending,
                                      int& verdict)
{
    if (!IsGeozone())
        return 0;
    verdict = VERDICT_ACK;
    if (name == "[GSMSTATUS]") {
        if (pending == "[GSM]") {
            if (BracketTrim(Field(line, 3)) == "CONNECTED")
                m_GsmConnected = 1;
            return 1;
        }
        // A switch-on command may carry further text behind "ON" and is matched by its beginning,
        // while "OFF" must match exactly.
        return StartsWith(pending, "[GSM]ON") || pending == "[GSM]OFF" ? 1 : 0;
    }
    if (name == "[WLANSTATUS]") {
        if (pending == "[WLAN]") {
            if (BracketTrim(Field(line, 3)) == "CONNECTED")
                m_WifiConnected = 1;
            return 1;
        }
        if (StartsWith(pending, "[WLAN]ON") || StartsWith(pending, "[WLAN]OFF"))
            return 1;
        if (StartsWith(pending, "[WLAN]LIST")) {
            // A bare "OK" only acknowledges the command and carries no names, so the list found
            // before is kept. Any other reply replaces it.
            if (!Contains(line, "[WLANSTATUS]OK")) {
                m_WiFiList.RemoveAll();
                const int fields = CountBracketFields(line.c_str());
                // The list keeps at most 64 names.
                for (int n = 2; n <= fields && m_WiFiList.GetCount() < 64; n += 2)
                    m_WiFiList.AddNetwork(Wide(BracketTrim(Field(line, n))));
            }
            return 1;
        }
        return 0;
    }
    if (name == "[NTRIPSTATUS]") {
        if (StartsWith(pending, "[NTRIP]ON") || StartsWith(pending, "[NTRIP]OFF"))
            return 1;
        if (StartsWith(pending, "[NTRIP]LIST")) {
            // As with the network list, an "OK" leaves the table alone. Otherwise the table is
            // rebuilt, and here each field from 2 on is a mountpoint.
            if (!Contains(line, "[NTRIPSTATUS]OK")) {
                m_SourceTable.RemoveAll();
                const int fields = CountBracketFields(line.c_str());
                for (int n = 2; n <= fields; ++n) {
                    G2DataNTRIPMountpoint mount;
                    mount.m_Mountpoint = Wide(BracketTrim(Field(line, n)));
                    m_SourceTable.AddMountpoint(mount);
                }
            }
            return 1;
        }
        return 0;
    }
    if (name == "[SDLOGSTATUS]") {
        // Compared as a whole, so that the commands with text behind the name, such as
        // "[SDLOG]SPACE", are not taken for the plain query.
        if (pending == "[SDLOG]") {
            std::string f2;
            if (!GetBracketField(line.c_str(), 2, f2)) {
                verdict = VERDICT_REFUSED;
                return 1;
            }
            f2 = BracketTrim(f2);
            std::lock_guard<std::mutex> lock(m_TextLock);
            if (f2 == "ON") {
                m_SdLogName = Wide(BracketTrim(Field(line, 3)));
                m_SdMissing = 0;
            } else {
                // Any state but "ON" means that no log is running, so the name is emptied. Only
                // "NOSDCARD" marks the card as missing; other states clear that mark.
                m_SdLogName.Empty();
                m_SdMissing = f2 == "NOSDCARD" ? 1 : 0;
            }
            return 1;
        }
        if (StartsWith(pending, "[SDLOG]SPACE")) {
            // Free space comes first and the total second, both converted to kilobytes. A reply
            // with another number of fields leaves the old amounts but still settles the command.
            if (CountBracketFields(line.c_str()) == 4) {
                m_FileList.SetFreeSpace(ParseMemorySize(BracketTrim(Field(line, 3))));
                m_FileList.SetTotalSpace(ParseMemorySize(BracketTrim(Field(line, 4))));
            }
            return 1;
        }
        return 0;
    }
    return 0;
}
