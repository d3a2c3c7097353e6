/*
 * Simulates a receiver that answers nothing on its port and only sends NMEA sentences each epoch.
 * Feed cuts the incoming bytes into lines and hands them to Take, which records them and, for a
 * scripted receiver, changes the set of outputs. Epoch then builds the sentences in that set from
 * the receiver state, and can spoil their checksums on request. The public methods lock one mutex
 * around the shared lines, input and outputs.
 */
#include "ListenerSim.h"

#include "GnssSim.h"

#include <cstdio>

namespace gnsssim {
namespace {

// A plain receiver's own sentences: no GST, so its precision is not sent.
const char* const kPlainOutputs[] = {"ZDA", "GGA", "VTG", "GSA", "GSV"};

// The sentence a script line names: "log thisport gpgst ontime 1" and
// "$PASHS,NME,GST,A,ON,1" both switch GST on.
std::string NovatelOutput(const std::string& line)
{
    // The match includes the space after the log name, so a longer name that merely begins alike
    // is not taken. Position logs are known only as "gpggalong"; an unknown line gives an empty
    // string, which Take ignores.
    static const std::pair<const char*, const char*> kLogs[] = {
        {"gpzda", "ZDA"}, {"gpggalong", "GGA"}, {"gpvtg", "VTG"}, {"gpgst", "GST"}, {"gpgsa", "GSA"}, {"gpgsv", "GSV"}};
    for (const auto& [log, sentence] : kLogs)
        if (line.rfind(std::string("log thisport ") + log + " ", 0) == 0)
            return sentence;
    return std::string();
}

} // namespace

ListenerReceiver::ListenerReceiver(Script script) : m_Script(script)
{
    // Only the plain receiver sends from the start; a scripted one gets no outputs here and waits
    // for its script's lines.
    if (script == Script::None)
        m_Outputs.insert(std::begin(kPlainOutputs), std::end(kPlainOutputs));
}

bool ListenerScriptOf(const std::string& name, ListenerReceiver::Script& script)
{
    if (name == "plain")
        script = ListenerReceiver::Script::None;
    else if (name == "qelmor-novatel")
        script = ListenerReceiver::Script::QelmorNovatel;
    else if (name == "qelmor-ashtech")
        script = ListenerReceiver::Script::QelmorAshtech;
    else
        return false;
    return true;
}

std::vector<std::string> ListenerReceiver::Lines() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Lines;
}

std::string ListenerReceiver::Received() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Received;
}

std::set<std::string> ListenerReceiver::Outputs() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Outputs;
}

void ListenerReceiver::SpoilChecksums(int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Calls add up: spoiling 2 and then 3 sentences leaves 5 to spoil.
    m_Spoilt += count;
}

std::string ListenerReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Received += bytes;
    m_Input += bytes;
    // A line may arrive in pieces: what follows the last line feed stays in m_Input for the next
    // call. Carriage returns are stripped because the scripts are compared without them.
    for (std::size_t end; (end = m_Input.find('\n')) != std::string::npos;) {
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            Take(line);
    }
    // Corrections and anything else the receiver hears on this port are
    // taken silently: it answers nothing.
    if (m_Input.size() > 4096)
        m_Input.erase(0, m_Input.size() - 4096);
    return std::string();
}

void ListenerReceiver::Take(const std::string& line)
{
    // Feed already holds m_Lock, which is not recursive, so locking it here or calling Lines()
    // would deadlock.
    m_Lines.push_back(line);
    if (m_Script == Script::QelmorNovatel) {
        if (line == "unlogall thisport")
            m_Outputs.clear();
        else if (const std::string output = NovatelOutput(line); !output.empty())
            m_Outputs.insert(output);
    } else if (m_Script == Script::QelmorAshtech) {
        // In "$PASHS,NME,GST,A,ON,1" the prefix fills 11 characters, the sentence name the next 3,
        // and ",A,ON," starts at 14. The length test comes first because compare throws when its
        // start lies beyond the end.
        if (line == "$PASHS,NME,ALL,A,OFF")
            m_Outputs.clear();
        else if (line.rfind("$PASHS,NME,", 0) == 0 && line.size() > 14 && line.compare(14, 6, ",A,ON,") == 0)
            m_Outputs.insert(line.substr(11, 3));
    }
}

std::string ListenerReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Outputs.empty())
        return std::string();
    const auto on = [&](const char* name) { return m_Outputs.count(name) != 0; };
    std::vector<std::string> sentences;
    if (on("ZDA"))
        sentences.push_back(MakeZda(state));
    if (on("GGA"))
        sentences.push_back(MakeGga(state));
    if (on("VTG"))
        sentences.push_back(Sentence(state.PositionTalker +
                                     FormatNumbers("VTG,%.1f,T,,M,%.3f,N,%.3f,K", state.Course,
                                              state.Speed * 3600.0 / 1852.0, state.Speed * 3.6)));
    if (on("GST"))
        sentences.push_back(Sentence(state.PositionTalker + "GST," + NmeaTimeOfDay(state.UtcMs) +
                                     FormatNumbers(",0.8,0.02,0.01,45.0,%.3f,%.3f,%.3f", 0.012, 0.010, 0.021)));
    if (on("GSA"))
        for (std::string& gsa : MakeGsa(state))
            sentences.push_back(std::move(gsa));
    if (on("GSV"))
        for (std::string& gsv : MakeGsv(state))
            sentences.push_back(std::move(gsv));
    // The scripted receivers report the baseline to their base with every
    // corrected fix.
    if (m_Script != Script::None && on("GGA") && state.Quality != 1 && state.StationId >= 0) {
        // The baseline goes out only along with GGA, with a known station and a quality other than
        // 1; the plain receiver never sends it.
        const double* c = kCovariance;
        sentences.push_back(Sentence("PASHR,VEC,0,12," + NmeaTimeOfDay(state.UtcMs) +
                                     FormatNumbers(",%+.3f,%+.3f,%+.3f", kBaseline[0], kBaseline[1], kBaseline[2]) +
                                     FormatNumbers(",%.4f,%.4f,%.4f", c[0], c[1], c[2]) +
                                     FormatNumbers(",%.4f,%.4f,%.4f", c[3], c[4], c[5]) + "," +
                                     std::to_string(state.StationId)));
    }
    std::string out;
    for (std::string& sentence : sentences) {
        if (m_Spoilt > 0 && sentence.size() > 4) {
            --m_Spoilt;
            // The sentence ends in two checksum digits, CR and LF, so this is the last digit. A
            // '0' becomes '1' and anything else '0', which makes the checksum differ in every
            // case.
            sentence[sentence.size() - 3] = sentence[sentence.size() - 3] == '0' ? '1' : '0';
        }
        out += sentence;
    }
    return out;
}

} // namespace gnsssim
