// The Qelmor driver: the three senders, connection, configuration, receiver
// information, outputs, satellite systems, NMEA port output, receiver files
// and recording.
#include "G2Qelmor.h"

#include "G2Drivers.h"
#include "G2SharedBodies.h"
#include "G2ZEMB.h"
#include "GPSConfig.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The application's current instrument type (4 GNSS rover, 16 GNSS
// reference); the profile's mode when no application runs.
int QmInstrumentType(const std::shared_ptr<const structProfileG2>& profile)
{
    // With neither an application nor a profile the answer is 4, so the caller treats the
    // instrument as a rover.
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : (profile ? profile->Mode : 4);
}

// The name up to its first "." in eight bytes, padded with spaces.
void QmPutFileName(BYTE* out, const char* name)
{
    // The field has no terminating zero: exactly eight bytes are written. "R12.T02" becomes "R12"
    // and five spaces, a longer name is cut after eight characters, and a null name leaves eight
    // spaces.
    std::memset(out, ' ', 8);
    for (int i = 0; i < 8 && name && name[i] && name[i] != '.'; ++i)
        out[i] = BYTE(name[i]);
}

}   // namespace

G2Qelmor::G2Qelmor()
{
    m_FileList.m_Columns = 15;
}

G2Qelmor::~G2Qelmor()
{
    // The reader thread parses into buffers of this class, so the threads must end here, before
    // the members are destroyed; the base destructor would run too late for that.
    StopThreads();
}

// Without a profile the model is 0, which IsNovatelModel refuses, so commands then take the
// data-collector packet form.
unsigned G2Qelmor::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

// This choice decides the command family for nearly every method here: text lines for these two
// models, data-collector packets for the rest. The "$$" frames go to both kinds.
bool G2Qelmor::IsNovatelModel(unsigned model)
{
    return model == 0x80480001 || model == 0x80480008;
}

bool G2Qelmor::IsTiltModel(unsigned model)
{
    return model == 0x10000010 || model == 0x80000010 || model == 0x80840001;
}

int G2Qelmor::InternetDeliveryMode(unsigned model)
{
    return model == 0x80000020 || model == 0x80480001 || model == 0x80480004 || model == 0x80480008 ? 4 : 2;
}

// The string is returned by value, copied under the lock, because the parser may replace it on the
// reader thread at any moment. The device block and the recording name are handled the same way.
std::string G2Qelmor::GetNovatelPortName() const
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_NovatelPortName;
}

G2Qelmor::DeviceBlock G2Qelmor::GetDeviceInfo() const
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_DeviceInfo;
}

void G2Qelmor::SetDeviceInfo(const DeviceBlock& block)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    m_DeviceInfo = block;
}

std::string G2Qelmor::GetRecordingName() const
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_RecordingName;
}

void G2Qelmor::SetRecordingName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    m_RecordingName = name;
}

// ---- Frames ----

int G2Qelmor::AppendFrameChecksum(BYTE* frame, int length, int capacity)
{
    // Six bytes are the smallest header: "$$", two letters and the 16-bit length. The XOR skips
    // the two "$" signs. For "VC" without a body it is 0x56 ^ 0x43 ^ 0 ^ 0 = 0x15, giving nine
    // bytes that end in 15 0D 0A.
    if (!frame || length < 6 || length > capacity - 3)
        return 0;
    BYTE x = 0;
    for (int i = 2; i < length; ++i)
        x ^= frame[i];
    frame[length] = x;
    frame[length + 1] = '\r';
    frame[length + 2] = '\n';
    return length + 3;
}

std::vector<BYTE> G2Qelmor::BuildOwnFrame(const char letters[2], const BYTE* body, int n)
{
    // Nine bytes are overhead, six in front and three behind, so a body may hold up to 391 bytes.
    // A null body is accepted only with n = 0.
    if (!letters || n < 0 || n > kOwnFrameSize - 9 || (n > 0 && !body))
        return {};
    std::vector<BYTE> frame(std::size_t(n) + 9);
    frame[0] = '$';
    frame[1] = '$';
    frame[2] = BYTE(letters[0]);
    frame[3] = BYTE(letters[1]);
    // The low byte goes first: a body of 390 bytes (0x0186) is announced as 86 01.
    frame[4] = BYTE(n & 0xFF);
    frame[5] = BYTE((n >> 8) & 0xFF);
    if (n > 0)
        std::memcpy(frame.data() + 6, body, std::size_t(n));
    if (AppendFrameChecksum(frame.data(), n + 6, int(frame.size())) == 0)
        return {};
    return frame;
}

// Read as signed bytes, 0xFB and 0xFE are -5 and -2: rates faster than one second are negative
// counts per second, the larger intervals are positive seconds. A code outside the table gives 1.
int G2Qelmor::RecordingIntervalByte(int intervalCode)
{
    switch (intervalCode) {
    case 4: return 0xFB;      // 5 Hz
    case 8: return 0xFE;      // 2 Hz
    case 32: return 2;
    case 64: return 5;
    case 128: return 10;
    case 256: return 15;
    case 512: return 30;
    case 1024: return 60;
    case 0x8000: return 20;
    default: return 1;
    }
}

// ---- Senders ----

int G2Qelmor::SendNovatelCommand(const char* text, bool secret)
{
    const std::string line = std::string(text ? text : "") + "\r\n";
    const int length = int(line.size());
    int result = SendCommand(line.data(), length, -1, 9, 300, secret);
    if (result == 0)
        return 0;
    // The second round follows a refusal as well as a missing reply, so a command the receiver
    // rejects is sent again and a failing call can block for several seconds. Only the second
    // round's result is returned then.
    Pause(1000);
    result = SendCommand(line.data(), length, -1, 5, 300, secret);
    return result;
}

int G2Qelmor::SendDcolPacket(int type, const BYTE* data, int n, int applicationFile, int defaultRecord, int timeout)
{
    if (n > 255)
        return 1;
    BYTE packet[272];
    const int size =
        G2ZEMB::BuildDcolPacket(packet, type, data, n, applicationFile, defaultRecord, m_BoardPortIndex.load());
    // A packet that could not be built reports 1, the same value as a refusal by the receiver;
    // callers cannot tell the two apart.
    if (size == 0)
        return 1;
    return SendCommand(packet, size, timeout, 9, 500);
}

int G2Qelmor::SendApplicationFile(const BYTE* data, int n, int timeout)
{
    return SendDcolPacket(0x64, data, n, 1, 0xFF, timeout);
}

int G2Qelmor::SendOwnFrame(const char letters[2], const BYTE* body, int n, int timeout, int tries, int delayMs,
                           bool secret)
{
    const std::vector<BYTE> frame = BuildOwnFrame(letters, body, n);
    if (frame.empty())
        return 1;
    return SendCommand(frame.data(), int(frame.size()), timeout, tries, delayMs, secret);
}

// The return value runs opposite to SendOwnFrame: 0 here means that no frame could be built, while
// 0 there means acknowledged.
int G2Qelmor::WriteOwnFrame(const char letters[2], const BYTE* body, int n)
{
    const std::vector<BYTE> frame = BuildOwnFrame(letters, body, n);
    if (frame.empty())
        return 0;
    return WriteData(frame.data(), int(frame.size()));
}

// ---- Connection ----

int G2Qelmor::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    StopDataOutput();
    // The stop just sent has raised the depth. It goes back to zero so that each connection counts
    // its nested stops from the same start, whatever an earlier session left behind.
    m_OutputStopDepth = 0;
    const bool novatel = IsNovatel();
    int result = 0;
    if (novatel) {
        // The result of this frame is not looked at; identification depends on the version log
        // alone.
        const BYTE on = 1;
        SendOwnFrame("MH", &on, 1, -1, 1, 1000);
        result = SendNovatelCommand("log versiona once");
    } else {
        result = SendDcolPacket(0x06, nullptr, 0, 0, 0xFF, -1);
    }
    if (result == 0)
        return 1;
    // A half-read reply must not join the next one.
    m_ClearBuffers = true;
    // SendNovatelCommand has already made two rounds, so only the packet models get a further try,
    // two seconds later.
    if (novatel)
        return 0;
    Pause(2000);
    return SendDcolPacket(0x06, nullptr, 0, 0, 0xFF, -1) == 0 ? 1 : 0;
}

int G2Qelmor::ConfigureReceiver()
{
    m_Port.InactivitySeconds = 5;
    // Notices stay at 0 while the outputs are stopped and go back to 1 in the last step. An early
    // return added between the two would leave them at 0.
    m_Port.InactivityNotices = 0;
    const auto profile = Profile();
    const unsigned model = profile ? profile->Model : 0;
    if (IsNovatelModel(model)) {
        GNSSModelRecord* record = m_pConfig ? m_pConfig->GetActiveModel() : nullptr;
        // On a rover whose record includes the 0x800 format, all other formats are dropped: 0x803
        // would become 0x800. This changes the active model's record itself, not a copy.
        if (record && (record->CorrectionFormats & 0x800) != 0 && QmInstrumentType(profile) == 4)
            record->CorrectionFormats = 0x800;
        Pause(1000);
    } else {
        SendDcolPacket(0x4A, nullptr, 0, 0, 0xFF, -1);
    }
    // This stop has no matching start in this method: the depth stays at 1, and the next
    // StartDataOutput from outside switches the messages on.
    StopDataOutput();
    CString none;
    SetAntenna(none);
    SetElevationMask();
    QueryReceiverInfo();

    auto novatelDefaults = [this] {
        for (const char* line : {"datum wgs84", "undulation user 0", "nmeaversion v41", "nmeatalker auto"})
            SendNovatelCommand(line);
    };
    // The system sets are sums of bits: 4 GPS, 8 GLONASS, 0x10 Galileo, 0x20 BeiDou, 0x40 SBAS. So
    // 124 is all five, 108 is all but Galileo, and 120 is all but GPS. m_ConfigurableSystems must
    // be set before SetConstellations, which skips systems missing from it on the NovAtel-style
    // models.
    switch (model) {
    case 0x10000010:
    case 0x80000008:
    case 0x80000010:
    case 0x80840001:
        m_ReceiverSystems = 108;
        break;
    case 0x80000020:
    case 0x80480004:
        m_ReceiverSystems = 124;
        m_ConfigurableSystems = 120;
        SetConstellations(120);
        break;
    case 0x80480001:
        novatelDefaults();
        m_ReceiverSystems = 124;
        m_ConfigurableSystems = 108;
        SetConstellations(108);
        break;
    case 0x80480008:
        novatelDefaults();
        m_ReceiverSystems = 124;
        m_ConfigurableSystems = 124;
        SetConstellations(124);
        break;
    default:
        break;
    }
    m_Port.InactivityNotices = 1;
    // The results of the single steps are not collected: a refused command does not make the
    // configuration fail.
    return 1;
}

int G2Qelmor::Shutdown(int stopOutputs, int powerOff)
{
    return ShutdownStopOutputs(*this, stopOutputs, powerOff);
}

int G2Qelmor::SetAntenna(CString& text)
{
    (void)text;
    if (IsNovatel())
        return 1;
    // Height 0.0 as a big-endian double: the receiver measures to its own
    // reference point and the program applies the antenna height.
    const BYTE record[14] = {8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    // Application records start with a type byte and the count of bytes that follow: type 8, then
    // 12, makes 14 in all. The other records in this driver are laid out alike, so a changed
    // record needs its count changed too.
    SendApplicationFile(record, 14);
    return 1;
}

int G2Qelmor::SetElevationMask()
{
    const auto profile = Profile();
    const int mask = profile ? profile->GetTolerance().SVElevation : 10;
    int result = 0;
    if (IsNovatel()) {
        char line[48];
        std::snprintf(line, sizeof line, "elevationcutoff all %d", mask);
        result = SendNovatelCommand(line);
    } else {
        const BYTE clear[3] = {10, 1, 0};
        const BYTE set[13] = {10, 1, 0, 1, 8, BYTE(mask), 1, 99, 0, 0, 1, 0, 0};
        result = SendApplicationFile(clear, 3);
        // The results are added so that 0 remains only when both files were acknowledged.
        result += SendApplicationFile(set, 13);
    }
    if (result != 0)
        return 0;
    // Stored only after the receiver accepted it; after a failure the earlier value stays, or -1
    // if none was ever applied.
    m_ElevationMaskApplied = mask;
    return 1;
}

int G2Qelmor::QueryReceiverInfo()
{
    m_Internet.SetPaused(1);
    // The state is read once and kept, so that the stop and the start below stay paired even if
    // the internet connection changes during the query. Reading it again could leave the stop
    // depth one too high or too low.
    const bool offline = m_Internet.IsConnected() == 0;
    if (offline)
        StopDataOutput();
    const int result = SendOwnFrame("VC", nullptr, 0, -1, 3, 1000);
    if (offline)
        StartDataOutput();
    m_Internet.SetPaused(0);
    if (result != 0) {
        m_Hardware.Clear();
        return 0;
    }
    return 1;
}

// ---- Outputs ----

int G2Qelmor::StartDataOutput()
{
    SetCancel(0);
    int result = 1;
    // Only the outermost start sends the messages. After two nested stops the depth is 2: the
    // first start skips this block and leaves 1, the second sends and leaves 0.
    if (m_OutputStopDepth <= 1) {
        if (IsNovatel()) {
            // The whole list goes out twice and no result is kept, so these models report 1
            // whatever the receiver answers.
            for (int round = 0; round < 2; ++round)
                for (const char* line : {"log psrdopb ontime 1.0", "log bslnxyzb ontime 1.0", "log bestposb ontime 1.0",
                                         "log refstationinfob ontime 1.0", "log gpgsa ontime 5.0",
                                         "log gpgsv ontime 5.0"})
                    SendNovatelCommand(line);
        } else {
            const BYTE port = BYTE(m_BoardPortIndex.load());
            const int numbers[9] = {1, 6, 8, 9, 11, 12, 34, 35, 2};
            BYTE records[72];
            for (int i = 0; i < 9; ++i) {
                const BYTE r[8] = {7, 6, 10, port, 3, 0, BYTE(numbers[i]), 0};
                std::memcpy(records + 8 * i, r, 8);
            }
            // Up to three tries for the nine records, ending at the first acknowledgement. A third
            // failure is not reported: the return value comes from the last record alone.
            for (int i = 0; i < 3; ++i)
                if (SendApplicationFile(records, 72, 1) == 0)
                    break;
            const BYTE last[10] = {7, 8, 6, port, 3, 0, 0, 0, 0, 0};
            result = SendApplicationFile(last, 10, 1) == 0 ? 1 : 0;
        }
    }
    // The sensor's output comes back with every start, nested or not.
    SendTiltCommand(1, 2);
    // The floor of zero lets a start without an earlier stop pass without upsetting later pairs.
    m_OutputStopDepth = std::max(0, m_OutputStopDepth - 1);
    return result;
}

int G2Qelmor::StopDataOutput()
{
    SendTiltCommand(0, 0);
    int result = 0;
    if (IsNovatel()) {
        result = SendNovatelCommand("unlogall thisport");
    } else {
        const BYTE off[6] = {7, 4, 0xFF, BYTE(m_BoardPortIndex.load()), 0, 0};
        result = SendApplicationFile(off, 6);
    }
    // The depth rises even when the command failed, so a caller must pair each stop with a start
    // regardless of the return value.
    ++m_OutputStopDepth;
    return result == 0 ? 1 : 0;
}

int G2Qelmor::SetConstellations(int systems)
{
    if (IsNovatel()) {
        static const struct {
            int Bit;
            const char* Name;
        } kSystems[] = {{4, "gps"}, {8, "glonass"}, {0x10, "galileo"}, {0x20, "beidou"}};
        char line[48];
        for (const auto& s : kSystems) {
            if ((m_ConfigurableSystems & s.Bit) == 0)
                continue;
            std::snprintf(line, sizeof line, "assignall %s %s", s.Name, (systems & s.Bit) ? "auto" : "idle");
            SendNovatelCommand(line);
        }
        if (m_ConfigurableSystems & 0x40) {
            const bool on = (systems & 0x40) != 0;
            SendNovatelCommand(on ? "sbascontrol enable auto" : "sbascontrol disable");
            SendNovatelCommand(on ? "assignall sbas auto" : "assignall sbas idle");
        }
        // The requested set is stored whatever the receiver answered; the packet branch below
        // stores it only after an acknowledgement.
        m_ConstellationSettings = systems;
        return 1;
    }
    // Five satellite-enable records, each entry 0 (use) or 1 (do not use).
    std::vector<BYTE> file;
    auto record = [&](int type, int length, int bit) {
        file.push_back(BYTE(type));
        file.push_back(BYTE(length));
        file.insert(file.end(), std::size_t(length), BYTE((systems & bit) ? 0 : 1));
    };
    // GPS has no record here, so bit 4 changes nothing in the file. With 108, the GLONASS and
    // BeiDou entries are 0, the 52 Galileo entries are 1 and the SBAS byte is 3. The five records
    // take 26 + 54 + 32 + 7 + 46 = 165 bytes, within the 255 that SendDcolPacket accepts.
    record(0x37, 24, 8);
    record(0x4F, 52, 0x10);
    record(0x50, 30, 0x20);
    record(0x5F, 5, 0x20);
    file.push_back(0x16);
    file.push_back(44);
    file.push_back(BYTE((systems & 0x40) ? 3 : 0));
    file.insert(file.end(), 4, BYTE(0));
    file.insert(file.end(), 39, BYTE(1));
    if (SendApplicationFile(file.data(), int(file.size())) != 0)
        return 0;
    m_ConstellationSettings = systems;
    return 1;
}

int G2Qelmor::ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals)
{
    (void)portA;
    (void)baudCode;
    if (IsNovatel())
        return 1;
    // The baud code depends on the model only; the caller's value is not used.
    const BYTE baud = ModelCode() == 0x80000020 ? 7 : 4;
    const BYTE serial[8] = {2, 6, 1, baud, 0, 0, 0, 0};
    SendApplicationFile(serial, 8);
    // The interval codes in the order ZDA, GGA, GSA, GSV, VTG, GLL, GNS, RMC,
    // GST; GLL and GNS are not sent.
    auto rate = [intervals](int i) {
        return BYTE(intervals ? G2TBD900::RateCodeToFrequencyCode(intervals[i]) : 0);
    };
    const BYTE port = portB == 2 ? 0 : 1;
    // The table is not in the order of the interval codes: GGA, index 1, goes to type 6, RMC,
    // index 7, to type 40, and ZDA, index 0, to type 8. Without intervals each rate is 0.
    const struct {
        BYTE Type;
        BYTE Rate;
    } outputs[8] = {{0xFF, 0},     {6, rate(1)},  {18, rate(3)}, {12, rate(4)},
                    {40, rate(7)}, {38, rate(2)}, {8, rate(0)},  {13, rate(8)}};
    BYTE file[80] = {};
    for (int i = 0; i < 8; ++i) {
        const BYTE r[10] = {7, 8, outputs[i].Type, port, outputs[i].Rate, 0, 0, 0, 0, 0};
        std::memcpy(file + 10 * i, r, 10);
    }
    return SendApplicationFile(file, 80, 1) == 0 ? 1 : 0;
}

// Nothing is asked of the receiver: the answer is fixed, and a given interval array must have room
// for nine values.
int G2Qelmor::GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals)
{
    (void)portA;
    portB = 4;
    baudCode = 8192;
    if (intervals)
        for (int i = 0; i < 9; ++i)
            intervals[i] = 0;
    return 1;
}

// ---- Files and recording ----

int G2Qelmor::ListFiles()
{
    m_Internet.SetPaused(1);
    // The list must be empty before the first page: the parser refuses a page that repeats a
    // listed file, which would end the loop at once.
    m_FileList.RemoveAll();
    StopDataOutput();
    // The parser adds up to eight files per page and refuses the page after
    // the last one (or one that repeats a listed file). The first entry
    // travels in one byte: 32 pages at most.
    for (int first = 0; first < 256; first += 8) {
        // With 20 files the requests start at 0, 8 and 16; the one at 24 is refused and ends the
        // loop. A missing reply ends it as well, so a partial list also returns 1.
        const BYTE body[3] = {8, BYTE(first), 0};
        if (SendOwnFrame("FM", body, 3, -1, 1, 1000) != 0)
            break;
    }
    StartDataOutput();
    m_Internet.SetPaused(0);
    return 1;
}

int G2Qelmor::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    m_Internet.SetPaused(1);
    auto ask = [this] {
        // The name is cleared before each question, so that an unanswered one reads as empty and
        // not as the previous answer.
        SetRecordingName(std::string());
        SendOwnFrame("FC", nullptr, 0, -1, 1, 1000);
        return GetRecordingName();
    };
    // Two equal answers settle the name, even two empty ones. If they differ, a third must match
    // one of them: "", "R12", "R12" gives "R12". Three different answers return 0 and leave
    // fileName as it was.
    const std::string first = ask();
    const std::string second = ask();
    int result = 1;
    std::string name = first;
    if (first != second) {
        const std::string third = ask();
        if (third == first || third == second)
            name = third;
        else
            result = 0;
    }
    m_Internet.SetPaused(0);
    if (result == 1)
        fileName = CString(name.c_str());
    return result;
}

int G2Qelmor::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    m_Internet.SetPaused(1);
    // The interval goes out in its own frame before the "FC" frame that carries the name and
    // antenna height.
    const BYTE interval[2] = {BYTE(RecordingIntervalByte(intervalCode)), 0};
    SendOwnFrame("FJ", interval, 2, -1, 1, 1000);
    BYTE body[10];
    std::memset(body, ' ', 8);
    for (int i = 0; i < 8 && fileName && fileName[i]; ++i)
        body[i] = BYTE(fileName[i]);
    const double metres = m_pConfig ? m_pConfig->GetAntennaHeight(0) : 0.0;
    // The clamp keeps the height within its two bytes and turns a negative one into 0. A height of
    // 1.5437 m becomes 1543.7, rounded to 1544 (0x0608) and sent as 08 06.
    const double millimetres = std::clamp(metres * 1000.0, 0.0, 65535.0);
    const int height = int(millimetres + 0.5);
    body[8] = BYTE(height & 0xFF);
    body[9] = BYTE((height >> 8) & 0xFF);
    // The same letters with an empty body are the question GetLoggingStatus asks; here the body
    // makes the difference. The result is not checked, so the method returns 1 in any case.
    SendOwnFrame("FC", body, 10, -1, 1, 1000);
    Pause(10000);
    m_Internet.SetPaused(0);
    return 1;
}

int G2Qelmor::StopRawLogging()
{
    m_Internet.SetPaused(1);
    const int result = SendOwnFrame("FS", nullptr, 0, -1, 1, 1000);
    // The caller is blocked for these ten seconds, with the internet link paused throughout, as
    // after a start.
    Pause(10000);
    m_Internet.SetPaused(0);
    return result == 0 ? 1 : 0;
}

int G2Qelmor::DeleteFile(const char* fileName, int length)
{
    (void)length;
    // Every delete names its file, "*" for all of them: an empty body could
    // be taken by the receiver as "all files". No name, nothing to delete.
    if (!fileName || !*fileName || *fileName == '.')
        return 0;
    BYTE name[8];
    // "*" goes out followed by seven spaces. A name starting with "." was turned away above
    // because it would leave only spaces here.
    QmPutFileName(name, fileName);
    m_Internet.SetPaused(1);
    const int result = SendOwnFrame("FD", name, 8, 60, 1, 1000);
    m_Internet.SetPaused(0);
    return result == 0 ? 1 : 0;
}

int G2Qelmor::GetLinkInfoRows()
{
    const auto profile = Profile();
    if (QmInstrumentType(profile) == 16)
        return 0;
    // A missing profile counts as model 0 and gives 0x64.
    return IsNovatelModel(profile ? profile->Model : 0) ? 0x65 : 0x64;
}
