// The extended SET/GET/LOG receiver of the simulator: the board, Wi-Fi,
// radio, sensor and L-band parts on top of the smaller family's receiver.
#include "Kestrin2Sim.h"

#include "NovatelSim.h"
#include "RtcmEncoder.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace gnsssim {

namespace {

std::string K2Upper(std::string text)
{
    // The cast matters: toupper is undefined for negative values, which bytes above 0x7F are where
    // char is signed.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Empty fields are kept, so "A,,B" gives three. Even an empty line gives one field, which is why
// Answer can read the first without a check.
std::vector<std::string> K2Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

const char* BoardModel(Kestrin2Receiver::Board board)
{
    switch (board) {
    case Kestrin2Receiver::Board::Novatel: return "NOVATEL OEM729";
    case Kestrin2Receiver::Board::P: return "P328";
    case Kestrin2Receiver::Board::Bd: return "UB4B0-BD990";
    default: return "GNSS-X";
    }
}

}   // namespace

// Ignores case. On an unknown name the caller's board is left untouched.
bool ParseKestrin2Board(const std::string& value, Kestrin2Receiver::Board& board)
{
    const std::string v = K2Upper(value);
    if (v == "NOVATEL")
        board = Kestrin2Receiver::Board::Novatel;
    else if (v == "P")
        board = Kestrin2Receiver::Board::P;
    else if (v == "BD")
        board = Kestrin2Receiver::Board::Bd;
    else if (v == "OTHER")
        board = Kestrin2Receiver::Board::Other;
    else
        return false;
    return true;
}

bool SetKestrin2Board(Peripheral* device, const std::string& value)
{
    // The cast gives null for a null pointer as well as for another kind of device, so one test
    // covers both.
    auto* receiver = dynamic_cast<Kestrin2Receiver*>(device);
    Kestrin2Receiver::Board board = Kestrin2Receiver::Board::Other;
    if (!receiver || !ParseKestrin2Board(value, board))
        return false;
    receiver->SetBoard(board);
    return true;
}

void Kestrin2Receiver::SetBoard(Board board)
{
    std::lock_guard lock(m_Lock);
    m_Board = board;
    // The name in the base receiver has to change together with m_Board, or the reported model and
    // the board-dependent answers would disagree.
    m_Base->SetValue("GPS.INFO.MODEL", BoardModel(board));
}

// A Kestrin model delivers its positions as binary logs, the others as GGA.
Kestrin2Receiver::Kestrin2Receiver(unsigned model, Board board, int radioKind)
    : m_Model(model), m_Board(board), m_RadioKind(radioKind),
      m_Base(std::make_shared<KestrinReceiver>((model >> 16) == 0x8001))
{
    // Kinds 1 to 3 pick their own entry; any other number falls back to entry 0, so the index
    // stays within the array.
    static const char* const kRadios[] = {"SATEL-TA23", "XDL35", "SATEL-TA23", "TRM501"};
    const std::pair<const char*, std::string> values[] = {
        {"DEVICE.INFO.MODEL", "K2-ROVER"},
        {"GPS.INFO.MODEL", BoardModel(board)},
        {"GPS.INFO.FUNCTIONALITY", "L1_L2|L2_L5|ATLAS_LBAND"},
        {"DEVICE.POWER_LEVEL", "80|65"},
        {"DEVICE.AVAILABLE_DATALINK", "NETWORK|UHF|EXT|BLUE"},
        {"SENSOR.INFO.MODEL", "TILT-SURVEY"},
        {"RADIO.INFO.MODEL", kRadios[radioKind >= 1 && radioKind <= 3 ? radioKind : 0]},
        {"RADIO.INFO.FIRMWARE_VER", "2.4.1"},
        {"RADIO.FREQ_UPPER_LIMIT", "470.0"},
        {"RADIO.FREQ_LOWER_LIMIT", "410.0"},
        {"RADIO.FREQUENCY", "\"430.1250|438.0000|464.5000\""},
        {"RADIO.CHANNEL", "2"},
        {"RADIO.AVAILABLE_MODE", "0|1|2|3|21"},
        {"RADIO.MODE", "1"},
        {"RADIO.CALLSIGN", "1|10|ABC"},
        {"RADIO.LINKSPEED", "9600"},
        {"RADIO.MODULATION", "GMSK"},
        {"LBAND.ENABLE", "NO"},
        {"GPS.ARTK", "DISABLE"},
        {"GPS.GALILEO", "ENABLE"},
        {"GPS.RTKFIXMODE", "NORMAL"},
        {"GPS.RTKQUALITYLEVEL", "NORMAL"},
        {"VORASTEL.INFO.PAC", "PAC-0042"},
        {"VORASTEL.STATUS", "ACTIVE"},
        {"VORASTEL.INFO.SUBSCRIPTION", "RTK"},
        {"VORASTEL.INFO.EXPIRE_DATE", "2027-12-31"},
        {"DISK.TYPE", "INTERNAL"},
        {"DISK.FREESPACE", "7600000"},
        {"DISK.TOTALSPACE", "7800000"},
        {"DISK.INT_FREESPACE", "7600000"},
        {"DISK.INT_TOTALSPACE", "7800000"},
        {"ANTENNA.HL1", "695"},
        {"ANTENNA.HL2", "700"},
        {"ANTENNA.H", "711"},
        {"ANTENNA.R", "820"},
    };
    // The values live in the base receiver, and GETALL reads some of them back from there with
    // Value.
    for (const auto& v : values)
        m_Base->SetValue(v.first, v.second);
}

void Kestrin2Receiver::AddFault(Kestrin2Fault fault, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[fault] += count;
}

bool Kestrin2Receiver::Take(Kestrin2Fault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::vector<std::string> Kestrin2Receiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

std::vector<std::string> Kestrin2Receiver::BoardCommands() const
{
    std::lock_guard lock(m_Lock);
    return m_BoardCommands;
}

int Kestrin2Receiver::LevelCalibrations() const
{
    std::lock_guard lock(m_Lock);
    return m_LevelCalibrations;
}

// The checksum is the XOR of everything after the leading "@". For "@AB" that is 0x41 ^ 0x42,
// giving "@AB*03".
std::string Kestrin2Receiver::Reply(const std::string& body) const
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

std::string Kestrin2Receiver::Feed(const std::string& bytes)
{
    std::string answers;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    for (;;) {
        // Correction packets go to the smaller family's receiver whole.
        if (!m_Input.empty() && static_cast<unsigned char>(m_Input[0]) == 0xCC) {
            // A binary packet may contain the LF byte, which the line search below would take for
            // a line end. The first byte is checked again after every line, so a packet right
            // behind a command is noticed as well.
            answers += m_Base->Feed(m_Input);
            m_Input.clear();
            return answers;
        }
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos)
            return answers;
        // The LF stays on the line, since Answer passes commands on to the base receiver just as
        // they came.
        std::string line = m_Input.substr(0, end + 1);
        m_Input.erase(0, end + 1);
        answers += Answer(line);
    }
}

// Answers the keys this class handles itself. An empty result means no answer of its own, and
// Answer then turns to the base receiver.
std::string Kestrin2Receiver::Get(const std::string& key)
{
    if (key == "DEVICE.WIFI.SCANLIST")
        return Reply("@GNSS,GET,DEVICE.WIFI.SCANLIST,OK,2") + Reply("@GNSS,GET,DEVICE.WIFI.SCANLIST,OK,FieldNet|Office-5G");
    if (key == "DEVICE.WIFI.STATUS") {
        // Connected on the third query once the SSID and client mode are set.
        const bool client = K2Upper(m_Base->Value("DEVICE.WIFI.MODE")) == "CLIENT" &&
                            !m_Base->Value("DEVICE.WIFI.SSID").empty();
        // The counter moves only while client mode and SSID are set, so earlier queries do not
        // bring the connection closer.
        const bool up = client && ++m_WiFiPolls >= 3;
        return Reply(std::string("@GNSS,GET,DEVICE.WIFI.STATUS,OK,") + (up ? "CONNECT" : "DISCONNECT"));
    }
    // Kind 1 gets past this test and its request goes on to the base receiver; all other kinds are
    // refused here.
    if (key == "RADIO.HOPTABLE" && m_RadioKind != 1)
        return Reply("@GNSS,GET,RADIO.HOPTABLE,ERROR,1");
    if (key == "RADIO.CHANNEL_SPACING")
        return Reply("@GNSS,GET,RADIO.CHANNEL_SPACING,OK,12.5");
    if (key == "RADIO.POWER")
        return Reply("@GNSS,GET,RADIO.POWER,OK,HIGH");
    return std::string();
}

std::string Kestrin2Receiver::Answer(const std::string& received)
{
    std::string line = received;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // When lines end with LF CR, the CR is left at the front of the next one and has to go before
    // the verb is compared.
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
        line.erase(0, 1);
    if (line.empty())
        return std::string();
    m_Commands.push_back(line);
    // The fields are in upper case for matching only; line keeps its original case for the command
    // record and for text sent to the board.
    const std::vector<std::string> f = K2Split(K2Upper(line));
    if (f[0] == "GETALL") {
        std::string out = m_Base->Feed(received);
        for (const char* key : {"GPS.INFO.FUNCTIONALITY", "DEVICE.AVAILABLE_DATALINK", "GPS.GALILEO", "SENSOR.INFO.MODEL"})
            out += Reply("@GNSS,GET," + std::string(key) + ",OK," + m_Base->Value(key));
        return out;
    }
    if (f[0] == "LOGALL") {
        // One command becomes three logs in the base receiver. Its three answers are discarded and
        // a single one is returned.
        m_Base->Feed("LOG,GGA,ONTIME,1HZ\r\nLOG,GSA,ONTIME,1HZ\r\nLOG,GSV,ONTIME,1HZ\r\n");
        return Reply("@GNSS,LOGALL,OK");
    }
    if (f[0] == "GET" && f.size() >= 2) {
        std::string own = Get(f[1]);
        if (!own.empty())
            return own;
        // Other boards stay silent on this key instead of reporting an error.
        if (f[1] == "VORASTEL.INFO.PAC" && m_Board != Board::Novatel)
            return std::string();
        if (f[1] == "NETWORK.STATUS") {
            // A server waits for its clients (433); an idle module reports 431.
            const std::string base = m_Base->Feed(received);
            if (m_Server)
                return Reply("@GNSS,GET,NETWORK.STATUS,OK,433");
            // The "*" belongs to the search, so only the exact code 400 matches and not a longer
            // number that starts with it.
            if (base.find(",OK,400*") != std::string::npos)
                return Reply("@GNSS,GET,NETWORK.STATUS,OK,431");
            return base;
        }
        return m_Base->Feed(received);
    }
    if (f[0] == "SET" && f.size() >= 2) {
        const std::string& key = f[1];
        if (key == "GPS.COMMAND") {
            // The search starts behind "SET,", so it finds the comma after the key. The rest is
            // taken whole, because a board command may contain commas of its own that K2Split
            // would cut at.
            std::string command = line.substr(line.find(',', 4) + 1);
            if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
                command = command.substr(1, command.size() - 2);
            m_BoardCommands.push_back(command);
            // The command is recorded and not sent to the base receiver; this one log is produced
            // here, by Epoch, until "UNLOGALL".
            if (K2Upper(command).rfind("LOG BESTPOSA", 0) == 0)
                m_BestPosText = true;
            // The reply echoes the value that was set: the quoted command.
            return Reply("@GNSS,SET,GPS.COMMAND,\"" + command + "\",OK");
        }
        // No return here: the command is only counted, and the base receiver still gets it and
        // supplies the reply. The L-band switch below works the same way.
        if (key == "SENSOR.CALIBRATE.LEVEL")
            ++m_LevelCalibrations;
        if (key == "LBAND.ENABLE" && f.size() >= 3)
            m_LBand = f[2] == "YES";
        if (key == "NETWORK.RECONNECT" && K2Upper(m_Base->Value("DEVICE.CUR_NETWORK")) == "WIFI" &&
            K2Upper(m_Base->Value("DEVICE.WIFI.MODE")) == "CLIENT") {
            // The Wi-Fi module's own NTRIP client reaches the mount point
            // with the log-in set ("user|password").
            const std::string out = m_Base->Feed(received);
            // Only the first bar becomes a colon, so a password may contain further bars. The
            // stream opens with the values stored at this moment; they must be set before the
            // reconnect.
            std::string login = m_Base->Value("NETWORK.MOUNTPOINTUSERPASS");
            const std::size_t bar = login.find('|');
            if (bar != std::string::npos)
                login[bar] = ':';
            m_WiFiStream.Open(m_Base->Value("NETWORK.ADDR"), m_Base->Value("NETWORK.PORT"),
                              m_Base->Value("NETWORK.MOUNTPOINT"), login);
            return out;
        }
        // A base station on the mobile network acts as the server, and from here on NETWORK.STATUS
        // answers 433.
        if (key == "NETWORK.RECONNECT" && K2Upper(m_Base->Value("DEVICE.SYS_MODE")) == "BASE" &&
            K2Upper(m_Base->Value("NETWORK.MODE")) == "PPP") {
            m_Server = true;
            return m_Base->Feed(received);
        }
    }
    if (f[0] == "UNLOGALL")
        m_BestPosText = false;
    return m_Base->Feed(received);
}

// Cuts the encoder's output into RTCM 3 message bodies, leaving out the three header bytes and the
// three CRC bytes of each frame.
std::vector<std::string> Kestrin2Receiver::TransformationBodies()
{
    const std::vector<std::uint8_t> frames = rtcmenc::AllTypesFrames();
    std::vector<std::string> bodies;
    std::size_t at = 0;
    while (at + 6 <= frames.size() && frames[at] == 0xD3) {
        // The length has ten bits, two in the second byte and eight in the third: 0x01 0x2C is 256
        // + 44 = 300, and the next frame starts 306 bytes on.
        const std::size_t length = std::size_t(frames[at + 1] & 0x03) << 8 | frames[at + 2];
        bodies.emplace_back(reinterpret_cast<const char*>(frames.data() + at + 3), length);
        at += 3 + length + 3;
    }
    return bodies;
}

std::string Kestrin2Receiver::RtcmFrame(int index) const
{
    static const std::vector<std::string> bodies = TransformationBodies();
    if (bodies.empty())
        return std::string();
    // The modulo starts over after the last body, so a growing index repeats the messages in turn.
    const std::string& body = bodies[std::size_t(index) % bodies.size()];
    // The message number is the first twelve bits: 0x3F 0xD0 gives 1008 + 13 = 1021.
    const int number = (static_cast<unsigned char>(body[0]) << 4) | (static_cast<unsigned char>(body[1]) >> 4);
    char head[32];
    std::snprintf(head, sizeof head, "@GERTCM%04d,%zu,", number, body.size());
    // The body is binary and may hold zero bytes, so it is joined as a string and kept out of
    // snprintf, which would stop at the first zero.
    return head + body + "*00\r\n";
}

std::string Kestrin2Receiver::BestPosText(const ReceiverState& s) const
{
    const char* type = s.Quality == 4 ? "NARROW_INT" : s.Quality == 5 ? "NARROW_FLOAT" : s.Quality == 2 ? "PSRDIFF"
                                                                                                      : "SINGLE";
    char body[320];
    std::snprintf(body, sizeof body,
                  "BESTPOSA,COM1,0,55.0,FINESTEERING,2400,345600.000,02000000,cdba,16809;SOL_COMPUTED,%s,%.11f,"
                  "%.11f,%.4f,%.4f,WGS84,0.0080,0.0070,0.0150,\"42\",%.3f,0.000,24,20,20,20,00,02,11,33",
                  type, s.Latitude, s.Longitude, s.Altitude + s.GeoidSeparation, s.GeoidSeparation,
                  s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge);
    // The CRC covers the text between "#" and "*", which is why both are added only afterwards.
    const std::uint32_t crc = NovatelCrc32(body);
    char tail[16];
    std::snprintf(tail, sizeof tail, "*%08x\r\n", unsigned(crc));
    return std::string("#") + body + tail;
}

std::string Kestrin2Receiver::Epoch(const ReceiverState& state)
{
    // The base receiver builds its part before m_Lock is taken; the records of this class follow
    // behind it.
    std::string out = m_Base->Epoch(state);
    std::lock_guard lock(m_Lock);
    const std::set<std::string> streams = m_Base->Streaming();
    ++m_Epochs;
    if (m_BestPosText)
        out += BestPosText(state);
    if (streams.count("GEPOSE"))
        out += "@GEPOSE,1,2.50,1.20,0.00,135.00,0.00,1,0.00,0.00,1.0*00\r\n";
    if (streams.count("GEINS")) {
        char line[256];
        std::snprintf(line, sizeof line, "@GEINS,1,%.9f,%.9f,%.3f,0,0,0,2.5,1.2,135.0,0,0,0,0,0,0,0,0,0,2*00\r\n",
                      state.Latitude, state.Longitude, state.Altitude + state.GeoidSeparation);
        out += line;
    }
    if (streams.count("GELBD")) {
        char line[96];
        std::snprintf(line, sizeof line, "@GELBD,1545.5300,AORE,1,2,%d,3,4*00\r\n", m_LBand ? 14 : 0);
        out += line;
        // At most one correction message is sent per epoch, and only while the L-band log is on
        // and the L-band enabled.
        if (m_LBand)
            out += RtcmFrame(m_RtcmNext++);
    }
    // This and the next three faults put their bad bytes ahead of the genuine output, so a reader
    // has to get past them to reach it. When several are due, the one handled last comes first.
    if (Take(Kestrin2Fault::RtcmLengthZero))
        out = "@GERTCM1021,0,*00\r\n" + out;
    if (Take(Kestrin2Fault::RtcmBadTail))
        out = "@GERTCM1021,4,ABCDxx00\r\n" + out;
    if (Take(Kestrin2Fault::HugeHeader)) {
        // A NovAtel binary header of 28 bytes. Bytes 8 and 9 hold the body length, low byte first:
        // 50000 - 28 - 4 = 49968, or 0x30 0xC3. No such body follows, only the normal output.
        std::string header(28, '\0');
        header[0] = char(0xAA), header[1] = 0x44, header[2] = 0x12, header[3] = 28;
        header[4] = 42;
        const int body = 50000 - 28 - 4;
        header[8] = char(body & 0xFF), header[9] = char(body >> 8);
        out = header + out;
    }
    if (Take(Kestrin2Fault::HighByte))
        out = "$GPTXT,01,01,02,ANT\xB0OK*00\r\n" + out;
    // Comes last so that the cut applies to the finished output, fault bytes included. The fault
    // is used up even when the output is too short to cut.
    if (Take(Kestrin2Fault::SplitChunks) && out.size() > 2) {
        m_Held = out.substr(out.size() / 2);
        out.resize(out.size() / 2);
    }
    return out;
}

std::string Kestrin2Receiver::Deferred()
{
    // The base receiver's held bytes go first, then this class's own, which are cleared so they
    // are delivered once.
    std::string held = m_Base->Deferred();
    std::lock_guard lock(m_Lock);
    held += m_Held;
    m_Held.clear();
    return held;
}

} // namespace gnsssim
