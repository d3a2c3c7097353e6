// The Orvent driver: configuration, queries with battery and radio status,
// constellations, the receiver's files and raw logging, the correction
// links with the internal radio, and the rover and base modes.
#include "G2Orvent.h"

#include "App.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum : UINT {
    IDS_STARTING_INTERNET = 15267, IDS_LOGGING_TITLE = 26804, IDS_RECORDING_FILE = 35535, IDS_DELETE_TITLE = 35565,
    IDS_RATE_RAISED = 35571, IDS_LOGGING_REFUSED = 35578, IDS_FIELD_FILE = 77003
};

void OvStatus(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

// The radio status is asked on the first call and then every tenth, for the
// whole program run.
std::atomic<int> g_RadioStatusCounter{0};

} // namespace

// The two radio labels belong to the working record and the 15 columns to the file list that
// ListFiles empties and GetLoggingStatus reads.
G2Orvent::G2Orvent() : G2BracketDriver(FAMILY_ORVENT)
{
    m_ReceiverSystems = 0;
    m_WorkingData.m_Radio.m_FirstLabel = L"Software Version";
    m_WorkingData.m_Radio.m_SecondLabel = L"Serial Number";
    m_FileList.m_Columns = 15;
}

G2Orvent::~G2Orvent() = default;

int G2Orvent::RadioStatusCounter() { return g_RadioStatusCounter.load(); }
// With the counter back at 0, the next QueryBaseInfo on an internal-radio link asks for the radio
// status at once instead of waiting for its turn in the cycle of ten.
void G2Orvent::ResetRadioStatusCounter() { g_RadioStatusCounter = 0; }

// Live output is stopped while the queries run and restarted whatever they return. A refused query
// does not end the loop: it adds to the count, the remaining ones are still sent, and the result
// is 1 when none was refused.
int G2Orvent::QueryReceiverInfo()
{
    StopDataOutput();
    int errors = 0;
    for (const char* command : {"[PRODUCTINFO]", "[VERSION]VIZ", "[VERSION]BOOT1", "[VERSION]BOOT2",
                                "[VERSION]PIOBOOT", "[VERSION]PIOAPP", "[VERSION]BLUETOOTH"})
        errors += SendLine(command) != VERDICT_ACK;
    if (ModelCode() == MODEL_RADIO)
        errors += SendLine("[OUTPUT]BATSTAT,ONCE,,") != VERDICT_ACK;
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}

// The base class query runs first and its result stands unless the radio status query is refused,
// which turns it to 0. Calls made on another kind of link, or with another radio model, do not
// advance the counter.
int G2Orvent::QueryBaseInfo()
{
    int result = G2BracketDriver::QueryBaseInfo();
    const auto profile = Profile();
    if (profile && profile->Correction.Mode == LINK_RADIO && profile->Radio.Model == kInternalRadio) {
        const int counter = g_RadioStatusCounter.load();
        // The counter moves on before the query is sent, so a refused query is not repeated at the
        // next call. From 0 the query goes out and 1 is stored; the values 1 to 9 send nothing,
        // and 9 wraps to 0.
        g_RadioStatusCounter = (counter + 1) % 10;
        if (counter == 0 && SendLine("[OUTPUT]RADIOSTAT,ONCE") != VERDICT_ACK)
            result = 0;
    }
    return result;
}

// Any send value but 1 leaves the receiver untouched and returns 0, the same value callers see for
// a failure.
int G2Orvent::SetDynamics(int moving, int send) { return send == 1 ? SetDynamicsBody(moving) : 0; }

int G2Orvent::GetMemoryInfo() { return SendLine("[FSDRIVE]") == VERDICT_ACK ? 1 : 0; }

// Drive, directory and listing are asked in that order, because the directory command depends on
// the one before it. All three are sent even when an earlier one is refused, and the result is 1
// when all were acknowledged. Live output pauses meanwhile and is running again on return, which
// matters to callers that had stopped it themselves.
int G2Orvent::ListFiles()
{
    CWaitCursor wait;
    StopDataOutput();
    int errors = SendLine("[FSDRIVE]A:") != VERDICT_ACK;
    errors += SendLine("[FSCD]\"\\datalog\"") != VERDICT_ACK;
    // Emptied before the directory is asked for, so that entries of an earlier listing do not mix
    // with the new ones.
    m_FileList.RemoveAll();
    m_LastListedFile.clear();
    errors += SendLine("[FSDIR]A:") != VERDICT_ACK;
    // Asks for the recording state once the list is complete; its verdict does not count, so a
    // listing succeeds even when this query is refused.
    if (errors == 0)
        SendLine("[LOGFILE]");
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}

// Runs a whole new listing, so the file list is fresh afterwards; DeleteFile relies on that for
// its "*" case. Returns 1 with the name of the current file. A 0 has two forms: an empty name when
// the listing failed, and "<auto-name>" when the listing worked but marks no current file.
int G2Orvent::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    fileName.Empty();
    const int listed = ListFiles();
    if (listed != 1)
        return listed;
    m_FileList.GetCurrentFile(fileName);
    if (fileName.IsEmpty()) {
        fileName = L"<auto-name>";
        return 0;
    }
    return 1;
}

// Works in three stages: limit the interval, start the file, then direct the logs to FH1. A
// refusal in the second stage ends the call with a message. In the third stage refusals are only
// counted, so a return of 0 can also mean that the file is open but some log was not accepted.
int G2Orvent::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    StopDataOutput();
    // The rate text gives the fastest permitted rate as a leading number, for example 5 from
    // "5Hz", so the shortest interval is 0.2 s. A request for 0.1 s is raised to 0.2 s and the
    // user is told. The margin of 1e-6 keeps rounding in a request of exactly 0.2 s from counting
    // as too short. A text without a leading number leaves rate at 0 and sets no limit.
    double interval = RateCodeToMilliseconds(intervalCode) * 0.001;
    int rate = 0;
    std::sscanf(GetRatesText().ToUtf8().c_str(), "%dHz", &rate);
    if (rate > 0 && 1.0 / rate - interval > 1e-6) {
        ShowBox(IDS_LOGGING_TITLE, IDS_RATE_RAISED, rate);
        interval = 1.0 / rate;
    }
    // The start command is not sent when clearing FH1 is refused. Live output was stopped at the
    // top, so this early exit has to restart it.
    if (SendLine("[OUTPUT]NONE,,,FH1") != VERDICT_ACK || SendLine("[LOGFILE]A:,START", 70) != VERDICT_ACK) {
        ShowBox(IDS_LOGGING_TITLE, IDS_LOGGING_REFUSED);
        StartDataOutput();
        return 0;
    }
    // Gives the receiver up to five seconds to answer a state query after the start. If none is
    // acknowledged, the outputs are sent all the same and nothing is added to the errors.
    for (int i = 0; i < 5; ++i) {
        Wait(1000);
        if (SendLine("[LOGFILE]", 2) == VERDICT_ACK)
            break;
    }
    int errors = SendLine("[OUTPUT]EPHEM1B,ONCE,,FH1", 2, 5, 250) != VERDICT_ACK;
    // Two decimals go into the commands: an interval of 0.2 gives "0.20", as in
    // "[OUTPUT]PVT1B,ONTIME,0.20,FH1".
    const std::string rateText = BracketFormat("%0.2lf", interval);
    std::vector<std::string> outputs = {"[OUTPUT]EPHEM1B,ONCHANGE,,FH1",
                                        "[OUTPUT]ALM1B,ONCE,,FH1",
                                        "[OUTPUT]ALM1B,ONCHANGE,,FH1",
                                        "[OUTPUT]PVT1B,ONTIME," + rateText + ",FH1",
                                        "[OUTPUT]MEAS1B,ONTIME," + rateText + ",FH1",
                                        "[OUTPUT]CHNLSTATUS1B,ONTIME," + rateText + ",FH1",
                                        "[OUTPUT]ECHODGPSB,ONCHANGE,,FH1",
                                        "[OUTPUT]MSGPRODUCTINFO,ONTIME,60,FH1",
                                        "[OUTPUT]MSGVERSION,ONTIME,60,FH1",
                                        "[OUTPUT]RTKSTATUS1B,ONTIME," + rateText + ",FH1",
                                        "[OUTPUT]RADIOSTAT,ONTIME,10,FH1",
                                        "[OUTPUT]A2DA,ONCHANGE,,FH1",
                                        "[OUTPUT]BASEINFOA,ONCHANGE,,FH1",
                                        "[OUTPUT]NAVSTATUSA,ONCHANGE,,FH1",
                                        "[OUTPUT]PANICA,ONCHANGE,,FH1"};
    if (ModelCode() == MODEL_RADIO) {
        outputs.push_back("[OUTPUT]BATSTAT,ONTIME,30,FH1");
        outputs.push_back("[OUTPUT]SDCARD,ONCHANGE,,FH1");
    }
    outputs.push_back("[OUTPUT]CXSTATUS1B,ONTIME," + rateText + ",FH1");
    outputs.push_back("[OUTPUT]TXRXINFOA,ONTIME," + rateText + ",FH1");
    for (const std::string& command : outputs)
        errors += SendLine(command) != VERDICT_ACK;
    CString current;
    int value = 0;
    GetLoggingStatus(current, value);
    // The caller's buffer must hold 256 characters; null means that the name is not wanted. It may
    // receive "<auto-name>", or an empty text when the listing failed, and neither case changes
    // the result.
    if (fileName) {
        CSurveyUtility util;
        util.CopyToCharBuffer(current, fileName, 256);
    }
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}

int G2Orvent::StopRawLogging() { return SendLine("[LOGFILE]A:,STOP") == VERDICT_ACK ? 1 : 0; }

int G2Orvent::SetLogAutoStart(int value, LPCTSTR)
{
    return SendLine(value == 1 ? "[LOGFILEAUTOSTART]ON" : "[LOGFILEAUTOSTART]OFF") == VERDICT_ACK ? 1 : 0;
}

// The value comes from the member, not from the call's own reply text, and is read only after the
// query is acknowledged. On a refusal the caller's value stays unchanged.
int G2Orvent::GetLogAutoStart(int& value, CString&)
{
    if (SendLine("[LOGFILEAUTOSTART]") != VERDICT_ACK)
        return 0;
    value = m_LogAutoStart.load();
    return 1;
}

// Deletes one file, or with "*" each file of a fresh listing, but spares the one being recorded
// and tells the user so. For "*" a spared file is no failure: with three files, one of them
// recording, two deletes are sent and the result is 1 if both are acknowledged.
int G2Orvent::DeleteFile(const char* fileName, int length)
{
    if (!fileName)
        return 0;
    // A positive length bounds the read, so the name need not end in a zero byte; with zero or
    // less it must.
    const std::string wanted = length > 0 ? std::string(fileName, ::strnlen(fileName, std::size_t(length)))
                                          : std::string(fileName);
    CString current;
    int value = 0;
    const bool recording = GetLoggingStatus(current, value) == 1;
    const std::string currentName = recording ? current.ToUtf8() : std::string();
    // File names go in upper case, as the receiver's FAT names are.
    auto upper = [](std::string s) {
        for (char& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    int errors = 0;
    bool spared = false;
    auto remove = [&](const std::string& name) {
        // A name that fails the text check is counted as an error and not sent.
        if (!CheckBracketTexts({{name.c_str(), IDS_FIELD_FILE}})) {
            ++errors;
            return;
        }
        errors += SendLine(BracketFormat("[FSDELETE]\"%s\"", upper(name).c_str())) != VERDICT_ACK;
    };
    if (wanted == "*") {
        // The names are copied out first, so the loop that sends commands does not walk the list
        // itself.
        std::vector<std::string> names;
        for (int i = 0; i < m_FileList.GetCount(); ++i)
            if (const G2DataFile* file = m_FileList.GetAt(i))
                names.push_back(file->m_Name.ToUtf8());
        for (const std::string& name : names) {
            if (recording && name == currentName) {
                spared = true;
                continue;
            }
            remove(name);
        }
    } else if (recording && wanted == currentName) {
        spared = true;
    } else {
        remove(wanted);
    }
    if (spared)
        ShowBox(IDS_DELETE_TITLE, IDS_RECORDING_FILE);
    // A single name that was the recording file is not deleted: failure.
    return errors == 0 && !(spared && wanted != "*") ? 1 : 0;
}

// A link other than the internet needs no source table, so this counts as success; so does a
// missing profile.
int G2Orvent::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile || profile->Correction.Mode != LINK_INTERNET)
        return 1;
    const auto& caster = profile->NTRIP;
    return m_Internet.GetSourceTable(caster.IPAddress, caster.Port, &m_SourceTable, nullptr, nullptr) == 1 ? 1 : 0;
}

int G2Orvent::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (!profile || profile->Correction.Mode != LINK_INTERNET)
        return 1;
    return ConnectInternetNtrip(mountPoint, sendNmea);
}

// The flow control suffix is chosen only for port index 1 of the radio model; a null suffix stands
// for the plain port command. The result is a verdict to compare with VERDICT_ACK, not a 1 for
// success.
int G2Orvent::SetReceiverPortOrvent()
{
    const auto profile = Profile();
    if (profile && ModelCode() == MODEL_RADIO && profile->Correction.Port.Port == 1)
        return SendPortCommand(profile->Correction.Port.Flow == 2 ? ",HARDWARE" : ",NONE");
    return SendPortCommand(nullptr);
}

// Sends the commands of the chosen link, counting refusals without stopping at the first. A radio
// model has its radio switched off for each listed link except the radio link itself.
int G2Orvent::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = BeginLinkSetup();
    if (!profile)
        return 0;
    const int port = profile->Correction.Port.Port;
    // Port index 0 is the receiver's "1" and index 1 its "2"; any other index selects "RADIO".
    m_OutputPort = port == 0 ? "1" : port == 1 ? "2" : "RADIO";
    const bool radioModel = ModelCode() == MODEL_RADIO;
    int errors = 0;
    auto counted = [&errors](int result) { errors += result != VERDICT_ACK; };
    switch (profile->Correction.Mode) {
    case LINK_NONE:
        if (radioModel)
            counted(SendLine("[RADIO]OFF"));
        break;
    case LINK_PORT:
        if (radioModel)
            counted(SendLine("[RADIO]OFF"));
        counted(SendLine("[PRDGPSMODE]RTCM1,ON"));
        if (port == 0)
            counted(SendLine("[OUTPUT]NONE,,,1"));
        else if (port == 1)
            counted(SendLine("[OUTPUT]NONE,,,2"));
        if (port == 0 || port == 1)
            counted(SetReceiverPortOrvent());
        break;
    case LINK_RADIO:
        if (profile->Radio.Model == kInternalRadio)
            InternalRadioLink(mode, errors);
        break;
    case LINK_INTERNET:
        OvStatus(IDS_STARTING_INTERNET);
        if (radioModel)
            counted(SendLine("[RADIO]OFF"));
        counted(SendLine("[PRDGPSMODE]RTCM1,ON"));
        InternetLinkBody(errors, [this] { return SetReceiverPortOrvent(); });
        break;
    default:
        break;
    }
    // The rover or base step runs only over a link without errors. It reports success as 1,
    // whereas the commands above report a verdict, hence the different comparison. EndLinkSetup
    // runs on both outcomes.
    if (errors == 0)
        errors += LinkModeStep(mode) != 1;
    return EndLinkSetup(errors);
}

int G2Orvent::StopDataLink()
{
    if (ModelCode() == MODEL_RADIO)
        return StopDataLinkBody({"[RADIO]OFF"});
    return StopDataLinkBody({});
}

// Format 0 needs no command and succeeds at once. A missing profile or a negative reference ID
// gives station 0. Format 8 with station 12 sends "[RTKMODE]ROVER,CMR+,12,,STATIC"; formats
// without a case of their own are sent as RTCM.
int G2Orvent::SetRoverMode(int format)
{
    const auto profile = Profile();
    const int station = profile && profile->Reference.ID >= 0 ? profile->Reference.ID : 0;
    std::string command;
    switch (format) {
    case 0: return 1;
    case 4: command = BracketFormat("[RTKMODE]ROVER,CMR,%d,,STATIC", station); break;
    case 8: command = BracketFormat("[RTKMODE]ROVER,CMR+,%d,,STATIC", station); break;
    case 128: command = BracketFormat("[RTKMODE]ROVER,OVT,%d,,", station); break;
    default: command = BracketFormat("[RTKMODE]ROVER,RTCM,%d,,STATIC", station); break;
    }
    return SendLine(command) == VERDICT_ACK ? 1 : 0;
}

// The station number comes from the profile, not from the argument, by the same rule as in
// SetRoverMode, so both ends use the same fallback of 0.
int G2Orvent::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)stationId;
    (void)format;
    const auto profile = Profile();
    const int station = profile && profile->Reference.ID >= 0 ? profile->Reference.ID : 0;
    return BaseModeBody(latitude, longitude, height, station);
}

// Without a working internal-radio link the result is 97 for a reference and 119 otherwise. With
// one, two offsets are added: 119 + 0x31E00 + 0x6000 gives 228983 for a rover instrument, and 97 +
// 0x31E00 + 0x8000 gives 237153 for another kind. A missing application object counts as another
// kind.
int G2Orvent::DefaultAntennaId()
{
    const bool reference = IsReference();
    int id = reference ? 97 : 119;
    const auto profile = Profile();
    if (m_DataLinkSetUp && profile && profile->Correction.Mode == LINK_RADIO && profile->Radio.Model == kInternalRadio) {
        id += 0x31E00;
        CVLBaseApp* app = GetVLBaseApp();
        id += app && app->GetInstrumentType() == KIND_ROVER ? 0x6000 : 0x8000;
    }
    return id;
}
