// Internet corrections over loopback: the NTRIP client relaying a caster's
// stream beside RTKLIB's str2str relaying the same caster to a TCP port,
// and a 10,000-line source table read by the program beside curl
// downloading it. The caster is a small in-process server that answers
// every request at once (a TLS hello is refused, so the program goes on in
// plain TCP as with any caster without TLS).
//
//   build/bench/vl_bench_ntrip
// Compare BM_RelayNtripClient with BM_RelayStr2Str (bytes per second; the
// client's per-block time is its "us_per_block" counter), and BM_SourceTable
// with BM_SourceTablePython (bench/sourcetable_read.py: the same fetch and
// every line read into its fields, timed inside Python). BM_SourceTableCurl
// is the network's floor: a whole process that throws the body away.
#include "G2Internet.h"

#include "BenchMain.h"
#include "G2CorrectionServerList.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Answers every connection with `reply` after the request's blank line.
class LoopbackCaster {
public:
    // With a pace, the reply goes out in blocks of `block` bytes every
    // `everyUs` microseconds, as a caster forwards a base's frames.
    explicit LoopbackCaster(std::string reply, size_t block = 0, int everyUs = 0)
        : m_reply(std::move(reply)), m_block(block), m_everyUs(everyUs)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_listen, 16);
        socklen_t len = sizeof sa;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~LoopbackCaster()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // Closed, the caster holds its answers back until it opens again.
    void SetGate(bool open) { m_gate = open; }

private:
    void Run()
    {
        while (!m_stop) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                break;
            std::string request;
            char c;
            while (request.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) {
                if (request.empty() && c == 0x16)
                    break;   // a TLS hello: not spoken here
                request += c;
            }
            while (!m_gate.load() && !m_stop.load())
                ::usleep(1000);
            if (request.find("\r\n\r\n") != std::string::npos) {
                size_t sent = 0;
                while (sent < m_reply.size()) {
                    size_t chunk = m_reply.size() - sent;
                    if (m_block && chunk > m_block)
                        chunk = m_block;
                    const ssize_t n = ::send(fd, m_reply.data() + sent, chunk, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<size_t>(n);
                    if (m_everyUs)
                        ::usleep(static_cast<useconds_t>(m_everyUs));
                }
            }
            ::close(fd);
        }
    }

    std::string m_reply;
    size_t m_block = 0;
    int m_everyUs = 0;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gate{true};
    std::thread m_thread;
};

// One megabyte in 1000-byte blocks every 500 us (2 MB/s): str2str drops
// what its TCP server cannot pass on, so an unpaced burst is no comparison.
constexpr size_t kStreamBytes = 1024 * 1024;
// Both relays are timed to the first 1,000,000 bytes (str2str keeps the
// tail of a stream until more comes).
constexpr size_t kMeasuredBytes = 1000000;
constexpr size_t kBlock = 1000;
constexpr int kBlockEveryUs = 500;

std::string Payload()
{
    std::string bytes(kStreamBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) & 0xFF);
    return bytes;
}

// The loopback casters offer no encryption; the surveyor allowed plain text
// for them.
void AllowPlain(G2Internet& net, G2CorrectionServerList& answers, int port)
{
    answers.SetPlainAnswer(CString(("127.0.0.1:" + std::to_string(port)).c_str()), 1);
    net.SetCasterAnswers(&answers);
}

void BM_RelayNtripClient(benchmark::State& state)
{
    G2CorrectionServerList answers;
    LoopbackCaster caster("ICY 200 OK\r\n" + Payload(), kBlock, kBlockEveryUs);
    for (auto _ : state) {
        G2Internet net;
        net.SetRelayMode(G2Internet::RELAY_WRITE_DATA);   // no driver: the relay keeps the bytes
        AllowPlain(net, answers, caster.Port());
        net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(caster.Port()), "MP", "u", "p", 0, 1.0, 1, 1, 1);
        const auto start = std::chrono::steady_clock::now();
        if (net.Start(G2Internet::SERVICE_NTRIP_CLIENT) != 1) {
            state.SkipWithError("the client did not start");
            break;
        }
        size_t got = 0;
        while (got < kMeasuredBytes) {
            got += net.TakeDelivered().size();
            ::usleep(100);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // Per block, the caster's own 500 us pace included.
        state.counters["us_per_block"] = seconds * 1e6 / (static_cast<double>(kMeasuredBytes) / kBlock);
        net.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMeasuredBytes));
}
BENCHMARK(BM_RelayNtripClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

int ConnectLoopback(int port)
{
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0)
            return fd;
        ::close(fd);
        ::usleep(10000);
    }
    return -1;
}

pid_t Spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Reap(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// str2str takes the same caster's stream as an NTRIP client and serves it
// on a TCP port; the time runs from the reader's connection to the last byte.
void BM_RelayStr2Str(benchmark::State& state)
{
    LoopbackCaster caster("ICY 200 OK\r\n" + Payload(), kBlock, kBlockEveryUs);
    for (auto _ : state) {
        caster.SetGate(false);
        const int out = FreeLoopbackPort();
        const pid_t pid = Spawn({"str2str", "-in", "ntrip://u:p@127.0.0.1:" + std::to_string(caster.Port()) + "/MP",
                                 "-out", "tcpsvr://:" + std::to_string(out)});
        if (pid < 0) {
            state.SkipWithError("str2str (rtklib) is not installed");
            break;
        }
        const int fd = ConnectLoopback(out);
        // The caster answers once the reader is there (str2str keeps
        // nothing for a reader that comes late); the time runs from then.
        ::usleep(200000);
        const auto start = std::chrono::steady_clock::now();
        caster.SetGate(true);
        size_t got = 0;
        char buffer[65536];
        while (fd >= 0 && got < kMeasuredBytes) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (fd >= 0)
            ::close(fd);
        Reap(pid);
        if (got < kMeasuredBytes) {
            state.SkipWithError("str2str relayed less than the stream");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMeasuredBytes));
}
BENCHMARK(BM_RelayStr2Str)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

std::string SourceTableReply()
{
    std::string body;
    char line[256];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(line, sizeof line,
                      "STR;MP%05d;Station %d;RTCM 3.2;1004(1),1005(5),1012(1);2;GPS+GLO;NET;DEU;%.2f;%.2f;1;0;"
                      "Caster;none;B;N;9600;none\r\n",
                      i, i, 47.0 + i * 0.0001, 8.0 + i * 0.0001);
        body += line;
    }
    body += "ENDSOURCETABLE\r\n";
    return "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

void BM_SourceTable(benchmark::State& state)
{
    LoopbackCaster caster(SourceTableReply());
    G2Internet net;
    G2CorrectionServerList answers;
    AllowPlain(net, answers, caster.Port());
    G2DataNTRIPSourcetable table;
    for (auto _ : state) {
        if (net.GetSourceTable("127.0.0.1", static_cast<unsigned short>(caster.Port()), &table, nullptr, nullptr) !=
                1 ||
            table.GetCount() != 10000) {
            state.SkipWithError("the table did not arrive whole");
            break;
        }
    }
}
BENCHMARK(BM_SourceTable)->Unit(benchmark::kMillisecond);

void BM_SourceTableCurl(benchmark::State& state)
{
    LoopbackCaster caster(SourceTableReply());
    const std::string command =
        "curl -s --http0.9 -o /dev/null http://127.0.0.1:" + std::to_string(caster.Port()) + "/ 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed or is not installed");
            break;
        }
    }
}
BENCHMARK(BM_SourceTableCurl)->Unit(benchmark::kMillisecond);

// Python's fetch and reading of the same table; each fetch's time as Python
// measured it.
void BM_SourceTablePython(benchmark::State& state)
{
    LoopbackCaster caster(SourceTableReply());
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) +
                                "/bench/sourcetable_read.py' " + std::to_string(caster.Port()) + " 20 10000";
    std::vector<double> seconds;
    for (auto _ : state) {
        if (seconds.empty()) {
            FILE* pipe = popen(command.c_str(), "r");
            std::string text;
            char buffer[4096];
            std::size_t got;
            while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                text.append(buffer, got);
            if (!pipe || pclose(pipe) != 0) {
                state.SkipWithError("python3 failed or did not read the whole table");
                break;
            }
            std::istringstream in(text);
            for (double s; in >> s;)
                seconds.push_back(s);
            if (seconds.empty()) {
                state.SkipWithError("python3 printed no time");
                break;
            }
        }
        state.SetIterationTime(seconds.back());
        seconds.pop_back();
    }
}
BENCHMARK(BM_SourceTablePython)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
