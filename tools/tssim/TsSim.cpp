#include "TsSim.h"
#include "SimLink.h"
#include "TextFamilies.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace tssim {

// ---- Fault scripts ------------------------------------------------------------

const char* FaultName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Garble: return "garble";
    case FaultKind::WrongId: return "wrongid";
    case FaultKind::Busy: return "busy";
    case FaultKind::Silence: return "silence";
    case FaultKind::Disconnect: return "disconnect";
    case FaultKind::Unsolicited: return "unsolicited";
    case FaultKind::ReturnCode: return "rc";
    }
    return "?";
}

namespace {

bool ReadCount(std::istringstream& in, int& value)
{
    std::string word;
    if (!(in >> word) || word.empty() || word.size() > 6
        || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoi(word);
    return true;
}

} // namespace

bool ParseFaultScript(const std::string& text, std::vector<FaultRule>& rules, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<FaultRule> parsed;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string id;
        if (!(in >> id))
            continue;
        FaultRule rule;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (id == "any")
            rule.Id = -1;
        else {
            std::istringstream idIn(id);
            if (!ReadCount(idIn, rule.Id))
                return fail("expected a procedure number or \"any\", found \"" + id + "\"");
        }
        std::string kind;
        if (!(in >> kind))
            return fail("missing fault kind");
        static const FaultKind kinds[] = {FaultKind::Garble,     FaultKind::WrongId,     FaultKind::Busy,
                                          FaultKind::Silence,    FaultKind::Disconnect,  FaultKind::Unsolicited,
                                          FaultKind::ReturnCode};
        const auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&](FaultKind k) { return kind == FaultName(k); });
        if (found == std::end(kinds))
            return fail("unknown fault \"" + kind + "\"");
        rule.Kind = *found;
        if (rule.Kind == FaultKind::ReturnCode && !ReadCount(in, rule.Code))
            return fail("\"rc\" needs a return code");
        std::string word;
        while (in >> word) {
            if (word == "count") {
                if (!ReadCount(in, rule.Count) || rule.Count < 1)
                    return fail("\"count\" needs a number of 1 or more");
            } else if (word == "after") {
                if (!ReadCount(in, rule.Skip))
                    return fail("\"after\" needs a number");
            } else
                return fail("unexpected \"" + word + "\"");
        }
        parsed.push_back(rule);
    }
    rules = std::move(parsed);
    return true;
}

// ---- Transcript -----------------------------------------------------------------

std::string Transcript::Escape(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

Transcript::~Transcript()
{
    std::lock_guard lock(m_lock);
    WriteLines();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Transcript::SetFile(const std::string& path)
{
    std::lock_guard lock(m_lock);
    WriteLines();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unwritten.clear();
    m_file = path;
    if (m_file.empty())
        return true;
    m_fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

void Transcript::WriteLines()
{
    if (m_unwritten.empty() || m_file.empty())
        return;
    if (m_fd < 0)
        m_fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return;   // kept for the next entry
    // The file's lock keeps another writer's lines out of these while a
    // long one takes more than one write.
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::size_t done = 0;
    while (done < m_unwritten.size()) {
        const ssize_t n = ::write(m_fd, m_unwritten.data() + done, m_unwritten.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    ::flock(m_fd, LOCK_UN);
    m_unwritten.erase(0, done);
}

void Transcript::Add(char direction, const std::string& text)
{
    {
        std::lock_guard lock(m_lock);
        Entry entry;
        entry.Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
                       .count();
        entry.Direction = direction;
        entry.Text = text;
        if (!m_file.empty()) {
            char head[32];
            std::snprintf(head, sizeof head, "%10lld %c ", static_cast<long long>(entry.Ms), direction);
            m_unwritten += head;
            m_unwritten += Escape(text);
            m_unwritten += '\n';
            WriteLines();
        }
        m_entries.push_back(std::move(entry));
    }
    m_changed.notify_all();
}

std::vector<Transcript::Entry> Transcript::Entries() const
{
    std::lock_guard lock(m_lock);
    return m_entries;
}

int Transcript::CountLocked(char direction, const std::string& part) const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.Direction == direction && e.Text.find(part) != std::string::npos;
    }));
}

int Transcript::Count(char direction, const std::string& part) const
{
    std::lock_guard lock(m_lock);
    return CountLocked(direction, part);
}

bool Transcript::WaitFor(char direction, const std::string& part, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return CountLocked(direction, part) >= count; });
}

void Transcript::Clear()
{
    std::lock_guard lock(m_lock);
    m_entries.clear();
}

// ---- Instrument state -------------------------------------------------------

void InstrumentState::TurnTo(double hz, double v)
{
    Hz = hz;
    V = v;
    NoiseHz = NoiseV = 0.0;
}

void InstrumentState::SetCircle(double hz)
{
    Orientation = Normalised(Orientation + (Hz - NoiseHz) - hz);
    Hz = hz;
    NoiseHz = 0.0;
}

void InstrumentState::ChangeFace()
{
    const double pi = 3.14159265358979323846;
    TurnTo(Normalised(Hz - NoiseHz + pi), Normalised(2.0 * pi - (V - NoiseV)));
}

// ---- Simulator ------------------------------------------------------------------

Simulator::Simulator(std::unique_ptr<Family> family) : m_family(std::move(family)) {}

Simulator::~Simulator()
{
    Stop();
}

bool Simulator::OpenPty()
{
    return OpenRawPty(m_master, m_slave, m_slavePath, m_linkPath);
}

void Simulator::ClosePty()
{
    CloseFd(m_master);
    CloseFd(m_slave);
}

bool Simulator::StartPty(const std::string& linkPath)
{
    if (IsRunning() || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_pty = true;
    m_linkPath = linkPath;
    if (!OpenPty()) {
        Stop();
        return false;
    }
    m_transcript.Add('!', "listening on " + DevicePath());
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool Simulator::StartTcp(int port)
{
    if (IsRunning() || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_pty = false;
    m_listen = ListenOnLoopback(port, m_tcpPort);
    if (m_listen < 0) {
        Stop();
        return false;
    }
    m_transcript.Add('!', "listening on 127.0.0.1:" + std::to_string(m_tcpPort));
    m_thread = std::thread([this] { Run(); });
    return true;
}

void Simulator::Stop()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    DropClient();
    ClosePty();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (!m_linkPath.empty())
        ::unlink(m_linkPath.c_str());
}

std::string Simulator::DevicePath() const
{
    return m_linkPath.empty() ? m_slavePath : m_linkPath;
}

void Simulator::SetFaults(std::vector<FaultRule> rules)
{
    std::lock_guard lock(m_lock);
    m_faults = std::move(rules);
}

void Simulator::AddFault(const FaultRule& rule)
{
    std::lock_guard lock(m_lock);
    m_faults.push_back(rule);
}

void Simulator::SetSilent(bool silent)
{
    std::lock_guard lock(m_lock);
    m_silent = silent;
}

long long Simulator::RequestCount() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

InstrumentState Simulator::GetState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void Simulator::UpdateState(const std::function<void(InstrumentState&)>& change)
{
    std::lock_guard lock(m_lock);
    change(m_state);
}

void Simulator::SetScene(const Scene& scene)
{
    {
        std::lock_guard lock(m_lock);
        m_scene = std::make_unique<SceneModel>(scene);
        m_scene->Place(m_state);
    }
    m_transcript.Add('!', "scene set");
}

void Simulator::ReadSceneAgain(const Scene& scene)
{
    {
        std::lock_guard lock(m_lock);
        const Scene* before = m_scene ? &m_scene->Get() : nullptr;
        const bool standsStill = before && before->StationNorth == scene.StationNorth &&
                                 before->StationEast == scene.StationEast &&
                                 before->StationElevation == scene.StationElevation &&
                                 before->InstrumentHeight == scene.InstrumentHeight &&
                                 before->Orientation == scene.Orientation;
        const double circle = m_state.Orientation;
        m_scene = std::make_unique<SceneModel>(scene);
        m_scene->Place(m_state);
        if (standsStill) {
            m_state.Orientation = circle;
            if (scene.Aim)
                m_scene->AimAt(m_state, scene.Aim->PrismId, scene.Aim->Face);
        }
    }
    m_transcript.Add('!', "scene set");
}

std::optional<Scene> Simulator::GetScene() const
{
    std::lock_guard lock(m_lock);
    return m_scene ? std::optional<Scene>(m_scene->Get()) : std::nullopt;
}

bool Simulator::MoveStation(double north, double east, double elevation)
{
    std::lock_guard lock(m_lock);
    if (!m_scene)
        return false;
    m_scene->MoveStation(north, east, elevation);
    return true;
}

bool Simulator::AimAt(const std::string& prismId, int face)
{
    std::lock_guard lock(m_lock);
    return m_scene && m_scene->AimAt(m_state, prismId, face);
}

std::optional<std::string> Simulator::InScene(
    const std::function<std::optional<std::string>(InstrumentState&)>& work)
{
    if (!m_scene)
        return work(m_state);
    m_scene->BeforeAnswer(m_state);
    m_state.Recogniser = [scene = m_scene.get()](InstrumentState& state) { return scene->Recognise(state); };
    auto result = work(m_state);
    m_state.Recogniser = nullptr;
    SceneModel::AfterAnswer(m_state);
    return result;
}

void Simulator::DropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_buffer.clear();
}

bool Simulator::WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p {fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0)
                continue;
        }
        return false;
    }
    return true;
}

void Simulator::SendBySelf(const std::string& bytes)
{
    std::lock_guard lock(m_writeLock);
    const int fd = m_pty ? m_master : m_client;
    if (fd < 0)
        return;
    m_transcript.Add('<', bytes);
    WriteAll(fd, bytes);
}

void Simulator::SetUnsolicitedInterval(int ms)
{
    m_unsolicitedMs = ms > 0 ? ms : 0;
}

void Simulator::Handle(int fd, const std::string& request)
{
    m_transcript.Add('>', request);
    std::optional<std::string> answer;
    std::optional<FaultKind> fault;
    int faultCode = 0;
    {
        std::lock_guard lock(m_lock);
        ++m_requests;
        const int id = m_family->RequestId(request);
        for (FaultRule& rule : m_faults) {
            if (rule.Count <= 0 || (rule.Id != -1 && rule.Id != id))
                continue;
            if (rule.Skip > 0) {
                --rule.Skip;
                continue;
            }
            --rule.Count;
            fault = rule.Kind;
            faultCode = rule.Code;
            break;
        }
        if (m_silent && !fault)
            fault = FaultKind::Silence;
        // The instrument acts on the request even when its answer goes wrong.
        answer = InScene([&](InstrumentState& state) { return m_family->Answer(request, state); });
    }
    if (fault) {
        m_transcript.Add('!', std::string("fault ") + FaultName(*fault));
        switch (*fault) {
        case FaultKind::Silence:
            return;
        case FaultKind::Garble:
            if (answer) {
                // Digits and separators become noise: nothing of it reads.
                for (char& c : *answer)
                    if ((c >= '0' && c <= '9') || c == ',' || c == ':')
                        c = '#';
            }
            break;
        case FaultKind::WrongId:
            answer = m_family->WrongIdAnswer(request);
            break;
        case FaultKind::Busy:
            answer = m_family->BusyAnswer(request);
            break;
        case FaultKind::ReturnCode:
            if (auto coded = m_family->CodeAnswer(request, faultCode))
                answer = coded;
            break;
        case FaultKind::Unsolicited: {
            // A record the instrument sends by itself comes before the answer.
            std::optional<std::string> record;
            {
                std::lock_guard lock(m_lock);
                record = InScene([&](InstrumentState& state) { return m_family->Unsolicited(state); });
            }
            if (record)
                SendBySelf(*record);
            break;
        }
        case FaultKind::Disconnect: {
            const std::string half = answer ? answer->substr(0, answer->size() / 2) : std::string();
            if (!half.empty()) {
                m_transcript.Add('<', half);
                WriteAll(fd, half);
            }
            m_transcript.Add('!', "disconnect");
            if (m_pty) {
                // Let the client read the half answer first: what it has
                // not taken when the terminal closes is lost.
                // The bytes reach the terminal's input queue a moment after
                // the write; wait (at most 100 ms) until they have come and gone.
                bool queuedOnce = false;
                for (int i = 0; i < 100; ++i) {
                    int queued = 0;
                    if (::ioctl(m_slave, FIONREAD, &queued) != 0)
                        break;
                    if (queued > 0)
                        queuedOnce = true;
                    else if (queuedOnce)
                        break;
                    pollfd wake {m_wake[0], POLLIN, 0};
                    if (::poll(&wake, 1, 1) > 0)
                        break;
                }
                // The new terminal is in place (and the link names it)
                // before the old one goes, so a client that reopens at once
                // finds it.
                const int oldMaster = m_master, oldSlave = m_slave;
                m_master = m_slave = -1;
                if (!OpenPty())
                    m_transcript.Add('!', "cannot open a new terminal");
                ::close(oldMaster);
                ::close(oldSlave);
                m_buffer.clear();
            } else
                DropClient();
            return;
        }
        }
    }
    if (!answer)
        return;
    // Recorded before it is written, so a client that has read the answer
    // finds it in the transcript.
    std::lock_guard lock(m_writeLock);
    m_transcript.Add('<', *answer);
    WriteAll(fd, *answer);
}

void Simulator::Run()
{
    char chunk[4096];
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {-1, POLLIN, 0}};
        if (m_pty)
            fds[1].fd = m_master;
        else
            fds[1].fd = m_client >= 0 ? m_client : m_listen;
        // Records sent by itself go out on the poll's time-out; the poll
        // wakes every 100 ms so that a newly set interval starts soon.
        const int interval = m_unsolicitedMs.load();
        const int polled = ::poll(fds, 2, interval > 0 ? interval : 100);
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if (polled == 0 && interval > 0) {
            std::optional<std::string> record;
            {
                std::lock_guard lock(m_lock);
                record = InScene([&](InstrumentState& state) { return m_family->Unsolicited(state); });
            }
            if (record)
                SendBySelf(*record);
            continue;
        }
        if (!fds[1].revents)
            continue;
        if (!m_pty && m_client < 0) {
            m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (m_client >= 0) {
                int one = 1;
                ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                m_transcript.Add('!', "client connected");
            }
            continue;
        }
        const int fd = fds[1].fd;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (m_pty) {
                // No client holds the terminal (the slave kept here prevents
                // this); wait for the stop request only.
                pollfd wake {m_wake[0], POLLIN, 0};
                ::poll(&wake, 1, -1);
                return;
            }
            m_transcript.Add('!', "client disconnected");
            DropClient();
            continue;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        std::string request;
        while (m_family->TakeRequest(m_buffer, request)) {
            Handle(fd, request);
            if (m_buffer.empty())
                break;  // all taken, or the link was dropped under this request
        }
    }
}

std::unique_ptr<Family> MakeFamily(const std::string& name)
{
    if (name == "geocom" || name == "GeoCOM")
        return std::make_unique<GeoComFamily>();
    if (name == "gsi")
        return std::make_unique<GsiOnlineFamily>();
    if (name == "code")
        return std::make_unique<CodeFamily>();
    if (auto family = MakeTextFamily(name))
        return family;
    return nullptr;
}

} // namespace tssim
