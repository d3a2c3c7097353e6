// The extended SET/GET receivers' session: the handshake, the configuration
// that learns the GNSS board, the antenna, satellite systems, outputs, the
// port's NMEA output, memory and raw recording.
#include "G2Kestrin2.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <algorithm>
#include <cstdio>

using namespace kestrin2;

namespace kestrin2 {

namespace {

// A linear scan, so the order of a list has no meaning; a model missing from a list simply answers
// false and falls through to the next branch in the callers.
bool K2In(unsigned model, std::initializer_list<unsigned> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

}   // namespace

bool IsKestrinModel(unsigned model) { return K2In(model, {MODEL_KESTRIN_A, MODEL_KESTRIN_B, MODEL_KESTRIN_C}); }
bool IsOlderKestrinModel(unsigned model) { return K2In(model, {MODEL_KESTRIN_A, MODEL_KESTRIN_B}); }
bool IsBoardCommandModel(unsigned model)
{
    return K2In(model, {0x02000020, 0x02000080, 0x02001000, 0x00020020, 0x80110010, 0x80400100, 0x80400200,
                        0x81020004, 0x81040001});
}
bool IsAgeLimitModel(unsigned model)
{
    return K2In(model, {0x02000010, 0x02000040, 0x02000100, 0x02000400, 0x02000800, 0x02002000, 0x02004000,
                        0x40001000, 0x00040010, 0x81020001, 0x81020008, 0x81020010, 0x81020020, 0x81020040,
                        0x81020100, 0x81020200});
}
bool IsAutoConnectModel(unsigned model) { return K2In(model, {0x40000200, 0x40000400, 0x40000800}); }
bool IsBoardLinkModel(unsigned model)
{
    return K2In(model, {0x00020020, 0x80110010, 0x80400100, 0x80400200, 0x81040001});
}
bool IsFullRadioTableModel(unsigned model)
{
    // The whole 0x8102 family passes on its upper 16 bits: 0x81020004 masks to 0x81020000 and
    // returns true without being listed below. Models of other families must be listed one by one.
    if ((model & 0xFFFF0000u) == 0x81020000u)
        return true;
    return K2In(model, {0x00020020, 0x00040010, 0x02000080, 0x02000100, 0x02000200, 0x02000400, 0x02000800,
                        0x02001000, 0x02002000, 0x02004000, 0x40001000, 0x80010080, 0x80400100, 0x80400200,
                        0x81040001});
}
// Compares only the upper 16 bits, so 0x00040010 shifts down to 0x0004 and matches whatever its
// lower half holds.
bool IsHemisphereModel(unsigned model) { return (model >> 16) == 0x0004; }

// Turns a rate code into milliseconds for the LOGLIST command: 16 gives 1000 and 256 gives 15000.
// An unknown code gives 0, which ConfigurePortOutput writes as the interval itself, for example
// "GGA:0".
int RateCodeToInterval(int code)
{
    switch (code) {
    case 16: return 1000;
    case 32: return 2000;
    case 64: return 5000;
    case 128: return 10000;
    case 256: return 15000;
    case 512: return 30000;
    case 1024: return 60000;
    default: return 0;
    }
}

}   // namespace kestrin2

namespace {

constexpr UINT IDS_RECORDING_NAME_TAKEN = 26806;
constexpr UINT IDS_RECORDING_FAILED = 35578;
constexpr UINT IDS_RECORDING_NO_MEMORY = 35588;
constexpr UINT IDS_RECORDING_REFUSED_504 = 35589;
constexpr UINT IDS_RECORDING_REFUSED_507 = 35590;
constexpr UINT IDS_RECORDING_REFUSED_508 = 35591;

}   // namespace

G2Kestrin2::G2Kestrin2()
{
    // 124 is 0x7C, the bits 4, 8, 0x10, 0x20 and 0x40 together.
    m_EnabledSystems = 124;
    // Until GetConstellations has asked the receiver, only the GLONASS bit (8) is set, so an
    // earlier SetConstellations sends the GLONASS command alone.
    m_ReceiverSystems = 8;
}

G2Kestrin2::~G2Kestrin2() = default;

int G2Kestrin2::SendPlain(const std::string& line, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    return SendCommandLine(*this, line.c_str(), 0, timeoutSeconds, tries, delayMs, secret);
}

int G2Kestrin2::SendBoardCommand(const char* command, int timeoutSeconds)
{
    // The quotes keep a board command with commas in one field: "$JAGE,1200" goes out as
    // SET,GPS.COMMAND,"$JAGE,1200". The command itself must therefore hold no double quote.
    return SendPlain(std::string("SET,GPS.COMMAND,\"") + command + "\"", timeoutSeconds);
}

int G2Kestrin2::InitConnection()
{
    m_Port.SetFrameMode(1, 0);
    // The leading CR LF puts the first command on a fresh line even when stray bytes precede it.
    // The second entry repeats the query without it.
    static const char* const kLumbrac[] = {"\r\nGET,GPS.INFO.MODEL", "GET,GPS.INFO.MODEL"};
    static const char* const kOthers[] = {"\r\nSET,DEVICE.CUR_LANGUAGE,ENGLISH", "GET,DEVICE.INFO.MODEL",
                                          "SET,DEVICE.CUR_LANGUAGE,ENGLISH", "GET,DEVICE.INFO.MODEL"};
    if (ModelCode() == MODEL_LUMBRAC_LITE) {
        for (const char* line : kLumbrac)
            if (SendLine(line) == 0)
                return 1;
        return 0;
    }
    // The first accepted line ends the handshake, so the model is asked only when the language
    // command before it was not accepted. With all four lines failing, the result is 0.
    for (const char* line : kOthers)
        if (SendLine(line) == 0)
            return 1;
    return 0;
}

int G2Kestrin2::ConfigureReceiver()
{
    // Notices stay off for the whole configuration, whose waits are long, and are switched on
    // again just before the return. A new early return in between would leave them off.
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetTerminators("\r\n");
    StopDataOutput();
    const unsigned model = ModelCode();
    if (model != MODEL_LUMBRAC_LITE)
        for (const char* line : {"SET,GPS.BASE.PDOP_THRESHOLD,99.0", "SET,DEVICE.RECORD.PDOP_THRESHOLD,99.0",
                                 "SET,GPS.RTKTIMEOUT,60", "SET,SENSOR.FREQUENCY,5"})
            SendLine(line);
    SendLine("SET,NETWORK.UPLOADGGA,0");
    // Keep this query and its wait ahead of the model branches, since they test m_BoardKind, which
    // configuration learns from the receiver. The result is not tested; a failed query does not
    // stop the configuration.
    SendLine("GETALL");
    Pause(3000);
    CString text;
    SetAntenna(text);
    SetElevationMask();

    const bool rover = InstrumentKind() != KIND_REFERENCE;
    auto boardCommands = [this] {
        SendBoardCommand("NMEAVERSION V41");
        SendBoardCommand("NMEATALKER AUTO");
        SendBoardCommand("UNDULATION USER 0");
    };
    if (IsKestrinModel(model)) {
        for (const char* line : {"SET,DEVICE.STOPBASE", "SET,DEVICE.CUR_DATALINK,NO_DATALINK", "SET,NETWORK.RESET",
                                 "SET,NETWORK.AUTO_CONNECT,NO"})
            SendLine(line);
        boardCommands();
        SendLine("GET,SENSOR.INFO.MODEL");
        m_PositionSource = 0;
        // The assignment replaces the whole format mask, so 0x800 is the only format bit left for
        // this model when it is not a reference.
        if (model == MODEL_KESTRIN_C && rover && m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.CorrectionFormats = 0x800; });
    } else if (IsAutoConnectModel(model)) {
        SendLine("SET,NETWORK.AUTO_CONNECT,YES");
        if (m_BoardKind == BOARD_NOVATEL) {
            boardCommands();
            // An accepted query sets the position source to 0, which makes StartDataOutput ask for
            // BESTPOSA instead of GGA. A refusal or silence leaves the source alone and removes
            // link mode bit 0x1000 from the active model, keeping the other bits.
            if (SendLine("GET,VORASTEL.INFO.PAC", 15) == 0)
                m_PositionSource = 0;
            else if (m_pConfig)
                m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes &= ~0x1000; });
        }
    } else if (IsBoardCommandModel(model)) {
        if (m_BoardKind == BOARD_NOVATEL)
            boardCommands();
    } else if (IsAgeLimitModel(model)) {
        // This replaces the timeout of 60 sent earlier in the method, so it has to come after that
        // list.
        SendLine(m_LBandConfig.m_Value2[0] == 1 ? "SET,GPS.RTKTIMEOUT,6" : "SET,GPS.RTKTIMEOUT,30");
        SendBoardCommand("$JAGE,1200");
    }

    if (!rover) {
        // Clears bit 0 only: a mask of 0x801 becomes 0x800.
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.CorrectionFormats &= ~1; });
    } else {
        // Reset first so that a mode kept from an earlier session cannot pass for this reply. The
        // ROVER command goes out only when the query was accepted and the mode is not 2; a failed
        // query changes nothing on the receiver.
        m_SystemMode = -1;
        if (SendLine("GET,DEVICE.SYS_MODE") == 0 && m_SystemMode != 2)
            SendLine("SET,DEVICE.SYS_MODE,ROVER");
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

// Returns 1 without sending anything when there is no configuration, the antenna is not in the
// catalogue, or the model is MODEL_LUMBRAC_LITE. The text argument is left untouched.
int G2Kestrin2::SetAntenna(CString& text)
{
    (void)text;
    if (!m_pConfig)
        return 1;
    const auto profile = Profile();
    const ProfileAntenna& a = profile->Antenna;
    AntennaList& catalogue = m_pConfig->GetAntennaList();
    {
        // The lock covers the lookup only and is released before the commands, so other users of
        // the catalogue do not wait on the receiver's replies. No antenna pointer may be carried
        // past this block.
        auto lock = catalogue.Lock();
        if (!catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz))
            return 1;
    }
    const unsigned model = ModelCode();
    if (model == MODEL_LUMBRAC_LITE)
        return 1;
    // Scaled by 1000 and sent without decimals: a height of 1.8 goes out as 1800.
    const double h = AntennaHeightOf(2) * 1000.0;
    char line[96];
    std::snprintf(line, sizeof line, "SET,DEVICE.ANT_HEIGHT,%.0lf", h);
    // Counts the height command and the four queries; any one failing makes the method return 0
    // before the catalogue is changed. The ANT_MEASURE command is sent regardless and its result
    // does not count.
    int failed = SendLine(line) != 0;
    for (const char* query : {"GET,ANTENNA.R", "GET,ANTENNA.H", "GET,ANTENNA.HL1", "GET,ANTENNA.HL2"})
        failed += SendLine(query) != 0;
    std::snprintf(line, sizeof line, "SET,DEVICE.ANT_MEASURE,4,%.0lf", h);
    SendLine(line);
    if (failed)
        return 0;
    if (IsOlderKestrinModel(model)) {
        auto lock = catalogue.Lock();
        // Looked up again under a new lock, because the entry may have changed or gone while the
        // commands ran. The offsets are written into the catalogue entry itself, so later readers
        // of that antenna get the receiver's values.
        if (Antenna* antenna =
                catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz)) {
            antenna->L1Offset = m_AntennaMeasures[0];
            antenna->L2Offset = m_AntennaMeasures[1];
        }
    }
    return 1;
}

int G2Kestrin2::SetElevationMask()
{
    const int mask = GetElevationMask();
    char line[64];
    std::snprintf(line, sizeof line, "SET,GPS.ELE_MASK,%d", mask);
    // The result is ignored and the method reports 1 in every case, so a refused mask does not
    // show to the caller.
    SendLine(line, 0);
    return 1;
}

int G2Kestrin2::QueryReceiverInfo()
{
    StopDataOutput();
    const int passed = SendLine("GETALL") == 0;
    // The outputs are restarted whether or not the query passed; returning early on failure would
    // leave the receiver silent.
    StartDataOutput();
    return passed ? 1 : 0;
}

int G2Kestrin2::StartDataOutput()
{
    SetCancel(0);
    const auto profile = Profile();
    const unsigned model = profile->Model;
    // The same rate is spelt twice: in hertz for the LOG lines and in seconds for the quoted board
    // command. Code 4 gives "5HZ" here and "0.2" below, so both tables must change together. Any
    // code other than 2 or 4 means once a second.
    const char* rate = profile->PositionUpdateRate == 2 ? "2HZ" : profile->PositionUpdateRate == 4 ? "5HZ" : "1HZ";
    const char* interval =
        profile->PositionUpdateRate == 2 ? "0.5" : profile->PositionUpdateRate == 4 ? "0.2" : "1.0";
    auto logs = [this, rate](std::initializer_list<const char*> names) {
        for (const char* name : names)
            SendPlain(std::string("LOG,") + name + ",ONTIME," + rate);
    };
    if (model == MODEL_LUMBRAC_LITE) {
        SendLine("LOGALL");
    } else if (IsKestrinModel(model)) {
        // These rates are fixed; the profile's update rate has no effect on the Kestrin models.
        for (const char* line : {"LOG,BESTPOSB,ONTIME,1HZ", "LOG,GEPOSE,ONTIME,5HZ", "LOG,GEVCV,ONTIME,1HZ",
                                 "LOG,GSA,ONTIME,1HZ", "LOG,GSV,ONTIME,1HZ", "LOG,VTG,ONTIME,1HZ"})
            SendLine(line, 0);
        // Releases the correction poll that StopDataOutput paused, but only for a rover with a
        // correction link. Otherwise the pause stays set.
        if (profile->Correction.Mode != LINK_NONE && InstrumentKind() == KIND_ROVER && m_hPollThreadPause)
            ResetEvent(m_hPollThreadPause);
    } else if (IsAutoConnectModel(model) && m_PositionSource == 0) {
        SendLine("LOG,GEPOSE,ONTIME,5HZ");
        SendLine("LOG,GELBD,ONTIME,1HZ");
        SendBoardCommand((std::string("LOG BESTPOSA ONTIME ") + interval).c_str());
        // GGA is absent here because the position comes from the BESTPOSA log requested just
        // above.
        logs({"GSA", "GSV", "GST", "VTG", "ZDA", "GEVCV", "GEREF"});
    } else {
        // With inertial tilt on, GEPOSE is not requested: Hemisphere models get a sensor frequency
        // and the others the GEINS log.
        if (m_Sensor.InertialTilt == 1)
            SendLine(IsHemisphereModel(model) ? "SET,SENSOR.FREQUENCY,5" : "LOG,GEINS,ONTIME,5HZ");
        else
            SendLine("LOG,GEPOSE,ONTIME,5HZ");
        SendLine("LOG,GELBD,ONTIME,1HZ");
        logs({"GGA", "GSA", "GSV", "GST", "VTG", "ZDA", "GEVCV", "GEREF"});
    }
    return 1;
}

int G2Kestrin2::StopDataOutput()
{
    // The poll is paused before the outputs are stopped. The handle is null when the poll's events
    // do not exist, hence the test.
    if (m_hPollThreadPause)
        SetEvent(m_hPollThreadPause);
    SendLine("UNLOGALL", 5);
    return 1;
}

// Commands only the systems recorded in m_ReceiverSystems. With receiver bits 0x38 and a request
// of 0x18, GLONASS and GALILEO are enabled, BEIDOU is disabled and SBAS is skipped. The mask is
// stored only when all commands were accepted; those accepted before a failure are not undone.
int G2Kestrin2::SetConstellations(int systems)
{
    static const struct {
        int Bit;
        const char* Key;
    } kSystems[] = {{0x40, "GPS.SBAS"}, {8, "GPS.GLONASS"}, {0x10, "GPS.GALILEO"}, {0x20, "GPS.BEIDOU"}};
    int failed = 0;
    for (const auto& s : kSystems)
        if (m_ReceiverSystems & s.Bit)
            failed += SendPlain(std::string("SET,") + s.Key + (systems & s.Bit ? ",ENABLE" : ",DISABLE")) != 0;
    if (failed)
        return 0;
    m_ConstellationMask = systems;
    return 1;
}

int G2Kestrin2::GetConstellations(int& systems)
{
    // Both masks are cleared so that bits from an earlier query cannot linger. m_ReceiverSystems
    // then collects the systems whose query was accepted, which decides what SetConstellations may
    // send.
    m_ConstellationMask = 0;
    m_ReceiverSystems = 0;
    static const struct {
        int Bit;
        const char* Line;
    } kSystems[] = {{0x40, "GET,GPS.SBAS"}, {8, "GET,GPS.GLONASS"}, {0x10, "GET,GPS.GALILEO"}, {0x20, "GET,GPS.BEIDOU"}};
    int passed = 0;
    for (const auto& s : kSystems)
        if (SendLine(s.Line) == 0) {
            m_ReceiverSystems |= s.Bit;
            passed |= s.Bit;
        }
    systems = m_ConstellationMask;
    // Success needs both SBAS (0x40) and GLONASS (8); the other two are optional. Accepted bits
    // 0x58 give 1, while 0x70 gives 0. The output argument is filled either way.
    return (passed & 0x48) == 0x48 ? 1 : 0;
}

int G2Kestrin2::ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals)
{
    (void)portA;
    (void)portB;
    // The codes come as ZDA, GGA, GSA, GSV, VTG, GLL, (unused), RMC, GST.
    auto ms = [intervals](int index) { return intervals ? RateCodeToInterval(intervals[index]) : 0; };
    char line[256];
    // The order of the line differs from that of the array, so each name picks its own index:
    // intervals[1] = 16 becomes "GGA:1000". A null array writes 0 for every message.
    std::snprintf(line, sizeof line,
                  "SET,DEVICE.LOGLIST,GGA:%d|GSA:%d|GSV:%d|ZDA:%d|GST:%d|GLL:%d|RMC:%d|VTG:%d|GEDOP:0|GEREF:0|GESNR:0|"
                  "GEVCV:0",
                  ms(1), ms(2), ms(3), ms(0), ms(8), ms(5), ms(7), ms(4));
    int failed = SendLine(line) != 0;
    // The codes do not rise with the speed: 0x20000 is 115200 and 0x40000 is 57600. An unknown
    // code falls back to 9600.
    const int baud = baudCode == 0x2000    ? 19200
                     : baudCode == 0x4000  ? 38400
                     : baudCode == 0x20000 ? 115200
                     : baudCode == 0x40000 ? 57600
                                           : 9600;
    std::snprintf(line, sizeof line, "SET,EXTERNAL.BAUD,%d", baud);
    failed += SendLine(line) != 0;
    failed += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
    StartDataOutput();
    return failed == 0 ? 1 : 0;
}

int G2Kestrin2::GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals)
{
    StopDataOutput();
    // The baud query is skipped when the list query fails. On failure the output arguments keep
    // the caller's values, yet the outputs are still restarted below.
    const bool passed = SendLine("GET,DEVICE.LOGLIST") == 0 && SendLine("GET,EXTERNAL.BAUD") == 0;
    if (passed) {
        portA = 0;
        portB = 2;
        baudCode = m_ExternalBaudCode;
        if (intervals) {
            // Members ZDA, GGA, GSA, GSV, VTG, GLL, GST, RMC.
            for (int i = 0; i < 6; ++i)
                intervals[i] = m_NmeaRates[i];
            // The stored rates hold GST at 6 and RMC at 7, while the caller's array has an unused
            // slot 6, RMC at 7 and GST at 8. The array therefore needs nine elements, in the order
            // ConfigurePortOutput takes.
            intervals[6] = 0;
            intervals[7] = m_NmeaRates[7];
            intervals[8] = m_NmeaRates[6];
        }
    }
    StartDataOutput();
    return passed ? 1 : 0;
}

int G2Kestrin2::GetMemoryInfo()
{
    int failed = SendLine("GET,DISK.TYPE") != 0;
    // The older Kestrin models report internal and SD space separately, so they need four queries;
    // the others have one pair.
    if (IsOlderKestrinModel(ModelCode()))
        for (const char* line :
             {"GET,DISK.INT_FREESPACE", "GET,DISK.INT_TOTALSPACE", "GET,DISK.SD_FREESPACE", "GET,DISK.SD_TOTALSPACE"})
            failed += SendLine(line) != 0;
    else
        for (const char* line : {"GET,DISK.FREESPACE", "GET,DISK.TOTALSPACE"})
            failed += SendLine(line) != 0;
    // One failed query discards the card kind, and the switch then clears both totals instead of
    // showing a mix of new and old figures.
    if (failed)
        m_CardKind = 0;
    switch (m_CardKind.load()) {
    case 1:
        m_FileList.SetTotalSpace(m_CardTotal);
        m_FileList.SetFreeSpace(m_CardFree);
        break;
    case 2:
        m_FileList.SetTotalSpace(m_InternalTotal);
        m_FileList.SetFreeSpace(m_InternalFree);
        break;
    default:
        m_FileList.ClearTotalSpace();
        m_FileList.ClearFreeSpace();
        break;
    }
    return failed == 0 ? 1 : 0;
}

int G2Kestrin2::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    // Cleared before the query so that an accepted reply without a name cannot return the name of
    // an earlier recording.
    SetRecordFileName(CString());
    if (SendLine("GET,DEVICE.RECORD.POINTNAME") == 0)
        fileName = GetRecordFileName();
    m_RecordStatus = -1;
    SendLine("GET,DEVICE.RECORD.STATUS");
    const int status = m_RecordStatus;
    // -1 means no status arrived after the reset above. In that case, as with 500 and 501, the
    // name is dropped, so an empty name tells the caller that no recording is known to run.
    if (status == 500 || status == 501 || status == -1)
        fileName.Empty();
    return 1;
}

// Only a refusal (1) reports failure; no answer in time (2) returns 1 just as acceptance does.
int G2Kestrin2::FormatMemory() { return SendLine("SET,DEVICE.FORMAT,INTERNAL") == 1 ? 0 : 1; }

int G2Kestrin2::StartRawLogging(char* fileName, int intervalCode, int option)
{
    const std::string name = fileName ? fileName : "";
    // The name is pasted into a comma-separated line, so "P1,2" would arrive as two fields. The
    // check comes before the first command, so a bad name leaves the receiver's settings
    // untouched.
    if (!kestrin::IsCommandFieldValue(name)) {
        ShowRecordingRefusal(FieldRefusal(IDS_FIELD_POINT_NAME));
        return 0;
    }
    char cutLine[64];
    std::snprintf(cutLine, sizeof cutLine, "SET,DEVICE.RECORD.CUTANGLE,%d", GetElevationMask());
    int errors = SendPlain("SET,DEVICE.RECORD.POINTNAME," + name) != 0;
    errors += SendPlain("SET,DEVICE.RECORD.INTERVAL," + IntervalText(RateCodeToMilliseconds(intervalCode))) != 0;
    errors += SendLine(cutLine) != 0;
    // Cleared so that the switch below judges only a status received from here on. If none
    // arrives, -1 takes the default case and the general failure message.
    m_RecordStatus = -1;
    Pause(5000);
    // Any option other than 1, 2 or 4 gives null, and the receiver keeps the RINEX setting it has.
    const char* format = option == 1   ? "SET,DEVICE.RECORD.RINEX,NO"
                         : option == 2 ? "SET,DEVICE.RECORD.RINEX,RINEX2"
                         : option == 4 ? "SET,DEVICE.RECORD.RINEX,RINEX3"
                                       : nullptr;
    if (format)
        SendLine(format);
    const int started = SendLine("SET,DEVICE.RECORD.STARTRECORD", 7);
    const int queried = SendLine("GET,DEVICE.RECORD.STATUS");
    UINT message = IDS_RECORDING_FAILED;
    bool success = false;
    switch (m_RecordStatus.load()) {
    // Status 502 counts only when both the start command and the status query were accepted,
    // unlike the polled case below, which goes by the status alone.
    case 502:
        success = started == 0 && queried == 0;
        break;
    case 503:
    case 506:
        // Asks up to six times, a second apart, and goes on only while the status is 503. The
        // replies 503, 503, 502 end the loop on the third poll with success; a failed query or any
        // other status ends it at once.
        for (int poll = 0; poll < 6; ++poll) {
            Pause(1000);
            if (SendLine("GET,DEVICE.RECORD.STATUS") != 0 || m_RecordStatus != 503)
                break;
        }
        success = m_RecordStatus == 502;
        break;
    case 501: message = IDS_RECORDING_NO_MEMORY; break;
    case 504: message = IDS_RECORDING_REFUSED_504; break;
    case 507: message = IDS_RECORDING_REFUSED_507; break;
    case 508: message = IDS_RECORDING_REFUSED_508; break;
    case 208: message = IDS_RECORDING_NAME_TAKEN; break;
    default: break;
    }
    (void)errors;
    if (success) {
        // The name is kept only once the recording is confirmed, so GetRecordFileName does not
        // give the name of a failed start.
        SetRecordFileName(CString::FromLatin1(name));
        return 1;
    }
    // The stop is sent even when the start was refused, because after a timeout or a lasting 503
    // the receiver may still begin recording.
    SendLine("SET,DEVICE.RECORD.STOPRECORD", 0);
    SetRecordFileName(CString());
    ShowRecordingRefusal(CString(CLoadStr(message)));
    return 0;
}

int G2Kestrin2::ResetRtk()
{
    // The reply is not examined; callers learn from CanResetRtk whether the model offers the
    // reset.
    SendLine("SET,GPS.RTKRESET");
    return 1;
}

int G2Kestrin2::CanResetRtk() { return ModelCode() == MODEL_LUMBRAC_LITE ? 0 : 1; }

int G2Kestrin2::SupportsRtcmTransformation(const structProfileG2* profile, int flag)
{
    (void)profile;
    (void)flag;
    return 1;
}
