// The dollar-sentence driver's line parser: NMEA positions, precision,
// satellites and date, the reference station's position, the verdicts on
// the commands, the receiver's state, its radio set-up and source table,
// and the inertial sensor's records.
#include "G2XYZ2.h"

#include "GeoFrame.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <cstring>

namespace {

// The solution type and the factor that turns the DOPs into standard
// deviations, by GGA quality.
struct Xyz2Quality {
    int Solution;
    double Factor;
};

Xyz2Quality Xyz2QualityOf(int quality)
{
    switch (quality) {
    case 1:
    case 7: return {G2_SOLUTION_AUTONOMOUS, 4.0};
    case 2: return {G2_SOLUTION_DIFFERENTIAL, 1.0};
    case 3:
    case 4: return {G2_SOLUTION_FIXED, 0.01};
    case 5: return {G2_SOLUTION_FLOAT, 0.2};
    case 9: return {G2_SOLUTION_SBAS, 1.0};
    default: return {G2_SOLUTION_NONE, 4.0};
    }
}

bool Xyz2StartsWith(const CString& text, const wchar_t* prefix)
{
    return text.Left(int(std::wcslen(prefix))) == prefix;
}

} // namespace

int G2XYZ2::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    std::size_t n = std::size_t(length);
    while (n > 0 && (frame[n - 1] == '\r' || frame[n - 1] == '\n'))
        --n;
    const CString line = CString::FromLatin1(std::string_view(frame, n));
    CString word;
    if (!GetField(line, 1, word) || (word[0] != L'$' && word[0] != L'#'))
        return 0;
    if (ParseNmea(line, word))
        return 1;
    if (word == L"#REFSTATIONA") {
        double xyz[3] = {};
        if (GetFieldDouble(line, 12, xyz[0]) && GetFieldDouble(line, 13, xyz[1]) &&
            GetFieldDouble(line, 14, xyz[2])) {
            double llh[3] = {};
            if (CS_geoctrGetLlh(llh, xyz) == 0) {
                G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
                station.m_Latitude = llh[1];
                station.m_Longitude = llh[0];
                station.m_Height = llh[2];
            }
        }
        return 1;
    }
    // The reader thread parses with the command lock held.
    const CString pending =
        CString::FromLatin1(std::string_view(m_LastCommand, ::strnlen(m_LastCommand, sizeof m_LastCommand)));
    return ParseReply(line, word, pending, verdict);
}

bool G2XYZ2::ParseNmea(const CString& line, const CString& word)
{
    if (word[0] != L'$' || word.GetLength() < 6)
        return false;
    const CString kind = word.Mid(3, 3);
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    if (kind == L"GGA") {
        // A GGA of another field count is no position of this receiver.
        if (CountFields(line) != 16)
            return false;
        CString time;
        if (GetField(line, 2, time)) {
            const COleDateTime fixTime = ParseNmeaDateTime(m_NmeaDate, time);
            if (fixTime.GetStatus() == COleDateTime::valid)
                pos.SetTime(fixTime, 1);
        }
        CString value, hemisphere;
        if (GetField(line, 3, value) && GetField(line, 4, hemisphere))
            pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
        if (GetField(line, 5, value) && GetField(line, 6, hemisphere))
            pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
        int quality = 0;
        if (!GetFieldInt(line, 7, quality))
            quality = 0;
        const Xyz2Quality q = Xyz2QualityOf(quality);
        pos.m_SolutionType = q.Solution;
        pos.m_ReceiverSolutionCode = quality;
        GetFieldInt(line, 8, satellites.m_UsedCount);
        GetFieldDouble(line, 9, satellites.m_Hdop);
        const double antenna = AntennaHeight();
        double altitude = 0.0;
        if (GetFieldDouble(line, 10, altitude)) {
            double separation = 0.0;
            if (GetFieldDouble(line, 12, separation))
                altitude += separation;
            pos.m_Position.m_Height = altitude - antenna;
        }
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        double age = -1.0;
        m_WorkingData.m_Correction.m_Age = GetFieldDouble(line, 14, age) ? age : -1.0;
        CString station;
        if (GetField(line, 15, station))
            m_WorkingData.m_Correction.m_StationId = station;
        if (!m_GstSeen.load()) {
            const double hdop = satellites.m_Hdop;
            const double vdop = satellites.m_Vdop != 0.0 ? satellites.m_Vdop : hdop;
            pos.m_Position.m_SigmaLatitude = hdop * q.Factor;
            pos.m_Position.m_SigmaLongitude = hdop * q.Factor;
            pos.m_Position.m_SigmaHeight = vdop * q.Factor;
        }
        // While the inertial sensor navigates its records commit the fix.
        const auto profile = Profile();
        if (!(m_Ins.navigating.load() == 1 && profile && profile->Tilt.Enable == 1))
            CommitPosition(1, 0);
        satellites.ExpireSystems();
        return true;
    }
    if (kind == L"VTG") {
        GetFieldDouble(line, 2, pos.m_Course);
        double kmh = 0.0;
        if (GetFieldDouble(line, 8, kmh))
            pos.m_Speed = kmh * 0.2777777777777778;
        return true;
    }
    if (kind == L"RMC") {
        double knots = 0.0;
        if (GetFieldDouble(line, 8, knots))
            pos.m_Speed = knots * 0.5144444444444445;
        GetFieldDouble(line, 9, pos.m_Course);
        CString date;
        if (GetField(line, 10, date))
            m_NmeaDate = date;
        return true;
    }
    if (kind == L"ZDA") {
        CString day, month, year;
        if (GetField(line, 3, day) && GetField(line, 4, month) && GetField(line, 5, year)) {
            if (day.GetLength() == 1)
                day = L"0" + day;
            if (month.GetLength() == 1)
                month = L"0" + month;
            m_NmeaDate = day + month + year.Mid(2);
        }
        return true;
    }
    if (kind == L"GST") {
        GetFieldDouble(line, 7, pos.m_Position.m_SigmaLatitude);
        GetFieldDouble(line, 8, pos.m_Position.m_SigmaLongitude);
        GetFieldDouble(line, 9, pos.m_Position.m_SigmaHeight);
        m_GstSeen = 1;
        return true;
    }
    if (kind == L"GSA") {
        satellites.ParseGSA(line, 1);
        return true;
    }
    if (kind == L"GSV") {
        satellites.ParseGSV(line);
        return true;
    }
    return false;
}

int G2XYZ2::ParseReply(const CString& line, const CString& word, const CString& pending, int& verdict)
{
    // Replies whose verdict is "ok" in a fixed field, each to the command
    // it answers.
    struct OkRow {
        const wchar_t* Word;
        const wchar_t* Command;
        int Field;
    };
    static const OkRow kOkRows[] = {
        {L"$SBCF", L"$SBCF", 2},
        {L"$WZDT", L"$WZDT", 2},
        {L"$hc_gnss_nmea", L"$hc_gnss_nmea", 5},
        {L"$hc_apn_config", L"$hc_apn_config", 3},
        {L"$rtk_rover", L"$rtk_rover", 2},
        {L"$rtk_base", L"$rtk_base", 2},
        {L"$setAntennaHeight", L"$set_INS_AntennaHeight", 2},
        {L"$set_INS_calibrate", L"$set_INS_calibrate", 3},
    };
    for (const OkRow& row : kOkRows) {
        if (word != row.Word || !Xyz2StartsWith(pending, row.Command))
            continue;
        CString ok;
        if (GetField(line, row.Field, ok))
            verdict = ok == L"ok" ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    // Replies that fill the radio set-up, each to its query.
    static const wchar_t* const kRadioRows[][2] = {
        {L"$uhf_avail_pro", L"$uhf_get_avail_pro"}, {L"$uhf_pro", L"$uhf_get_pro"},
        {L"$uhf_get_freq_list", L"$uhf_get_freq_list"}, {L"$uhf_use_fre", L"$uhf_get_use_fre"},
        {L"$uhf_baund", L"$uhf_get_baund"}, {L"$uhf_power", L"$uhf_get_power"},
    };
    for (const auto& row : kRadioRows) {
        if (word != row[0] || !Xyz2StartsWith(pending, row[1]))
            continue;
        ParseRadioReply(line, word);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (word == L"$YQPZ" && Xyz2StartsWith(pending, L"$YQPZ")) {
        ParseReceiverState(line);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (word == L"$SYDL") {
        int power = 0;
        if (GetFieldInt(line, 2, power))
            m_Hardware.m_GroupA[0].Format(L"%d%%", power);
        return 1;
    }
    if (word == L"$GPSver" && Xyz2StartsWith(pending, L"$gps,ver")) {
        CString firmware;
        if (GetField(line, 2, firmware))
            m_Hardware.m_GroupB[0] = firmware;
        verdict = VERDICT_ACK;
        return 1;
    }
    if (word == L"$get_features" && Xyz2StartsWith(pending, L"$get_features")) {
        CString features;
        if (GetField(line, 2, features) && features.Find(L"INS") >= 0)
            m_InsAvailable = 1;
        verdict = VERDICT_ACK;
        return 1;
    }
    if (word == L"$NZDT") {
        CString ok;
        verdict = GetField(line, 2, ok) && ok == L"ok" ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (word == L"$cors_tables" && Xyz2StartsWith(pending, L"$3G")) {
        ParseSourceTable(line, verdict);
        return 1;
    }
    if (word == L"$3G" && Xyz2StartsWith(pending, L"$3G")) {
        CString first, second;
        if (GetField(line, 2, first) && GetField(line, 3, second))
            verdict = first == L"ok" || second == L"ok" ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (word == L"$INS.NAVI") {
        // The sixth record in a row with a solution is the first taken; the
        // heading points the other way.
        static const InsNaviStyle kStyle = {kNavigationRecords + 1, 1.0, 180.0};
        HandleInsNaviRecord(*this, line, kStyle, m_Ins);
        return 1;
    }
    if (word == L"$INS_calibrate") {
        if (HandleInsCalibrationRecord(*this, line, m_Ins) == INS_CAL_DONE)
            EndCalibrationLater();
        return 1;
    }
    return 0;
}

void G2XYZ2::ParseReceiverState(const CString& line)
{
    int mode = 0;
    CString roverText, baseText;
    if (!GetFieldInt(line, 3, mode) || !GetField(line, 4, roverText) || !GetField(line, 5, baseText))
        return;
    m_ReceiverMode = mode;
    const bool rover = IsRoverProfile();
    CString text = rover ? roverText : baseText;
    text.Remove(L'<');
    text.Remove(L'>');
    text.Replace(L":", L",");
    // The positions of the switches, mask, fixed field and logging code in
    // the rover and the base settings.
    static const int kRover[5] = {1, 2, 3, 4, 6};
    static const int kBase[5] = {1, 2, 3, 4, 11};
    const int* positions = rover ? kRover : kBase;
    int values[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!GetFieldInt(text, positions[i], values[i]))
            return;
    m_ReceiverBeiDou = values[0];
    m_ReceiverGlonass = values[1];
    m_ReceiverMask = values[2];
    m_ReceiverFixed = values[3];
    m_ReceiverLogging = values[4];
}

void G2XYZ2::ParseRadioReply(const CString& line, const CString& word)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    CString text;
    const bool present = GetField(line, 2, text) != 0;
    int number = 0;
    if (word == L"$uhf_avail_pro") {
        static const std::pair<const wchar_t*, int> kWords[] = {{L"TRANSEOT", 0}, {L"TRIMTALK", 1}, {L"ARDENO", 3}};
        for (const auto& [name, value] : kWords)
            if (present && text.Find(name) >= 0)
                G2DataRadioConfig::AddValue(radio.m_Protocols, value, name);
    } else if (word == L"$uhf_pro") {
        static const std::pair<const wchar_t*, int> kNames[] = {
            {L"TRANSEOT", 0}, {L"TRIMTALK", 1}, {L"QELMOR", 2}, {L"ARDENO", 3}};
        int selected = 0;
        for (const auto& [name, value] : kNames)
            if (text == name)
                selected = value;
        radio.m_Protocols.SelectByValue(selected);
    } else if (word == L"$uhf_get_freq_list") {
        text.Replace(L"|", L",");
        const int count = present ? CountFields(text) : 0;
        for (int i = 1; i <= count; ++i) {
            double mhz = 0.0;
            if (!GetFieldDouble(text, i, mhz))
                continue;
            CString name;
            name.Format(L"%d: %.4fMHz", i, mhz);
            radio.AddChannel(i, name, mhz * 1000000.0, 0);
        }
    } else if (word == L"$uhf_use_fre") {
        if (GetFieldInt(line, 2, number))
            radio.SelectChannelByFrequency(double(number) * 1000.0);
    } else if (word == L"$uhf_baund") {
        if (GetFieldInt(line, 2, number)) {
            G2DataRadioConfig::AddValue(radio.m_LinkRates, 9600, L"9600");
            G2DataRadioConfig::AddValue(radio.m_LinkRates, 19200, L"19200");
            radio.m_LinkRates.SelectByValue(number);
        }
    } else if (word == L"$uhf_power") {
        if (GetFieldInt(line, 2, number)) {
            G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"Low");
            G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"Medium");
            G2DataRadioConfig::AddValue(radio.m_Powers, 2, L"High");
            radio.m_Powers.SelectByValue(number);
        }
    }
}

void G2XYZ2::ParseSourceTable(const CString& line, int& verdict)
{
    CString ok;
    if (!GetField(line, 2, ok))
        return;
    if (ok != L"ok") {
        verdict = VERDICT_REFUSED;
        return;
    }
    verdict = VERDICT_ACK;
    m_SourceTable.RemoveAll();
    // Fields 3 up to the one before the checksum: "name:format".
    const int count = CountFields(line);
    for (int i = 3; i < count; ++i) {
        CString entry;
        if (!GetField(line, i, entry))
            continue;
        entry.Replace(L":", L",");
        CString name, format;
        if (!GetField(entry, 1, name) || !GetField(entry, 2, format))
            continue;
        G2DataNTRIPMountpoint mount;
        mount.m_Mountpoint = name;
        mount.m_Format = format;
        m_SourceTable.AddMountpoint(mount);
    }
}
