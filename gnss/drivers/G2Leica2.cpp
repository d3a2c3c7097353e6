// The newer Leica driver: its sender, the connection, the rover and base
// configuration, the antenna model, the queries, the outputs and the
// receiver's NMEA port.
#include "G2Leica2.h"

#include "Antenna.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdio>

namespace {

// Builds a sentence in a buffer of the command size. Text that does not fit, or a formatting
// error, gives an empty string, which SendSentence refuses, so a cut-off sentence is not sent. The
// values pass through a C variadic call: their types must match the format, and a std::string
// cannot be passed.
template <class... Values> std::string Lc2Format(const char* format, Values... values)
{
    char text[G2Base::kCommandSize];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

// The antenna-model sentences of the known antennas, by catalogue id:
// measuring point 0 (pole) and 1 (tripod); null where the model has none.
struct Lc2AntennaModel {
    int id;
    const char* pole;
    const char* tripod;
};
constexpr Lc2AntennaModel kLc2AntennaModels[] = {
    {116, "$PLEIS,AMG,0,GS14 Pole", "$PLEIS,AMG,0,GS14 Tripod"},
    {115, "$PLEIS,AMG,0,GS15 Pole", "$PLEIS,AMG,0,GS15 Tripod"},
    {252, "$PLEIS,AMG,0,GS16 Pole", "$PLEIS,AMG,0,GS16 Tripod"},
    {254, "$PLEIS,AMG,0,GS18 Pole", "$PLEIS,AMG,0,GS18 Tripod"},
    {282, "$PLEIS,AMG,0,BRASKOVIN40", nullptr},
    {176, "$PLEIS,AMG,0,BRASKOVIN25", nullptr},
    {308, "$PLEIS,AMG,0,BRASKOVIN16", nullptr},
    {234, "$PLEIS,AMG,0,BRASKOVIN15", nullptr},
};
// The antenna whose second height the receiver does not take.
constexpr int kLc2SingleHeightAntenna = 254;

// The receiver's port-output rate index of an interval code bit.
int Lc2PortRateIndex(int code)
{
    static constexpr struct {
        int code, index;
    } kRates[] = {{1, 150}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 8}, {128, 10}, {256, 12}, {512, 14},
                  {1024, 15}, {2048, 6}, {4096, 7}, {0x4000, 11}, {0x8000, 13}, {0x10000, 16}, {0x20000, 17},
                  {0x40000, 18}, {0x80000, 19}, {0x100000, 20}, {0x200000, 21}, {0x400000, 22}, {0x800000, 23},
                  {0x1000000, 24}, {0x2000000, 25}, {0x4000000, 26}};
    // The code is compared whole, not tested bit by bit: 16 gives 4 and 1 gives 150, while a sum
    // of two bits such as 3 matches no row. Unmatched codes and 0 give 0, the same rate
    // ConfigurePortOutput sends in its first pass over the sentences.
    for (const auto& r : kRates)
        if (r.code == code)
            return r.index;
    return 0;
}

int Lc2BaudIndex(int code)
{
    // The position in this list is the index, counted from 1: code 256 gives 4, 0x40000 gives 9
    // and 0x20000 gives 10. The order therefore carries meaning and must not be sorted.
    static constexpr int kCodes[] = {16, 32, 64, 256, 512, 2048, 8192, 0x4000, 0x40000, 0x20000};
    for (int i = 0; i < 10; ++i)
        if (kCodes[i] == code)
            return i + 1;
    return 0;
}

// The order is shared with the interval arrays in ConfigurePortOutput and GetPortOutput, where
// entry 1 is GGA and entry 7 is RMC. A change here must be made there as well.
const char* const kLc2NmeaNames[] = {"ZDA", "GGA", "GSA", "GSV", "VTG", "GLL", "GNS", "RMC"};

} // namespace

G2Leica2::G2Leica2()
{
    m_EnabledSystems = 0;
}

G2Leica2::~G2Leica2()
{
    // Ended here, while the members and overrides of this class still exist for the threads to
    // use.
    StopPollingThread();
    StopThreads();
}

int G2Leica2::SendSentence(const std::string& sentence, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    // An empty sentence is what Lc2Format returns for text that did not fit, so it counts as
    // refused before anything is sent.
    if (sentence.empty())
        return VERDICT_REFUSED;
    const std::string line = leica::WithChecksum(sentence);
    if (line.size() >= static_cast<std::size_t>(kCommandSize))
        return VERDICT_REFUSED;
    // Cleared for each sentence sent, so an error read afterwards cannot stem from an earlier one.
    // This takes m_TextLock, which is not recursive: a caller holding that lock would deadlock
    // here.
    SetLastReplyError(CString());
    return SendCommand(line.data(), static_cast<int>(line.size()), timeoutSeconds, tries, delayMs, secret);
}

unsigned G2Leica2::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

bool G2Leica2::IsNewerModel()
{
    const unsigned model = ModelCode();
    return model == LEICA_0x100 || model == LEICA_0x800 || model == LEICA_TILT || model == LEICA_0x4000 ||
           MakeCode() == MAKE_KESTRIN;
}

int G2Leica2::InstrumentKind()
{
    // The application's type wins over the profile's mode; with neither at hand the result is 0.
    CVLBaseApp* app = GetVLBaseApp();
    if (app)
        return app->GetInstrumentType();
    const auto profile = Profile();
    return profile ? profile->Mode : 0;
}

int G2Leica2::LinkKind()
{
    const auto profile = Profile();
    return profile ? profile->Correction.Mode : LINK_NONE;
}

void G2Leica2::SetLastReplyError(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_LastReplyError = text;
}

CString G2Leica2::GetLastReplyError()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_LastReplyError;
}

CString G2Leica2::GetConfigurationName()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_ConfigurationName;
}

std::string G2Leica2::GetReceiverPortText()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_PortText;
}

std::string G2Leica2::GetRecordingName()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    // The copy is made while the lock is held, so the caller's string is independent of later
    // changes.
    return std::string(m_RecordingName);
}

G2DataPosGeod G2Leica2::GetOwnBasePosition()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_OwnBase;
}

void G2Leica2::GetAntennaValues(double out[4])
{
    // The four values are copied under one lock, so they cannot mix two updates.
    std::lock_guard<std::mutex> lock(m_TextLock);
    for (int i = 0; i < 4; ++i)
        out[i] = m_AntennaValues[i];
}

void G2Leica2::GetDcfValues(int out[7])
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    for (int i = 0; i < 7; ++i)
        out[i] = m_Dcf[i];
}

double G2Leica2::ReadLatencyTolerance()
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_ToleranceLock, std::defer_lock);
    // Waits a limited time only. If the lock stays taken, the moving tolerance is returned, and
    // the caller cannot tell it from a stored value.
    if (!lock.try_lock_for(std::chrono::milliseconds(kToleranceLockWaitMs)))
        return kToleranceMoving;
    return m_LatencyTolerance;
}

double G2Leica2::GetLatencyTolerance() { return ReadLatencyTolerance(); }

bool G2Leica2::CheckField(const char* value, UINT fieldText)
{
    // Null is checked as an empty value, so both get the same answer.
    if (leica::IsSentenceFieldValue(value ? value : ""))
        return true;
    CString message;
    message.Format(CString(CLoadStr(IDS_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(fieldText))));
    GnssServices::Get().SetWaitError(message);
    return false;
}

// ---- Connection and configuration ----

int G2Leica2::InitConnection()
{
    m_Port.InactivitySeconds = 5;
    m_Port.InactivityNotices = 0;
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    // A first query without an acknowledgement is repeated once, and the second verdict decides.
    if (SendSentence("$PLEIQ,BAT,0,200") == VERDICT_ACK)
        return 1;
    return SendSentence("$PLEIQ,BAT,0,200") == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::ConfigureReceiver()
{
    // Ends the poller and the running outputs before the settings are sent; this method does not
    // start them again, which is left to StartDataOutput.
    StopDataOutput();
    for (const char* setting : {"$PLEIS,PUR,2", "$PLEIS,CFG,16,0", "$PLEIS,CFG,8192,1", "$PLEIS,CFG,16384, 0",
                                "$PLEIQ,CFG,0,200,4096", "$PLEIQ,CFG,0,200,256"})
        SendSentence(setting);
    CString antenna;
    SetAntenna(antenna);
    SetElevationMask();
    QueryReceiverInfo();
    if (HasTiltSensor() == 1 && HasTilt() == 1) {
        // Starts at 0, so a GetTilt that writes nothing leaves tilt disabled in the active
        // profile.
        int on = 0;
        GetTilt(on);
        if (m_pConfig)
            m_pConfig->ChangeActiveProfile([on](structProfileG2& active) { active.Tilt.Enable = on; });
    }
    CString logName;
    int logValue = 0;
    GetLoggingStatus(logName, logValue);

    {
        // Emptied before the query, so a missing answer leaves an empty name instead of an old
        // one. Empty differs from both "Rover" and "Base", so the matching set is then selected
        // anyway. The block ends before the send because SendSentence takes the same lock.
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_ConfigurationName.Empty();
    }
    SendSentence("$PLEIQ,CNF,0,200");
    const int kind = InstrumentKind();
    const CString set = GetConfigurationName();
    // Logging is stopped and the set selected only when the name differs, so a receiver already in
    // the right set keeps recording. Other instrument kinds change nothing.
    if (kind == KIND_ROVER && set != L"Rover") {
        StopRawLogging();
        SendSentence("$PLEIS,CNF,Rover");
    } else if (kind == KIND_REFERENCE && set != L"Base") {
        StopRawLogging();
        SendSentence("$PLEIS,CNF,Base");
    }

    StopDataLink();
    // Both lists start empty, so devices from an earlier configuration do not stay beside the ones
    // listed now.
    m_RadioConfig.m_Devices.RemoveAll();
    m_MobileConfig.m_Devices.RemoveAll();
    // The receiver refuses the query after its last device; a receiver that
    // never does is not asked beyond kMaxDevices.
    m_DevicesListed = 0;
    // Counts the queries sent, the first included. The last field is 0 for the first device and 1
    // for the next ones: with three devices the fourth query is refused and asked ends at 3. No
    // more than kMaxDevices queries go out.
    int asked = 1;
    if (SendSentence("$PLEIQ,DPM,0,200,200,201,0") == VERDICT_ACK)
        while (asked < kMaxDevices && SendSentence("$PLEIQ,DPM,0,200,200,201,1") == VERDICT_ACK)
            ++asked;

    const unsigned model = ModelCode();
    // A default is chosen by model only while no device is selected, so an existing selection
    // stands. Models not named here stay without one.
    if (m_RadioConfig.m_Devices.GetSelectedIndex() == -1) {
        if (model == LEICA_0x800 || model == LEICA_0x4000 || model == LEICA_TILT || model == KESTRIN_0x20 ||
            model == KESTRIN_0x40)
            m_RadioConfig.SelectDeviceByName(L"Satel M3-TR4");
        else if (model == KESTRIN_0x2)
            m_RadioConfig.SelectDeviceByName(L"Microhard nL400");
    }
    if (m_MobileConfig.m_Devices.GetSelectedIndex() == -1) {
        if (model == LEICA_0x800 || model == LEICA_0x4000)
            m_MobileConfig.SelectDeviceByName(L"Cint. PXS8 UMTS");
        else if (model == LEICA_TILT)
            m_MobileConfig.SelectDeviceByName(L"Cinterion PLS8");
        else if (model == KESTRIN_0x20)
            m_MobileConfig.SelectDeviceByName(L"Cinterion PHS8");
    }
    // InitConnection switched the notices off; they come back only now that the long exchange is
    // over.
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Leica2::Shutdown(int stopOutputs, int powerOff)
{
    int failed = 0;
    if (stopOutputs == 1) {
        failed += StopDataOutput() != 1;
        failed += SendSentence("$PLEIQ,RTM,0,0,896") != VERDICT_ACK;
    }
    // Powering off comes last, after the sentences that need a running receiver. Each failed step
    // is counted and none keeps the next from being tried.
    if (powerOff == 1)
        failed += SendSentence("$PLEIS,PWR,0") != VERDICT_ACK;
    return failed == 0 ? 1 : 0;
}

int G2Leica2::SetAntenna(CString& text)
{
    (void)text;
    const auto profile = Profile();
    if (!profile)
        return 0;
    // While such a receiver records, its antenna is left alone and the call reports success
    // without sending a sentence; a reference station is not exempted.
    if (MakeCode() == MAKE_KESTRIN && IsReceiverRecording() == 1 && profile->Mode != KIND_REFERENCE)
        return 1;
    const ProfileAntenna& a = profile->Antenna;
    // Selects the height asked of the configuration below. It becomes 0 only after the receiver's
    // own model values were stored in the catalogue entry, and stays 2 for user-defined or missing
    // antennas.
    int kind = 2;
    bool secondHeight = true;
    int failed = 0;
    if (m_pConfig) {
        AntennaList& catalogue = m_pConfig->GetAntennaList();
        // Held to the end of the block, sentences included, because antenna and point refer to
        // entries inside the catalogue.
        auto lock = catalogue.Lock();
        if (Antenna* antenna =
                catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz)) {
            const Lc2AntennaModel* known = nullptr;
            for (const auto& m : kLc2AntennaModels)
                if (m.id == antenna->AntennaId)
                    known = &m;
            const char* sentence = nullptr;
            // The sentence stays null for an unknown id, a user-editable antenna, a measuring
            // point other than 0 and 1, or a model without a tripod sentence. Id 282 on point 1 is
            // such a case and takes the user-defined way below.
            if (known && antenna->UserEditable != 1)
                sentence = a.ModelOffset == 0 ? known->pole : a.ModelOffset == 1 ? known->tripod : nullptr;
            if (!sentence) {
                // The catalogue's offsets are a thousand times the receiver's unit: an L1 offset
                // of 85.4 is sent as 0.085. The values read back below are multiplied by 1000 for
                // the same reason.
                failed += SendSentence(Lc2Format("$PLEIS,ANT,0,User Defined,,0,0,%.3f,%.3f,0,0,0,0",
                                                 antenna->L1Offset * 0.001, antenna->L2Offset * 0.001)) != 0;
                failed += SendSentence("$PLEIS,AMG,0,User Defined") != 0;
                // A known antenna on a measuring point the receiver has no
                // model for is only approximated: the operation fails.
                if (antenna->UserEditable != 1)
                    ++failed;
            } else {
                if (known->id == kLc2SingleHeightAntenna)
                    secondHeight = false;
                failed += SendSentence(sentence) != 0;
                if (AntennaOffset* point = antenna->GetOffsetAt(a.ModelOffset)) {
                    {
                        // Cleared so that values of an earlier antenna cannot be taken for this
                        // one. The guard must end before the query, since both SendSentence and
                        // GetAntennaValues lock the same mutex.
                        std::lock_guard<std::mutex> guard(m_TextLock);
                        for (double& v : m_AntennaValues)
                            v = 0.0;
                    }
                    failed += SendSentence("$PLEIQ,ANT,0,200,0") != 0;
                    double values[4];
                    GetAntennaValues(values);
                    // A received 0.0675 is stored as 67.5. The catalogue entry itself is changed,
                    // and this has to happen before the height is asked for below.
                    point->VerticalToArp = values[0] * 1000.0;
                    point->RadiusFromAxis = values[1] * 1000.0;
                    antenna->L1Offset = values[2] * 1000.0;
                    antenna->L2Offset = values[3] * 1000.0;
                    kind = 0;
                }
            }
        }
    }
    const double height = m_pConfig ? m_pConfig->GetAntennaHeight(kind) : 0.0;
    failed += SendSentence(Lc2Format("$PLEIS,AHT,0,%.3f,0", height)) != 0;
    // Left out for the antenna with id 254; the others get the same height under selector 2 as
    // under selector 0.
    if (secondHeight)
        failed += SendSentence(Lc2Format("$PLEIS,AHT,2,%.3f,0", height)) != 0;
    failed += SendSentence("$PLEIS,AMG,1,0") != 0;
    return failed == 0 ? 1 : 0;
}

int G2Leica2::SetElevationMask()
{
    const int mask = GetElevationMask();
    // The base reads the mask from the profile's tolerance set: nothing to
    // keep here once the receiver took it.
    SendSentence(Lc2Format("$PLEIS,CUT,%d", mask));
    return 1;
}

int G2Leica2::QueryReceiverInfo()
{
    int failed = SendSentence("$PLEIQ,BAT,0,200") != 0;
    // The detailed queries run on the first call only. The flag is cleared even if some of them
    // failed, so later calls ask just for the battery.
    if (m_FirstInformation.load() == 1) {
        static constexpr struct {
            const char* query;
            int timeout;
        } kQueries[] = {{"$PLEIQ,INF,0,200,2,5", -1},  {"$PLEIQ,INF,0,200,0,12", -1}, {"$PLEIQ,INF,0,200,0,19", -1},
                        {"$PLEIQ,INF,0,200,0,21", 20}, {"$PLEIQ,INF,0,200,0,22", -1}, {"$PLEIQ,INF,0,200,0,23", -1}};
        for (const auto& q : kQueries)
            failed += SendSentence(q.query, q.timeout) != 0;
        // A receiver without this entry is no failure: the text for "not available" is shown and
        // the result is unaffected.
        if (SendSentence("$PLEIQ,INF,0,200,0,27") != VERDICT_ACK)
            m_Hardware.m_GroupB[7] = CString(CLoadStr(IDS_NOT_AVAILABLE));
        m_FirstInformation = 0;
    }
    return failed == 0 ? 1 : 0;
}

int G2Leica2::QueryBaseInfo()
{
    int failed = SendSentence("$PLEIQ,RTP,0,200,0") != 0;
    failed += SendSentence("$PLEIQ,GGA,0,200") != 0;
    return failed == 0 ? 1 : 0;
}

int G2Leica2::RequestSatelliteInfo(int option)
{
    (void)option;
    return SendSentence("$PLEIQ,SVP,0,200,0") == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::StartDataOutput()
{
    SetCancel(0);
    const auto profile = Profile();
    const int rate = profile ? profile->PositionUpdateRate : 16;
    // Rate code 2 gives "3", 4 gives "2" and the rest, the default 16 included, give "4". The
    // position and the three sentences after it share this text, so they run at one rate.
    const char* rateText = rate == 2 ? "3" : rate == 4 ? "2" : "4";
    // The two masks differ by one bit, 256, which is asked for on the tilt model only: 193 + 256 =
    // 449.
    const int content = ModelCode() == LEICA_TILT ? 449 : 193;
    int failed = SendSentence(Lc2Format("$PLEIQ,POS,0,%s,10,%d", rateText, content)) != 0;
    for (const char* kind : {"GSA", "VTG", "RTD"})
        failed += SendSentence(Lc2Format("$PLEIQ,%s,0,%s", kind, rateText)) != 0;
    failed += SendSentence("$PLEIQ,MSG,0,201,0") != 0;
    // This query is not requested as a stream like the others but sent by the poller every 5000
    // ms.
    const std::string poll = leica::WithChecksum("$PLEIQ,RTP,0,200,0");
    const void* commands[1] = {poll.data()};
    int lengths[1] = {static_cast<int>(poll.size())};
    SetPollingCommands(commands, lengths, 1);
    StartPollingThread(5000, -1);
    return failed == 0 ? 1 : 0;
}

int G2Leica2::StopDataOutput()
{
    // The poller is stopped first, so it cannot send between the sentences below; these go out
    // even if stopping it failed.
    int failed = StopPollingThread() != 1;
    failed += SendSentence("$PLEIS,STP,0,0") != 0;
    failed += SendSentence("$PLEIQ,MSG,0,201,0") != 0;
    return failed == 0 ? 1 : 0;
}

int G2Leica2::SetDynamics(int moving, int send)
{
    (void)send;
    std::unique_lock<vl::sync::TimedMutex> lock(m_ToleranceLock, std::defer_lock);
    // If the lock is not free in time the old tolerance stays, and the call still returns 1.
    if (lock.try_lock_for(std::chrono::milliseconds(kToleranceLockWaitMs)))
        m_LatencyTolerance = moving == 1 ? kToleranceMoving : kToleranceMeasuring;
    return 1;
}

int G2Leica2::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    // The rate code plays no part: StartDataOutput reads the rate from the profile, so a new rate
    // must be stored there before this call.
    StopDataOutput();
    return StartDataOutput();
}

int G2Leica2::SetConstellations(int systems)
{
    // The program's bits are translated to the receiver's: GLONASS adds 1, 0x10 adds 4 and 0x20
    // adds 16, so GLONASS with 0x20 sends 17. Other bits are not sent, yet the whole value is kept
    // once the receiver has acknowledged.
    int value = 0;
    if (systems & G2_SYSTEM_GLONASS)
        value += 1;
    if (systems & 0x10)
        value += 4;
    if (systems & 0x20)
        value += 0x10;
    if (SendSentence(Lc2Format("$PLEIS,CFG,64,%d", value)) != VERDICT_ACK)
        return 0;
    m_ConstellationSettings = systems;
    return 1;
}

int G2Leica2::GetConstellations(int& systems)
{
    // Zeroed first, so without a reply the caller gets 0 and not the systems set earlier. The
    // stored setting is then 0 as well.
    m_ConstellationSettings = 0;
    const int result = SendSentence("$PLEIQ,CFG,0,200,64");
    systems = m_ConstellationSettings;
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::ConfigurePortOutput(int variant, int port, int baudCode, const int* intervals)
{
    // Port 2 becomes 1, port 4 becomes 2 and other ports become 0. With interval code 16 for GGA
    // on port 2, the last pass sends "$PLEIQ,GGA,1,4".
    const int receiverPort = port == 2 ? 1 : port == 4 ? 2 : 0;
    const int baud = Lc2BaudIndex(baudCode);
    int codes[8] = {};
    // The array must hold eight entries in the order of the sentence names. Null leaves all codes
    // at 0, which switches the sentences to rate 0 and also overwrites the profile's intervals.
    for (int i = 0; i < 8 && intervals; ++i)
        codes[i] = intervals[i];
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([&codes](structProfileG2& active) {
            int* nmea[8] = {&active.NMEA.ZDA, &active.NMEA.GGA, &active.NMEA.GSA, &active.NMEA.GSV,
                            &active.NMEA.VTG, &active.NMEA.GLL, &active.NMEA.GNS, &active.NMEA.RMC};
            for (int i = 0; i < 8; ++i)
                *nmea[i] = codes[i];
        });
    StopDataOutput();
    int failed = SendSentence(Lc2Format("$PLEIS,PRT,%d,%d,0,8,1,0", receiverPort, baud)) != 0;
    // Sets all eight sentences to rate 0 before the variant changes; the second pass then gives
    // each its own rate.
    for (const char* name : kLc2NmeaNames)
        failed += SendSentence(Lc2Format("$PLEIQ,%s,%d,0", name, receiverPort)) != 0;
    failed += SendSentence(Lc2Format("$PLEIS,CFG,16384,%d", variant == 2 ? 1 : 0)) != 0;
    for (int i = 0; i < 8; ++i)
        failed += SendSentence(Lc2Format("$PLEIQ,%s,%d,%d", kLc2NmeaNames[i], receiverPort,
                                         Lc2PortRateIndex(codes[i]))) != 0;
    // The output is started again even after failures, and its own result does not enter the
    // return value.
    StartDataOutput();
    return failed == 0 ? 1 : 0;
}

int G2Leica2::GetPortOutput(int& variant, int& port, int& baudCode, int* intervals)
{
    StopDataOutput();
    int failed = SendSentence("$PLEIQ,CFG,0,200,16384") != 0;
    failed += SendSentence("$PLEIQ,PRT,0,200,1") != 0;
    StartDataOutput();
    // Read after the queries and handed out even if these failed, so the return value must be
    // checked before the variant and baud code are relied on.
    variant = m_OutputVariant.load();
    port = 2;
    baudCode = m_Port1Baud.load();
    if (intervals) {
        const auto profile = Profile();
        // The intervals come from the profile, where ConfigurePortOutput stores them, not from the
        // receiver. The caller's array needs room for nine values; the ninth is always 0.
        const int values[9] = {profile->NMEA.ZDA, profile->NMEA.GGA, profile->NMEA.GSA, profile->NMEA.GSV,
                               profile->NMEA.VTG, profile->NMEA.GLL, profile->NMEA.GNS, profile->NMEA.RMC, 0};
        for (int i = 0; i < 9; ++i)
            intervals[i] = values[i];
    }
    return failed == 0 ? 1 : 0;
}
