// The receiver simulator's endpoint and thread: epochs at the receiver's
// rate, queries answered, faults applied.
#include "GnssSim.h"

#include "SimLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace gnsssim {

using Clock = std::chrono::steady_clock;

namespace {

// A terminal nobody reads keeps at most this much; then it is flushed, as a
// serial line loses what no one takes.
constexpr int kUnreadLimit = 8192;
// When the list is full its older half goes, so after the first 10000 fixes SentFixes returns
// between 5000 and 10000 of the latest.
constexpr std::size_t kFixesKept = 10000;
// A query longer than this is noise: the input is dropped.
constexpr std::size_t kMaxQuery = 1024;
// Long enough for a reader to see the first half of a split sentence by itself.
constexpr int kSplitPauseMs = 30;

// The only speeds a "BAUD" query may ask for; TerminalBaud knows a few more.
const int kRates[] = {4800, 9600, 19200, 38400, 57600, 115200};

} // namespace

// cfgetospeed returns a code such as B9600, not the number 9600, hence the table. A closed
// descriptor, a failed call and an unlisted speed all give 0, which LineMatches then compares with
// the receiver's speed.
int TerminalBaud(int fd)
{
    termios tio {};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0)
        return 0;
    switch (::cfgetospeed(&tio)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

Simulator::Simulator() : Simulator(DefaultState()) {}

Simulator::Simulator(const ReceiverState& state) : m_state(state) {}

// The thread must be joined before the members it uses go; destroying a joinable std::thread would
// end the process.
Simulator::~Simulator()
{
    Stop();
}

// The simulator keeps the slave end open too. LineMatches reads the client's line speed from it,
// Write looks there for unread bytes, and on Linux reading the master would fail once no one had
// the slave open.
bool Simulator::OpenPty()
{
    return tssim::OpenRawPty(m_master, m_slave, m_slavePath, m_linkPath);
}

void Simulator::ClosePty()
{
    tssim::CloseFd(m_master);
    tssim::CloseFd(m_slave);
}

// The wake pipe and the terminal come first and the thread last, because Run uses their
// descriptors from its first pass without a lock. A failure goes through Stop, which closes
// whatever is open already. A running simulator is left as it is.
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
    m_listen = tssim::ListenOnLoopback(port, m_tcpPort);
    if (m_listen < 0) {
        Stop();
        return false;
    }
    m_transcript.Add('!', "listening on 127.0.0.1:" + std::to_string(m_tcpPort));
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Also cleans up after a start that failed halfway, so each step copes with what was not opened.
// The descriptors are closed only after the join; earlier, Run could poll or write to a number
// that already belongs to something else.
void Simulator::Stop()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        // The byte's value does not matter. Nobody reads it, so every later poll on the pipe
        // reports it too.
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

// The link's name is preferred because it stays the same when Disconnect puts a new terminal
// behind it.
std::string Simulator::DevicePath() const
{
    return m_linkPath.empty() ? m_slavePath : m_linkPath;
}

ReceiverState Simulator::GetState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

// The change runs under m_lock, so it must not call GetState or another method that takes the
// lock; that would hang.
void Simulator::UpdateState(const std::function<void(ReceiverState&)>& change)
{
    std::lock_guard lock(m_lock);
    change(m_state);
    // Run and SendEpoch divide 1000 by the rate, so 0 must not get in.
    m_state.RateHz = std::clamp(m_state.RateHz, 1, 10);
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

// The thread works on its own shared pointer, so a device replaced in the middle of a call lives
// until that call returns.
void Simulator::SetPeripheral(std::shared_ptr<Peripheral> device)
{
    std::lock_guard lock(m_lock);
    m_peripheral = std::move(device);
}

// Returns false when no device is set, and Run then reads the bytes as queries. The device is
// copied under the lock but called without it, so other threads can read the state while the
// device works or a write takes long.
bool Simulator::FeedPeripheral(const char* bytes, std::size_t count)
{
    std::shared_ptr<Peripheral> device;
    {
        std::lock_guard lock(m_lock);
        device = m_peripheral;
    }
    if (!device)
        return false;
    const std::string in(bytes, count);
    // Every byte the device hears is kept too, as the receiver's own bytes are.
    {
        std::lock_guard lock(m_lock);
        m_received += in;
    }
    m_receivedGrew.notify_all();
    m_transcript.Add('>', HexBytes(in));
    // The rest of a message split over reads goes out before the answer: a
    // receiver never puts an answer inside a message it is sending.
    const std::string rest = device->Deferred();
    if (!rest.empty()) {
        m_transcript.Add('<', rest);
        Write(rest);
    }
    const std::string answer = device->Feed(in);
    if (!answer.empty()) {
        m_transcript.Add('<', HexBytes(answer));
        Write(answer);
    }
    return true;
}

std::vector<SentFix> Simulator::SentFixes() const
{
    std::lock_guard lock(m_lock);
    return m_fixes;
}

long long Simulator::EpochCount() const
{
    std::lock_guard lock(m_lock);
    return m_epochs;
}

// The count runs from the start of the simulator, not from this call. To wait for three more
// epochs, ask for EpochCount() + 3.
bool Simulator::WaitForEpochs(long long count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_epochSent.wait_for(lock, timeout, [&] { return m_epochs >= count; });
}

bool Simulator::LineMatches() const
{
    // Called under the lock. A socket has no line speed, only a client or none.
    return m_pty ? TerminalBaud(m_slave) == m_state.Baud : m_client >= 0;
}

// The unfinished query goes with its client, or its bytes would stand in front of the next
// client's first one.
void Simulator::DropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_input.clear();
}

void Simulator::Write(const std::string& bytes)
{
    const int fd = LinkFd();
    if (fd < 0)
        return;
    // The slave end tells how much the client has left unread. Above the limit everything unread
    // is thrown away, not just the excess, so a client that reads late starts with recent data.
    if (m_pty) {
        int unread = 0;
        if (::ioctl(m_slave, FIONREAD, &unread) == 0 && unread > kUnreadLimit)
            ::tcflush(m_slave, TCIFLUSH);
    }
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from done. A call broken off by
    // a signal is repeated.
    while (done < bytes.size()) {
        // A socket whose client has gone must not end the process.
        const ssize_t n = m_pty ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                : ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return;     // a full line loses the rest, as a receiver's output would
    }
}

void Simulator::Disconnect()
{
    m_transcript.Add('!', "disconnect");
    // Only the client's socket is closed. The listening one stays, and with m_client at -1 Run
    // polls it for the next client.
    if (!m_pty) {
        DropClient();
        return;
    }
    // The new terminal (named by the link) is in place before the old one
    // goes, so that a client reopening at once finds it.
    const int oldMaster = m_master, oldSlave = m_slave;
    // The old ends are kept in locals and the members cleared, so that OpenPty can fill them while
    // the old terminal still exists.
    m_master = m_slave = -1;
    if (!OpenPty())
        m_transcript.Add('!', "cannot open a new terminal");
    ::close(oldMaster);
    ::close(oldSlave);
    m_input.clear();
}

// Callers hold m_lock. A rule is due when its After has come down to 0, and setting Count to 0
// makes it act once, however large the count was.
void Simulator::StartDueMoves()
{
    for (FaultRule& rule : m_faults) {
        if (rule.Kind == FaultKind::LoseLock && rule.Count > 0 && rule.After == 0) {
            m_state.ServiceLock = false;
            m_transcript.Add('!', "service lock lost");
            rule.Count = 0;
        }
        if (rule.Kind != FaultKind::Move || rule.Count <= 0 || rule.After > 0)
            continue;
        TravelTo(m_state, rule.Latitude, rule.Longitude, rule.Altitude, rule.Speed);
        char text[128];
        std::snprintf(text, sizeof text, "move to %.9f,%.9f,%.3f at %.3f m/s", rule.Latitude, rule.Longitude,
                      rule.Altitude, rule.Speed);
        m_transcript.Add('!', text);
        rule.Count = 0;
    }
}

// One epoch in one of two ways. With a device set, the device makes the output from a copy of the
// state; otherwise the state's own sentences go out, spoiled by the fault rules. Decisions are
// made under the lock, while writing, pausing and disconnecting happen after it is released.
void Simulator::SendEpoch(Clock::time_point now)
{
    std::shared_ptr<Peripheral> device;
    ReceiverState state;
    {
        std::lock_guard lock(m_lock);
        device = m_peripheral;
        state = m_state;
        if (device && (!m_state.Output || m_silent || now < m_silentUntil))
            return;
    }
    if (device) {
        // A radio or modem streams nothing; a receiver family's board does,
        // and a polled board answers from the state it was last given. The
        // script's moves (and its lock loss) count the epochs that pass,
        // heard or not, so that a board that is only polled travels too.
        bool arrived = false;
        {
            std::lock_guard lock(m_lock);
            StartDueMoves();
            // Copied again after the due moves, so the device sees a move or a lost lock in the
            // very epoch it begins.
            state = m_state;
        }
        const std::string logs = device->Epoch(state);
        if (!logs.empty()) {
            m_transcript.Add('<', logs);
            Write(logs);
        }
        {
            std::lock_guard lock(m_lock);
            // Counting down after the epoch means that a rule with After 2 lets two epochs pass
            // and acts in the third.
            for (FaultRule& rule : m_faults)
                if ((rule.Kind == FaultKind::Move || rule.Kind == FaultKind::LoseLock) && rule.After > 0)
                    --rule.After;
            const bool travelling = m_state.Travelling;
            // The step equals the epoch's period: at 5 Hz the state moves on by 200 ms.
            Advance(m_state, 1000 / std::max(1, m_state.RateHz));
            arrived = travelling && !m_state.Travelling;
            // A board that is only polled returns nothing here, so its passes do not count as
            // epochs sent.
            if (!logs.empty()) {
                ++m_epochs;
                m_epochSent.notify_all();
            }
        }
        if (arrived)
            m_transcript.Add('!', "arrived");
        return;
    }
    std::vector<std::string> sentences;
    std::vector<FaultKind> spoil;   // per sentence: BadChecksum, Split or Silence (none)
    bool disconnect = false, send = false, arrived = false;
    {
        // The lock was released since the first look, so a device may have been set meanwhile;
        // talking therefore tests m_peripheral again.
        std::lock_guard lock(m_lock);
        // Faults count the epochs the client hears.
        const bool talking = m_state.Output && !m_silent && now >= m_silentUntil && LineMatches() && !m_peripheral;
        // Faults that concern the whole epoch come first, since they decide whether sentences are
        // made at all. Each acts once: a silence is measured by Ms and not by Count.
        for (FaultRule& rule : m_faults) {
            if (!talking || rule.Count <= 0 || rule.Kind == FaultKind::RefuseBaud || rule.After > 0)
                continue;
            if (rule.Kind == FaultKind::Silence) {
                m_silentUntil = now + std::chrono::milliseconds(rule.Ms);
                m_transcript.Add('!', "fault silence " + std::to_string(rule.Ms) + " ms");
                rule.Count = 0;
            } else if (rule.Kind == FaultKind::Disconnect) {
                disconnect = true;
                rule.Count = 0;
            }
        }
        if (talking)
            StartDueMoves();
        // m_silentUntil is tested again because the loop above may just have moved it. talking
        // keeps its earlier value, so the After counters still go down in the epoch that starts a
        // silence.
        send = talking && now >= m_silentUntil && !disconnect;
        if (send) {
            // Set by Advance in an earlier epoch; this is the first epoch sent from the
            // destination.
            arrived = m_arriving;
            m_arriving = false;
            // Made before Advance, so the sentences and the recorded fix describe the same moment.
            sentences = MakeEpoch(m_state);
            if (m_state.Sentences & kGga) {
                if (m_fixes.size() >= kFixesKept)
                    m_fixes.erase(m_fixes.begin(), m_fixes.begin() + kFixesKept / 2);
                m_fixes.push_back(FixOf(m_state));
            }
            // Sentence faults take the sentences in order, as many as they count.
            for (std::size_t i = 0; i < sentences.size(); ++i) {
                // Picks the first rule that still has a count. A checksum rule with 2 followed by
                // a split rule with 1 spoils sentences 0 and 1 by sum and cuts sentence 2; the
                // rest go out whole. A count larger than the epoch carries over to the next one.
                auto rule = std::find_if(m_faults.begin(), m_faults.end(), [](const FaultRule& r) {
                    return (r.Kind == FaultKind::BadChecksum || r.Kind == FaultKind::Split) && r.Count > 0
                           && r.After == 0;
                });
                if (rule == m_faults.end())
                    break;
                --rule->Count;
                spoil.push_back(rule->Kind);
            }
        }
        // Only heard epochs count here: After 3 lets three of them pass and the rule acts in the
        // fourth. A refused speed change waits for a query, not for an epoch, so it is left out.
        if (talking)
            for (FaultRule& rule : m_faults)
                if (rule.After > 0 && rule.Kind != FaultKind::RefuseBaud)
                    --rule.After;
        // Time passes and the receiver moves whether it talks or not.
        const bool travelling = m_state.Travelling;
        Advance(m_state, 1000 / m_state.RateHz);
        if (travelling && !m_state.Travelling)
            m_arriving = true;
    }
    // Outside the lock, and in place of the sentences: this epoch is not sent and not counted.
    if (disconnect) {
        Disconnect();
        return;
    }
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        std::string& sentence = sentences[i];
        // spoil may be shorter than the list of sentences; Silence stands for "no fault" here.
        const FaultKind fault = i < spoil.size() ? spoil[i] : FaultKind::Silence;
        if (fault == FaultKind::BadChecksum) {
            // The two hexadecimal digits before CR LF, inverted.
            const std::size_t star = sentence.rfind('*');
            // Inverting changes every bit, so the sum is sure to be wrong: 47 becomes B8. The
            // sentence keeps its length and stays well-formed otherwise.
            const unsigned sum = static_cast<unsigned>(std::stoul(sentence.substr(star + 1, 2), nullptr, 16)) ^ 0xFFu;
            static const char hex[] = "0123456789ABCDEF";
            sentence[star + 1] = hex[sum >> 4];
            sentence[star + 2] = hex[sum & 15];
            m_transcript.Add('!', "fault checksum");
        } else if (fault == FaultKind::Split) {
            // The frame in two writes with a pause between them.
            const std::string first = sentence.substr(0, sentence.size() / 2);
            m_transcript.Add('!', "fault split");
            m_transcript.Add('<', first);
            Write(first);
            // Waits on the wake pipe instead of sleeping, so Stop need not sit out the pause. The
            // byte is left unread, and Run finds it in its next poll and ends.
            pollfd wake {m_wake[0], POLLIN, 0};
            if (::poll(&wake, 1, kSplitPauseMs) > 0)
                return;
            // Leaves the second half for the ordinary write below.
            sentence.erase(0, first.size());
        }
        m_transcript.Add('<', sentence);
        Write(sentence);
    }
    // Said once the epoch at the destination went out.
    if (arrived)
        m_transcript.Add('!', "arrived");
    // Counted only after the last write, so when WaitForEpochs returns, the sentences of that
    // epoch have been written.
    if (send) {
        {
            std::lock_guard lock(m_lock);
            ++m_epochs;
        }
        m_epochSent.notify_all();
    }
}

// Takes one line without its CR LF. The state is read and changed under the lock, while the answer
// is written after it is released. "$PVLSQ,7,RATE,5*hh" has tag "7", verb "RATE" and value "5";
// the tag goes back in the answer so that the client can match the two.
void Simulator::HandleQuery(const std::string& line, Clock::time_point now)
{
    m_transcript.Add('>', line);
    // "$PVLSQ,<tag>,<verb>[,<value>]*hh"
    const std::size_t star = line.rfind('*');
    if (line.rfind("$PVLSQ,", 0) != 0 || star == std::string::npos)
        return;     // not for us: a receiver ignores what it does not know
    const std::string body = line.substr(1, star - 1);
    std::vector<std::string> fields;
    // Empty fields are kept, so the positions of tag, verb and value hold even when one of them is
    // empty.
    for (std::size_t at = 0;;) {
        const std::size_t comma = body.find(',', at);
        fields.push_back(body.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    const std::string tag = fields.size() > 1 ? fields[1] : std::string();
    char sum[3] = {};
    // Upper-case digits, so a query with its sum in lower-case letters is refused.
    std::snprintf(sum, sizeof sum, "%02X", NmeaChecksum(body));
    const std::string verb = fields.size() > 2 ? fields[2] : std::string();
    const std::string value = fields.size() > 3 ? fields[3] : std::string();
    // Seven digits at most, so std::stoi cannot overflow. Signs and blanks fail the digit test.
    auto number = [&](int& out) {
        if (value.empty() || value.size() > 7 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        out = std::stoi(value);
        return true;
    };
    std::string answer;
    int newBaud = 0;
    {
        std::lock_guard lock(m_lock);
        // Output is not tested here: a receiver whose epochs are switched off still answers
        // queries.
        if (m_silent || now < m_silentUntil || !LineMatches())
            return;
        int n = 0;
        // Checked before any verb, so a damaged query changes nothing. It is still answered, with
        // a refusal.
        if (line.compare(star + 1, 2, sum) != 0 || fields.size() < 3)
            answer = MakeAnswer(tag, false);
        else if (verb == "ACK")
            answer = MakeAnswer(tag, true);
        else if (verb == "NEVER")
            return;
        else if (verb == "LATE" && number(n)) {
            // Only queued here; Run sends it when it is due. A "LATE" without a valid number does
            // not get here and is refused at the end.
            m_late.push_back({now + std::chrono::milliseconds(n), MakeAnswer(tag, true)});
            return;
        } else if (verb == "BAUD" && number(n) && std::find(std::begin(kRates), std::end(kRates), n) != std::end(kRates)) {
            // The first such rule with a count left refuses one speed change and loses one from
            // its count.
            auto refuse = std::find_if(m_faults.begin(), m_faults.end(), [](const FaultRule& r) {
                return r.Kind == FaultKind::RefuseBaud && r.Count > 0;
            });
            if (refuse != m_faults.end()) {
                --refuse->Count;
                m_transcript.Add('!', "fault refuse-baud");
                answer = MakeAnswer(tag, false);
            } else {
                // Answered at the old rate (the answer is on its way); from
                // now on the receiver talks at the new one.
                answer = MakeAnswer(tag, true);
                // On a terminal LineMatches now fails until the client has switched too, and until
                // then epochs and further queries are dropped. The answer still goes out, because
                // Write does not look at the speed.
                m_state.Baud = newBaud = n;
            }
        } else if (verb == "RATE" && number(n) && n >= 1 && n <= 10) {
            // Run reads the rate after each epoch, so the new period starts after the next one.
            m_state.RateHz = n;
            answer = MakeAnswer(tag, true);
        } else if (verb == "OUTPUT" && (value == "0" || value == "1")) {
            m_state.Output = value == "1";
            answer = MakeAnswer(tag, true);
        } else if (verb == "POS") {
            const SentFix fix = FixOf(m_state);
            char text[96];
            std::snprintf(text, sizeof text, "%.9f,%.9f,%.3f", fix.Latitude, fix.Longitude, fix.Altitude);
            answer = MakeAnswer(tag, true, text);
        } else
            answer = MakeAnswer(tag, false);
    }
    m_transcript.Add('<', answer);
    Write(answer);
    if (newBaud)
        m_transcript.Add('!', "line speed " + std::to_string(newBaud));
}

// The receiver's thread. Each pass waits for input or the next due time, handles the input, then
// sends late answers, the held-back part of a device's output and, when its time has come, an
// epoch. m_client and m_input are used here without the lock; Stop touches them only after the
// join.
void Simulator::Run()
{
    Clock::time_point next = Clock::now();
    char chunk[4096];
    for (;;) {
        Clock::time_point now = Clock::now();
        Clock::time_point due = next;
        {
            std::lock_guard lock(m_lock);
            // A late answer may be due before the next epoch, so the wait ends at whichever comes
            // first.
            for (const Pending& p : m_late)
                due = std::min(due, p.Due);
        }
        // Wakes at least every 100 ms so that a changed rate soon takes effect.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {-1, POLLIN, 0}};
        // One client at a time: while one is connected the listening socket is not polled, and
        // another connection waits.
        fds[1].fd = m_pty ? m_master : (m_client >= 0 ? m_client : m_listen);
        const int polled = ::poll(fds, 2, static_cast<int>(std::clamp<long long>(wait, 0, 100)));
        if (polled < 0 && errno != EINTR)
            return;
        if (polled > 0 && fds[0].revents)
            return;
        // Taken again because the poll may have lasted up to 100 ms; with the old time an epoch
        // that has come due would wait for another pass.
        now = Clock::now();
        if (polled > 0 && fds[1].revents) {
            if (!m_pty && m_client < 0) {
                // Non-blocking, so a client that does not read cannot hold up the thread: Write
                // gives up when the socket is full.
                m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (m_client >= 0) {
                    // Without this the system may hold back small writes and join them, and the
                    // two halves of a split sentence could arrive as one.
                    int one = 1;
                    ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    m_transcript.Add('!', "client connected");
                }
            } else {
                const ssize_t n = ::read(fds[1].fd, chunk, sizeof chunk);
                // A closed socket ends the client. A terminal is kept whatever read reports, since
                // another client may open it.
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    if (!m_pty) {
                        m_transcript.Add('!', "client disconnected");
                        DropClient();
                    }
                } else if (n > 0 && FeedPeripheral(chunk, static_cast<std::size_t>(n))) {
                    // A radio or the modem answered.
                } else if (n > 0) {
                    bool heard = false;
                    {
                        std::lock_guard lock(m_lock);
                        heard = LineMatches();
                    }
                    // At another line speed the bytes are noise to the receiver.
                    if (heard) {
                        m_input.append(chunk, static_cast<std::size_t>(n));
                        std::lock_guard lock(m_lock);
                        m_received.append(chunk, static_cast<std::size_t>(n));
                        m_receivedGrew.notify_all();
                    }
                    // One read may bring several queries or part of one. Whole lines are handled
                    // in order and the tail stays for the next read.
                    for (std::size_t lf; (lf = m_input.find('\n')) != std::string::npos;) {
                        std::string line = m_input.substr(0, lf);
                        m_input.erase(0, lf + 1);
                        while (!line.empty() && line.back() == '\r')
                            line.pop_back();
                        HandleQuery(line, now);
                    }
                    // Tested after the whole lines are gone, so only an unfinished query can be
                    // too long.
                    if (m_input.size() > kMaxQuery)
                        m_input.clear();
                }
            }
        }
        std::vector<std::string> late;
        {
            std::lock_guard lock(m_lock);
            // An answer that falls due while the receiver is mute is dropped, not put off: it
            // leaves the list either way.
            const bool mute = m_silent || now < m_silentUntil || !LineMatches();
            for (auto it = m_late.begin(); it != m_late.end();) {
                if (it->Due <= now) {
                    if (!mute)
                        late.push_back(it->Bytes);
                    it = m_late.erase(it);
                } else
                    ++it;
            }
        }
        {
            std::shared_ptr<Peripheral> device;
            {
                std::lock_guard lock(m_lock);
                device = m_peripheral;
            }
            if (device) {
                // Asked on every pass, so the second part of a split output follows within about
                // 100 ms even when no more input comes.
                const std::string rest = device->Deferred();
                if (!rest.empty()) {
                    m_transcript.Add('<', rest);
                    Write(rest);
                }
            }
        }
        for (const std::string& answer : late) {
            m_transcript.Add('<', answer);
            Write(answer);
        }
        if (now >= next) {
            SendEpoch(now);
            int rate = 1;
            {
                // Read after the epoch, as a query or UpdateState may have changed the rate
                // meanwhile.
                std::lock_guard lock(m_lock);
                rate = m_state.RateHz;
            }
            const auto period = std::chrono::milliseconds(1000 / rate);
            // Added to the planned time, not to now, so small delays do not add up: at 5 Hz an
            // epoch planned for 1000 ms and sent at 1003 is followed by one at 1200.
            next += period;
            if (next < now)
                next = now + period;    // fell behind (a split pause, a busy machine): no burst
        }
    }
}

std::string Simulator::ReceivedBytes() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

// The count covers all bytes received since the start, over all clients. Without a device, bytes
// sent at the wrong line speed are not among them.
bool Simulator::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_receivedGrew.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

} // namespace gnsssim
