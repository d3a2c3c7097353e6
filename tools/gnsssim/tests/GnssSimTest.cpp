// The receiver simulator on its own: its sentences checked against NMEA
// 0183 and read back by gpsd's decoder, its line-speed rule, its queries
// and its faults, seen from a client on its terminal or socket.
#include "GnssSim.h"
#include "GnssSimSetup.h"

#include "TestSupport.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <arpa/inet.h>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A client end of the link: the terminal at a line speed, or a socket.
class GnssClient {
public:
    // The path may be a terminal's own name or the link a simulator keeps to it. O_NOCTTY keeps
    // the terminal from becoming the test process's controlling one, and O_CLOEXEC keeps it out of
    // the commands the tests run. A failed open skips the speed and leaves a closed client, so
    // callers ask IsOpen() first.
    static GnssClient Terminal(const std::string& path, speed_t speed)
    {
        GnssClient c;
        c.m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (c.m_fd >= 0)
            c.SetSpeed(speed);
        return c;
    }
    // Connects over the loopback interface. The simulators here start with StartTcp(0), so the
    // port is the one the system gave them, read back with TcpPort().
    static GnssClient Tcp(int port)
    {
        GnssClient c;
        c.m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        // The descriptor goes back to -1 on failure, so that IsOpen() says no and the destructor
        // does not close the number a second time. A failed socket() ends here too, since connect
        // refuses a descriptor of -1.
        if (::connect(c.m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(c.m_fd);
            c.m_fd = -1;
        }
        return c;
    }
    // Has to be spelled out because declaring the move constructor takes the implicit default one
    // away. The client starts closed, with m_fd at -1.
    GnssClient() = default;
    // Ownership of the descriptor passes over and the source is set to -1, so it is closed once.
    // Bytes already read into m_pending stay behind; the factories return their client before
    // anything has been read.
    GnssClient(GnssClient&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    ~GnssClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // Used for the first set-up and for every later change of speed. On a pseudo-terminal the
    // speed moves no bytes faster or slower; it is a setting kept with the terminal, which the
    // simulator compares with its own rate.
    void SetSpeed(speed_t speed)
    {
        // What came at the old speed goes first: the receiver talks from
        // the moment the speed is its own.
        ::tcflush(m_fd, TCIFLUSH);
        // The flush empties the kernel's queue but not what ReadLine has already taken from it. A
        // whole line left here would be returned as if it had come at the new speed.
        m_pending.clear();
        // Raw mode matters as much as the speed: a terminal in its usual mode turns a received CR
        // into LF, and NmeaChecksumHolds insists on CR LF at the end of a sentence. It also echoes
        // input, which would send the receiver's own sentences back to it.
        termios raw {};
        ::tcgetattr(m_fd, &raw);
        ::cfmakeraw(&raw);
        ::cfsetispeed(&raw, speed);
        ::cfsetospeed(&raw, speed);
        ::tcsetattr(m_fd, TCSANOW, &raw);
    }
    // A short write counts as a failure and is not continued. The assertion leaves this function
    // alone; the calling test runs on with the failure recorded.
    void Send(const std::string& bytes) const
    {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The next line (with its CR LF) that starts with the prefix; empty when
    // none comes within the time-out. `closed` tells that the link went down.
    std::string ReadLine(const std::string& prefix = "$", std::chrono::milliseconds timeout = 3000ms,
                         bool* closed = nullptr)
    {
        // The deadline is set once, before the loop, so a stream of lines with other prefixes
        // cannot stretch the time-out.
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Lines already held are served before the link is read again, since one read may
            // bring several sentences.
            for (std::size_t lf; (lf = m_pending.find('\n')) != std::string::npos;) {
                std::string line = m_pending.substr(0, lf + 1);
                // Taken out before the prefix is looked at, so a skipped line is gone for later
                // calls as well. Waiting for "$PVLSR" therefore throws away the GGA lines that
                // came before the answer.
                m_pending.erase(0, lf + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line;
            }
            // Rounded down to whole milliseconds, so a remainder below one ends the wait. The
            // check that follows also keeps a negative number from poll, which would take it as a
            // wait without end.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd p {m_fd, POLLIN, 0};
            // Zero is the time-out and a negative result an error; both read as "nothing came" and
            // leave `closed` untouched. A hang-up makes poll return a positive number even though
            // POLLIN alone was asked for, so it reaches the read below.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char buf[1024];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            // A socket closed by the other side reads as 0 bytes, while a terminal whose other end
            // has gone usually fails with an error. Either one reports the link as down.
            if (n <= 0) {
                if (closed)
                    *closed = true;
                return {};
            }
            // An unfinished line waits here for its remaining bytes, also across calls. That is
            // how a sentence sent in two writes still comes back whole.
            m_pending.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    // Owned by this object; -1 means closed.
    int m_fd = -1;
    // Bytes read from the link that no call has returned or skipped yet.
    std::string m_pending;
};

// The fields between "$" and "*" of a sentence.
std::vector<std::string> NmeaFields(const std::string& sentence)
{
    // Empty fields are kept, so an index is the field's place in the sentence with the type at 0:
    // "$GPZDA,100000.00,14,03,2026,00,00*hh" gives seven fields, the year at 4. The sentence must
    // not be empty, because substr(1) throws on an empty string.
    std::vector<std::string> fields;
    const std::size_t star = sentence.rfind('*');
    const std::string body = sentence.substr(1, star - 1);
    for (std::size_t at = 0;;) {
        const std::size_t comma = body.find(',', at);
        fields.push_back(body.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

// The checksum as NMEA 0183 defines it: the two hexadecimal digits after
// "*" are the exclusive or of every byte between "$" and "*".
bool NmeaChecksumHolds(const std::string& sentence)
{
    // The size must be the star's position plus 5: the star itself, two digits, CR and LF. An
    // empty string is answered with false, so a ReadLine that timed out fails the check instead of
    // needing one of its own.
    const std::size_t star = sentence.rfind('*');
    if (sentence.empty() || sentence[0] != '$' || star == std::string::npos || sentence.size() != star + 5
        || sentence.compare(star + 3, 2, "\r\n") != 0)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    return std::stoul(sentence.substr(star + 1, 2), nullptr, 16) == sum;
}

// Ten epochs a second are 100 ms apart, which keeps the tests that wait for several real epochs
// short and lets a 400 ms silence stand for about four missing ones.
gnsssim::ReceiverState FastState(int hz = 10)
{
    gnsssim::ReceiverState s = gnsssim::DefaultState();
    s.RateHz = hz;
    return s;
}

// The generators are called directly, with no link and no clock: first exact text for chosen
// states, then the structure of a whole epoch under both sentence versions.
TEST(GnssSimSentences, FollowNmea0183)
{
    gnsssim::ReceiverState s = gnsssim::DefaultState();
    // Exact bytes of the position sentences of the default state.
    const std::string gga0 = gnsssim::MakeGga(s);
    // Angles are printed as degrees and minutes run together: 4722.6132200 is 47 + 22.61322 / 60 =
    // 47.376887 degrees, and 00832.5016400 is 8 + 32.50164 / 60 = 8.541694. The text is cut at the
    // star, as the checksum is judged separately.
    EXPECT_EQ(gga0.substr(0, gga0.rfind('*')),
              "$GPGGA,100000.00,4722.6132200,N,00832.5016400,E,4,20,0.9,408.251,M,47.402,M,1.0,0042");
    EXPECT_TRUE(NmeaChecksumHolds(gga0)) << gga0;
    const std::string zda = gnsssim::MakeZda(s);
    EXPECT_EQ(zda.substr(0, zda.rfind('*')), "$GPZDA,100000.00,14,03,2026,00,00");
    // The state holds metres a second while RMC prints knots; one knot is 1852 metres an hour, so
    // this value must come out as "2.500".
    s.Speed = 1852.0 / 3600.0 * 2.5;    // 2.5 knots
    s.Course = 271.25;
    // Negative angles have to be printed without their sign and with S or W instead: -33.5 becomes
    // 3330.0000000,S and -70.25 becomes 07015.0000000,W.
    s.Latitude = -33.5;
    s.Longitude = -70.25;
    s.Quality = 1;
    const auto rmc = NmeaFields(gnsssim::MakeRmc(s));
    EXPECT_EQ(rmc, (std::vector<std::string> {"GPRMC", "100000.00", "A", "3330.0000000", "S", "07015.0000000", "W",
                                              "2.500", "271.25", "140326", "", "", "A"}));
    const auto gga = NmeaFields(gnsssim::MakeGga(s));
    EXPECT_EQ(gga[13], "") << "an autonomous fix has no correction age";
    EXPECT_EQ(gga[14], "");

    // Every sentence of an epoch, before and after NMEA 4.1: checksums, CR
    // LF, field counts; GSV groups of four; GSA per system.
    for (bool v41 : {false, true}) {
        SCOPED_TRACE(v41 ? "NMEA 4.1" : "NMEA 3");
        gnsssim::ReceiverState e = gnsssim::DefaultState();
        // The later version adds one field at the end of each GSA (the system) and each GSV (the
        // signal), which is what the counts below allow for.
        e.Nmea41 = v41;
        std::map<std::string, std::vector<std::vector<std::string>>> gsv;
        std::vector<std::vector<std::string>> gsa;
        for (const std::string& sentence : gnsssim::MakeEpoch(e)) {
            EXPECT_TRUE(NmeaChecksumHolds(sentence)) << sentence;
            const auto f = NmeaFields(sentence);
            // Drops the two talker letters, so that GPGSA and GNGSA are both judged as GSA.
            const std::string type = f[0].substr(2);
            // Counts include the type field. A type that is not listed gets 0, which no sentence
            // can match, so an unexpected kind of sentence fails below; GSV has a varying length
            // and is judged on its own.
            const std::size_t expected = type == "GGA" ? 15 : type == "RMC" ? 13 : type == "ZDA" ? 7
                                         : type == "GSA"                     ? (v41 ? 19 : 18)
                                                                             : 0;
            if (type == "GSV") {
                // Four leading fields, then four for each satellite. The division drops a
                // remainder, so the next line multiplies back: 20 fields give 4 satellites and 4 +
                // 16 = 20, whereas 19 would give 3 and 16, and fail.
                const std::size_t sats = (f.size() - 4 - (v41 ? 1 : 0)) / 4;
                EXPECT_EQ(f.size(), 4 + 4 * sats + (v41 ? 1 : 0)) << sentence;
                // Kept by talker and in the order of sending, because the sentence numbers are
                // compared with the position in the group further down.
                gsv[f[0].substr(0, 2)].push_back(f);
            } else {
                EXPECT_EQ(f.size(), expected) << sentence;
            }
            if (type == "GSA")
                gsa.push_back(f);
        }
        const std::map<std::string, int> inView = {{"GP", 9}, {"GL", 6}, {"GA", 5}, {"GB", 4}};
        ASSERT_EQ(gsv.size(), 4u);
        for (const auto& [talker, group] : gsv) {
            SCOPED_TRACE(talker);
            const int n = inView.at(talker);
            // Four satellites to a sentence, rounded up: 9 in view need (9 + 3) / 4 = 3 sentences,
            // 6 and 5 need two, 4 need one.
            ASSERT_EQ(group.size(), static_cast<std::size_t>((n + 3) / 4));
            for (std::size_t i = 0; i < group.size(); ++i) {
                EXPECT_EQ(group[i][1], std::to_string(group.size()));
                EXPECT_EQ(group[i][2], std::to_string(i + 1));
                EXPECT_EQ(std::stoi(group[i][3]), n);
                const std::size_t sats = (group[i].size() - 4 - (v41 ? 1 : 0)) / 4;
                // All sentences but the last are full and the last holds the rest: for 9
                // satellites 4, 4 and 9 - 8 = 1, and for 4 a single full one.
                EXPECT_EQ(sats, i + 1 < group.size() ? 4u : static_cast<std::size_t>(n - 4 * i));
            }
        }
        // Must stop the test on failure, since the loop below indexes four entries.
        ASSERT_EQ(gsa.size(), 4u);
        const char* talkers[] = {"GP", "GL", "GA", "GB"};
        for (int i = 0; i < 4; ++i) {
            // Under version 4.1 all four share the talker GN, so the system id in field 18 is what
            // tells them apart; before that the talker does. The order of the systems is part of
            // what is checked.
            EXPECT_EQ(gsa[i][0], std::string(v41 ? "GN" : talkers[i]) + "GSA");
            if (v41) {
                EXPECT_EQ(gsa[i][18], std::to_string(i + 1)) << "system id";
            }
            EXPECT_EQ(gsa[i][15], "1.6");
        }
        EXPECT_EQ(gsa[1][3], "65") << "GLONASS numbered from 65";
    }
}

// Moves states by explicit amounts of time with Advance, so the results depend on no real clock,
// then checks the same motion of time in a written playback file.
TEST(GnssSimSentences, MotionAndPlayback)
{
    gnsssim::ReceiverState s = gnsssim::DefaultState();
    s.Speed = 2.0;
    s.Course = 90.0;
    const double lon = s.Longitude;
    gnsssim::Advance(s, 500);
    constexpr double kPi = 3.14159265358979323846;
    // Turns the change in longitude back into metres: 2 m/s for 500 ms due east is 1 m. The
    // tolerance of a micrometre demands that Advance uses this same radius; one of the ellipsoid's
    // radii of curvature would miss it by millimetres.
    const double east = (s.Longitude - lon) * kPi / 180.0 * 6378137.0 * std::cos(s.Latitude * kPi / 180.0);
    EXPECT_NEAR(east, 1.0, 1e-6);
    EXPECT_EQ(s.UtcMs, gnsssim::DefaultState().UtcMs + 500);

    // Travelling: 3 m/s towards a point 30 m north and 40 m east and 5 m up,
    // aimed at it each second, on it (and standing) after the 17th second.
    gnsssim::ReceiverState walker = gnsssim::DefaultState();
    const double lat0 = walker.Latitude * kPi / 180.0;
    // Metres become degrees on the sphere of the equatorial radius, with a degree of longitude
    // shortened by the cosine of the latitude. The legs of 30 and 40 m make the way 50 m long.
    const double toLat = walker.Latitude + 30.0 / 6378137.0 * 180.0 / kPi;
    const double toLon = walker.Longitude + 40.0 / (6378137.0 * std::cos(lat0)) * 180.0 / kPi;
    gnsssim::TravelTo(walker, toLat, toLon, walker.Altitude + 5.0, 3.0);
    const auto left = [&] {
        const double north = (toLat - walker.Latitude) * kPi / 180.0 * 6378137.0;
        const double east = (toLon - walker.Longitude) * kPi / 180.0 * 6378137.0 * std::cos(lat0);
        return std::hypot(north, east);
    };
    // Sixteen steps of 3 m cover 48 of the 50 m, so the receiver must still be travelling after
    // the last of them.
    for (int second = 1; second <= 16; ++second) {
        gnsssim::Advance(walker, 1000);
        EXPECT_NEAR(left(), 50.0 - 3.0 * second, 1e-3) << second;
        // The course is measured clockwise from north, hence east before north in atan2: about
        // 53.13 degrees.
        EXPECT_NEAR(walker.Course, std::atan2(40.0, 30.0) * 180.0 / kPi, 1e-3) << second;
        EXPECT_TRUE(walker.Travelling);
    }
    // The height changes in proportion to the way covered: 48 of 50 m give 4.8 of the 5 m.
    EXPECT_NEAR(walker.Altitude, gnsssim::DefaultState().Altitude + 5.0 * 48.0 / 50.0, 1e-3);
    gnsssim::Advance(walker, 1000);
    // Just 2 m were left for a step of 3 m, and the receiver must stop on the point instead of
    // passing it. The comparison is exact, so the arrival has to yield the target's own numbers; a
    // sum of steps would differ in the last digits.
    EXPECT_EQ(walker.Latitude, toLat);
    EXPECT_EQ(walker.Longitude, toLon);
    EXPECT_EQ(walker.Altitude, gnsssim::DefaultState().Altitude + 5.0);
    EXPECT_FALSE(walker.Travelling);
    EXPECT_EQ(walker.Speed, 0.0);
    gnsssim::Advance(walker, 1000);
    EXPECT_EQ(walker.Latitude, toLat);

    // A playback file: one ZDA a second, every epoch's GGA.
    const std::string file = vl::test::DeviceRoot() + "/demo.txt";
    gnsssim::ReceiverState two = gnsssim::DefaultState();
    two.RateHz = 2;
    // The last argument is a length in seconds, not epochs: 3 seconds at 2 Hz must give the six
    // GGA times listed below, starting at the state's own time.
    ASSERT_TRUE(gnsssim::WriteDemoFile(file, two, 3));
    const std::string text = vl::test::ReadHostFile(file);
    std::vector<std::string> zda, gga;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        // The line keeps its LF, which the checksum helper expects to find.
        const std::string line = text.substr(at, lf + 1 - at);
        EXPECT_TRUE(NmeaChecksumHolds(line)) << line;
        if (line.find("ZDA,") != std::string::npos)
            zda.push_back(NmeaFields(line)[1]);
        if (line.find("GGA,") != std::string::npos)
            gga.push_back(NmeaFields(line)[1]);
        at = lf + 1;
    }
    EXPECT_EQ(zda, (std::vector<std::string> {"100000.00", "100001.00", "100002.00"}));
    EXPECT_EQ(gga, (std::vector<std::string> {"100000.00", "100000.50", "100001.00", "100001.50", "100002.00",
                                              "100002.50"}));
    // The folder does not exist; the function must report that and not create it.
    EXPECT_FALSE(gnsssim::WriteDemoFile(vl::test::DeviceRoot() + "/no/such/folder/demo.txt", two, 1));
}

// gpsd's decoder reads the stream: every sentence passes its checksum test
// and the values it decodes are the receiver's.
TEST(GnssSimSentences, ReadBackByGpsdecode)
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode >/dev/null 2>&1", ok);
    // The decoder is a separate program, so a machine without it skips the test instead of failing
    // it.
    if (!ok)
        GTEST_SKIP() << "gpsdecode is not installed (Debian gpsd-clients; scripts/setup installs it)";
    for (bool v41 : {false, true}) {
        SCOPED_TRACE(v41 ? "NMEA 4.1" : "NMEA 3");
        gnsssim::ReceiverState s = gnsssim::DefaultState();
        s.Nmea41 = v41;
        s.Speed = 1852.0 / 3600.0 * 4.0;
        s.Course = 45.0;
        const std::string file = vl::test::DeviceRoot() + "/stream.nmea";
        ASSERT_TRUE(gnsssim::WriteDemoFile(file, s, 2));
        const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + file + "' 2>&1", ok);
        ASSERT_TRUE(ok) << out;
        EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
        // Its first fix as JSON: the second epoch (the first gives it the year).
        const std::size_t tpv = out.find("{\"class\":\"TPV\"");
        ASSERT_NE(tpv, std::string::npos) << out;
        const std::string fix = out.substr(tpv, out.find('\n', tpv) - tpv);
        // With one epoch a second the second epoch is the state advanced by 1000 ms. The receiver
        // moves at 4 knots here, so the position of the first epoch would not match.
        gnsssim::ReceiverState second = s;
        gnsssim::Advance(second, 1000);
        const gnsssim::SentFix sent = gnsssim::FixOf(second);
        char lat[64], lon[64];
        std::snprintf(lat, sizeof lat, "\"lat\":%.9f,", sent.Latitude);
        std::snprintf(lon, sizeof lon, "\"lon\":%.9f,", sent.Longitude);
        // Checks the expected position itself, which comes from the simulator's code too. A
        // ten-thousandth of a degree is about 11 m, ample for one second at 2 m/s.
        EXPECT_NEAR(sent.Latitude, 47.3769, 1e-4);
        // The comma after a number belongs to the search text: without it a longer number that
        // merely begins with the same digits would be accepted. The speed is back in metres a
        // second: 4 knots are 2.058.
        for (const char* value : {"\"time\":\"2026-03-14T10:00:01.000Z\"", static_cast<const char*>(lat),
                                  static_cast<const char*>(lon), "\"altMSL\":408.2510,", "\"geoidSep\":47.402,",
                                  "\"track\":45.0000,", "\"speed\":2.058,", "\"dgpsAge\":1.0,", "\"dgpsSta\":42"})
            EXPECT_NE(fix.find(value), std::string::npos) << value << " in " << fix;
        // The sky after the last GSV group: every satellite of every system.
        const std::size_t sky = out.rfind("{\"class\":\"SKY\"");
        // Searched from the end, since reports given after earlier GSV groups hold fewer
        // satellites. The full sky has 9 + 6 + 5 + 4 = 24.
        ASSERT_NE(sky, std::string::npos) << out;
        const std::string view = out.substr(sky, out.find('\n', sky) - sky);
        EXPECT_NE(view.find("\"nSat\":24,"), std::string::npos) << view;
        EXPECT_NE(view.find("\"hdop\":0.90,"), std::string::npos) << view;
        if (!v41) {
            // The same 20 satellites in use that the GGA sentence states.
            EXPECT_NE(view.find("\"uSat\":20,"), std::string::npos) << view;
        }
    }
    // A sentence whose checksum was spoiled is refused by it too.
    const std::string bad = vl::test::DeviceRoot() + "/bad.nmea";
    std::string sentence = gnsssim::MakeGga(gnsssim::DefaultState());
    // The third character from the end is the checksum's second digit, before CR and LF. Swapping
    // 0 for 1 and anything else for 0 makes sure that it really changes.
    sentence[sentence.size() - 3] = sentence[sentence.size() - 3] == '0' ? '1' : '0';
    vl::test::WriteHostFile(bad, sentence);
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + bad + "' 2>&1", ok);
    EXPECT_NE(out.find("bad checksum"), std::string::npos) << out;
}

// The client opens the terminal at a speed other than the receiver's, then corrects it. Both
// directions are checked: what the receiver sends and what it hears.
TEST(GnssSimLink, TalksOnlyAtItsLineSpeed)
{
    gnsssim::Simulator sim(FastState());
    ASSERT_TRUE(sim.StartPty());
    GnssClient client = GnssClient::Terminal(sim.DevicePath(), B115200);
    ASSERT_TRUE(client.IsOpen());
    // At 115200 the 9600-baud receiver is noise: nothing arrives, and a
    // query is not heard.
    client.Send(gnsssim::MakeQuery("1", "ACK"));
    EXPECT_EQ(client.ReadLine("$", 400ms), "");
    // No epoch is even counted while the speeds differ, so epoch numbers begin with the first one
    // that a client can read.
    EXPECT_EQ(sim.EpochCount(), 0);
    client.SetSpeed(B9600);
    const std::string gga = client.ReadLine("$GPGGA");
    EXPECT_TRUE(NmeaChecksumHolds(gga)) << gga;
    client.Send(gnsssim::MakeQuery("2", "ACK"));
    EXPECT_EQ(client.ReadLine("$PVLSR"), gnsssim::MakeAnswer("2", true));
    // The query sent at the wrong speed must be lost, not kept and answered once the speeds agree.
    // In the transcript '<' marks what the receiver sent, '>' what it heard and '!' its events.
    EXPECT_EQ(sim.GetTranscript().Count('<', "$PVLSR,1,"), 0);

    // A socket has no line speed.
    gnsssim::Simulator tcp(FastState());
    ASSERT_TRUE(tcp.StartTcp(0));
    GnssClient socket = GnssClient::Tcp(tcp.TcpPort());
    ASSERT_TRUE(socket.IsOpen());
    EXPECT_TRUE(NmeaChecksumHolds(socket.ReadLine("$GPGGA")));
}

// The rows run in order on one receiver, so each one meets the state left by those before it.
TEST(GnssSimLink, AnswersItsQueries)
{
    gnsssim::Simulator sim(FastState());
    // Refuses a single change of rate. The request for 12345 baud must not use it up, being
    // refused on its own account: the first 115200 is still refused after it, and the one near the
    // end of the test is granted.
    sim.AddFault({gnsssim::FaultKind::RefuseBaud, 1, 0, 0});
    ASSERT_TRUE(sim.StartPty());
    GnssClient client = GnssClient::Terminal(sim.DevicePath(), B9600);
    ASSERT_TRUE(client.IsOpen());
    const struct {
        const char* query;
        const char* answer;     // empty: none within 400 ms
    } rows[] = {
        {"ACK", "$PVLSR,t,ACK"},
        {"NAK", "$PVLSR,t,NAK"},
        {"NEVER", ""},
        {"WHAT", "$PVLSR,t,NAK"},
        {"RATE,11", "$PVLSR,t,NAK"},
        {"BAUD,12345", "$PVLSR,t,NAK"},
        {"BAUD,115200", "$PVLSR,t,NAK"},    // refused by the fault script
        {"OUTPUT,0", "$PVLSR,t,ACK"},
        {"OUTPUT,1", "$PVLSR,t,ACK"},
        {"RATE,5", "$PVLSR,t,ACK"},
        {"POS", "$PVLSR,t,ACK,47.376887000,8.541694000,408.251"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        client.Send(gnsssim::MakeQuery("t", row.query));
        // A row with no expected answer has to wait its time-out out, hence the shorter one. The
        // rows share the id "t", so an answer that came after that would be taken for the next
        // row's and fail there.
        const std::string answer = client.ReadLine("$PVLSR", std::string(row.answer).empty() ? 400ms : 3000ms);
        // On an empty answer rfind finds no star and the substring is empty as well, which equals
        // the empty text of a row that expects silence.
        EXPECT_EQ(answer.substr(0, answer.rfind('*')), row.answer);
        if (!answer.empty()) {
            EXPECT_TRUE(NmeaChecksumHolds(answer));
        }
    }
    // The granted 5 Hz holds and the refused 11 left nothing behind; the next line shows the same
    // for the refused rates of the line.
    EXPECT_EQ(sim.GetState().RateHz, 5);
    EXPECT_EQ(sim.GetState().Baud, 9600);
    // A query with a wrong checksum is refused.
    std::string spoiled = gnsssim::MakeQuery("c", "ACK");
    spoiled[spoiled.size() - 3] = spoiled[spoiled.size() - 3] == '0' ? '1' : '0';
    client.Send(spoiled);
    // The answer still carries the query's id, so a client can tell which of its queries was
    // damaged.
    EXPECT_EQ(client.ReadLine("$PVLSR"), gnsssim::MakeAnswer("c", false));

    // A late answer comes after its time, after an answer to a later query.
    const auto sent = std::chrono::steady_clock::now();
    client.Send(gnsssim::MakeQuery("late", "LATE,600"));
    client.Send(gnsssim::MakeQuery("now", "ACK"));
    // The second query must not queue behind the first: its answer comes while the late one is
    // still waiting for its 600 ms.
    EXPECT_EQ(client.ReadLine("$PVLSR"), gnsssim::MakeAnswer("now", true));
    EXPECT_EQ(client.ReadLine("$PVLSR"), gnsssim::MakeAnswer("late", true));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 600ms);

    // The rate switch: acknowledged at the old speed, then the receiver is
    // heard only at the new one.
    client.Send(gnsssim::MakeQuery("b", "BAUD,115200"));
    EXPECT_EQ(client.ReadLine("$PVLSR"), gnsssim::MakeAnswer("b", true));
    EXPECT_EQ(sim.GetState().Baud, 115200);
    // The client is at 9600 already; the call is made for its flush. Sentences buffered before the
    // switch would otherwise be read as talk at the old speed.
    client.SetSpeed(B9600);
    EXPECT_EQ(client.ReadLine("$", 400ms), "");
    client.SetSpeed(B115200);
    EXPECT_TRUE(NmeaChecksumHolds(client.ReadLine("$GPGGA")));
}

// Valid lines are checked through the rules they produce, in the order of the script; the bad ones
// through the exact message, which names the line and the word at fault.
TEST(GnssSimFaults, ScriptsParseOrNameTheLine)
{
    std::vector<gnsssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(gnsssim::ParseFaultScript("# faults\nchecksum count 2 after 3\nsilence ms 5000 after 1\n"
                                          "disconnect after 4\nsplit\nrefuse-baud count 2\n"
                                          "move 47.5,-8.25,412.5 speed 1.5 after 6\nmove -33.9,151.2,-2\n"
                                          "lose-lock after 3\n",
                                          rules, error))
        << error;
    // Nine lines give eight rules, as the comment line gives none. The indices below follow the
    // order of the lines.
    ASSERT_EQ(rules.size(), 8u);
    EXPECT_EQ(rules[7].Kind, gnsssim::FaultKind::LoseLock);
    EXPECT_EQ(rules[7].After, 3);
    EXPECT_EQ(rules[5].Kind, gnsssim::FaultKind::Move);
    EXPECT_EQ(rules[5].Latitude, 47.5);
    EXPECT_EQ(rules[5].Longitude, -8.25);
    EXPECT_EQ(rules[5].Altitude, 412.5);
    EXPECT_EQ(rules[5].Speed, 1.5);
    EXPECT_EQ(rules[5].After, 6);
    // A move without "speed" walks at 1 m/s, and a rule without "after" starts from the first
    // epoch.
    EXPECT_EQ(rules[6].Speed, 1.0);
    EXPECT_EQ(rules[6].After, 0);
    EXPECT_EQ(rules[0].Kind, gnsssim::FaultKind::BadChecksum);
    EXPECT_EQ(rules[0].Count, 2);
    EXPECT_EQ(rules[0].After, 3);
    EXPECT_EQ(rules[1].Kind, gnsssim::FaultKind::Silence);
    EXPECT_EQ(rules[1].Ms, 5000);
    EXPECT_EQ(rules[2].Kind, gnsssim::FaultKind::Disconnect);
    EXPECT_EQ(rules[2].After, 4);
    EXPECT_EQ(rules[3].Kind, gnsssim::FaultKind::Split);
    EXPECT_EQ(rules[4].Kind, gnsssim::FaultKind::RefuseBaud);
    EXPECT_EQ(rules[4].Count, 2);
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"checksum\nnoise\n", "line 2: unknown fault \"noise\""},
        {"checksum count 0", "line 1: \"count\" needs a number of 1 or more"},
        {"silence count 2", "line 1: unexpected \"count\" after \"silence\""},
        {"refuse-baud after 2", "line 1: unexpected \"after\" after \"refuse-baud\""},
        {"split after x", "line 1: \"after\" needs a number of epochs"},
        {"move 47.5,8.5", "line 1: \"move\" needs LAT,LON,HEIGHT (degrees and metres)"},
        {"move 95,8.5,400", "line 1: \"move\" needs LAT,LON,HEIGHT (degrees and metres)"},
        {"move 47.5,8.5,400x", "line 1: \"move\" needs LAT,LON,HEIGHT (degrees and metres)"},
        {"move 47.5,8.5,400 speed 0", "line 1: \"speed\" needs metres a second above 0"},
        {"move 47.5,8.5,400 count 2", "line 1: unexpected \"count\" after \"move\""},
        {"lose-lock count 2", "line 1: unexpected \"count\" after \"lose-lock\""},
    };
    for (const auto& row : bad) {
        EXPECT_FALSE(gnsssim::ParseFaultScript(row.text, rules, error)) << row.text;
        EXPECT_EQ(error, row.error);
    }
}

TEST(GnssSimFaults, SpoilSplitSilenceAndDisconnect)
{
    const std::string link = vl::test::DeviceRoot() + "/COM9";
    gnsssim::ReceiverState state = FastState();
    // One sentence an epoch, so that each line read below stands for one epoch and can be matched
    // with the "after" counts.
    state.Sentences = gnsssim::kGga;
    gnsssim::Simulator sim(state);
    std::vector<gnsssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(gnsssim::ParseFaultScript("checksum count 2 after 2\nsplit after 5\nsilence ms 800 after 7\n"
                                          "disconnect after 20\n",
                                          rules, error));
    sim.SetFaults(rules);
    ASSERT_TRUE(sim.StartPty(link));
    GnssClient client = GnssClient::Terminal(link, B9600);
    ASSERT_TRUE(client.IsOpen());
    // Epochs 1 and 2 sound, 3 and 4 spoiled, 5 sound, 6 split in two writes
    // but whole to the reader, then 800 ms of silence.
    std::vector<bool> sound;
    for (int i = 0; i < 7; ++i)
        sound.push_back(NmeaChecksumHolds(client.ReadLine("$GPGGA")));
    // "count 2 after 2" spoils epochs 3 and 4, and "after 5" means that epoch 6 is the one split.
    EXPECT_EQ(sound, (std::vector<bool> {true, true, false, false, true, true, true}));
    // The reader joins the two pieces, so the transcript is the one place where the split can be
    // seen.
    EXPECT_EQ(sim.GetTranscript().Count('!', "fault split"), 1);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.ReadLine("$GPGGA").empty());
    // The clock starts after epoch 7 has been read, when part of the 800 ms may already have
    // passed; 100 ms are allowed for that.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 700ms) << "no silence";
    // The disconnect: the terminal goes away, the link names a new one,
    // which talks on.
    bool closed = false;
    // Eight epochs have been read of the 20 before the disconnect, so about twelve calls return a
    // sentence before one finds the link down. The limit of 20 ends the loop if that does not
    // happen.
    for (int i = 0; i < 20 && !closed; ++i)
        client.ReadLine("$GPGGA", 1000ms, &closed);
    EXPECT_TRUE(closed);
    // Opens the same path again, which must now lead to the new terminal. The old client still
    // holds the one that went away.
    GnssClient again = GnssClient::Terminal(link, B9600);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_TRUE(NmeaChecksumHolds(again.ReadLine("$GPGGA")));
}

// A move line after two epochs: the receiver stands for three epochs (the
// third is the one the move starts after), walks 0.5 m an epoch towards the
// point, stops on it and stays; the transcript says when it starts and
// when the first epoch on the point went out.
TEST(GnssSimFaults, MoveWalksToThePointAndStops)
{
    gnsssim::ReceiverState state = FastState();
    state.Sentences = gnsssim::kGga;
    gnsssim::Simulator sim(state);
    // A hundred-thousandth of a degree is 1.113 m to the north and, at this latitude, 0.754 m to
    // the east: together 1.344 m.
    const double toLat = state.Latitude + 0.00001, toLon = state.Longitude + 0.00001;   // 1.344 m away
    std::vector<gnsssim::FaultRule> rules;
    std::string error;
    char script[128];
    std::snprintf(script, sizeof script, "move %.9f,%.9f,%.3f speed 5 after 2\n", toLat, toLon, state.Altitude + 1.0);
    ASSERT_TRUE(gnsssim::ParseFaultScript(script, rules, error)) << error;
    sim.SetFaults(rules);
    ASSERT_TRUE(sim.StartTcp(0));
    GnssClient client = GnssClient::Tcp(sim.TcpPort());
    ASSERT_TRUE(client.IsOpen());
    constexpr double kPi = 3.14159265358979323846;
    // Splits the degrees from the minutes: two digits for a latitude, three for a longitude, so
    // "4722.6132200" with 2 is 47 + 22.61322 / 60. The hemisphere is left out, as both angles are
    // positive here.
    const auto degrees = [](const std::string& field, int degreeDigits) {
        return std::stod(field.substr(0, degreeDigits)) + std::stod(field.substr(degreeDigits)) / 60.0;
    };
    std::vector<double> left, altitude;
    // Nine epochs cover three standing, two full steps of 0.5 m, the shortened last step of 0.344
    // m and three on the point.
    while (left.size() < 9) {
        const std::string gga = client.ReadLine("$GPGGA");
        ASSERT_FALSE(gga.empty()) << "the receiver fell silent";
        const std::vector<std::string> f = NmeaFields(gga);
        const double north = (toLat - degrees(f[2], 2)) * kPi / 180.0 * 6378137.0;
        const double east = (toLon - degrees(f[4], 3)) * kPi / 180.0 * 6378137.0 * std::cos(toLat * kPi / 180.0);
        left.push_back(std::hypot(north, east));
        altitude.push_back(std::stod(f[9]));
    }
    EXPECT_NEAR(left[0], 1.3444, 1e-3);
    // Exact equality is possible because both distances come from the same printed digits while
    // the receiver stands.
    EXPECT_EQ(left[1], left[0]);
    EXPECT_EQ(left[2], left[0]);
    EXPECT_NEAR(left[3], left[0] - 0.5, 1e-3);
    EXPECT_NEAR(left[4], left[0] - 1.0, 1e-3);
    // Not zero, because the sentence prints minutes to seven decimals, steps of about 0.2 mm, and
    // the script gives the point to nine decimals of a degree.
    for (std::size_t i = 5; i < left.size(); ++i)
        EXPECT_LT(left[i], 3e-4) << i;   // on the point, as printed
    EXPECT_EQ(altitude[2], state.Altitude);
    EXPECT_NEAR(altitude.back(), state.Altitude + 1.0, 1e-9);
    EXPECT_EQ(sim.GetTranscript().Count('!', "move to"), 1);
    // Waits, as the reader may have the epoch before the event is written down; the count after it
    // makes sure that the arrival is noted once.
    EXPECT_TRUE(sim.GetTranscript().WaitFor('!', "arrived", 1, 3000ms));
    EXPECT_EQ(sim.GetTranscript().Count('!', "arrived"), 1);
    EXPECT_EQ(sim.GetState().Speed, 0.0);
}

// The program's settings file holding these sections; its host path.
std::string WriteSimSettings(const std::string& sections)
{
    // Replaces any earlier settings file of the test device. The sections go inside the root
    // element as they are, so they must be well-formed XML; an empty text gives a file with no
    // sections.
    const std::string settings = vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml";
    vl::test::WriteHostFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TSettings Version=\"2.2\">" +
                                          sections + "</TSettings>");
    return settings;
}

// Two family receivers heard at once, their transcripts in one file, while
// four more threads add long events to both: every byte each receiver
// heard is in its transcript and its file's lines exactly once, in order;
// every line is whole and every event in the file once.
TEST(GnssSimTranscript, EveryByteHeardOnceInWholeLines)
{
    // Takes every byte and answers nothing, so the transcripts hold bytes heard and events but no
    // bytes sent. The check of the directions further down relies on that.
    struct Deaf : gnsssim::Peripheral {
        std::string Feed(const std::string&) override { return std::string(); }
    };
    // Removed before use, so that lines of an earlier run cannot be counted with this one's.
    const std::string file = vl::test::DeviceRoot() + "/both.transcript";
    ::unlink(file.c_str());
    gnsssim::Simulator sims[2];
    std::string sent[2];
    for (int r = 0; r < 2; ++r) {
        sims[r].SetPeripheral(std::make_shared<Deaf>());
        ASSERT_TRUE(sims[r].GetTranscript().SetFile(file));
        ASSERT_TRUE(sims[r].StartTcp(0));
        // The first receiver hears bytes below 0x80 only, the second from
        // 0x80 on: a line of the file tells whose it is.
        for (std::size_t b = 0; b < 400000; ++b)
            sent[r] += char(r * 0x80 + (b * 31 + b / 977) % 0x80);
    }
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&, r] {
            GnssClient client = GnssClient::Tcp(sims[r].TcpPort());
            ASSERT_TRUE(client.IsOpen());
            for (std::size_t at = 0, k = 0; at < sent[r].size(); ++k) {
                // Pieces of 1 to 6000 bytes in a fixed, uneven order (1, 2742, 5483, 2224 and so
                // on), so that their ends fall at ever different places of the receiver's reads.
                const std::size_t n = std::min(sent[r].size() - at, 1 + (k * 2741) % 6000);
                client.Send(sent[r].substr(at, n));
                at += n;
            }
            // Waits inside the thread, while the client is still open: leaving the function closes
            // the socket.
            EXPECT_TRUE(sims[r].WaitForReceived(sent[r].size(), 60s));
        });
    const std::string padding(5000, 'e');
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread adds its 200 events to the two receivers in turn. The thread and event
            // numbers make every text unique, which the count of each at the end needs.
            for (int k = 0; k < 200; ++k)
                sims[k % 2].GetTranscript().Add('!', "event " + std::to_string(t) + "." + std::to_string(k) + " " +
                                                          padding);
        });
    for (std::thread& t : threads)
        t.join();
    // Stopped before the transcripts and the file are read, so nothing is added to them meanwhile.
    for (gnsssim::Simulator& sim : sims)
        sim.Stop();

    // Reads pairs of hexadecimal digits with one space between them, hence the step of three; "41
    // 0A" gives two bytes. Half a pair, another separator or an empty text is refused. The bytes
    // are appended, so that several entries can build up one string.
    const auto unhex = [](const std::string& hex, std::string& bytes) {
        for (std::size_t i = 0; i < hex.size(); i += 3) {
            if (i + 2 > hex.size() || !std::isxdigit(static_cast<unsigned char>(hex[i])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[i + 1])) || (i + 2 < hex.size() && hex[i + 2] != ' '))
                return false;
            bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        return !hex.empty();
    };
    for (int r = 0; r < 2; ++r) {
        std::string heard;
        for (const tssim::Transcript::Entry& e : sims[r].GetTranscript().Entries())
            if (e.Direction == '>')
                ASSERT_TRUE(unhex(e.Text, heard)) << "an entry is not the bytes heard";
        // Compared as a plain condition, so that a failure reports two sizes and not 400000 bytes
        // of each side.
        EXPECT_TRUE(heard == sent[r]) << "receiver " << r << ": " << heard.size() << " of " << sent[r].size();
    }
    std::istringstream lines(vl::test::ReadHostFile(file));
    std::string line, fromFile[2];
    std::map<std::string, int> events;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // "%10lld %c text": the time, the direction, the text.
        ASSERT_GT(line.size(), 13u) << "line " << number << " is cut";
        // The first character that is not a space must be a digit, which catches a line that
        // begins in the middle of another one's text.
        ASSERT_EQ(line.find_first_not_of(' '), line.find_first_of("0123456789")) << "line " << number;
        const std::size_t gap = line.find(' ', line.find_first_not_of(' '));
        // The time fills ten columns, so the space after it stands at 10, the direction at 11 and
        // the text from 13 on.
        ASSERT_EQ(gap, 10u) << "line " << number << " has no time";
        const char direction = line[11];
        const std::string text = line.substr(13);
        if (direction == '!') {
            // The receivers' own events, or one of the threads' whole.
            if (text.rfind("listening on ", 0) == 0 || text.rfind("client ", 0) == 0)
                continue;
            // A text no longer than the padding is compared as empty and fails, so an event that
            // lost its end is found, as is one with something else written into it near the end.
            ASSERT_EQ(text.size() > padding.size() ? text.substr(text.size() - padding.size()) : std::string(), padding)
                << "line " << number << " is cut: " << text.substr(0, 40);
            // Counted by the whole text: a doubled event shows as a count of 2, and one damaged at
            // its beginning as an extra entry.
            ++events[text];
            continue;
        }
        ASSERT_EQ(direction, '>') << "line " << number;
        std::string bytes;
        ASSERT_TRUE(unhex(text, bytes)) << "line " << number << " is cut or mixed";
        // The first byte decides whose line it is, and every other byte must lie on the same side
        // of 0x80. unhex refuses an empty text, so there is a first byte.
        const int r = static_cast<unsigned char>(bytes[0]) >= 0x80 ? 1 : 0;
        for (char c : bytes)
            ASSERT_EQ(static_cast<unsigned char>(c) >= 0x80 ? 1 : 0, r) << "line " << number << " mixes two receivers";
        fromFile[r] += bytes;
    }
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(fromFile[r] == sent[r]) << "receiver " << r << " in the file: " << fromFile[r].size() << " of "
                                            << sent[r].size();
    // Four threads with 200 events each.
    EXPECT_EQ(events.size(), 800u);
    for (const auto& [text, count] : events)
        EXPECT_EQ(count, 1) << text.substr(0, 20);
}

TEST(GnssSimSetup, RoverProfileReachesTheSettingsFile)
{
    // The port is mapped through the registry: the value named "COM6:" holds the path of the
    // terminal.
    ASSERT_TRUE(gnsssim::MapComPort(6, "/tmp/a-terminal"));
    std::wstring value;
    ASSERT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts",
                                   L"COM6:", value));
    EXPECT_EQ(value, L"/tmp/a-terminal");

    // An existing file keeps its other sections and profiles; running twice
    // leaves one simulator profile, selected for the rover.
    const std::string settings = WriteSimSettings(
        "<Camera><Name>c</Name></Camera><GNSS_Profiles><Selected_Rover>0</Selected_Rover>"
        "<Selected_Reference>1</Selected_Reference><Selected_Demo>-1</Selected_Demo>"
        "<Profile00><Description>Mine</Description><Mode>4</Mode></Profile00>"
        "<Profile01><Description>Base</Description><Mode>16</Mode></Profile01>"
        "</GNSS_Profiles>");
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(6, error)) << error;
    // The second call must find the profile that the first one wrote and use it again, or the list
    // below would show a Profile03.
    ASSERT_TRUE(gnsssim::AddRoverProfile(6, error)) << error;
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(settings.c_str()));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root->FirstChildElement("Camera"));
    // This section was not in the file and has to be added beside those already there.
    ASSERT_TRUE(root->FirstChildElement("INSTRUMENT"));
    EXPECT_STREQ(root->FirstChildElement("INSTRUMENT")->FirstChildElement("Type")->GetText(), "4");
    const TiXmlElement* section = root->FirstChildElement("GNSS_Profiles");
    ASSERT_TRUE(section);
    std::vector<std::string> children;
    // Lists each child as its name and its description or, for the selection entries, its own
    // text. One comparison then covers order, numbering and content.
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement())
        children.push_back(e->Value() + std::string("=") + (e->FirstChildElement("Description")
                                                                 ? e->FirstChildElement("Description")->GetText()
                                                                 : e->GetText()));
    // The rover selection moves from 0 to the new profile's index 2, while the reference and demo
    // selections keep their values.
    EXPECT_EQ(children, (std::vector<std::string> {"Selected_Rover=2", "Selected_Reference=1", "Selected_Demo=-1",
                                                   "Profile00=Mine", "Profile01=Base",
                                                   "Profile02=Simulator (NMEA)"}));
    const TiXmlElement* sim = section->FirstChildElement("Profile02");
    EXPECT_STREQ(sim->FirstChildElement("Model")->GetText(), "4194305");
    EXPECT_STREQ(sim->FirstChildElement("Mode")->GetText(), "4");
    const TiXmlElement* port = sim->FirstChildElement("Port");
    ASSERT_TRUE(port);
    EXPECT_STREQ(port->FirstChildElement("Port")->GetText(), "6");
    EXPECT_STREQ(port->FirstChildElement("Baud")->GetText(), "0") << "the rate is found by the connection";
}

// A later start with "--com" finds the simulator's profile as the surveyor
// saved it: it stays where it is with its antenna and its corrections, and
// only the connection (one port element) and the model are written again.
TEST(GnssSimSetup, LaterStartKeepsTheSavedProfile)
{
    const std::string settings = WriteSimSettings(
        "<GNSS_Profiles><Selected_Rover>1</Selected_Rover>"
        "<Profile00><Description>Simulator (OEM4)</Description><Model>8388612</Model>"
        "<Mode>4</Mode><PortID>0</PortID><Port COMSetting=\"0\"><Port>5</Port>"
        "<Baud>9600</Baud></Port><Antenna><Model>187</Model><ModelOffset>1</ModelOffset>"
        "<Height>1.8</Height></Antenna><Correction><Mode>4</Mode></Correction>"
        "</Profile00><Profile01><Description>Mine</Description><Mode>4</Mode></Profile01>"
        "</GNSS_Profiles>");
    std::string error;
    // The profile is recognised by its description, so the new port 7 and rate 38400 go into
    // Profile00 in place of port 5 and 9600.
    ASSERT_TRUE(gnsssim::AddRoverProfile(7, error, gnsssim::kNovatelModelId, 38400, gnsssim::kNovatelProfileName))
        << error;
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(settings.c_str()));
    const TiXmlElement* section = doc.RootElement()->FirstChildElement("GNSS_Profiles");
    // The selection moves from the other profile back to the simulator's.
    EXPECT_STREQ(section->FirstChildElement("Selected_Rover")->GetText(), "0");
    const TiXmlElement* profile = section->FirstChildElement("Profile00");
    ASSERT_TRUE(profile);
    EXPECT_STREQ(profile->FirstChildElement("Description")->GetText(), "Simulator (OEM4)");
    EXPECT_STREQ(section->FirstChildElement("Profile01")->FirstChildElement("Description")->GetText(), "Mine");
    EXPECT_EQ(section->FirstChildElement("Profile02"), nullptr);
    const TiXmlElement* antenna = profile->FirstChildElement("Antenna");
    ASSERT_TRUE(antenna);
    // An element written again must replace the old one. A second one beside it would go unnoticed
    // by FirstChildElement, so the tests for a sibling here and below are needed.
    EXPECT_EQ(antenna->NextSiblingElement("Antenna"), nullptr);
    EXPECT_STREQ(antenna->FirstChildElement("Model")->GetText(), "187");
    EXPECT_STREQ(antenna->FirstChildElement("ModelOffset")->GetText(), "1");
    EXPECT_STREQ(antenna->FirstChildElement("Height")->GetText(), "1.8");
    EXPECT_STREQ(profile->FirstChildElement("Correction")->FirstChildElement("Mode")->GetText(), "4");
    const TiXmlElement* port = profile->FirstChildElement("Port");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->NextSiblingElement("Port"), nullptr);
    EXPECT_STREQ(port->FirstChildElement("Port")->GetText(), "7");
    EXPECT_STREQ(port->FirstChildElement("Baud")->GetText(), "38400");
    EXPECT_EQ(profile->FirstChildElement("Model")->NextSiblingElement("Model"), nullptr);
}

// "--ntrip ... --rtcm-transformation": the profile's correction link and its
// RTCM transformation switches, all on; without the option all off.
TEST(GnssSimSetup, NtripProfileWithRtcmTransformation)
{
    const std::string settings = WriteSimSettings("");
    std::string error;
    // Creates the profile, Profile00 in the empty file, that receives the caster's settings below.
    ASSERT_TRUE(gnsssim::AddRoverProfile(6, error)) << error;
    // The second pass works on the file left by the first, so it also shows that the switches are
    // turned off in place and that no second group is added.
    for (bool on : {true, false}) {
        gnsssim::NtripCaster caster;
        // The text is user, password, host, port and mount point in one; each part is looked up
        // again in the file below.
        ASSERT_TRUE(gnsssim::ParseNtripCaster("u:p@127.0.0.1:2101/RTCM", caster));
        caster.RtcmTransformation = on;
        ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error)) << error;
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(settings.c_str()));
        const TiXmlElement* profile = doc.RootElement()->FirstChildElement("GNSS_Profiles")->FirstChildElement("Profile00");
        ASSERT_TRUE(profile);
        int groups = 0;
        for (const TiXmlElement* e = profile->FirstChildElement("RTCMTransformation"); e;
             e = e->NextSiblingElement("RTCMTransformation"))
            ++groups;
        EXPECT_EQ(groups, 1);
        const TiXmlElement* rtcm = profile->FirstChildElement("RTCMTransformation");
        ASSERT_TRUE(rtcm);
        for (const char* flag : {"Enable", "UseProjection", "UseGeoid", "UseTransformation"})
            EXPECT_STREQ(rtcm->FirstChildElement(flag)->GetText(), on ? "TRUE" : "FALSE") << flag;
        const TiXmlElement* ntrip = profile->FirstChildElement("NTRIP");
        EXPECT_STREQ(ntrip->FirstChildElement("CasterMountpoint")->GetText(), "RTCM");
        // The link over the controller's internet, its NTRIP client on the caster.
        EXPECT_STREQ(profile->FirstChildElement("Correction")->FirstChildElement("Mode")->GetText(), "1024");
        EXPECT_STREQ(profile->FirstChildElement("Internet")->FirstChildElement("Mode")->GetText(), "8");
        EXPECT_STREQ(ntrip->FirstChildElement("IPAddress")->GetText(), "127.0.0.1");
        EXPECT_STREQ(ntrip->FirstChildElement("Port")->GetText(), "2101");
        EXPECT_STREQ(ntrip->FirstChildElement("Username")->GetText(), "u");
        EXPECT_STREQ(ntrip->FirstChildElement("Password")->GetText(), "p");
    }
}

} // namespace
