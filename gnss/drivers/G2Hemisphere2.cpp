// The newer Hemisphere driver: connection, configuration, outputs and the
// "$JRTK,17" poll, queries, constellations, receiver storage and raw
// logging, the Atlas seed and the L-band service slots.
#include "G2Hemisphere2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiThread.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : UINT { IDS_LOGGING_TITLE = 26804, IDS_LOGGING_REFUSED = 35578, IDS_CMDFIELD_FILE = 76713 };
constexpr int kPromptSound = 4;
constexpr UINT kPromptIcon = 594, kPromptIconDisabled = 628;

// The command of a format and its values; empty when it does not fit a
// command line.
template <class... Values> std::string Hs2Format(const char* format, Values... values)
{
    // The extra byte holds the terminating zero, so a command of exactly kMaxCommandLine
    // characters still fits.
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    // snprintf returns the length the whole text would have had, so a result of sizeof text or
    // more means it was cut. A cut command could still be a valid but different one, so it becomes
    // an empty string instead.
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

// The low byte of each character, as the receiver's 8-bit commands carry it.
std::string Hs2Bytes(const CString& text)
{
    std::string out;
    // A character keeps only its lower eight bits: 0x0141 becomes 0x41, while names widened with
    // FromLatin1 come back unchanged.
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

} // namespace

G2Hemisphere2::G2Hemisphere2()
{
    m_ReceiverSystems = 124;
    // The receiver lists its files with name and size.
    m_FileList.m_Columns = 3;
}

// Stopping has to happen here: in a base class destructor m_TextLock and the stored texts would
// already be gone, and virtual calls would no longer reach this class.
G2Hemisphere2::~G2Hemisphere2()
{
    // The reader and polling threads must not reach a half-destroyed driver.
    StopThreads();
}

int G2Hemisphere2::SendLine(const char* text, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    // Hs2Format gives an empty text for a command that does not fit. Refusing it here lets callers
    // find that failure by their usual comparison with VERDICT_ACK, without looking at the text
    // first.
    if (!text || !*text)
        return VERDICT_REFUSED;
    return SendCommandLine(*this, text, 0, timeoutSeconds, tries, delayMs, secret);
}

// Without a profile the code is 0, which equals none of the MODEL_ constants, so the model
// switches take their general branch.
unsigned G2Hemisphere2::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

int G2Hemisphere2::LinkKind()
{
    const auto profile = Profile();
    return profile ? profile->Correction.Mode : 0;
}

bool G2Hemisphere2::IsReference()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == KIND_REFERENCE;
}

// Without a configuration the height is 0.0, so the heights that SetPppSeed and SetBaseMode add it
// to stay as given.
double G2Hemisphere2::AntennaHeight() { return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0; }

// The models for which StartDataOutput leaves out the D1, Galileo and BeiDou outputs and the base
// position poll. The const_cast is needed because ModelCode is not const.
bool G2Hemisphere2::ShortOutputs() const
{
    const unsigned model = const_cast<G2Hemisphere2*>(this)->ModelCode();
    return model == MODEL_ATLAS || model == MODEL_CHC || model == MODEL_SLAGEN;
}

// Callers append the storage command after a comma, so "%s,DIR" becomes "$JFLASH,DIR" or
// "$JRELAY,PORTC,$JSD,DIR".
const char* G2Hemisphere2::StoragePrefix() const
{
    return const_cast<G2Hemisphere2*>(this)->ModelCode() == MODEL_RELAY ? "$JRELAY,PORTC,$JSD" : "$JFLASH";
}

const char* G2Hemisphere2::LoggingPort() const
{
    return const_cast<G2Hemisphere2*>(this)->ModelCode() == MODEL_RELAY ? "M" : "T";
}

// The text is copied out under the lock because the reader thread may write it meanwhile. It is
// empty until a reply has named the port.
CString G2Hemisphere2::GetThisPort()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return CString::FromLatin1(m_ThisPort);
}

CString G2Hemisphere2::GetRecordingName()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return CString::FromLatin1(m_RecordingName);
}

G2DataPosGeod G2Hemisphere2::GetOwnBasePosition()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_BasePosition;
}

// ---- Connection and configuration ----

int G2Hemisphere2::InitConnection()
{
    // The notices stay off during the setup; ConfigureReceiver turns them on again as its last
    // step.
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 5;
    // Framing and terminators must be in place before the first command, as its answer already
    // arrives through them.
    m_Port.SetFrameMode(vl::links::kModeBinBlock, 0);
    m_Port.SetTerminators("\r\n");
    // One acknowledgement out of two attempts is enough for the connection to count.
    if (SendLine("$JOFF", 2) == VERDICT_ACK)
        return 1;
    return SendLine("$JOFF", 2) == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::ConfigureReceiver()
{
    const unsigned model = ModelCode();
    // Asked first because the PortMask step below and StartCorrectionPort compare against the port
    // name this reply leaves. The verdicts of the single commands are not counted, and the method
    // returns 1.
    SendLine("$JSHOW,THISPORT");
    SetDynamics(1, 1);
    SetElevationMask();
    CString none;
    SetAntenna(none);
    // The modem and the radio start powered down; SetupDataLink switches on the one that the
    // profile's link needs.
    if (model == MODEL_RELAY) {
        SendLine("$JRELAY,PORTC,$POWERSTATE,GSM,OFF");
        SwitchInternalRadio(false);
        SendLine("$JRELAY,PORTC,$GSM,MOUNTSELECT,MANUAL");
        SendLine("$JRELAY,PORTC,$JAUTOUPGRADE,OFF");
    }
    SendLine("$JNP,7");
    SendLine("$JRTK,12,1");
    SendLine("$JAGE,300");
    // Only the lowest capability bit is cleared, on a reference instrument: a value of 7 becomes
    // 6.
    if (IsReference() && m_pConfig)
        m_pConfig->ChangeActiveModel([](GNSSModelRecord& entry) { entry.LinkCapabilities &= ~1; });
    if (model == MODEL_ATLAS || model == MODEL_SLAGEN) {
        m_ConstellationSettings = 8;
        SetConstellations(8);
        SendLine("$JDIFFX,INCLUDE,ATLAS");
        const CString port = GetThisPort();
        // The port that this connection uses is taken out of the model's mask: on PORTA a mask of
        // 6 becomes 4, on PORTB it becomes 2. An unknown or empty name gives 0 and leaves the mask
        // alone.
        const int bit = port == L"PORTA" ? 2 : port == L"PORTB" ? 4 : 0;
        if (bit && m_pConfig)
            m_pConfig->ChangeActiveModel([bit](GNSSModelRecord& entry) { entry.PortMask &= ~bit; });
    } else if (model == MODEL_WEMBRIC) {
        // Only the driver's own record is set here, to all five bits that SetConstellations tests
        // (4 + 8 + 16 + 32 + 64); no constellation command is sent.
        m_ConstellationSettings = 124;
        GetLBandService();
        SendLine("$JFREQ,AUTO");
        SendLine("$JDIFF,LBAND,SAVE");
        SendLine("$JDISNAVMODE,PHOENIX");
    } else {
        m_ConstellationSettings = 8;
        SetConstellations(8);
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Hemisphere2::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

int G2Hemisphere2::SetBaudRate(int baud)
{
    SendLine(Hs2Format("$JBAUD,%lu", static_cast<unsigned long>(baud)).c_str(), 1);
    return 1;
}

int G2Hemisphere2::SetElevationMask()
{
    // A mask of 60 is sent as "$JMASK,60"; 61 sends nothing and still counts as success.
    const int mask = GetElevationMask();
    // A mask the receiver cannot take is not sent; the profile keeps it.
    if (mask > kMaxElevationMask)
        return 1;
    if (SendLine(Hs2Format("$JMASK,%d", mask).c_str()) != VERDICT_ACK)
        return 0;
    return 1;
}

int G2Hemisphere2::QueryReceiverInfo()
{
    // All three queries are sent before any verdict is judged, so one failure does not keep the
    // others from being asked.
    const int info = SendLine("$JI");
    const int type = SendLine("$JT");
    const int options = SendLine("$JK,SHOW");
    return info == VERDICT_ACK && type == VERDICT_ACK && options == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::QueryBaseInfo()
{
    // Without an L-band link there is nothing to ask, which counts as success.
    if (LinkKind() != LINK_LBAND)
        return 1;
    const int beams = SendLine("$JLBEAM");
    const int info = SendLine("$JI");
    const int subscription = SendLine("$JOMS");
    return beams == VERDICT_ACK && info == VERDICT_ACK && subscription == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::RequestSatelliteInfo(int option)
{
    (void)option;
    if (ModelCode() != MODEL_RELAY)
        return 1;
    // The regular outputs are silenced while the two satellite sentences are switched on and off
    // again, and StartDataOutput then restores outputs and poll. Of the four commands only the
    // GLONASS one decides the result.
    StopDataOutput();
    SendLine("$JASC,GPGSV,1", 0);
    const int glonass = SendLine("$JASC,GLGSV,1");
    SendLine("$JASC,GPGSV,0", 0);
    SendLine("$JASC,GLGSV,0", 0);
    StartDataOutput();
    return glonass == VERDICT_ACK ? 1 : 0;
}

// ---- Outputs ----

int G2Hemisphere2::StartDataOutput()
{
    // PollGsm gives up while the cancel flag is set, so a cancel meant for one operation is
    // cleared before the next can meet it.
    SetCancel(0);
    const unsigned model = ModelCode();
    const int kind = LinkKind();
    if (model == MODEL_RELAY) {
        // On this model D1 is requested only with an L-band link and the RTK status only when some
        // correction link is chosen; the other four outputs do not depend on the link.
        if (kind == LINK_LBAND)
            SendLine("$JASC,D1,1");
        if (kind != LINK_NONE)
            SendLine("$JASC,PSAT,RTKSTAT,1");
        for (const char* output : {"$JBIN,1,1", "$JASC,GPGST,1", "$JASC,GPGGA,1", "$JASC,GNGSA,1"})
            SendLine(output);
    } else if (ShortOutputs()) {
        for (const char* output :
             {"$JASC,PSAT,RTKSTAT,1", "$JBIN,1,1", "$JASC,GPGGA,1", "$JASC,GPGST,1", "$JASC,GNGSA,1"})
            SendLine(output);
        SendLine("$JASC,GPGSV,1", 1);
        SendLine("$JASC,GLGSV,1", 1);
        // These receivers keep no base position to poll.
        return 1;
    } else {
        for (const char* output : {"$JASC,PSAT,RTKSTAT,1", "$JBIN,1,1", "$JASC,D1,1", "$JASC,GPGGA,1",
                                   "$JASC,GPGST,1", "$JASC,GNGSA,1"})
            SendLine(output);
        for (const char* output : {"$JASC,GPGSV,1", "$JASC,GLGSV,1", "$JASC,GAGSV,1", "$JASC,GBGSV,1"})
            SendLine(output, 1);
    }
    // The once-a-second base-position poll keeps the reported bases current.
    static const char kPoll[] = "$JRTK,17\r\n";
    const void* commands[] = {kPoll};
    // The terminating zero is not sent, which leaves 10 bytes. The text carries its own CR LF
    // because the polling thread gets it without passing through SendLine.
    const int lengths[] = {int(sizeof kPoll - 1)};
    SetPollingCommands(commands, lengths, 1);
    StartPollingThread(1000, -1);
    return 1;
}

int G2Hemisphere2::StopDataOutput()
{
    // The thread ends before "$JOFF", so that no poll slips in between the commands that follow a
    // stop.
    StopPollingThread();
    SendLine("$JOFF");
    return 1;
}

int G2Hemisphere2::SetStaticInit(int on)
{
    return SendLine(on ? "$JHP,STATIC,NO" : "$JHP,STATIC,YES") == VERDICT_ACK ? 1 : 0;
}

// ---- Constellations ----

int G2Hemisphere2::SetConstellations(int systems)
{
    // Each comparison adds 1 for a command that was not acknowledged; the remaining commands are
    // still sent.
    int failed = 0;
    if (ModelCode() == MODEL_WEMBRIC) {
        static const struct {
            int bit;
            const char* on;
            const char* off;
        } kSystems[] = {{4, "$JPRN,EXCLUDE,GPS,NONE", "$JPRN,EXCLUDE,GPS,ALL"},
                        {8, "$JPRN,EXCLUDE,GLO,NONE", "$JPRN,EXCLUDE,GLO,ALL"},
                        {16, "$JPRN,EXCLUDE,GAL,NONE", "$JPRN,EXCLUDE,GAL,ALL"},
                        {32, "$JPRN,EXCLUDE,BDS,NONE", "$JPRN,EXCLUDE,BDS,ALL"}};
        // Excluding NONE of a system switches it on and excluding ALL switches it off. A mask of
        // 12 keeps GPS and GLONASS, excludes all of Galileo and BeiDou, and excludes SBAS below.
        for (const auto& system : kSystems)
            failed += SendLine((systems & system.bit) ? system.on : system.off) != VERDICT_ACK;
        failed += SendLine((systems & 64) ? "$JDIFFX,INCLUDE,SBAS" : "$JDIFFX,EXCLUDE,SBAS") != VERDICT_ACK;
    } else {
        // The other models know just one choice, GPS alone or not, so only bit 8 matters here.
        failed += SendLine((systems & 8) ? "$JMODE,GPSONLY,NO" : "$JMODE,GPSONLY,YES") != VERDICT_ACK;
    }
    // The mask is recorded whatever the verdicts were, and for models other than MODEL_WEMBRIC
    // GetConstellations returns this record without asking the receiver.
    m_ConstellationSettings = systems;
    return failed == 0 ? 1 : 0;
}

int G2Hemisphere2::GetConstellations(int& systems)
{
    int result = 1;
    if (ModelCode() == MODEL_WEMBRIC) {
        // Cleared before the queries, so that an earlier selection is not handed back as the
        // receiver's present one.
        m_ConstellationSettings = 0;
        const int prn = SendLine("$JPRN,EXCLUDE");
        const int diffx = SendLine("$JDIFFX,INCLUDE");
        result = prn == VERDICT_ACK && diffx == VERDICT_ACK ? 1 : 0;
    }
    systems = m_ConstellationSettings;
    return result;
}

// ---- Storage and raw logging ----

int G2Hemisphere2::QueryStorage()
{
    // Cleared first so that an old "connected" cannot outlive a query that stays unanswered. The
    // result is the flag the reply sets, not the verdict of the command.
    m_StorageConnected = 0;
    SendLine(ModelCode() == MODEL_RELAY ? "$JRELAY,PORTC,$JSD,QUERYCONNECT" : "$JFLASH,QUERYCONNECT");
    return m_StorageConnected.load();
}

int G2Hemisphere2::GetMemoryInfo()
{
    // This relies on the flag from the last QueryStorage and does not ask again, so a storage
    // query has to come before it.
    if (!m_StorageConnected.load())
        return 0;
    const int sent = SendLine(Hs2Format("%s,FREESPACE", StoragePrefix()).c_str());
    Pause(200);
    return sent == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::ListFiles()
{
    m_FileList.RemoveAll();
    // The flag is up only for the DIR command and the 700 ms of listening after it, so that only
    // lines arriving in that time count as part of the listing.
    m_FileListing = 1;
    if (SendLine(Hs2Format("%s,DIR", StoragePrefix()).c_str(), 2) == VERDICT_ACK)
        Listen(700);
    m_FileListing = 0;
    CString name;
    int value = 0;
    // A current file is marked only when the receiver gave a name; the listing itself returns 1
    // even when it is empty.
    if (GetLoggingStatus(name, value) == 1)
        m_FileList.SetCurrentFile(name);
    return 1;
}

int G2Hemisphere2::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    if (QueryStorage()) {
        Pause(100);
        fileName.Empty();
        if (SendLine(Hs2Format("%s,FILE,NAME", StoragePrefix()).c_str()) != VERDICT_ACK)
            return 0;
        // The reader thread stored the name while the command waited, so it is fetched through the
        // locked getter.
        fileName = GetRecordingName();
        return 1;
    }
    CString inner = ModelCode() == MODEL_RELAY ? L"<no sd-card>" : L"<no flash>";
    // The result 0 tells this placeholder, such as "<<no flash>>", from a real file name.
    fileName.Format(L"<%s>", static_cast<LPCTSTR>(inner));
    return 0;
}

void G2Hemisphere2::ShowLoggingRefusal()
{
    auto show = [] {
        CPrompt prompt(IDS_LOGGING_TITLE, nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_LOGGING_REFUSED)), CString(), nullptr, kPromptIcon,
                                kPromptIconDisabled);
    };
    // The worker thread waits until the prompt was answered on the user
    // interface thread, as the operation's result follows the prompt.
    RunOnUiThreadAndWait(show);
}

// Names the file (and opens it on MODEL_RELAY), writes the site record and receiver details to the
// logging port, then switches on the position and binary outputs there. A failure in naming,
// opening or an output ends in the common cleanup and the prompt.
int G2Hemisphere2::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const char* prefix = StoragePrefix();
    const char* port = LoggingPort();
    const int intervalMs = RateCodeToMilliseconds(intervalCode);
    const CString nameText = CString::FromLatin1(fileName ? fileName : "");
    // An interval the receiver has no code for cannot give a rate, and a
    // name that would split or change the file command is not sent.
    if (intervalMs <= 0 || nameText.IsEmpty() || !CheckCommandFields({{nameText, IDS_CMDFIELD_FILE}})) {
        ShowLoggingRefusal();
        return 0;
    }
    // The interval was checked to be above zero, so the division is defined: 1000 ms gives 1.0 and
    // 200 ms gives 5.0 records a second.
    const double rate = 1000.0 / intervalMs;
    // A null fileName became an empty nameText and returned above, so the pointer can be used
    // here.
    const std::string name = std::string(fileName) + ".bin";
    bool ok = SendLine(Hs2Format("%s,FILE,NAME,%s,APPEND", prefix, name.c_str()).c_str(), 7) == VERDICT_ACK;
    if (ok && ModelCode() == MODEL_RELAY)
        ok = SendLine(Hs2Format("%s,FILE,OPEN", prefix).c_str()) == VERDICT_ACK;
    if (ok) {
        // The receiver takes the two characters "\n" literally as the end of
        // the site record.
        SendLine(Hs2Format("$JRELAY,PORT%s,$JSITERECORD,AntHt(APC)=%.03lfm\\n", port, AntennaHeight()).c_str(), 1);
        if (ModelCode() == MODEL_RELAY)
            for (const char* query : {"$JI", "$JT", "$JK", "$JAPP", "$JSHOW"})
                SendLine(Hs2Format("%s,REPLYPORT%s", query, port).c_str(), 1);
        SendLine(Hs2Format("$JMODES,REPLYPORT%s", port).c_str(), 1);
        Pause(100);
        // From here the verdicts count: the position output and all five binary blocks must be
        // acknowledged, while the site record and the queries before them may fail.
        int failed = SendLine(Hs2Format("$JRELAY,PORTC,$JASC,GPGGA,%.1lf,PORT%s", rate, port).c_str(), 300) !=
                     VERDICT_ACK;
        for (int block : {94, 95, 76, 65, 66})
            failed += SendLine(Hs2Format("$JRELAY,PORTC,$JBIN,%d,%.1lf,PORT%s", block, rate, port).c_str()) !=
                      VERDICT_ACK;
        if (failed == 0)
            return 1;
    }
    // Both a failed file command and a failed output arrive here. Outputs to the logging port stop
    // before the file is closed, so nothing is still being written to it.
    SendLine(Hs2Format("$JOFF,PORT%s", port).c_str(), 1);
    SendLine(Hs2Format("%s,FILE,CLOSE", prefix).c_str());
    ShowLoggingRefusal();
    return 0;
}

int G2Hemisphere2::StopRawLogging()
{
    if (ModelCode() == MODEL_RELAY) {
        // The outputs stop before the file closes. On this model only the close decides the
        // result; on the others both commands count.
        SendLine("$JOFF,PORTM", 1);
        return SendLine("$JRELAY,PORTC,$JSD,FILE,CLOSE") == VERDICT_ACK ? 1 : 0;
    }
    const int off = SendLine("$JOFF,PORTT");
    const int close = SendLine("$JFLASH,FILE,CLOSE");
    return off == VERDICT_ACK && close == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::DeleteFile(const char* fileName, int length)
{
    (void)length;
    if (!fileName)
        return 0;
    auto deleteOne = [this](const CString& name) {
        // An empty or unfit name counts as a failed deletion and sends nothing.
        if (name.IsEmpty() || !CheckCommandFields({{name, IDS_CMDFIELD_FILE}}))
            return false;
        const std::string command = Hs2Format("$JRELAY,PORTC,$JSD,FILE,DELETE,%s", Hs2Bytes(name).c_str());
        return SendLine(command.c_str()) == VERDICT_ACK;
    };
    // An asterisk stands for the entries of m_FileList, so it reaches only files that an earlier
    // ListFiles found; other names are deleted singly.
    if (std::strcmp(fileName, "*") != 0)
        return deleteOne(CString::FromLatin1(fileName)) ? 1 : 0;
    bool all = true;
    // deleteOne stands left of the && so that it runs for each file; the other way round the first
    // failure would spare all files after it.
    for (int i = 0; i < m_FileList.GetCount(); ++i)
        if (const G2DataFile* file = m_FileList.GetAt(i))
            all = deleteOne(file->m_Name) && all;
    // The list is emptied even after a failure, so a new ListFiles is needed to see what remains.
    m_FileList.RemoveAll();
    return all ? 1 : 0;
}

// ---- Atlas and L-band ----

int G2Hemisphere2::SetPppSeed(const G2DataPosGeod& position, int kind)
{
    (void)kind;
    // The caller's record stays as given: the seed is the phase centre.
    G2DataPosGeod seed = position;
    // A point at 100.000 under an antenna height of 2.000 is sent as 102.000.
    seed.m_Height += AntennaHeight();
    const std::string command =
        Hs2Format("$JHP,SEED,%.9lf,%.9lf,%.3lf", seed.m_Latitude, seed.m_Longitude, seed.m_Height);
    return SendLine(command.c_str()) == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::ResetRtk()
{
    return SendLine(LinkKind() == LINK_LBAND ? "$JHP,RESET,ENGINE" : "$JRTK,12,FLUSH") == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::SetLBandService()
{
    // The selection starts at 0, so the exclude form is sent until something has set it to 1.
    return SendLine(m_AtlasSelected.load() == 1 ? "$JDIFFX,INCLUDE,ATLAS" : "$JDIFFX,EXCLUDE,ATLAS") == VERDICT_ACK
               ? 1
               : 0;
}

int G2Hemisphere2::GetLBandService() { return SendLine("$JDIFFX,INCLUDE") == VERDICT_ACK ? 1 : 0; }

int G2Hemisphere2::DefaultAntennaId()
{
    if (IsReference())
        return 0;
    const unsigned model = ModelCode();
    return model == MODEL_RELAY || model == MODEL_DT ? 119 : 55;
}
