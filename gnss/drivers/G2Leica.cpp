// The older Leica driver: its sender, the connection, the configuration, the
// fixed antenna and elevation-mask settings, the receiver queries and the
// one-second poller.
#include "G2Leica.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdio>

namespace {

bool LcIsSystem500Model(unsigned model)
{
    return model == G2Leica::MODEL_SR530 || model == G2Leica::MODEL_SR520 || model == G2Leica::MODEL_SR510;
}

}   // namespace

G2Leica::G2Leica()
{
    // The receiver's systems are known only once its options were read.
    m_ReceiverSystems = 0;
}

G2Leica::~G2Leica()
{
    // Both stops belong in this destructor: a thread still running after it would meet destroyed
    // members, and virtual calls would no longer reach this class's overrides.
    StopPollingThread();
    StopThreads();
}

int G2Leica::SendSentence(const std::string& sentence, int timeoutSeconds, int tries, int delayMs,
                          const CString& expected, bool secret)
{
    const std::string line = leica::WithChecksum(sentence);
    // Whatever WithChecksum adds counts towards the limit, and a line of exactly kCommandSize is
    // already refused, so the longest line sent has kCommandSize - 1 characters.
    if (line.size() >= static_cast<std::size_t>(kCommandSize))
        return VERDICT_REFUSED;
    // Set before sending, so the text is in place when the reply is parsed. Each call sets it, so
    // the empty default also clears the text left by an earlier call.
    SetExpectedReply(expected);
    return SendCommand(line.data(), static_cast<int>(line.size()), timeoutSeconds, tries, delayMs, secret);
}

int G2Leica::IsSystem500() { return LcIsSystem500Model(Profile()->Model) ? 1 : 0; }

int G2Leica::IsGps900() { return Profile()->Model == MODEL_GPS900 ? 1 : 0; }

std::string G2Leica::FormatNmeaAngle(double degrees) { return leica::FormatNmeaAngle(degrees); }

CString G2Leica::ExpectedReply()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_ExpectedReply;
}

void G2Leica::SetExpectedReply(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_ExpectedReply = text;
}

std::string G2Leica::GetCorrectionPortText() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_CorrectionPort;
}

CString G2Leica::FieldRefusal(UINT fieldText)
{
    CString message;
    // The refusal text must hold exactly one string placeholder, which takes the field's name.
    message.Format(CString(CLoadStr(IDS_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(fieldText))));
    return message;
}

bool G2Leica::CheckFieldValue(const std::string& value, UINT fieldText)
{
    if (leica::IsSentenceFieldValue(value))
        return true;
    GnssServices::Get().SetWaitError(FieldRefusal(fieldText));
    return false;
}

void G2Leica::ShowValueError(UINT textId, const CString& value)
{
    CString message;
    message.Format(CString(CLoadStr(textId)), static_cast<LPCTSTR>(value));
    GnssServices::Get().SetWaitError(message);
}

// ---- Connection and configuration ----

int G2Leica::InitConnection()
{
    m_Port.SetFrameMode(2, 0);
    // The battery query serves as the probe. Only an acknowledgement counts as connected; a
    // refusal and silence both give 0.
    return SendSentence("$PLEIQ,BAT,0,200") == VERDICT_ACK ? 1 : 0;
}

int G2Leica::ConfigureReceiver()
{
    const auto profile = Profile();
    const bool system500 = LcIsSystem500Model(profile->Model);
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(2, 0);
    if (system500) {
        const int port = profile->PortID;
        // PortID 1, 2 and 3 become "2", "3" and "4", and other values, 0 included, become "1".
        // PortID 2 therefore sends "$PLEIS,RPP,3".
        const char* digit = port == 1 ? "2" : port == 2 ? "3" : port == 3 ? "4" : "1";
        SendSentence(std::string("$PLEIS,RPP,") + digit);
    }
    StopDataOutput();
    // A missing answer leads to the creation just as a refusal does. System 500 models skip the
    // set altogether.
    if (!system500 && SendSentence("$PLEIS,CNF,Veltrana") != VERDICT_ACK) {
        // The configuration set is created once and selected again; a second
        // refusal is left as it is.
        SendSentence("$PLEIS,SCC,1,Veltrana,Veltrano Tessarine,Veltrano");
        SendSentence("$PLEIS,CNF,Veltrana");
    }
    SendSentence("$PLEIS,PUR,4");
    SendSentence("$PLEIS,CFG,16,0");
    CString antenna;
    SetAntenna(antenna);
    SetElevationMask();
    QueryReceiverInfo();
    // Comes after the receiver queries, as the capability starts at 0 and would then switch the
    // setting off. The verdict is not looked at: the method returns 1 whatever the receiver
    // answered.
    SetConstellations(m_ConstellationCapability.load());
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Leica::Shutdown(int stopOutputs, int powerOff)
{
    bool failed = false;
    if (stopOutputs == 1)
        failed = StopDataOutput() != 1;
    // The send stands left of the "or", so the power-off goes out even when stopping the outputs
    // failed; swapped, an earlier failure would skip it.
    if (powerOff == 1)
        failed = SendSentence("$PLEIS,PWR,0") != VERDICT_ACK || failed;
    return failed ? 0 : 1;
}

int G2Leica::SetAntenna(CString& text)
{
    (void)text;
    // Positions of the antenna reference point at zero height: the parser
    // takes the profile's antenna height off.
    SendSentence("$PLEIS,ANT,0,AT502 Tripod,0,0,0,0,0,0,0,0,0");
    SendSentence("$PLEIS,ANT,0,Leica,Leica,0,0,0,0,0,0,0,0");
    SendSentence("$PLEIS,AHT,0,0,0");
    SendSentence("$PLEIS,AHT,2,0,0");
    return 1;
}

int G2Leica::SetElevationMask()
{
    const int mask = GetElevationMask();
    // The fixed text takes 11 characters, a 32-bit number at most 11 and the terminator 1, so 23
    // of the 48 are the most used.
    char line[48];
    std::snprintf(line, sizeof line, "$PLEIS,CUT,%d", mask);
    SendSentence(line);
    return 1;
}

int G2Leica::QueryReceiverInfo()
{
    // Counts failures instead of returning at the first, so one refused query does not keep the
    // later ones from being sent.
    int failed = 0;
    for (const char* query : {"$PLEIQ,INF,0,200,0,5", "$PLEIQ,INF,0,200,2,5", "$PLEIQ,INF,0,200,2,12", "$PLEIQ,BAT,0,200"})
        failed += SendSentence(query) != VERDICT_ACK;
    return failed == 0 ? 1 : 0;
}

int G2Leica::QueryBaseInfo()
{
    // Without the poller nothing is asked and the call still succeeds; StopDataOutput clears this
    // flag and StartDataOutput sets it.
    if (!m_Polling.load())
        return 1;
    const bool position = SendSentence("$PLEIQ,RTP,0,200,0") == VERDICT_ACK;
    const bool message = SendSentence("$PLEIQ,MSG,0,200,0") == VERDICT_ACK;
    return position && message ? 1 : 0;
}

int G2Leica::RequestSatelliteInfo(int option)
{
    (void)option;
    return SendSentence(IsSystem500() ? "$PLEIQ,SVP,0,200" : "$PLEIQ,SVP,0,200,0") == VERDICT_ACK ? 1 : 0;
}

int G2Leica::StartDataOutput()
{
    SetCancel(0);
    const std::string correction = leica::WithChecksum("$PLEIQ,RTD,0,200");
    const std::string position = leica::WithChecksum("$PLEIQ,TPV,0,200,0");
    const void* commands[kPollSlots] = {correction.data(), position.data()};
    int lengths[kPollSlots] = {static_cast<int>(correction.size()), static_cast<int>(position.size())};
    SetPollingCommands(commands, lengths, kPollSlots);
    m_Polling = 1;
    StartPollingThread(kPollIntervalMs, -1);
    return 1;
}

int G2Leica::StopDataOutput()
{
    // The poller ends first, so that it cannot ask again after the stop sentence.
    StopPollingThread();
    m_Polling = 0;
    return SendSentence("$PLEIS,STP,0,0") == VERDICT_ACK ? 1 : 0;
}

int G2Leica::SetConstellations(int systems)
{
    // Bit 8 alone decides the sentence: systems 9 sends "CFG,64,1" and systems 3 sends "CFG,64,0".
    // The whole value is kept whatever the verdict, which only the return value reports.
    const int result = SendSentence((systems & 8) ? "$PLEIS,CFG,64,1" : "$PLEIS,CFG,64,0");
    m_ConstellationSettings = systems;
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Leica::ClearCorrectionMode()
{
    StopDataOutput();
    SendSentence("$PLEIS,RTK,2");
    SendSentence("$PLEIS,POE,RTK,0,0");
    // A copy taken under the lock, which is free again before the send; SendSentence takes the
    // same lock for the expected reply. With port "3" the sentence is "$PLEIS,NET,100,3,0,0", and
    // with no port known it is left out.
    const std::string port = GetCorrectionPortText();
    if (!port.empty())
        SendSentence("$PLEIS,NET,100," + port + ",0,0", 20);
    return 1;
}

int G2Leica::GetLinkInfoMask()
{
    CVLBaseApp* app = GetVLBaseApp();
    // The application's instrument type goes before the profile's mode, which counts only when
    // there is no application object.
    const int kind = app ? app->GetInstrumentType() : Profile()->Mode;
    return kind == KIND_REFERENCE ? 0 : kLinkInfoRows;
}
