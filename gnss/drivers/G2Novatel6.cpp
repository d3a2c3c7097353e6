// The OEM6 driver: connection, configuration, outputs, constellations and
// the parsing of what the receiver sends. File, logging and site commands
// are those of the OEM4/5 driver (with its refusal of unsafe names).
#include "G2Novatel6.h"

#include "GPSConfig.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The text is cut at 127 characters, and the format must hold exactly one %d for the value.
std::string N6Text(const char* format, int value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

CString N6WithoutQuotes(CString text)
{
    text.Remove(L'"');
    return text;
}

}   // namespace

G2Novatel6::G2Novatel6()
{
    // No systems are offered until ConfigureReceiver has recognised the model.
    m_ReceiverSystems = 0;
}

G2Novatel6::~G2Novatel6()
{
    // The threads must end here, while the members of this class still exist: the reader thread
    // writes m_SelectedSystems, which is gone once the base destructor runs.
    StopThreads();
}

// ---- Connection and configuration ----

int G2Novatel6::ConfigureReceiver()
{
    // Inactivity notices stay off while the receiver is silenced and configured; the last step
    // turns them on again.
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(vl::links::kModeAsciiBinary, 0);
    StopDataOutput();
    for (const char* command : {"datum wgs84", "dynamics foot", "magvar auto", "posave off", "unlockoutall",
                                "undulation user 0", "nmeatalker auto", "nmeaversion v41",
                                "interfacemode thisport novatel novatel on"})
        SendTextCommand(command);
    CString none;
    SetAntenna(none);
    SetElevationMask();
    SetDynamics(1, 1);
    QueryReceiverInfo();
    // 0x6C is 0x40 + 0x20 + 0x08 + 0x04, so the Galileo bit 0x10 is left out. For another model
    // m_ConfigurableSystems is not set here, and while it is 0 SendConstellationCommands sends
    // nothing.
    if (ModelCode() == kModel) {
        // The systems offered are the systems switched: a constellation
        // change then reaches the receiver instead of only being recorded.
        m_ReceiverSystems = kSystems;
        m_ConfigurableSystems = kSystems;
        SendTextCommand("sbascontrol disable none 0 none");
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Novatel6::SetBaudRate(int baud)
{
    // SendTextCommand gives 0 for success. Both results are kept in variables so that "saveconfig"
    // is sent whatever the first answer was.
    const bool first = SendTextCommand(N6Text("serialconfig thisport %d n", baud).c_str()) == 0;
    const bool second = SendTextCommand("saveconfig") == 0;
    return first && second ? 1 : 0;
}

int G2Novatel6::SetElevationMask()
{
    const auto profile = Profile();
    // Without a profile the mask is 10 degrees. The result is 1 in either case;
    // m_ElevationMaskApplied shows whether the receiver took the value.
    SendElevationMask(profile ? profile->GetTolerance().SVElevation : 10);
    return 1;
}

int G2Novatel6::SendElevationMask(int degrees)
{
    const bool first = SendTextCommand(N6Text("elevationcutoff all %d", degrees).c_str()) == 0;
    const bool second = SendTextCommand(N6Text("rtkelevmask user %d", degrees).c_str()) == 0;
    // When either command is refused the earlier applied mask stays on record, although the other
    // command may have taken effect.
    if (!first || !second)
        return 0;
    m_ElevationMaskApplied = degrees;
    return 1;
}

int G2Novatel6::QueryReceiverInfo()
{
    // The return value covers the request alone; the texts arrive later as "#VERSIONA" and are
    // stored by ParseVersion. A failed request clears the old texts, so they are not shown for a
    // receiver that no longer answers.
    if (SendTextCommand("log versiona once") != 0) {
        m_Hardware.Clear();
        return 0;
    }
    return 1;
}

int G2Novatel6::QueryBaseInfo()
{
    const bool first = SendTextCommand("log refstationa once") == 0;
    const bool second = SendTextCommand("log portstatsa once") == 0;
    return first && second ? 1 : 0;
}

int G2Novatel6::RequestSatelliteInfo(int option)
{
    (void)option;
    // Nothing needs requesting: the GSA and GSV sentences ordered by StartDataOutput bring the
    // satellites every 2 s.
    return 1;
}

int G2Novatel6::StartDataOutput()
{
    // A cancel left from an earlier operation is taken back before the logs are ordered.
    SetCancel(0);
    for (const char* command : {"log psrdopa ontime 1.0", "log bslnxyza ontime 1.0", "log bestposa ontime 1.0",
                                "log gpgsa ontime 2.0", "log gpgsv ontime 2.0"})
        SendTextCommand(command);
    return 1;
}

int G2Novatel6::StopDataOutput()
{
    SendTextCommand("unlogall thisport");
    return 1;
}

// With 0x6C configurable and systems = 0x0C, GPS and GLONASS are set to auto, BeiDou to idle, and
// SBAS gets its two off commands. Galileo is skipped, since its bit is not configurable.
void G2Novatel6::SendConstellationCommands(int systems)
{
    struct Group {
        int bit;
        const char* on[2];
        const char* off[2];
    };
    static const Group kGroups[] = {
        {0x04, {"assignall gps auto", nullptr}, {"assignall gps idle", nullptr}},
        {0x08, {"assignall glonass auto", nullptr}, {"assignall glonass idle", nullptr}},
        {0x10, {"assignall galileo auto", nullptr}, {"assignall galileo idle", nullptr}},
        {0x20, {"assignall beidou auto", nullptr}, {"assignall beidou idle", nullptr}},
        {0x40, {"sbascontrol enable auto", "assignall sbas auto"}, {"sbascontrol disable", "assignall sbas idle"}},
    };
    for (const Group& g : kGroups) {
        if (!(m_ConfigurableSystems & g.bit))
            continue;
        // A group has one or two commands; the null entry fills the unused place and is passed
        // over.
        for (const char* command : (systems & g.bit) ? g.on : g.off)
            if (command)
                SendTextCommand(command);
    }
}

int G2Novatel6::SetConstellations(int systems)
{
    SendConstellationCommands(systems);
    // The choice is recorded whatever the receiver answered. A later "#RXCONFIGA" that reports a
    // system idle takes its bit out again in ParseOwnLine.
    m_SelectedSystems.store(systems);
    m_ConstellationSettings = systems;
    return 1;
}

int G2Novatel6::GetConstellations(int& systems)
{
    systems = m_SelectedSystems.load();
    return 1;
}

int G2Novatel6::GetLinkInfoRows()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == 16 ? 0 : 0x77;
}

// ---- Parsing ----

CString G2Novatel6::PrepareLine(const char* frame, int length)
{
    std::wstring text;
    text.reserve(std::size_t(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(frame[i]);
        if (c != '\r' && c != '\n' && c != 0)
            text.push_back(wchar_t(c));
    }
    // The CString is built from a NUL-terminated text, so a NUL left in the frame would have cut
    // the line short.
    CString line(text.c_str());
    const int open = line.Find(L'['), close = line.Find(L']');
    if (open >= 0 && close > open)
        line.Delete(open, close - open + 1);
    if (!line.IsEmpty() && line[0] == L'#') {
        // The header goes from after the first comma through the first semicolon:
        // "#BESTPOSA,COM1,0;SOL_COMPUTED,SINGLE" becomes "#BESTPOSA,SOL_COMPUTED,SINGLE". The log
        // name is then field 1 and the first body value field 2, and the field numbers used by the
        // parsers count on this.
        const int comma = line.Find(L','), semicolon = line.Find(L';');
        if (comma >= 0 && semicolon > comma)
            line.Delete(comma + 1, semicolon - comma);
    }
    return line;
}

int G2Novatel6::IdleSystemsOfRxConfig(const CString& line)
{
    // PrepareLine has removed the outer header alone, so the embedded log still has its own header
    // and semicolon. That is why the texts below begin with ";".
    if (line.Left(11) != L"#RXCONFIGA," || line.Find(L",#ASSIGNALLA,") < 0)
        return 0;
    static const struct {
        const wchar_t* text;
        int bit;
    } kIdle[] = {{L";GPS,IDLE,", 0x04},
                 {L";GLONASS,IDLE,", 0x08},
                 {L";GALILEO,IDLE,", 0x10},
                 {L";BEIDOU,IDLE,", 0x20},
                 {L";SBAS,IDLE,", 0x40}};
    int bits = 0;
    for (const auto& idle : kIdle)
        if (line.Find(idle.text) >= 0)
            bits |= idle.bit;
    return bits;
}

bool G2Novatel6::ParseOwnLine(const CString& line, int& handled, int& verdict)
{
    if (line.Left(11) == L"#RXCONFIGA,") {
        // Bits are cleared here and not set: a system reported as auto does not come back into the
        // selection by itself.
        ClearSelected(IdleSystemsOfRxConfig(line));
        return true;
    }
    // NMEA satellite sentences of any talker go to the shared parsers.
    if (line.GetLength() >= 6 && line[0] == L'$') {
        // Characters 1 and 2 are the talker, so "$GPGSV" and "$GLGSV" both give "GSV". `handled`
        // keeps the caller's value for these sentences.
        const CString kind = line.Mid(3, 3);
        if (kind == L"GSA") {
            m_WorkingData.m_Satellites.ParseGSA(line, 0);
            return true;
        }
        if (kind == L"GSV") {
            m_WorkingData.m_Satellites.ParseGSV(line);
            return true;
        }
    }
    if (line.Left(10) == L"#VERSIONA,") {
        handled = ParseVersion(line, verdict);
        return true;
    }
    return false;
}

int G2Novatel6::ParseVersion(const CString& line, int& verdict)
{
    int count = 0;
    // Each component takes eight fields: one component needs a field count of 11, two need 19. The
    // limit of 1000 bounds the loop, and a line of another size is dropped with `verdict`
    // unchanged.
    if (!GetFieldInt(line, 2, count) || count < 0 || count > 1000 || CountFields(line) != 8 * count + 3)
        return 0;
    for (int i = 0; i < count; ++i) {
        CString type;
        // The component type is field 3 for i = 0 and field 11 for i = 1.
        GetField(line, 3 + 8 * i, type);
        if (type == L"GPSCARD")
            ReadVersionCard(line, i);
    }
    verdict = 0;
    return 1;
}

void G2Novatel6::ReadVersionCard(const CString& line, int i)
{
    // Model, serial number, hardware, software and boot versions.
    for (int k = 0; k < 5; ++k) {
        // For i = 0 these are fields 4 to 8, for i = 1 fields 12 to 16. If several components are
        // "GPSCARD", the last one's texts remain.
        CString value;
        GetField(line, 4 + 8 * i + k, value);
        m_Hardware.m_GroupB[k] = N6WithoutQuotes(value);
    }
}

int G2Novatel6::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    // Binary records must be told apart first, because PrepareLine drops NUL, CR and LF bytes that
    // are data in them.
    if (length > 4 && bytes[0] == novatel::kSync0 && bytes[1] == novatel::kSync1 && bytes[2] == novatel::kSync2)
        return ParseBinary(bytes, length, verdict);
    const CString line = PrepareLine(frame, length);
    int handled = 0;
    if (ParseOwnLine(line, handled, verdict))
        return handled;
    // The prepared line serves the tests here; the shared reader gets the frame as it came, with
    // the last command as its context.
    const std::string command(m_LastCommand, std::size_t(m_LastCommandLength));
    handled = m_Ascii.Parse(frame, length, command.c_str(), verdict);
    if (line.Left(10) == L"#BESTPOSA,")
        m_WorkingData.m_Satellites.ExpireSystems();
    return handled;
}
