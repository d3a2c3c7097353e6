// gnsssim: a GNSS receiver streaming NMEA 0183 on a pseudo-terminal or a
// TCP socket, or writing a playback file.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SimFamilies.h"
#include "AltusSim.h"
#include "XyzSim.h"
#include "LeicaSim.h"
#include "Kestrin2Sim.h"
#include "FileXML.h"

#include "DevicePath.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text ends with the heading of the receiver families and no rows under it. Help() prints it
// first and then appends one row per family, so that heading has to stay the last line here.
const char kHelp[] =
    "usage: gnsssim [options]\n"
    "A GNSS receiver that streams NMEA 0183 (ZDA, GGA, GSA, GSV, RMC) on a\n"
    "pseudo-terminal (default) or a TCP socket. On a terminal it talks only\n"
    "while the terminal's line speed is its own (--baud).\n"
    "  --com N            map COMN: of the device root to the terminal and add\n"
    "                     and select the rover profile \"Simulator (NMEA)\"\n"
    "  --link PATH        a symbolic link to the terminal at PATH\n"
    "  --tcp PORT         a TCP endpoint on 127.0.0.1 instead (0: any port)\n"
    "  --baud N           line speed: 4800, 9600 (default), 19200, 38400,\n"
    "                     57600 or 115200\n"
    "  --rate HZ          epochs a second, 1 (default) to 10\n"
    "  --position LAT,LON,HEIGHT  degrees and metres above sea level\n"
    "  --speed M/S --course DEG   motion over ground\n"
    "  --quality Q        GGA fix quality: 1, 2, 4 (default) or 5\n"
    "  --station ID --age S       reference station and correction age\n"
    "  --talker GP|GN     talker of GGA, RMC and ZDA (default GP)\n"
    "  --nmea41           GSA with the system id, GSV with the signal id\n"
    "  --script FILE      faults, one a line:\n"
    "                       checksum [count N] [after N]\n"
    "                       split [count N] [after N]\n"
    "                       silence [ms N] [after N]\n"
    "                       disconnect [after N]\n"
    "                       refuse-baud [count N]\n"
    "                       move LAT,LON,HEIGHT [speed M/S] [after N]\n"
    "                       lose-lock [after N]   (the correction service's\n"
    "                       demodulator loses its lock)\n"
    "                     (after: epochs sent first; move: the receiver\n"
    "                     heads for the position, 1 m/s unless given, and\n"
    "                     stops on it). SIGHUP reads the script again, its\n"
    "                     lines counting their epochs from then on\n"
    "  --transcript FILE  everything that crosses the link, a line each\n"
    "  --radio NAME       a radio modem answers instead of the receiver:\n"
    "                     paccrest, paccrest-ext, satel, satel-escape,\n"
    "                     tervane1, tervane2, tervane3, 55aa, or modem (the\n"
    "                     receiver's internal modem and built-in radio)\n"
    "  --FAMILY VALUE     a receiver of that family answers instead (below);\n"
    "                     with --com its rover profile is the family's, beside\n"
    "                     the NMEA receiver's, at the --baud rate. A profile of\n"
    "                     that name already there keeps what the surveyor set\n"
    "                     (antenna, corrections): only its port and model change\n"
    "  --ntrip USER:PASS@HOST:PORT/MOUNT  with --com: the rover profile takes\n"
    "                     corrections from that NTRIP caster over the\n"
    "                     controller's internet\n"
    "  --rtcm-transformation  with --ntrip: the profile applies the RTCM\n"
    "                     transformation messages 1021-1027 of the stream\n"
    "                     (grid and heights from the messages; a stream for\n"
    "                     the caster's feed mode: tools/rtcmenc)\n"
    "  --received FILE    every byte the receiver heard (corrections\n"
    "                     included), written when it stops\n"
    "  --demo FILE        write a playback file of --seconds N (default 60)\n"
    "                     seconds instead of streaming, and end\n"
    "Queries: \"$PVLSQ,<tag>,<verb>[,<value>]*hh\" answered by\n"
    "\"$PVLSR,<tag>,ACK|NAK*hh\"; verbs ACK, NAK, LATE,<ms>, NEVER, BAUD,<rate>,\n"
    "RATE,<hz>, OUTPUT,<0|1>, POS.\n"
    "Receiver families (one at most; \"--novatel\" alone is \"--novatel oem4\"):\n";

// Takes the stream as a parameter because --help prints to standard output as a normal result,
// while Usage() prints the same text to standard error.
void Help(std::ostream& out)
{
    out << kHelp;
    for (const gnsssim::SimFamily& row : gnsssim::SimFamilies()) {
        // A row without a variant takes a free value, shown as CODE.
        std::string choice = std::string(row.Flag) + " " + (row.Variant ? row.Variant : "CODE");
        // Pads the choice to 21 characters so that the help texts line up. "--altus older" has 13
        // and gets 8 blanks; a choice of 21 or more grows by one instead, so a blank still
        // separates it from its help.
        choice.resize(std::max<std::size_t>(choice.size() + 1, 21), ' ');
        out << "  " << choice << row.Help << "\n";
    }
}

// Returns the exit status for a bad command line, so that main can leave with "return Usage()".
int Usage()
{
    Help(std::cerr);
    return 2;
}

int OneDeviceAtMost()
{
    std::cerr << "gnsssim: one receiver family or --radio at most\n";
    return 2;
}

// Reads a whole decimal number within lo and hi, both included. On failure the value keeps what it
// had.
bool ToInt(const char* text, int lo, int hi, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // An empty text leaves end at text, and "12x" leaves it on the x; both are refused. A number
    // too large for long comes back as the limit of long, which the range check then refuses.
    if (!end || *end || end == text || v < lo || v > hi)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ToDouble(const char* text, double lo, double hi, double& value)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The range is written as a negated "inside" test because strtod also reads "nan". Every
    // comparison with NaN is false, so "v < lo || v > hi" would let it through.
    if (!end || *end || end == text || !(v >= lo && v <= hi))
        return false;
    value = v;
    return true;
}

// Reads "LAT,LON,HEIGHT". Each part is stored as soon as it passes, so a bad height leaves the new
// latitude and longitude in the state; the caller ends the program on false.
bool ToPosition(const std::string& text, gnsssim::ReceiverState& s)
{
    std::istringstream in(text);
    std::string lat, lon, height;
    return std::getline(in, lat, ',') && std::getline(in, lon, ',') && std::getline(in, height)
           && ToDouble(lat.c_str(), -89.9, 89.9, s.Latitude) && ToDouble(lon.c_str(), -180.0, 180.0, s.Longitude)
           && ToDouble(height.c_str(), -1000.0, 100000.0, s.Altitude);
}

// The fault script's rules; false (said on stderr) when it does not read.
bool ReadScript(const std::string& path, std::vector<gnsssim::FaultRule>& rules)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // Streaming from rdbuf() does not change the state of `in`, so here it tells only whether the
    // file opened. It is tested first: an unopened file is not parsed, and the message below can
    // tell the two failures apart.
    if (!in || !gnsssim::ParseFaultScript(text.str(), rules, error)) {
        std::cerr << "gnsssim: " << path << ": " << (in ? error : "cannot read") << "\n";
        return false;
    }
    return true;
}

} // namespace

// Reads all options, then checks how they combine, then starts the simulator and stays in the
// signal loop until SIGINT or SIGTERM. Exit status 2 means bad options or a script or transcript
// that cannot be used, 1 means that an output, the link or the device registry failed, and 0 is a
// normal end.
int main(int argc, char** argv)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    // -1 stands for no TCP because port 0 is a valid request for any free port. For com, 0 can
    // mean none because --com takes 1 to 99.
    int tcpPort = -1, com = 0, seconds = 60;
    std::string link, script, transcript, demo, received;
    // Stays null for the plain NMEA receiver. --radio and the family flags both fill it, which is
    // how a second device is noticed.
    std::shared_ptr<gnsssim::Peripheral> device;
    gnsssim::NtripCaster caster;
    bool withCaster = false;
    // Set by a family flag only. With --radio it stays null, so --com then adds the plain
    // simulator profile.
    const gnsssim::SimFamily* family = nullptr;
    // A model code typed after the family's value; 0 means none was given and the family's own
    // code is used for the profile.
    unsigned familyModel = 0;
    // Options without a value and the family flags leave the pass by `continue`, with i on the
    // last word they used. The others fall through to the end of the body, which steps over their
    // one value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Starts as "there is a next word". An option that needs a value but stands last matches
        // no branch and ends in the usage text. The next word may begin with a minus here, which
        // southern and western positions need.
        bool ok = value != nullptr;
        if (arg == "--help" || arg == "-h") {
            Help(std::cout);
            return 0;
        } else if (arg == "--nmea41") {
            state.Nmea41 = true;
            continue;
        } else if (gnsssim::IsSimFamilyFlag(arg)) {
            // The family's value, or the flag's default when the next word
            // is another option.
            std::string choice;
            if (value && value[0] != '-') {
                choice = value;
                ++i;
            } else if (const char* fallback = gnsssim::DefaultSimFamilyValue(arg))
                choice = fallback;
            const gnsssim::SimFamily* row = gnsssim::FindSimFamily(arg, choice);
            if (!row)
                return Usage();
            // Tested on the device and not on the family, so a --radio given earlier is refused
            // too.
            if (device)
                return OneDeviceAtMost();
            family = row;
            // The three checks that follow may replace this device by one built with a typed model
            // code. They store the code in familyModel at the same time, so receiver and profile
            // agree. Base 0 accepts hexadecimal: "--altus older 0x10" gives 16 to both.
            device = row->Make(choice);
            // "--altus older MODEL", "--altus newer MODEL": the receiver model code, reported and profiled.
            if (arg == "--altus" && i + 1 < argc && argv[i + 1][0] != '-')
                device = std::make_shared<gnsssim::AltusReceiver>(familyModel = unsigned(std::strtoul(argv[++i], nullptr, 0)));
            // "--leica newer MODEL": the model code of the newer receiver.
            if (arg == "--leica" && choice == "newer" && i + 1 < argc && argv[i + 1][0] != '-')
                device = gnsssim::LeicaReceiver::Newer(familyModel = unsigned(std::strtoul(argv[++i], nullptr, 0)));
            // "--xyz oem MODEL": the model code it reports and the profile takes.
            if (arg == "--xyz" && choice == "oem" && i + 1 < argc && argv[i + 1][0] != '-')
                device = std::make_shared<gnsssim::XyzOemReceiver>(familyModel = unsigned(std::strtoul(argv[++i], nullptr, 0)));
            // i already stands on the last word used, so the step at the end of the body must be
            // skipped or the next option would be lost.
            continue;
        } else if (arg == "--rtcm-transformation") {
            caster.RtcmTransformation = true;
            continue;
        } else if (arg == "--tcp" && ok)
            ok = ToInt(value, 0, 65535, tcpPort);
        else if (arg == "--com" && ok)
            ok = ToInt(value, 1, 99, com);
        else if (arg == "--link" && ok)
            link = value;
        else if (arg == "--baud" && ok)
            ok = ToInt(value, 4800, 115200, state.Baud)
                 && (state.Baud == 4800 || state.Baud == 9600 || state.Baud == 19200 || state.Baud == 38400
                     || state.Baud == 57600 || state.Baud == 115200);
        else if (arg == "--rate" && ok)
            ok = ToInt(value, 1, 10, state.RateHz);
        else if (arg == "--position" && ok)
            ok = ToPosition(value, state);
        else if (arg == "--speed" && ok)
            ok = ToDouble(value, 0.0, 1000.0, state.Speed);
        else if (arg == "--course" && ok)
            ok = ToDouble(value, 0.0, 360.0, state.Course);
        else if (arg == "--quality" && ok)
            ok = ToInt(value, 1, 5, state.Quality) && state.Quality != 3;
        else if (arg == "--station" && ok)
            ok = ToInt(value, 0, 4095, state.StationId);
        else if (arg == "--age" && ok)
            ok = ToDouble(value, 0.0, 999.0, state.CorrectionAge);
        else if (arg == "--talker" && ok) {
            state.PositionTalker = value;
            ok = state.PositionTalker == "GP" || state.PositionTalker == "GN";
        } else if (arg == "--script" && ok)
            script = value;
        else if (arg == "--transcript" && ok)
            transcript = value;
        else if (arg == "--radio" && ok) {
            if (device)
                return OneDeviceAtMost();
            // A name that MakePeripheral does not know gives null, and so the usage text.
            ok = (device = gnsssim::MakePeripheral(value)) != nullptr;
        }
        else if (arg == "--ntrip" && ok) {
            ok = gnsssim::ParseNtripCaster(value, caster);
            withCaster = ok;
        } else if (arg == "--received" && ok)
            received = value;
        else if (arg == "--demo" && ok)
            demo = value;
        else if (arg == "--seconds" && ok)
            ok = ToInt(value, 1, 86400, seconds);
        else if (arg == "--board" && ok)
            ok = gnsssim::SetKestrin2Board(device.get(), value);
        else
            ok = false;
        // Reached with false for an unknown option, a missing value or a bad one. "--baud 14400",
        // for example, lies within 4800 to 115200 but is not one of the listed speeds.
        if (!ok)
            return Usage();
        // Steps over the value; the loop's own increment then moves to the next option.
        ++i;
    }
    // A playback file needs no link, so this ends before the combination checks and before a
    // simulator exists. Connection options given with --demo have no effect.
    if (!demo.empty()) {
        if (!gnsssim::WriteDemoFile(demo, state, seconds)) {
            std::cerr << "gnsssim: cannot write " << demo << "\n";
            return 1;
        }
        std::cout << "gnsssim: " << seconds << " s of playback in " << demo << std::endl;
        return 0;
    }
    // Checked after the loop because the two options may come in either order.
    if (caster.RtcmTransformation && !withCaster) {
        std::cerr << "gnsssim: --rtcm-transformation needs --ntrip\n";
        return 2;
    }
    // The caster is entered in the rover profile, and a profile is added only with --com.
    if (withCaster && !com) {
        std::cerr << "gnsssim: --ntrip needs --com\n";
        return 2;
    }
    if (com && tcpPort >= 0) {
        std::cerr << "gnsssim: --com needs the terminal, not --tcp\n";
        return 2;
    }
    gnsssim::Simulator sim(state);
    // Read before the link opens, so a bad script ends the program at the start. Later, on SIGHUP,
    // a bad script is only reported.
    if (!script.empty()) {
        std::vector<gnsssim::FaultRule> rules;
        if (!ReadScript(script, rules))
            return 2;
        sim.SetFaults(rules);
    }
    if (!transcript.empty() && !sim.GetTranscript().SetFile(transcript)) {
        std::cerr << "gnsssim: cannot open the transcript " << transcript << "\n";
        return 2;
    }
    if (device)
        sim.SetPeripheral(device);
    // With a COM port the terminal is reached through a link in the device
    // root, so that the registry entry stays valid when a disconnect
    // replaces the terminal.
    if (com && link.empty()) {
        // For "--com 3" the link is COM3 in the gnsssim folder of the device root. The folder
        // usually exists from an earlier run, so the result of mkdir is not looked at. A path
        // given with --link is kept instead.
        const std::string dir = vl::path::DeviceRoot() + "/gnsssim";
        ::mkdir(dir.c_str(), 0700);
        link = dir + "/COM" + std::to_string(com);
    }
    // A reader of the output that went away is no reason to end.
    std::signal(SIGPIPE, SIG_IGN);
    // The signals are taken by the wait below only: blocked here, before
    // the receiver's thread starts and inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    // SIGHUP is blocked even without a script. Its default action would end the program; this way
    // the loop takes it and does nothing.
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const bool started = tcpPort >= 0 ? sim.StartTcp(tcpPort) : sim.StartPty(link);
    if (!started) {
        std::cerr << "gnsssim: cannot open the " << (tcpPort >= 0 ? "TCP endpoint" : "terminal") << "\n";
        return 1;
    }
    // The port is asked from the simulator because "--tcp 0" leaves the choice to the system. endl
    // flushes, so a program reading this through a pipe gets the line at once.
    if (tcpPort >= 0)
        std::cout << "gnsssim: receiver on 127.0.0.1:" << sim.TcpPort() << std::endl;
    else
        std::cout << "gnsssim: receiver on " << sim.DevicePath() << " at " << state.Baud << " baud" << std::endl;
    // Has to follow the start, since the COM port is mapped to the device path of the running
    // simulator.
    if (com) {
        std::string error;
        const wchar_t* profile = family ? family->Profile : gnsssim::kSimulatorProfileName;
        const auto addProfile = [&] {
            // A typed model code goes before the one of the family's row.
            return family ? gnsssim::AddRoverProfile(com, error, familyModel ? familyModel : family->Model, state.Baud, profile)
                          : gnsssim::AddRoverProfile(com, error, gnsssim::kSimulatorModelId, state.Baud);
        };
        // The order matters: the port is mapped, the profile added, and then the caster is
        // attached to that profile by its name. The first failure skips the rest. MapComPort gives
        // no error text, so the general message below covers it.
        if (!gnsssim::MapComPort(com, sim.DevicePath()) || !addProfile() ||
            (withCaster && !gnsssim::AddNtripCaster(caster, error, profile))) {
            std::cerr << "gnsssim: " << (error.empty() ? "cannot write the device registry" : error) << "\n";
            return 1;
        }
        std::cout << "gnsssim: COM" << com << ": in " << vl::path::DeviceRoot() << " now reaches it; rover profile \""
                  << vl::xml::ToUtf8(profile) << "\" selected" << std::endl;
    }
    // The transcript in memory is for tests; a long run keeps only its file.
    long long cleared = 0;
    for (;;) {
        const timespec second {1, 0};
        // Returns the signal's number, or -1 after a second without one. -1 matches none of the
        // tests, so the pass goes on to the transcript check.
        const int signal = ::sigtimedwait(&signals, nullptr, &second);
        if (signal == SIGINT || signal == SIGTERM)
            break;
        if (signal == SIGHUP && !script.empty()) {
            // A script that does not read leaves the rules as they were.
            std::vector<gnsssim::FaultRule> rules;
            // The rules are read into a fresh list and handed over only when the whole script
            // reads, so the old and new rules never mix.
            if (ReadScript(script, rules)) {
                sim.SetFaults(rules);
                sim.GetTranscript().Add('!', "script read again");
                std::cout << "gnsssim: script read again from " << script << std::endl;
            }
        }
        // `cleared` is the epoch count at the last clearing. At 10 epochs a second this happens
        // about every 17 minutes, at 1 a second about every 2 hours 47 minutes.
        if (sim.EpochCount() - cleared > 10000) {
            cleared = sim.EpochCount();
            sim.GetTranscript().Clear();
        }
    }
    // Stopped first, so that the bytes fetched below are the complete record of the run.
    sim.Stop();
    if (!received.empty()) {
        // Corrections are binary and may hold zero bytes, so the file is written by length. It
        // appears only after a normal stop; the earlier error returns do not write it.
        std::ofstream out(received, std::ios::binary);
        const std::string bytes = sim.ReceivedBytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
