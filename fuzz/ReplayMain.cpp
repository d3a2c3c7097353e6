// Replay driver of the fuzz targets in the ordinary build: runs every seed
// file, then a fixed number of deterministic mutations of the seeds, through
// the target's LLVMFuzzerTestOneInput. It has no coverage feedback; it keeps
// the targets compiling and catches faults that small changes of the seeds
// already reach, in a few seconds per target. scripts/fuzz builds the same
// targets as real libFuzzer binaries for longer runs.
//
//   <target> [--runs N] [--seed S] [--max-len N] [--timeout S] [--dict F] [--quiet] <file or folder>...
//
// --dict checks a libFuzzer dictionary: the run fails when libFuzzer would
// refuse it (scripts/fuzz hands it to libFuzzer).
//
// A seed whose file name ends in "-once" is run but not mutated: an input
// that reaches a budget on purpose (a drawing that places half a million
// items before it is refused) takes seconds, and its mutations would take
// the whole run.
//
// Folders are read in name order, so a run is the same every time. When an
// input crashes, aborts or runs past the time-out, the input is written to
// "crash-<target>-<n>" (or "timeout-...") in the working folder before the
// process dies; "<target> <that file>" replays it alone.
#include "FuzzSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The input being run, for the crash handler.
const std::uint8_t* volatile g_current = nullptr;
volatile std::size_t g_currentSize = 0;
char g_crashName[256] = "";
char g_timeoutName[256] = "";

void WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0)
            return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Say(const char* text) { WriteAll(2, text, std::strlen(text)); }

// Saves the current input and dies by the same signal. Only async-signal-safe
// calls here.
extern "C" void OnFatalSignal(int sig)
{
    const char* name = sig == SIGALRM ? g_timeoutName : g_crashName;
    if (g_current && name[0]) {
        const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            WriteAll(fd, g_current, g_currentSize);
            close(fd);
        }
        Say(sig == SIGALRM ? "\nreplay: input ran past the time-out; saved as " : "\nreplay: input crashed; saved as ");
        Say(name);
        Say("\n");
    }
    std::signal(sig, SIG_DFL);
    if (sig == SIGALRM)
        sig = SIGABRT;
    raise(sig);
}

// splitmix64: the same sequence on every machine and compiler.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform-enough value in [0, n); 0 when n is 0.
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Next() % n) : 0; }

private:
    std::uint64_t m_state;
};

// Bytes that mean something to the text parsers (line ends, brackets,
// separators, quotes, escapes, signs) and to binary readers (extremes).
constexpr std::uint8_t kInterestingBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, '\n', '\r', '[', ']', '=', '"',
                                              '\\', '.', '<', '>', '&', ';', '#', '%', '+', '-', '/',
                                              '\'', ' ', 0xEF, 0xBB, 0xBF, 0xFE, 0xC3, 0xE2};
// 32-bit values for count, length and offset fields.
constexpr std::uint32_t kInterestingWords[] = {0,          1,          2,          0x7F,       0x80,
                                               0xFF,       0x100,      0xFFFF,     0x10000,    0x7FFFFFFF,
                                               0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0x40000000, 0x00100000};

struct Seed {
    std::string name;
    std::string bytes;
};

bool RunOnce(const Seed& seed)
{
    const std::string stem = fs::path(seed.name).filename().string();
    return stem.size() >= 5 && stem.compare(stem.size() - 5, 5, "-once") == 0;
}

void Mutate(std::string& s, const std::vector<Seed>& seeds, Rng& rng, std::size_t maxLen)
{
    switch (rng.Below(10)) {
    case 0:   // flip a bit
        if (!s.empty())
            s[rng.Below(s.size())] ^= static_cast<char>(1u << rng.Below(8));
        break;
    case 1:   // set a byte
        if (!s.empty()) {
            const std::uint8_t b = rng.Below(2) ? static_cast<std::uint8_t>(rng.Next())
                                                : kInterestingBytes[rng.Below(std::size(kInterestingBytes))];
            s[rng.Below(s.size())] = static_cast<char>(b);
        }
        break;
    case 2: {   // insert bytes
        const std::size_t at = rng.Below(s.size() + 1);
        const std::size_t n = 1 + rng.Below(8);
        std::string add;
        for (std::size_t i = 0; i < n; ++i)
            add += static_cast<char>(rng.Below(2) ? static_cast<std::uint8_t>(rng.Next())
                                                  : kInterestingBytes[rng.Below(std::size(kInterestingBytes))]);
        s.insert(at, add);
        break;
    }
    case 3:   // delete a range
        if (!s.empty()) {
            const std::size_t at = rng.Below(s.size());
            s.erase(at, 1 + rng.Below(16));
        }
        break;
    case 4:   // truncate
        s.resize(rng.Below(s.size() + 1));
        break;
    case 5: {   // splice in a piece of another seed
        const std::string& other = seeds[rng.Below(seeds.size())].bytes;
        if (other.empty())
            break;
        const std::size_t from = rng.Below(other.size());
        const std::string piece = other.substr(from, 1 + rng.Below(64));
        const std::size_t at = rng.Below(s.size() + 1);
        if (rng.Below(2))
            s.insert(at, piece);
        else
            s.replace(at, piece.size(), piece);
        break;
    }
    case 6: {   // repeat a piece many times (long lines, deep nesting, slow paths)
        if (s.empty())
            break;
        const std::size_t from = rng.Below(s.size());
        const std::string piece = s.substr(from, 1 + rng.Below(8));
        std::string run;
        for (std::size_t i = 0, n = 2 + rng.Below(200); i < n; ++i)
            run += piece;
        s.insert(from, run);
        break;
    }
    case 7:
    case 8: {   // a 32-bit little-endian field set to an extreme or to a size
        if (s.size() < 4)
            break;
        std::size_t at = rng.Below(s.size() - 3);
        if (rng.Below(2))
            at &= ~std::size_t{3};
        std::uint32_t v = kInterestingWords[rng.Below(std::size(kInterestingWords))];
        if (rng.Below(4) == 0)
            v = static_cast<std::uint32_t>(s.size() + rng.Below(8) - 4);
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        break;
    }
    default: {   // swap two bytes
        if (s.size() < 2)
            break;
        std::swap(s[rng.Below(s.size())], s[rng.Below(s.size())]);
        break;
    }
    }
    if (s.size() > maxLen)
        s.resize(maxLen);
}

bool ReadFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Reads a fuzz dictionary as libFuzzer does, which refuses the whole
// dictionary for one bad line: each line is blank, a "#" comment, or
// [name=]"text" whose text escapes only \\, \" and \xHH. False (with the
// line named) on the first line libFuzzer would refuse.
bool CheckDictionary(const fs::path& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read the dictionary %s\n", path.string().c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::size_t open = line.find('"');
        bool ok = open != std::string::npos && line.size() >= open + 2 && line.back() == '"';
        for (std::size_t i = open + 1; ok && i + 1 < line.size(); ++i) {
            if (line[i] != '\\')
                continue;
            const char next = i + 2 < line.size() ? line[i + 1] : '\0';
            if (next == '\\' || next == '"') {
                ++i;
            } else if (next == 'x' && i + 3 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 2])) &&
                       std::isxdigit(static_cast<unsigned char>(line[i + 3]))) {
                i += 3;
            } else {
                ok = false;
            }
        }
        if (!ok) {
            std::fprintf(stderr, "replay: %s:%d: libFuzzer would refuse this line: %s\n", path.string().c_str(), number,
                         line.c_str());
            return false;
        }
    }
    return true;
}

int Usage(const char* why)
{
    std::fprintf(stderr,
                 "replay: %s\nusage: <target> [--runs N] [--seed S] [--max-len N] [--timeout S] [--dict F] [--quiet] "
                 "<file or folder>...\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 0;
    std::uint64_t seedValue = 0x5EEDu;
    std::size_t maxLen = 1 << 16;
    unsigned timeout = 20;
    bool quiet = false;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](auto& into) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            if (!end || *end)
                return false;
            into = static_cast<std::remove_reference_t<decltype(into)>>(v);
            return true;
        };
        if (a == "--runs") {
            if (!number(runs))
                return Usage("--runs needs a number");
        } else if (a == "--seed") {
            if (!number(seedValue))
                return Usage("--seed needs a number");
        } else if (a == "--max-len") {
            if (!number(maxLen))
                return Usage("--max-len needs a number");
        } else if (a == "--timeout") {
            if (!number(timeout))
                return Usage("--timeout needs a number");
        } else if (a == "--dict") {
            if (i + 1 >= argc)
                return Usage("--dict needs a file");
            if (!CheckDictionary(argv[++i]))
                return 2;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else {
            inputs.emplace_back(a);
        }
    }

    std::vector<Seed> seeds;
    for (const fs::path& p : inputs) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(p, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                Seed s{f.string(), {}};
                if (ReadFile(f, s.bytes))
                    seeds.push_back(std::move(s));
            }
        } else {
            Seed s{p.string(), {}};
            if (!ReadFile(p, s.bytes)) {
                std::fprintf(stderr, "replay: cannot read %s\n", p.string().c_str());
                return 2;
            }
            seeds.push_back(std::move(s));
        }
    }
    if (seeds.empty() && runs > 0)
        seeds.push_back(Seed{"(empty)", {}});
    // The seeds that mutations start from (all when every seed runs once).
    std::vector<const Seed*> mutable_;
    for (const Seed& s : seeds)
        if (!RunOnce(s))
            mutable_.push_back(&s);
    if (mutable_.empty())
        for (const Seed& s : seeds)
            mutable_.push_back(&s);

    const std::string target = fs::path(argv[0]).filename().string();
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGALRM})
        std::signal(sig, OnFatalSignal);

    LLVMFuzzerInitialize(&argc, &argv);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::duration slowest{};
    std::string slowestName;
    auto runOne = [&](const std::string& bytes, const std::string& label, long index) {
        std::snprintf(g_crashName, sizeof g_crashName, "crash-%s-%ld", target.c_str(), index);
        std::snprintf(g_timeoutName, sizeof g_timeoutName, "timeout-%s-%ld", target.c_str(), index);
        g_current = reinterpret_cast<const std::uint8_t*>(bytes.data());
        g_currentSize = bytes.size();
        // A copy of exactly the input's size, so that reading past its end is
        // seen by the sanitizers when they are on.
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        const auto t0 = Clock::now();
        alarm(timeout);
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
        alarm(0);
        const auto took = Clock::now() - t0;
        if (took > slowest) {
            slowest = took;
            slowestName = label;
        }
        g_current = nullptr;
    };

    long index = 0;
    for (const Seed& s : seeds) {
        if (s.name != "(empty)")
            runOne(s.bytes, s.name, index);
        ++index;
    }
    Rng rng(seedValue);
    for (long r = 0; r < runs; ++r, ++index) {
        std::string bytes = mutable_[rng.Below(mutable_.size())]->bytes;
        for (std::size_t k = 0, n = 1 + rng.Below(4); k < n; ++k)
            Mutate(bytes, seeds, rng, maxLen);
        runOne(bytes, "mutation " + std::to_string(r), index);
    }

    if (!quiet) {
        const auto ms = [](Clock::duration d) {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        };
        std::printf("%s: %zu seeds and %ld mutations in %lld ms; slowest input %lld ms (%s)\n", target.c_str(),
                    seeds.size(), runs, ms(Clock::now() - start), ms(slowest), slowestName.c_str());
    }
    return 0;
}
