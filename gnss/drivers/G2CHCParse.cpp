// The CHC driver's parser: replies to its commands, the receiver's
// information and battery, and the board output handed over in "RG"
// frames (GSOF reports, NovAtel binary logs, NMEA sentences).
#include "G2CHC.h"

#include "G2.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "WinSync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Degrees in one radian. The GSOF records carry angles in radians; the NovAtel logs are already in
// degrees.
constexpr double kDegrees = 57.295779513082195;

// Collects the bytes from the highest down, whatever the host's byte order: 3F F0 and six zeros
// give 1.0. None of these readers checks bounds, so the caller has to compare the record's size
// first.
double BeF64(const BYTE* b, int at)
{
    unsigned long long bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | b[at + i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads a four-byte float and widens it. The value keeps the precision of a float.
double BeF32(const BYTE* b, int at)
{
    DWORD bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | b[at + i];
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DWORD BeU32(const BYTE* b, int at)
{
    return (DWORD(b[at]) << 24) | (DWORD(b[at + 1]) << 16) | (DWORD(b[at + 2]) << 8) | b[at + 3];
}

int BeU16(const BYTE* b, int at)
{
    return (b[at] << 8) | b[at + 1];
}

DWORD LeU32(const BYTE* b, int at)
{
    return DWORD(b[at]) | (DWORD(b[at + 1]) << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}

// Copies the bytes as they are, which is right on a little-endian host such as Windows on x86 or
// ARM. LeU32 uses shifts and does not depend on this. memcpy also avoids unaligned access, as the
// offset may be any.
double LeF64(const BYTE* b, int at)
{
    double value = 0.0;
    std::memcpy(&value, b + at, sizeof value);
    return value;
}

double LeF32(const BYTE* b, int at)
{
    float value = 0.0f;
    std::memcpy(&value, b + at, sizeof value);
    return value;
}

// The two code letters follow the "$$" of a frame, so the caller must have made sure of at least
// four bytes.
bool Is(const BYTE* frame, const char* code)
{
    return frame[2] == BYTE(code[0]) && frame[3] == BYTE(code[1]);
}

// Ends at the first zero byte or after length bytes, whichever comes first. Bytes are widened one
// by one without a code page, so values above 127 become the characters of the same number.
CString Text(const BYTE* bytes, int length)
{
    CString text;
    for (int i = 0; i < length && bytes[i]; ++i)
        text += wchar_t(bytes[i]);
    return text;
}

// Solution type of a NovAtel position type; unknown types keep `previous`.
int SolutionOfPositionType(DWORD type, int previous)
{
    // Type 1, a position fixed by command as on a reference station, counts as autonomous along
    // with the single-point type 16.
    if (type == 1 || type == 16)
        return G2_SOLUTION_AUTONOMOUS;
    if (type == 17)
        return G2_SOLUTION_DIFFERENTIAL;
    if (type == 18)
        return G2_SOLUTION_SBAS;
    if (type == 20)
        return 0x200;
    if (type >= 32 && type <= 34)
        return G2_SOLUTION_FLOAT;
    if (type >= 48 && type <= 50)
        return G2_SOLUTION_FIXED;
    if (type == 64 || type == 65)
        return 0x400;
    return previous;
}

}   // namespace

// Returns 1 when the frame answers the command being waited for, with verdict 0 for success and 1
// for a refusal or a state not yet reached. Returns 0 for anything else, and verdict is then left
// as it was. Board output also returns 0, although it has been read and stored by then.
int G2CHC::ParseData(const char* raw, int length, int& verdict)
{
    const BYTE* frame = reinterpret_cast<const BYTE*>(raw);
    if (!frame || length < 6 || frame[0] != '$' || frame[1] != '$') {
        // The NovAtel-style board's answer to a passed-through command.
        if (frame && length >= 11 && std::memcmp(frame, "\r\n<OK\r\n[COM", 11) == 0) {
            verdict = 0;
            return 1;
        }
        return 0;
    }
    // A frame is "$$", two code letters, one more byte, the payload length, the payload and an XOR
    // byte. A payload of 5 therefore needs 12 bytes.
    const int n = frame[5];
    if (length < 7 + n)
        return 0;
    // A frame whose XOR does not match was spoiled on the way.
    BYTE x = 0;
    // The XOR covers everything from the code letters to the end of the payload, but neither the
    // "$$" nor the XOR byte itself.
    for (int i = 2; i < 6 + n; ++i)
        x ^= frame[i];
    if (x != frame[6 + n])
        return 0;
    // An answer repeats the code of its command. Comparing it with the last command keeps a late
    // answer to an earlier one from ending the present wait.
    const bool waitedFor = m_LastCommandLength >= 4 && m_LastCommand[0] == '$' && m_LastCommand[2] == char(frame[2]) &&
                           m_LastCommand[3] == char(frame[3]);
    // Replies with these codes are plain acknowledgements: their arrival is the success and their
    // payload is not read.
    for (const char* code : {"RK", "RM", "RZ", "FY", "SG", "SJ", "ST", "SW", "VR"}) {
        if (Is(frame, code)) {
            if (!waitedFor)
                return 0;
            verdict = 0;
            return 1;
        }
    }
    if (Is(frame, "SD"))
        return waitedFor ? ParseSd(n, frame, verdict) : 0;
    if (Is(frame, "SI"))
        return waitedFor ? ParseSi(n, frame, verdict) : 0;
    if (Is(frame, "VI")) {
        // Module answers have the code "VI" while their command went out as "VS", so waitedFor
        // does not fit them. Six bytes are the least a module packet can have: five of header and
        // its XOR.
        const bool moduleWaitedFor = m_LastCommandLength >= 4 && m_LastCommand[0] == '$' &&
                                     m_LastCommand[2] == 'V' && m_LastCommand[3] == 'S';
        return moduleWaitedFor && n >= 6 ? ParseVi(n, frame, verdict) : 0;
    }
    // Board output also arrives unasked, so it is read whether or not a command is pending.
    // waitedFor matters only for an empty payload.
    if (Is(frame, "RG"))
        return ParseRg(frame + 6, n, verdict, waitedFor);
    if (Is(frame, "RH"))
        ParseRh(frame + 6, n);
    return 0;
}

int G2CHC::ParseVi(int n, const BYTE* frame, int& verdict)
{
    // The payload is a module packet: its id at frame byte 7, its data
    // from byte 11 (data byte k is frame byte 11 + k).
    const int id = frame[7];
    const BYTE* data = frame + 11;
    G2DataRadioConfig& rc = m_RadioConfig;
    // Empties the list before filling it, so that reading the settings again does not double the
    // entries, and then selects the value the radio reported.
    auto values = [](G2DataOptionList<G2DataRadioValueConfig>& list,
                     std::initializer_list<std::pair<int, const wchar_t*>> entries, int selected) {
        list.RemoveAll();
        for (const auto& e : entries)
            G2DataRadioConfig::AddValue(list, e.first, e.second);
        list.SelectByValue(selected);
    };
    switch (id) {
    // Plain acknowledgements; 116 among them, the command that closes the
    // NTRIP settings, without which the GSM link could never be set up.
    case 43: case 82: case 86: case 87: case 88: case 89: case 93: case 94: case 95: case 96: case 102: case 105:
    case 107: case 109: case 116: case 117: case 120: case 130: case 132: case 134: case 136:
        break;
    case 99: {
        // The payload size is five header bytes, the data and an XOR byte: 13 means seven data
        // bytes, the 11 of other cases five. A wrong size is not taken as an answer, and the wait
        // goes on.
        if (n != 13)
            return 0;
        // Texts 72051-72057 name the module's states 0 and 2 to 7.
        const int status = data[2];
        // State 0 shows text 72051, state 2 shows 72052 and state 7 shows 72057. State 1 and
        // unknown states leave the shown text alone.
        if (status == 0 || (status >= 2 && status <= 7))
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(UINT(72051 + (status == 0 ? 0 : status - 1)))));
        // Another state than the expected one is still a valid answer, so 1 is returned with
        // verdict 1. SetupGsmModule depends on this while the module is still connecting.
        verdict = status == m_ExpectedModuleStatus ? 0 : 1;
        return 1;
    }
    case 110:
        if (n != 13)
            return 0;
        if (m_RadioKind == 2)
            values(rc.m_Protocols, {{5, L"Transparent"}, {6, L"TRIMTALK"}, {8, L"Satel 3AS"}, {9, L"PCC 4FSK"}},
                   data[2]);
        else
            values(rc.m_Protocols, {{1, L"CHC"}, {5, L"Transparent"}, {6, L"TRIMTALK"}}, data[2]);
        // Undoes FrequencyBytes: the bytes A0 8C are 160 + 140 * 256 = 36000 steps of 12.5 kHz,
        // which is 450 MHz.
        rc.m_StartValue = double(frame[14] | (frame[15] << 8)) * 12500.0;
        rc.m_FrequencyValid = 1;
        break;
    case 118:
        if (n != 11)
            return 0;
        values(rc.m_Powers, {{2, L"100 mW"}, {3, L"500 mW"}, {4, L"1 W"}}, data[2]);
        break;
    case 121:
        if (n != 11)
            return 0;
        values(rc.m_LinkRates, {{1, L"4800"}, {0, L"9600"}, {2, L"19200"}}, data[2]);
        break;
    case 131:
        if (n != 11)
            return 0;
        rc.m_Fec = data[2];
        rc.m_FecValid = 1;
        break;
    case 133:
        // 42 bytes leave 36 for data. The 16 channels take two bytes each from data byte 2 on, low
        // byte first and in the same steps as above.
        if (n != 42)
            return 0;
        rc.m_Channels.RemoveAll();
        for (int i = 0; i < 16; ++i) {
            const double hz = double(frame[13 + 2 * i] | (frame[14 + 2 * i] << 8)) * 12500.0;
            CString name;
            // The names count from 1 and the channel values from 0, so "1 - ..." is channel 0 when
            // it is selected or written.
            name.Format(L"%d - %.4f MHz", i + 1, hz / 1000000.0);
            rc.AddChannel(i, name, hz, 0);
        }
        break;
    case 135:
        if (n != 11)
            return 0;
        // Relies on the channel list that the answer to 133 has filled.
        rc.SelectChannel(data[2]);
        break;
    case 137:
        if (n != 11)
            return 0;
        values(rc.m_ChannelSpacings, {{0, L"12.5 kHz"}, {2, L"25 kHz"}}, data[2]);
        break;
    default:
        return 0;
    }
    verdict = 0;
    return 1;
}

// Reads the battery level. Unlike in ParseVi, a payload of the wrong size ends the wait, with
// verdict 1.
int G2CHC::ParseSd(int n, const BYTE* frame, int& verdict)
{
    if (n != 5) {
        verdict = 1;
        return 1;
    }
    // 14 steps above 66 make the full range: 73 gives 50 percent and 80 gives 100. Lower and
    // higher readings are held at 10 and 100.
    const double percent = std::clamp((frame[7] - 66) * 7.142857142857142, 10.0, 100.0);
    m_Hardware.m_GroupA[0].Format(L"%.0f%%", percent);
    verdict = 0;
    return 1;
}

// Joins the receiver's information from three frames of 55, 55 and 18 bytes and then takes the
// names, the radio and the board kind from it. The pieces must come in this order. m_InfoPieces is
// only counted up here, so it has to be 0 before the information is asked for again.
int G2CHC::ParseSi(int n, const BYTE* frame, int& verdict)
{
    const BYTE* payload = frame + 6;
    if (m_InfoPieces == 0 && n == 55)
        std::memcpy(m_InfoBuffer, payload, 55);
    else if (m_InfoPieces == 1 && n == 55)
        std::memcpy(m_InfoBuffer + 55, payload, 55);
    else if (m_InfoPieces == 2 && n == 18)
        std::memcpy(m_InfoBuffer + 110, payload, 18);
    else
        return 0;
    // The first two pieces return 0, which keeps the wait open until the third has arrived.
    if (++m_InfoPieces < 3)
        return 0;

    // Blanks become commas so that GetField can split the text. Text ends at the first zero byte,
    // so fields behind one are not seen here.
    CString text = Text(m_InfoBuffer, 128);
    text.Replace(L" ", L",");
    CString field;
    if (GetField(text, 2, field))
        m_Hardware.m_GroupB[0] = field;
    field.Empty();
    if (GetField(text, 1, field))
        m_Hardware.m_GroupB[1] = field;
    m_Hardware.m_GroupB[2] = Text(m_InfoBuffer + 52, 128 - 52);

    CString model;
    // Only cases 2 and 5 set m_RadioKind, which RadioSettings needs. Cases 3 and 4 just name the
    // model and leave the kind as it was.
    switch (m_InfoBuffer[126]) {
    case 2: {
        m_RadioKind = 1;
        m_RadioType = 1;
        static const wchar_t* const kModels[] = {L"CHC-FX909 (450-470MHz)", L"CHC-FX589 (450-470MHz)",
                                                 L"CHC-FX589 (410-430MHz)", L"CHC-FX589 (430-450MHz)"};
        // Codes 1 to 4 pick a name from the table. Any other code gets the general name, and the
        // table is not read outside its bounds.
        const int code = m_InfoBuffer[59];
        model = code >= 1 && code <= 4 ? kModels[code - 1] : L"Motorola Radio";
        break;
    }
    case 3: model = L"Lifangsheng"; break;
    case 4: model = L"Huace TR"; break;
    case 5:
        m_RadioKind = 2;
        m_RadioType = 2;
        model = L"SATEL";
        break;
    default: break;
    }
    m_RadioConfig.SetModel(L"Model", model);
    // Decides which commands and position formats the other methods use. With BOARD_UNKNOWN, the
    // methods that set up the board send it nothing.
    m_BoardKind = m_InfoBuffer[90] == 1 ? BOARD_NOVATEL : m_InfoBuffer[90] == 2 ? BOARD_GSOF : BOARD_UNKNOWN;
    verdict = 0;
    return 1;
}

// Collects board output that may be spread over several frames and passes each complete message to
// ReadBoardMessage. The first byte in the buffer tells the format and with it the test for
// completeness. Bytes that cannot begin a known message empty the buffer, so reading starts afresh
// with the next frame.
int G2CHC::ParseRg(const BYTE* payload, int n, int& verdict, bool waitedFor)
{
    // ParseRh uses the same buffer, so a change of stream discards what the other one left.
    // exchange reads and clears the drop request in one step, so a request set meanwhile from
    // another thread is not lost.
    if (m_DropRx.exchange(false) || m_StreamKind != 1)
        m_RxLength = 0;
    m_StreamKind = 1;
    int result = 0;
    // An empty payload is the acknowledgement of a command passed to the board. It is the one case
    // in which this method returns 1.
    if (n == 0) {
        if (waitedFor) {
            verdict = 0;
            result = 1;
        }
        return result;
    }
    // Both the collected bytes and the new ones are dropped when they do not fit together.
    if (m_RxLength + n > kBufferSize) {
        m_RxLength = 0;
        return 0;
    }
    std::memcpy(m_RxBuffer + m_RxLength, payload, std::size_t(n));
    m_RxLength += n;

    const BYTE* b = m_RxBuffer;
    const int len = m_RxLength;
    bool complete = false;
    if (b[0] == 0x02) {
        if (len < 4)
            return 0;
        // The third byte is the packet type, and 0x40 is the one accepted here. Other types are
        // dropped before their length is looked at.
        if (b[2] != 0x40) {
            m_RxLength = 0;
            return 0;
        }
        complete = b[len - 1] == 0x03 && len > b[3];
        // A packet is its length byte plus six: an end byte seen early is
        // a data byte, so wait for the whole packet.
        complete = complete && len >= b[3] + 6;
    } else if (b[0] == 0xAA) {
        // A log begins with AA 44 12. The test waits for three bytes, so a short first piece is
        // kept.
        if (len >= 3 && (b[1] != 0x44 || b[2] != 0x12)) {
            m_RxLength = 0;
            return 0;
        }
        // The total is the header length from byte 3, the body length from bytes 8 and 9, and four
        // bytes of CRC. A header of 28 and a body of 72 make 104 bytes.
        complete = len >= 10 && len == b[3] + (b[8] | (b[9] << 8)) + 4;
    } else if (b[0] == '$') {
        if (len >= 2 && b[1] != 'G') {
            m_RxLength = 0;
            return 0;
        }
        complete = len >= 2 && b[len - 2] == '\r' && b[len - 1] == '\n';
    } else {
        m_RxLength = 0;
        return 0;
    }
    // m_OutputsLeft falls by one with each complete message. The test is made before that and also
    // for a piece that completes nothing, so SignalBump can be called several times while ten are
    // left.
    if (m_OutputsLeft == 10)
        SignalBump();
    if (complete) {
        --m_OutputsLeft;
        // The buffer may be emptied only after this call, which reads both m_RxBuffer and
        // m_RxLength.
        ReadBoardMessage();
        m_RxLength = 0;
    }
    // Board output is not the answer to a command, so even a complete message leaves the wait
    // open.
    return 0;
}

// Collects the second kind of stream in the buffer shared with ParseRg. Its blocks are counted but
// their content is not read.
void G2CHC::ParseRh(const BYTE* payload, int n)
{
    if (m_DropRx.exchange(false) || m_StreamKind != 2)
        m_RxLength = 0;
    m_StreamKind = 2;
    if (m_RxLength + n > kBufferSize) {
        m_RxLength = 0;
        return;
    }
    std::memcpy(m_RxBuffer + m_RxLength, payload, std::size_t(n));
    m_RxLength += n;
    // The first byte is the number of eight-byte entries, to which ten more bytes are added: a
    // count of 9 makes a block of 82. The test for a length above zero keeps an old first byte
    // from being used when nothing has been collected.
    if (m_RxLength > 0 && m_RxLength == 8 * m_RxBuffer[0] + 10) {
        if (m_OutputsLeft == 1)
            SignalBump();
        --m_OutputsLeft;
        m_RxLength = 0;
    }
}

// ParseRg lets only three first bytes through, 0x02, 0xAA and '$', so whatever is not one of the
// first two is an NMEA sentence.
void G2CHC::ReadBoardMessage()
{
    if (m_RxBuffer[0] == 0x02)
        ReadGsofPacket(m_RxBuffer, m_RxLength);
    else if (m_RxBuffer[0] == 0xAA)
        ReadNovatelLog(m_RxBuffer, m_RxLength);
    else
        ReadNmea(m_RxBuffer, m_RxLength);
}

// ---- GSOF ----

void G2CHC::ReadGsofPacket(const BYTE* p, int length)
{
    // Joins the pages of one report in m_GsofBuffer and has the records read once the last page is
    // in. A record may run over the end of a page, so pages cannot be read one at a time.
    const int l = p[3];
    // A packet is STX, status, type, length, the L bytes, sum and ETX; its
    // application-file header takes three of the L bytes. Shorter ones are
    // no page.
    if (l < 3 || length != l + 6 || !VerifyChecksum(p, length))
        return;
    const int records = l - 3;
    // When a page does not fit behind the earlier ones, those are given up and collecting starts
    // again with this page.
    if (m_GsofLength + records > kBufferSize)
        m_GsofLength = 0;
    std::memcpy(m_GsofBuffer + m_GsofLength, p + 7, std::size_t(records));
    m_GsofLength += records;
    // Bytes 5 and 6 are the page's own number and the number of the last page, so a report of a
    // single page is read at once.
    if (p[5] == p[6]) {
        ReadGsofRecords();
        m_GsofLength = 0;
    }
}

void G2CHC::ReadGsofRecords()
{
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    G2DataSatelliteList& sats = data.m_Satellites;
    // A record is a type byte, a length byte and its data. The loop needs both leading bytes to be
    // present before it reads them.
    for (int at = 0; at + 2 <= m_GsofLength;) {
        const int type = m_GsofBuffer[at];
        const int size = m_GsofBuffer[at + 1];
        const BYTE* d = m_GsofBuffer + at + 2;
        // A record that runs past the joined bytes ends the reading.
        if (at + 2 + size > m_GsofLength)
            break;
        // The position moves on before the switch, so a record too short for its case can simply
        // break and the next one is still read.
        at += size + 2;
        switch (type) {
        case 1:
            if (size < 9)
                break;
            // The integer division drops the milliseconds: 345600500 becomes 345600 seconds of the
            // week.
            pos.SetTime(GpsTimeToDateTime(BeU16(d, 4), double(BeU32(d, 0) / 1000)), 2);
            sats.m_UsedCount = d[6];
            // With bit 0 clear there is no position, whatever the next byte holds. Otherwise the
            // low three bits of that byte give the solution type, and combinations not listed
            // count as autonomous.
            if ((d[7] & 1) == 0) {
                pos.m_SolutionType = G2_SOLUTION_NONE;
                data.SetNoSolution();
            } else {
                switch (d[8] & 7) {
                case 1: pos.m_SolutionType = G2_SOLUTION_DIFFERENTIAL; break;
                case 3: pos.m_SolutionType = G2_SOLUTION_FLOAT; break;
                case 7: pos.m_SolutionType = G2_SOLUTION_FIXED; break;
                case 4: pos.m_SolutionType = G2_SOLUTION_SBAS; break;
                default: pos.m_SolutionType = G2_SOLUTION_AUTONOMOUS; break;
                }
            }
            break;
        case 2: {
            if (size < 24)
                break;
            // The board reports the antenna's position, so the antenna height is taken off to get
            // the point on the ground: 102.0 with an antenna of 2.0 gives 100.0. SetBaseMode adds
            // the same height. CommitPosition is called in this case, so records behind this one
            // change the working data after that call.
            CGPSConfig* config = GetConfig();
            const double antenna = config ? config->GetAntennaHeight(1) : 0.0;
            pos.m_Position.m_Latitude = BeF64(d, 0) * kDegrees;
            pos.m_Position.m_Longitude = BeF64(d, 8) * kDegrees;
            pos.m_Position.m_Height = BeF64(d, 16) - antenna;
            pos.m_AntennaHeight = antenna;
            pos.m_AntennaHeightKind = 1;
            CommitPosition(1, 0);
            break;
        }
        case 6:
            if (size >= 24)
                for (int i = 0; i < 3; ++i)
                    pos.m_Baseline[i] = BeF64(d, 8 * i);
            break;
        case 8:
            if (size >= 9) {
                pos.m_Speed = BeF32(d, 1);
                pos.m_Course = BeF32(d, 5) * kDegrees;
            }
            break;
        case 9:
            // Without a solution the values are not taken over, so figures that go with no
            // position do not appear.
            if (size >= 12 && pos.m_SolutionType != G2_SOLUTION_NONE) {
                sats.m_Pdop = BeF32(d, 0);
                sats.m_Hdop = BeF32(d, 4);
                sats.m_Vdop = BeF32(d, 8);
            }
            break;
        case 11:
            if (size >= 28) {
                // Six values describe the symmetric 3 by 3 matrix, and the ones off the diagonal
                // are written twice. The float at offset 0 is not used.
                const double xx = BeF32(d, 4), xy = BeF32(d, 8), xz = BeF32(d, 12), yy = BeF32(d, 16),
                             yz = BeF32(d, 20), zz = BeF32(d, 24);
                const double rows[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
                std::copy(rows, rows + 9, pos.m_Covariance);
            }
            break;
        case 12:
            if (size >= 20) {
                // The longitude's value comes before the latitude's, and the float at offset 12 is
                // skipped.
                pos.m_Position.m_SigmaLongitude = BeF32(d, 4);
                pos.m_Position.m_SigmaLatitude = BeF32(d, 8);
                pos.m_Position.m_SigmaHeight = BeF32(d, 16);
            }
            break;
        case 34:
            if (size >= 1) {
                // This record carries the full list, so the old satellites go first. Record 48
                // instead spreads its list over pages.
                sats.RemoveSystem(G2_SYSTEM_ALL);
                // Entries beyond the record's own length are not there.
                const int count = std::min<int>(d[0], (size - 1) / 10);
                for (int i = 0; i < count; ++i)
                    ReadSatelliteEntry(d + 1 + 10 * i);
            }
            break;
        case 35: {
            if (size < 35)
                break;
            G2DataCorrection& c = data.m_Correction;
            // Bit 3 tells whether station data is present. Without it the old station is cleared
            // rather than kept as if it were still in use.
            if (d[0] & 8) {
                c.m_StationId.Format(L"%d", BeU16(d, 9));
                c.m_StationPosition.m_Latitude = BeF64(d, 11) * kDegrees;
                c.m_StationPosition.m_Longitude = BeF64(d, 19) * kDegrees;
                c.m_StationPosition.m_Height = BeF64(d, 27);
            } else {
                c.Clear();
            }
            break;
        }
        case 48:
            if (size >= 3) {
                // The high half of this byte is the page number. Page 1 empties the list and later
                // pages add to it: 0x12 is the first page and 0x22 the second.
                if ((d[1] >> 4) == 1)
                    sats.RemoveSystem(G2_SYSTEM_ALL);
                const int count = std::min<int>(d[2], (size - 3) / 10);
                for (int i = 0; i < count; ++i)
                    ReadSatelliteEntry(d + 3 + 10 * i);
            }
            break;
        default: break;
        }
    }
}

// Reads one entry of ten bytes, of which the last two are not used. Both callers limit their count
// by the record's size, so the bytes read here are present.
void G2CHC::ReadSatelliteEntry(const BYTE* e)
{
    G2DataSatellite s;
    s.m_Number = e[0];
    switch (e[1]) {
    case 0: s.m_System = G2_SYSTEM_GPS; break;
    case 1: s.m_System = G2_SYSTEM_SBAS; break;
    case 2: s.m_System = G2_SYSTEM_GLONASS; break;
    case 3: s.m_System = G2_SYSTEM_GALILEO; break;
    case 5: s.m_System = G2_SYSTEM_BEIDOU; break;
    default: s.m_System = G2_SYSTEM_UNKNOWN; break;
    }
    s.m_Used = (e[2] & 0x40) ? 1 : 0;
    s.m_Elevation = e[4];
    s.m_Azimuth = BeU16(e, 5);
    // The signal strength comes in quarters: a byte of 180 is 45.0.
    s.m_Signal[0] = e[7] / 4.0;
    m_WorkingData.m_Satellites.AddOrUpdate(s, 0);
}

// ---- NovAtel binary logs ----

void G2CHC::ReadNovatelLog(const BYTE* f, int length)
{
    // Byte 3 is the header's length, and the body starts right behind the header. size is the body
    // alone, without the header and the four CRC bytes, and each case compares it with the last
    // byte it reads.
    const int h = f[3];
    const int id = f[4] | (f[5] << 8);
    const BYTE* b = f + h;
    const int size = length - h - 4;
    // The header must reach at least to byte 19, because the time of the week is read from bytes
    // 16 to 19.
    if (h < 20 || size < 0)
        return;
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    G2DataSatelliteList& sats = data.m_Satellites;
    G2DataCorrection& c = data.m_Correction;
    switch (id) {
    case 42: {
        if (size < 66)
            return;
        const int week = f[14] | (f[15] << 8);
        // Milliseconds are cut to whole seconds, as for the GSOF time.
        pos.SetTime(GpsTimeToDateTime(week, std::trunc(LeU32(f, 16) * 0.001)), 2);
        const DWORD status = LeU32(b, 0);
        // The position type counts only with status 0 or 13. A type that SolutionOfPositionType
        // does not know keeps the solution type of the previous log.
        if (status != 0 && status != 13)
            pos.m_SolutionType = G2_SOLUTION_NONE;
        else
            pos.m_SolutionType = SolutionOfPositionType(LeU32(b, 4), pos.m_SolutionType);
        CGPSConfig* config = GetConfig();
        const double antenna = config ? config->GetAntennaHeight(1) : 0.0;
        // These angles are already in degrees and are not converted, unlike those of the GSOF
        // records.
        pos.m_Position.m_Latitude = LeF64(b, 8);
        pos.m_Position.m_Longitude = LeF64(b, 16);
        pos.m_Position.m_Height = LeF64(b, 24) - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        pos.m_Position.m_SigmaLatitude = LeF32(b, 40);
        pos.m_Position.m_SigmaLongitude = LeF32(b, 44);
        pos.m_Position.m_SigmaHeight = LeF32(b, 48);
        const double age = LeF32(b, 56);
        // An age of exactly zero is stored as -1.0, which sets it apart from a measured age.
        c.m_Age = age == 0.0 ? -1.0 : age;
        sats.m_UsedCount = b[65];
        // Fewer than four satellites cannot give a full position, so this overrides the type found
        // above. It has to come before CommitPosition.
        if (sats.m_UsedCount < 4)
            pos.m_SolutionType = G2_SOLUTION_NONE;
        CommitPosition(1, 0);
        break;
    }
    case 174: {
        if (size < 28)
            return;
        const double pdop = LeF32(b, 4), hdop = LeF32(b, 8);
        // 9999.0 is the log's mark for a missing value and is stored as zeros.
        if (pdop == 9999.0) {
            sats.m_Pdop = sats.m_Hdop = sats.m_Vdop = 0.0;
        } else {
            sats.m_Pdop = pdop;
            sats.m_Hdop = hdop;
            // The log has no vertical value, so it is derived from PDOP² = HDOP² + VDOP²: 2.5 and
            // 1.5 give 2.0. The lower limit of zero keeps rounding from putting a negative number
            // under the root.
            sats.m_Vdop = std::sqrt(std::max(0.0, pdop * pdop - hdop * hdop));
        }
        // The count is the board's: the numbers are bounded by the log's
        // length and by the list's 50 entries.
        const DWORD count = std::min<DWORD>(LeU32(b, 24), DWORD(size - 28) / 4);
        m_UsedList.clear();
        for (DWORD i = 0; i < count && m_UsedList.size() < std::size_t(kMaxUsed); ++i) {
            int number = int(LeU32(b, 28 + 4 * int(i)));
            // Moves 38 to 61 to 65 to 88, the numbers NMEA uses for GLONASS. ReadNmea looks the
            // satellites up by those when it marks the used ones.
            if (number >= 38 && number <= 61)
                number += 27;
            m_UsedList.push_back(number);
        }
        break;
    }
    case 175: {
        if (size < 44)
            return;
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        G2* manager = G2::GetActive();
        CGPSPosition* converter = manager ? manager->GetPosition() : nullptr;
        // The log gives the station in Cartesian coordinates. Without a converter, or when the
        // conversion fails, the earlier station position stays.
        if (converter && converter->CartesianToGeodetic(LeF64(b, 4), LeF64(b, 12), LeF64(b, 20), &latitude,
                                                        &longitude, &height) == CGPSPosition::CONVERTED) {
            c.m_StationPosition.m_Latitude = latitude;
            c.m_StationPosition.m_Longitude = longitude;
            c.m_StationPosition.m_Height = height;
        }
        BytesToText(c.m_StationId, b, 36, 8);
        static const wchar_t* const kFormats[] = {L"RTCM2", L"RTCA", L"CMR", L"RTCM3"};
        const DWORD type = LeU32(b, 32);
        // Type 0 clears the correction data, so the test has to stay behind the lines that fill in
        // the position and the id. Types 1 to 4 are looked up at type - 1.
        if (type == 0)
            c.Clear();
        else
            c.m_Format = type <= 4 ? kFormats[type - 1] : L"Unknown";
        break;
    }
    case 686:
        if (size < 44)
            return;
        for (int i = 0; i < 3; ++i) {
            pos.m_Baseline[i] = LeF64(b, 8 + 8 * i);
            // The log has one deviation per axis and nothing on how they depend on each other.
            // Their squares go on the diagonal and zeros elsewhere: 0.02 gives 0.0004.
            const double sigma = LeF32(b, 32 + 4 * i);
            for (int j = 0; j < 3; ++j)
                pos.m_Covariance[3 * i + j] = i == j ? sigma * sigma : 0.0;
        }
        break;
    default: break;
    }
}

// ---- NMEA ----

void G2CHC::AppendUsed(LPCTSTR sentence)
{
    // Counting the address as field 1, fields 4 to 15 are the twelve satellite places of a GSA
    // sentence. Places that give no number are skipped, and the list stops growing at kMaxUsed.
    for (int field = 4; field <= 15; ++field) {
        int number = 0;
        if (GetFieldInt(sentence, field, number) && m_UsedList.size() < std::size_t(kMaxUsed))
            m_UsedList.push_back(number);
    }
}

void G2CHC::ReadNmea(const BYTE* bytes, int length)
{
    // The sentences work together: GSA collects the used numbers, GSV fills the satellite list,
    // and the last GLGSV applies the one to the other. Coordinates are not read from GGA; they
    // come from the GSOF records or the NovAtel logs.
    const CString sentence = Text(bytes, length);
    CString address;
    GetField(sentence, 1, address);
    G2DataSatelliteList& sats = m_WorkingData.m_Satellites;
    if (address == L"$GPGGA") {
        // A sentence with another number of fields is passed over, and no position is committed
        // for it.
        if (CountFields(sentence) != 16)
            return;
        double age = 0.0;
        // A NovAtel board's age comes from its log 42, so the sentence must not overwrite it.
        if (m_BoardKind == BOARD_GSOF && GetFieldDouble(sentence, 14, age))
            m_WorkingData.m_Correction.m_Age = age;
        CommitPosition(0, 0);
    } else if (address == L"$GPGSA") {
        m_UsedList.clear();
        AppendUsed(sentence);
    } else if (address == L"$GNGSA") {
        AppendUsed(sentence);
    } else if (address == L"$GPGSV" || address == L"$GLGSV") {
        int count = 0, number = 0;
        GetFieldInt(sentence, 2, count);
        GetFieldInt(sentence, 3, number);
        const bool gps = address == L"$GPGSV";
        // The first GPS sentence starts a new list for all systems. GLONASS sentences therefore
        // have to follow the GPS ones, or their satellites would be removed again.
        if (gps && number == 1)
            sats.RemoveSystem(G2_SYSTEM_ALL);
        for (int group = 0; group < 4; ++group) {
            // A sentence has up to four groups of four fields, starting at fields 5, 9, 13 and 17.
            // A group without a number, elevation or azimuth is skipped.
            const int first = 5 + 4 * group;
            G2DataSatellite s;
            if (!GetFieldInt(sentence, first, s.m_Number) || !GetFieldInt(sentence, first + 1, s.m_Elevation) ||
                !GetFieldInt(sentence, first + 2, s.m_Azimuth))
                continue;
            // A missing strength is no reason to skip the satellite; it is listed with 0.
            double snr = 0.0;
            GetFieldDouble(sentence, first + 3, snr);
            s.m_Signal[0] = snr;
            sats.AddOrUpdate(s, 1);
        }
        // The last GLONASS sentence ends the list. The old marks are cleared before the new ones
        // are set, so a satellite no longer used loses its mark. The entries were added above
        // without a system, so they are marked by number alone before ClassifyNmeaNumbers runs.
        if (!gps && number == count) {
            sats.ClearUsed(G2_SYSTEM_ALL);
            for (int used : m_UsedList)
                sats.SetUsed(used, 1, G2_SYSTEM_UNKNOWN);
            sats.ClassifyNmeaNumbers();
            sats.Sort();
            CommitPosition(0, 0);
        }
    }
}
