// The CHC driver: frames, board packets, connection, configuration, the
// board-output flow and occupation marks.
#include "G2CHC.h"

#include "GPSConfig.h"
#include "LinkClock.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The running application's type wins; the profile is asked only without an application, and with
// neither the answer is 4, which InitConnection treats as a rover.
int InstrumentType(const std::shared_ptr<const structProfileG2>& profile)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : (profile ? profile->Mode : 4);
}

// Appends the lowest bytes of the value, low byte first, whatever the host's byte order: 0x1234
// with 2 bytes becomes 34 12.
void PutLe(std::vector<BYTE>& out, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}

// The double's bit pattern is copied unchanged into an integer, so no conversion or rounding takes
// place before the bytes are split.
void PutDoubleLe(std::vector<BYTE>& out, double value)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutLe(out, bits, 8);
}

// The longest the bump thread sleeps without a signal; with requests switched on, each expiry asks
// for a new batch.
constexpr DWORD kBumpWaitMs = 10000;

}   // namespace

G2CHC::G2CHC()
{
    // The four events are manual-reset and start unsignalled, so each stays set until BumpThread
    // resets it, and a signal raised while the thread is busy is not lost.
    m_ReceiverSystems = 124;
    m_RecordingState = RECORDING_OFF;
    m_OccupationStart = GpsEpoch();
    m_Bump = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_BumpOn = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_BumpOff = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_BumpClose = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

G2CHC::~G2CHC()
{
    // The bump thread calls into the driver: it is stopped and joined
    // before anything of the driver goes, whatever it is doing.
    // The base's threads stop first, which also wakes a command the bump
    // thread may be waiting on.
    SetEvent(m_BumpClose);
    StopThreads();
    if (m_BumpThread.joinable())
        m_BumpThread.join();
    // The handles go only after the join, because the thread waits on all four until it returns.
    for (HANDLE event : {m_Bump, m_BumpOn, m_BumpOff, m_BumpClose})
        CloseHandle(event);
}

// ---- Frames and packets ----

std::vector<BYTE> G2CHC::BuildFrame(const char code[2], int side, int target, const BYTE* payload, int n)
{
    // The length travels in one byte, so a payload over 255 is refused here and SendFrame reports
    // 1 for the empty result.
    if (n < 0 || n > kMaxPayload)
        return {};
    std::vector<BYTE> frame = {'$', '$', BYTE(code[0]), BYTE(code[1]), BYTE((side << 4) | (target & 0x0F)), BYTE(n)};
    if (n > 0)
        frame.insert(frame.end(), payload, payload + n);
    // The check starts at index 2, leaving out the two "$" signs. For "RG" from side 1 to target 8
    // with the single payload byte 0: 52 ^ 47 ^ 18 ^ 01 ^ 00 = 0C, all in hex.
    BYTE x = 0;
    for (std::size_t i = 2; i < frame.size(); ++i)
        x ^= frame[i];
    frame.push_back(x);
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

std::vector<BYTE> G2CHC::BuildBoardPacket(int type, const BYTE* data, int length, bool withHeader)
{
    // The length byte counts the 7 header bytes as well as the data, which leaves 248 bytes of
    // data when the header is asked for.
    const int header = withHeader ? 7 : 0;
    const int l = header + length;
    if (length < 0 || l > 255)
        return {};
    std::vector<BYTE> packet = {0x02, 0x00, BYTE(type), BYTE(l)};
    if (withHeader)
        packet.insert(packet.end(), {0, 0, 0, 3, 0, 1, 0});
    if (length > 0)
        packet.insert(packet.end(), data, data + length);
    // The sum skips the leading 0x02, covers the status, type, length and data bytes, and wraps
    // modulo 256.
    BYTE sum = 0;
    for (std::size_t i = 1; i < packet.size(); ++i)
        sum = BYTE(sum + packet[i]);
    packet.push_back(sum);
    packet.push_back(0x03);
    return packet;
}

std::vector<BYTE> G2CHC::BuildOutputRecord(int record, int rateCode)
{
    // Rate codes 2 and 4 select the same steps that ConfigureBoardOutputs writes as 0.5 and 0.2
    // seconds for the NovAtel-style board; every other code falls back to the one-second choice.
    const BYTE frequency = rateCode == 2 ? 11 : rateCode == 4 ? 2 : 3;
    return {7, 6, 10, 1, frequency, 0, BYTE(record), 0};
}

std::vector<BYTE> G2CHC::BuildMarkPacket(int kind, int week, double seconds, double latitude, double longitude,
                                         double height, const std::vector<BYTE>& data)
{
    // The fixed part is 37 bytes: the kind, 4 for the week and 32 for four doubles. With the 4
    // leading bytes and the 2-byte sum, a packet is 43 bytes plus its data.
    std::vector<BYTE> p = {0x01, 0x0B, 0xF4, BYTE(37 + data.size()), BYTE(kind)};
    PutLe(p, unsigned(week), 4);
    for (double value : {seconds, latitude, longitude, height})
        PutDoubleLe(p, value);
    p.insert(p.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (BYTE b : p)
        sum += b;
    PutLe(p, sum & 0xFFFF, 2);
    return p;
}

// The side is looked up for each frame, so a changed profile port takes effect with the next one;
// without a profile it is 1.
int G2CHC::LinkSide()
{
    const auto profile = Profile();
    return profile && profile->Port.Port == -1 ? 3 : 1;
}

int G2CHC::RateCode()
{
    const auto profile = Profile();
    return profile ? profile->PositionUpdateRate : 1;
}

int G2CHC::SendFrame(const char code[2], const BYTE* payload, int n, int target, int timeout, int tries,
                     int delayMs, bool secret)
{
    const std::vector<BYTE> frame = BuildFrame(code, LinkSide(), target, payload, n);
    if (frame.empty())
        return 1;
    // State that the reply's parser uses is reset before the frame is written. Done afterwards,
    // the reset could wipe out what the reader thread had already stored from a quick reply.
    if (std::memcmp(code, "SI", 2) == 0) {
        // The pieces are copied in again from the first; until then the
        // old bytes are not read.
        m_InfoPieces = 0;
    } else if (std::memcmp(code, "RG", 2) == 0) {
        // The first payload byte of "RG" is the number of outputs requested, so the countdown
        // starts from it; 0 stops the output. Bytes joined so far belong to the earlier request
        // and are marked to be dropped.
        m_OutputsLeft = payload && n > 0 ? payload[0] : 0;
        m_DropRx = true;
    } else if (std::memcmp(code, "VD", 2) == 0) {
        // "VD" frames are only written, without waiting for an acknowledgement; 0 here means that
        // bytes went out, not that the receiver accepted them.
        return WriteData(frame.data(), int(frame.size())) > 0 ? 0 : 1;
    }
    return SendCommand(frame.data(), int(frame.size()), timeout, tries, delayMs, secret);
}

int G2CHC::SendToBoard(const std::vector<BYTE>& packet)
{
    // An empty packet, which is what BuildBoardPacket returns for oversized data, skips the loop
    // and gives 2. An 85-byte packet goes out as pieces of 55 and 30 bytes, in order, since the
    // board sees one continuous stream.
    int result = 2;
    for (std::size_t at = 0; at < packet.size(); at += kPieceSize) {
        const int n = int(std::min<std::size_t>(kPieceSize, packet.size() - at));
        result = SendFrame("RZ", packet.data() + at, n);
    }
    return result;
}

int G2CHC::SendBoardLine(const char* line)
{
    return SendFrame("RZ", reinterpret_cast<const BYTE*>(line), int(std::strlen(line)));
}

// ---- Connection and configuration ----

int G2CHC::InitConnection()
{
    // The bump thread starts with the first connection, once the driver's
    // clock is set, and runs until the driver is freed.
    if (!m_BumpThread.joinable())
        m_BumpThread = std::thread([this] { BumpThread(); });
    // The port must be splitting "$$" frames before the first command, or the replies could not be
    // recognised. The result depends on the "SI" exchange alone.
    m_Port.SetFrameMode(vl::links::kModeDollarPacket, 0);
    m_Port.SetTerminators("");
    const BYTE zero = 0;
    SendFrame("ST", &zero, 1);
    const int info = SendFrame("SI", nullptr, 0);
    StopDataOutput();
    // The link kinds the connected receiver offers: a reference station
    // broadcasts over the internal radio only with a Satel radio; a rover
    // takes no corrections over the receiver-internal link.
    if (m_pConfig) {
        GNSSModelRecord* model = m_pConfig->GetActiveModel();
        const int kind = InstrumentType(Profile());
        if (kind == 16 && m_RadioKind != 2)
            model->LinkModes &= ~4;
        else if (kind == 4)
            model->LinkModes &= ~2;
    }
    return info == 0 ? 1 : 0;
}

int G2CHC::ConfigureReceiver()
{
    // Notices are held off while the commands run, since the board output is stopped for part of
    // that time, and are switched on again at the end.
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    const BYTE routing[2] = {0x60, 0x00};
    SendFrame("SJ", routing, 2);
    if (m_BoardKind == BOARD_NOVATEL)
        SendBoardLine("posave off\r\n");
    else if (m_BoardKind == BOARD_GSOF && m_pConfig)
        m_pConfig->GetActiveModel()->CorrectionFormats |= kFormatScmrx;   // the GSOF board also sends sCMRx
    // The outputs are set up while no batches are being requested. QueryReceiverInfo comes last
    // and ends with StartDataOutput, so it is also the step that sets the data flowing.
    ConfigureBoardOutputs();
    CString none;
    SetAntenna(none);
    SetElevationMask();
    QueryReceiverInfo();
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2CHC::ConfigureBoardOutputs()
{
    const int rate = RateCode();
    if (m_BoardKind == BOARD_GSOF) {
        // Nine 8-byte records make 72 bytes and the header brings the length byte to 79; all
        // travel in one board packet of 85 bytes.
        std::vector<BYTE> records;
        for (int r : {1, 6, 8, 9, 11, 12, 48, 35, 2}) {
            const std::vector<BYTE> record = BuildOutputRecord(r, rate);
            records.insert(records.end(), record.begin(), record.end());
        }
        return SendToBoard(BuildBoardPacket(0x64, records.data(), int(records.size()), true));
    }
    if (m_BoardKind != BOARD_NOVATEL)
        return 2;
    // Earlier logs are cleared first, so that only the ones requested here remain. The position
    // log follows separately because its interval depends on the rate code.
    int result = 2;
    for (const char* line : {"unlogall thisport\r\n", "unlogall com2\r\n", "nmeatalker auto\r\n",
                             "log gpgga ontime 1\r\n", "log gpgsv ontime 10\r\n", "log rangecmpb ontime 5\r\n",
                             "log psrdopb ontime 1\r\n", "log refstationb ontime 10\r\n"})
        result = SendBoardLine(line);
    char line[64];
    std::snprintf(line, sizeof line, "log bestposb ontime %.1f\r\n", rate == 2 ? 0.5 : rate == 4 ? 0.2 : 1.0);
    (void)result;
    return SendBoardLine(line);
}

int G2CHC::Shutdown(int stopOutputs, int powerOff)
{
    (void)powerOff;
    // Any value of stopOutputs other than 1 sends nothing and counts as success.
    if (stopOutputs == 1)
        return StopDataOutput();
    return 1;
}

int G2CHC::SetAntenna(CString& text)
{
    (void)text;
    if (m_BoardKind == BOARD_GSOF) {
        const std::vector<BYTE> record = {8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
        SendToBoard(BuildBoardPacket(0x64, record.data(), int(record.size()), true));
    }
    return 1;
}

int G2CHC::SetElevationMask()
{
    // The profile's angle is cut to whole degrees, so 12.7 becomes 12; without a profile the mask
    // is 10.
    const auto profile = Profile();
    const int mask = profile ? int(profile->GetTolerance().SVElevation) : 10;
    if (m_BoardKind == BOARD_NOVATEL) {
        char line[48];
        for (const char* format : {"ecutoff %d\r\n", "gloecutoff %d\r\n", "rtkelevmask user %d\r\n"}) {
            std::snprintf(line, sizeof line, format, mask);
            SendBoardLine(line);
        }
    } else if (m_BoardKind == BOARD_GSOF) {
        const std::vector<BYTE> controls = {1, 8, BYTE(mask), 1, 99, 0, 0, 1, 0, 0};
        SendToBoard(BuildBoardPacket(0x64, controls.data(), int(controls.size()), true));
        const std::vector<BYTE> apply = {10, 1, 0};
        SendToBoard(BuildBoardPacket(0x64, apply.data(), int(apply.size()), true));
        m_ElevationMaskApplied = mask;
    }
    return 1;
}

int G2CHC::QueryReceiverInfo()
{
    // The batches are paused so that the two queries do not compete with board output, and are
    // resumed whether or not the queries succeed. If either fails, the stored hardware details are
    // cleared rather than kept from an earlier answer.
    StopDataOutput();
    const int battery = SendFrame("SD", nullptr, 0, TARGET_RECEIVER, -1, 3, 1000);
    const int info = SendFrame("SI", nullptr, 0, TARGET_RECEIVER, -1, 3, 1000);
    if (battery != 0 || info != 0)
        m_Hardware.Clear();
    StartDataOutput();
    return battery == 0 && info == 0 ? 1 : 0;
}

// ---- Board output flow ----

int G2CHC::StartDataOutput()
{
    // A cancel left from an earlier command is lifted first, since SendFrame reports a cancelled
    // command as 1.
    SetCancel(0);
    const int result = SendFrame("RG", &m_OutputBatch, 1);
    // Set even when the request failed: the bump thread then keeps asking, at the latest after its
    // ten-second wait.
    SetEvent(m_BumpOn);
    return result == 0 ? 1 : 0;
}

int G2CHC::StopDataOutput()
{
    // The thread is told first: once it has handled this event, its timeouts no longer request
    // batches and so do not reopen the flow that the 0 below closes.
    SetEvent(m_BumpOff);
    const BYTE stop = 0;
    return SendFrame("RG", &stop, 1) == 0 ? 1 : 0;
}

int G2CHC::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    // The interval is read from the profile through RateCode, so the profile must already hold the
    // new rate when this is called. The flow stops while the board's outputs are rebuilt.
    StopDataOutput();
    ConfigureBoardOutputs();
    StartDataOutput();
    return 1;
}

void G2CHC::SignalBump()
{
    SetEvent(m_Bump);
}

void G2CHC::BumpThread()
{
    // Local to the thread and changed only through the on and off events, so it needs no lock.
    bool requesting = false;
    const HANDLE events[4] = {m_Bump, m_BumpOn, m_BumpOff, m_BumpClose};
    for (;;) {
        // The clock is fetched anew in each round; with a driver clock the ten seconds run on that
        // clock, otherwise on system time.
        vl::links::LinkClock* clock = GetClock();
        const DWORD woken = clock ? clock->Wait(events, 4, kBumpWaitMs)
                                  : WaitForMultipleObjects(4, events, FALSE, kBumpWaitMs);
        // A failed wait ends the thread as a close does; otherwise the loop would spin without
        // pause.
        if (woken == WAIT_OBJECT_0 + 3 || woken == WAIT_FAILED) {
            ResetEvent(m_BumpClose);
            return;
        }
        // A timeout counts as a bump, so the flow recovers when a batch or its signal was lost.
        // StartDataOutput also sets the on event, which wakes the next round at once and leaves
        // requesting true.
        if (woken == WAIT_OBJECT_0 || woken == WAIT_TIMEOUT) {
            if (requesting) {
                ++m_BumpRequests;
                StartDataOutput();
            }
            // Reset after the request, so bumps raised while it was running merge into the one
            // just served.
            ResetEvent(m_Bump);
        } else if (woken == WAIT_OBJECT_0 + 1) {
            requesting = true;
            ResetEvent(m_BumpOn);
        } else if (woken == WAIT_OBJECT_0 + 2) {
            requesting = false;
            ResetEvent(m_BumpOff);
        }
    }
}

// ---- Queries and marks ----

int G2CHC::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    // The receiver is not asked: the name is a fixed text and value stays as the caller passed it.
    fileName = L"unknown";
    return 1;
}

int G2CHC::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    // Kind 0 opens an occupation and 1 closes it; other kinds send nothing and count as success.
    // Without a current position the mark fails with 0.
    if (kind != 0 && kind != 1)
        return 1;
    G2Data current;
    if (!GetCurrentData(current))
        return 0;
    const G2DataPosition& fix = current.m_Position;
    const COleDateTime time = fix.GetTime();
    const int week = GetGpsWeek(time);
    const double seconds = GetGpsSecondsOfWeek(time);
    const G2DataPosGeod& p = fix.m_Position;
    // Time and position are captured once, so all marks sent by one call carry the same fix.
    auto send = [&](int markKind, const std::vector<BYTE>& data) {
        const std::vector<BYTE> packet =
            BuildMarkPacket(markKind, week, seconds, p.m_Latitude, p.m_Longitude, p.m_Height, data);
        return SendFrame("FY", packet.data(), int(packet.size()));
    };
    if (kind == 0) {
        m_OccupationStart = time;
        // A null id becomes an empty name with length 0. A name is cut to 211 bytes: 255 less the
        // packet's 43 and the length byte.
        const std::string name = pointId ? pointId : "";
        // The name's length travels in one byte and the packet in one frame.
        const std::size_t kept = std::min<std::size_t>(name.size(), kMaxPayload - 43 - 1);
        std::vector<BYTE> data = {BYTE(kept)};
        data.insert(data.end(), name.begin(), name.begin() + long(kept));
        // The results are added up, and all three frames are sent even if one fails; only a sum of
        // 0 counts as success.
        int failures = send(6, data);
        std::vector<BYTE> height = {2};
        float antenna = float(fix.m_AntennaHeight);
        DWORD bits = 0;
        std::memcpy(&bits, &antenna, sizeof bits);
        PutLe(height, bits, 4);
        height.insert(height.end(), 7, 0);
        failures += send(12, height);
        const BYTE tail[5] = {0, 0, 0, 0x89, 0x10};
        failures += SendFrame("FY", tail, 5);
        return failures == 0 ? 1 : 0;
    }
    // A clock that stepped back gives a negative span, which is sent as 0. Otherwise it is rounded
    // to whole seconds: 90.6 becomes 91, sent as 5B 00 00 00.
    const double span = (time - m_OccupationStart).GetTotalSeconds();
    std::vector<BYTE> data;
    PutLe(data, unsigned(std::lround(std::max(0.0, span))), 4);
    return send(7, data) == 0 ? 1 : 0;
}

int G2CHC::DefaultAntennaId()
{
    // Type 16, the reference station, gets 0 whatever its board; so does any other type until the
    // parser has recognised the board.
    if (InstrumentType(Profile()) == 16)
        return 0;
    return m_BoardKind == BOARD_GSOF ? 0x64 : m_BoardKind == BOARD_NOVATEL ? 0x65 : 0;
}
