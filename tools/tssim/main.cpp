// tssim: the instrument simulator as a program.
//
//   tssim [--tcp PORT] [--com N] [--link PATH] [--family NAME]
//         [--script FILE] [--scene FILE] [--transcript FILE] [--name TEXT]
//
// Without --tcp it answers on a new pseudo-terminal and prints its path.
// --scene FILE measures in a scene (station, instrument height, circle
// orientation, prisms, noise, aim; see Scene.h). SIGHUP reads the fault
// script and the scene again, so that an edited scene moves the station (the
// instrument set up anew, its circle as the scene orients it) or turns the
// telescope onto another prism (the circle as the program last set it), and
// an edited script starts or ends faults (the counts of the old rules start
// afresh).
// --com N points "COM<N>:" of the device registry (VELTRANO_ROOT) at it and
// adds the "Simulator (GeoCOM)" profile to the program's settings file, so
// that the program started afterwards (scripts/run) connects to it. It runs
// until interrupted (Ctrl+C).
#include "SimSetup.h"
#include "TsSim.h"

#include "DevicePath.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_reload = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void OnReload(int)
{
    g_reload = 1;
}

int Usage()
{
    std::cerr << "usage: tssim [--tcp PORT] [--com N] [--link PATH] [--family NAME] [--script FILE]\n"
                 "             [--scene FILE] [--transcript FILE] [--name TEXT]\n"
                 "             [--model ID]   the model the profile selects (e.g. 0x10080, the scanning model)\n"
                 "  SIGHUP reads the fault script and the scene file again.\n"
                 "  --scene FILE  measure in a scene, one statement a line:\n"
                 "                  station <north> <east> <elevation>\n"
                 "                  instrument-height <m>\n"
                 "                  orientation <degrees>      azimuth of horizontal circle reading 0\n"
                 "                  prism <id> <north> <east> <elevation> <height>\n"
                 "                  noise <seed> <angle seconds> <distance mm>\n"
                 "                  aim <prism id> [I|II]\n"
                 "                  wall <north1> <east1> <north2> <east2> <bottom> <top>\n"
                 "                  floor|ceiling <elevation> [<grade north> <grade east>]\n"
                 "                  tilt <cross seconds> <length seconds>\n"
                 "                  scan-rate <per cent>       growth of a scan per progress request\n"
                 "                a reading measures the nearest prism within 30\" of the line of sight\n";
    return 2;
}

// Reads a file and parses it; false (with a message naming the file) when
// it cannot be read or parsed.
template <class Parsed>
bool ReadAndParse(const std::string& path, Parsed& parsed,
                  bool (*parse)(const std::string&, Parsed&, std::string&))
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !parse(text.str(), parsed, error)) {
        std::cerr << "tssim: " << path << ": " << (in ? error : "cannot read") << "\n";
        return false;
    }
    return true;
}

bool ReadFaults(const std::string& path, std::vector<tssim::FaultRule>& rules)
{
    return ReadAndParse(path, rules, &tssim::ParseFaultScript);
}

bool ReadScene(const std::string& path, tssim::Scene& scene)
{
    return ReadAndParse(path, scene, &tssim::ParseScene);
}

bool ToInt(const char* text, int lo, int hi, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int tcpPort = -1;
    int com = 0;
    std::string link, family = "geocom", script, scene, transcript, name;
    unsigned model = tssim::kSimulatorModelId;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--tcp" && hasValue) {
            if (!ToInt(argv[++i], 0, 65535, tcpPort))
                return Usage();
        } else if (arg == "--com" && hasValue) {
            if (!ToInt(argv[++i], 1, 99, com))
                return Usage();
        } else if (arg == "--link" && hasValue)
            link = argv[++i];
        else if (arg == "--family" && hasValue)
            family = argv[++i];
        else if (arg == "--script" && hasValue)
            script = argv[++i];
        else if (arg == "--scene" && hasValue)
            scene = argv[++i];
        else if (arg == "--transcript" && hasValue)
            transcript = argv[++i];
        else if (arg == "--name" && hasValue)
            name = argv[++i];
        else if (arg == "--model" && hasValue) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(argv[++i], &end, 0);
            if (!end || *end || id == 0 || id > 0xFFFFFFFFul)
                return Usage();
            model = static_cast<unsigned>(id);
        }
        else
            return Usage();
    }
    if (com && tcpPort >= 0) {
        std::cerr << "tssim: --com needs the terminal, not --tcp\n";
        return 2;
    }
    auto protocol = tssim::MakeFamily(family);
    if (!protocol) {
        std::cerr << "tssim: unknown family \"" << family << "\" (known: geocom, gsi, code, two-letter, two-letter-motorised, stream, slash, code-number, ct, k, path-text, rangefinder, laser-device)\n";
        return 2;
    }
    tssim::Simulator sim(std::move(protocol));
    if (!script.empty()) {
        std::vector<tssim::FaultRule> rules;
        if (!ReadFaults(script, rules))
            return 2;
        sim.SetFaults(rules);
    }
    if (!scene.empty()) {
        tssim::Scene read;
        if (!ReadScene(scene, read))
            return 2;
        sim.SetScene(read);
    }
    if (!transcript.empty())
        sim.GetTranscript().SetFile(transcript);
    if (!name.empty())
        sim.UpdateState([&](tssim::InstrumentState& s) { s.Name = name; });
    // With a COM port the terminal is reached through a link in the device
    // root, so that the registry entry stays valid when a fault replaces it.
    if (com && link.empty()) {
        const std::string dir = vl::path::DeviceRoot() + "/tssim";
        ::mkdir(dir.c_str(), 0700);
        link = dir + "/COM" + std::to_string(com);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnReload);
    // A client or a reader of the output that went away is no reason to end.
    std::signal(SIGPIPE, SIG_IGN);
    // The signals stay blocked except while waiting (the simulator's thread,
    // started after this, blocks them for good), so that none comes between
    // looking at the flags and the wait.
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&blocked, s);
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigdelset(&waiting, s);
    const bool started = tcpPort >= 0 ? sim.StartTcp(tcpPort) : sim.StartPty(link);
    if (!started) {
        std::cerr << "tssim: cannot open the " << (tcpPort >= 0 ? "TCP endpoint" : "terminal") << "\n";
        return 1;
    }
    if (tcpPort >= 0)
        std::cout << "tssim: " << sim.GetFamily().Name() << " instrument on 127.0.0.1:" << sim.TcpPort() << std::endl;
    else
        std::cout << "tssim: " << sim.GetFamily().Name() << " instrument on " << sim.DevicePath() << std::endl;
    if (com) {
        std::string error;
        if (!tssim::MapComPort(com, sim.DevicePath()) || !tssim::AddSimulatorProfile(com, error, model)) {
            std::cerr << "tssim: " << (error.empty() ? "cannot write the device registry" : error) << "\n";
            return 1;
        }
        std::cout << "tssim: COM" << com << ": in " << vl::path::DeviceRoot()
                  << " now reaches it; profile \"Simulator (GeoCOM)\" selected" << std::endl;
    }
    while (!g_stop) {
        if (!g_reload)
            ::sigsuspend(&waiting);
        if (g_reload) {
            g_reload = 0;
            // A file that does not read leaves what it gave as it was. The
            // faults go in first, so that they are in force once the
            // transcript says the scene was set.
            std::vector<tssim::FaultRule> rules;
            if (!script.empty() && ReadFaults(script, rules)) {
                sim.SetFaults(rules);
                std::cout << "tssim: faults read again from " << script << std::endl;
            }
            tssim::Scene read;
            if (!scene.empty() && ReadScene(scene, read)) {
                sim.ReadSceneAgain(read);
                std::cout << "tssim: scene read again from " << scene << std::endl;
            }
        }
    }
    sim.Stop();
    return 0;
}
