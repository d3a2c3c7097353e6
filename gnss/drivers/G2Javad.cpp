// The parameter-tree driver: its sender, the connection, the rover
// configuration, antenna, mask and constellation settings, the outputs, the
// receiver queries, files, logging and occupation events.
#include "G2Javad.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Characters that end a value inside a command: quotes close an event
// text, commas and braces split a value, "%" starts a request id.
constexpr const char* kJvQuotedForbidden = "\",{}%";
// A file name also refuses "/" and the blank, so it stays one path element below "/log/": "day1"
// passes, "a/b" is refused.
constexpr const char* kJvFileForbidden = "\",{}%/ ";
// Leaves "/" allowed, because DeleteFile sends the name as a whole path.
constexpr const char* kJvUnquotedForbidden = "\",{}% ";

}   // namespace

G2Javad::G2Javad() = default;

// Literal percent signs have to be doubled in the format: "%%ack%%" becomes "%ack%". The result
// holds at most kCommandSize - 1 characters, since vsnprintf keeps room for the terminator.
std::string G2Javad::Format(const char* format, ...)
{
    char buffer[kCommandSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The threads stop here, while this class's members still exist and virtual calls still reach its
// overrides. A base destructor would come too late for both.
G2Javad::~G2Javad() { StopThreads(); }

int G2Javad::Send(const char* command, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    return SendGreisCommand(*this, command, timeoutSeconds, tries, delayMs, secret);
}

int G2Javad::GetUsedCount() const
{
    std::lock_guard<std::mutex> lock(m_UsedLock);
    return m_UsedCount;
}

std::wstring G2Javad::GetPendingReply() const { return std::wstring(m_PendingReply.GetString()); }

bool G2Javad::CheckCommandText(const char* value, const char* forbidden, UINT fieldText)
{
    // A null value counts as empty and is accepted, so callers that pass null on must replace it
    // themselves before formatting.
    for (const char* c = value ? value : ""; *c; ++c) {
        // Through unsigned char, a byte from 0x80 up is not negative and does not fall under the
        // control character test.
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7F || std::strchr(forbidden, *c)) {
            CString message;
            message.Format(CString(CLoadStr(IDS_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(fieldText))));
            GnssServices::Get().SetWaitError(message);
            return false;
        }
    }
    return true;
}

// ---- Connection and configuration ----

int G2Javad::InitConnection()
{
    m_Port.SetFrameMode(2, 0);
    // A terminal left in radio pass-through by an earlier session returns
    // to command mode on this word.
    Send("QUIT", 0);
    // Only this query decides the result. What the "QUIT" before it returned is ignored, as the
    // terminal may have been in command mode already.
    return Send("%req%print,/par/rcv:on") == VERDICT_ACK ? 1 : 0;
}

// Brings the receiver to a known state and returns 1 whatever the single commands answered.
// Inactivity notices are off for the duration and come back on at the end, so an added early
// return would leave them off.
int G2Javad::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(2, 0);
    m_Port.SetTerminators("\r\n");
    StopDataOutput();
    Send("%ack%set,/par/pos/minsnr,30");
    Send("%ack%set,/par/pos/datum/cur,W84");
    Send("%ack%set,/par/nmea/gp,off");
    Send("%req%print,/par/opts:on");
    // Read after the "/par/opts" query, so options stored from that reply already count here.
    SetConstellations(m_ReceiverOptions.load());
    SetDynamics(1, 1);
    CString antenna;
    SetAntenna(antenna);
    SetElevationMask();
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Javad::Shutdown(int stopOutputs, int powerOff)
{
    // The two steps are independent: the power command goes out even when stopping the outputs
    // failed, because Send stands before "|| failed" and is therefore not short-circuited.
    bool failed = false;
    if (stopOutputs == 1)
        failed = StopDataOutput() != 1;
    if (powerOff == 1)
        failed = Send("%ack%set,/par/power,off") != VERDICT_ACK || failed;
    return failed ? 0 : 1;
}

int G2Javad::SetAntenna(CString& text)
{
    (void)text;
    // Without a configuration both heights are 0.0, and the commands still go out, replacing older
    // offsets. A height of 1.8 is sent as "{0,0,1.800}".
    const double phaseCentre = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    const double reference = m_pConfig ? m_pConfig->GetAntennaHeight(2) : 0.0;
    Send(Format("%%ack%%set,/par/ref/ant/offs,{0,0,%.3f}", phaseCentre).c_str());
    Send(Format("%%ack%%set,/par/ref/ant/arpoffs,{0,0,%.3f}", reference).c_str());
    return 1;
}

int G2Javad::ApplyElevationMask(int mask)
{
    // Each comparison adds 0 or 1, so all three commands are sent even when the first is refused.
    int failed = 0;
    failed += Send(Format("%%ack%%set,/par/pos/elm,%d", mask).c_str()) != VERDICT_ACK;
    failed += Send(Format("%%ack%%set,/par/out/elm/cur/log,%d", mask).c_str()) != VERDICT_ACK;
    failed += Send(Format("%%ack%%set,/par/out/elm/cur/term,%d", mask).c_str()) != VERDICT_ACK;
    if (failed != 0)
        return 0;
    m_AppliedMask = mask;
    return 1;
}

int G2Javad::SetElevationMask()
{
    // The local handle stays for the whole method because the tolerance is a reference into the
    // profile it holds.
    const auto profile = Profile();
    const ProfileTolerance& tolerance = profile->GetTolerance();
    ApplyElevationMask(tolerance.SVElevation);
    Send(tolerance.Solution == G2_SOLUTION_DIFFERENTIAL ? "%ack%set,/par/pos/mode/cur,cd"
                                                        : "%ack%set,/par/pos/mode/cur,pd");
    return 1;
}

int G2Javad::QueryReceiverInfo()
{
    // Both queries run before the results are combined; putting the calls directly into the "&&"
    // would skip the second after a failed first.
    const bool identity = Send("%req%print,/par/rcv:on") == VERDICT_ACK;
    const bool power = Send("%req%print,/par/pwr:on") == VERDICT_ACK;
    return identity && power ? 1 : 0;
}

int G2Javad::QueryBaseInfo()
{
    // With the outputs stopped nothing is asked, and that counts as success.
    if (m_OutputsRunning.load() != 1)
        return 1;
    return Send("%req%print,/par/pos/pd/ref/pos/geo:on") == VERDICT_ACK ? 1 : 0;
}

int G2Javad::RequestSatelliteInfo(int option)
{
    (void)option;
    // Cleared before the requests, so the new satellite answer does not start with the state of
    // the previous one.
    m_MixedTalker = 0;
    const bool gsa = Send("out,/cur/term,/msg/nmea/GSA:0") == VERDICT_ACK;
    const bool gsv = Send("out,/cur/term,/msg/nmea/GSV:0") == VERDICT_ACK;
    return gsa && gsv ? 1 : 0;
}

int G2Javad::StartDataOutput()
{
    SetCancel(0);
    // Set before the first command and kept even if a stream is refused. QueryBaseInfo goes by
    // this flag, not by the result returned here.
    m_OutputsRunning = 1;
    int failed = 0;
    for (const char* command : {"%ack%em,/cur/term,/msg/jps/DL:1", "%ack%em,/cur/term,/msg/jps/AB:1",
                                "%ack%em,/cur/term,/msg/jps/AP:1", "%ack%em,/cur/term,/msg/jps/NP:1"})
        failed += Send(command) != VERDICT_ACK;
    return failed == 0 ? 1 : 0;
}

int G2Javad::StopDataOutput()
{
    // Cleared first, and it stays 0 even when the receiver does not confirm the command.
    m_OutputsRunning = 0;
    return Send("%ack%dm,/cur/term") == VERDICT_ACK ? 1 : 0;
}

int G2Javad::SetDynamics(int moving, int send)
{
    // Any value of send but 1 sends nothing and returns 0, the same result as a refused command.
    if (send != 1)
        return 0;
    return Send(moving == 1 ? "%ack%set,/par/pos/pd/dyn,1" : "%ack%set,/par/pos/pd/dyn,0") == VERDICT_ACK ? 1 : 0;
}

int G2Javad::SetConstellations(int systems)
{
    // Only the GLONASS bit (8) counts here: 12 contains it and enables the whole list, 4 does not
    // and disables it.
    const char* list = (systems & kOptionGlonass) ? "y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y"
                                                  : "n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n";
    const int result = Send(Format("%%ack%%set,/par/lock/glo/fcn,{%s}", list).c_str());
    // Stores what was requested, also when the receiver refused it.
    m_ConstellationSettings = systems;
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Javad::ColdReset() { return Send("%ack%set,/par/reset,yes") == VERDICT_ACK ? 1 : 0; }

int G2Javad::ClearCorrectionMode()
{
    const bool base = Send("%ack%set,/par/base/mode/,off") == VERDICT_ACK;
    const bool rover = Send("%ack%set,/par/rover/mode/,off") == VERDICT_ACK;
    return base && rover ? 1 : 0;
}

int G2Javad::GetMemoryInfo() { return Send("%req%print,/par/dev/blk/a:on") == VERDICT_ACK ? 1 : 0; }

int G2Javad::ListFiles()
{
    // The streams are stopped so that they do not mix with the listing. They are started
    // afterwards in any case, even if they were not running before, and do not affect the result.
    StopDataOutput();
    const bool files = Send("%req%print,/log:on") == VERDICT_ACK;
    const bool current = Send("%req%print,/cur/log:on") == VERDICT_ACK;
    StartDataOutput();
    return files && current ? 1 : 0;
}

int G2Javad::GetLoggingStatus(CString& fileName, int& value) { return GetLoggingStatusFromFiles(*this, fileName, value); }

int G2Javad::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    // The order matters: the name is checked before anything is sent, and messages are directed to
    // the log only after its file was created.
    if (!CheckCommandText(fileName, kJvFileForbidden, IDS_FIELD_FILE_NAME))
        return 0;
    if (Send(Format("%%ack%%create,/log/%s", fileName ? fileName : "").c_str()) != VERDICT_ACK)
        return 0;
    // The code becomes milliseconds and then the seconds the command takes: 1000 ms is sent as
    // "1.000000".
    const double seconds = RateCodeToMilliseconds(intervalCode) * 0.001;
    return Send(Format("%%ack%%em,/cur/log,/msg/def:%f", seconds).c_str()) == VERDICT_ACK ? 1 : 0;
}

int G2Javad::StopRawLogging() { return Send("%ack%dm,/cur/log") == VERDICT_ACK ? 1 : 0; }

int G2Javad::MarkOccupation(int kind, const char* pointId, const char* description)
{
    const char* site = pointId ? pointId : "";
    // A value that would end the quoted event text is not sent; the
    // occupation itself goes on.
    const bool siteOk = CheckCommandText(site, kJvQuotedForbidden, IDS_FIELD_SITE);
    // Kind 0 opens an occupation with site, description, antenna, height and the static mark; 1
    // saves and 2 cancels it, both returning to dynamic. Other kinds send nothing. The result is 1
    // in each case.
    switch (kind) {
    case 0: {
        if (siteOk)
            Send(Format("%%ack%%event,\"_SIT=%s\"", site).c_str());
        const char* text = description ? description : "";
        if (CheckCommandText(text, kJvQuotedForbidden, IDS_FIELD_DESCRIPTION))
            Send(Format("%%ack%%event,\"_DSC=%s\"", text).c_str());
        std::string igsName;
        if (m_pConfig) {
            const auto profile = Profile();
            const ProfileAntenna& a = profile->Antenna;
            AntennaList& catalogue = m_pConfig->GetAntennaList();
            // The catalogue lock must last as long as the antenna pointer is used. The name is
            // copied out, so the lock is released at the end of this block and not held while
            // commands wait for replies.
            auto lock = catalogue.Lock();
            const Antenna* antenna = catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc,
                                                          a.User0OffsetVert, a.User0OffsetHorz);
            if (antenna && !antenna->NgsRecord.IsEmpty()) {
                // The name is taken from the first 20 characters of the record, or fewer if it is
                // shorter, blanks included. Each is narrowed to its low byte.
                const CString header = antenna->NgsRecord.Left(20);
                for (int i = 0; i < header.GetLength(); ++i)
                    igsName.push_back(static_cast<char>(header[i] & 0xFF));
            }
        }
        if (!igsName.empty())
            Send(Format("%%ack%%event,\"_ANT=%s\"", igsName.c_str()).c_str());
        Send(Format("%%ack%%event,\"_ANH=%.3f\"", m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0).c_str());
        Send("%ack%event,\"_DYN=STATIC\"");
        break;
    }
    case 1:
    case 2:
        if (siteOk)
            Send(Format(kind == 1 ? "%%ack%%event,\"_SAV=%s\"" : "%%ack%%event,\"_CAN=%s\"", site).c_str());
        Send("%ack%event,\"_DYN=DYNAMIC\"");
        break;
    default:
        break;
    }
    return 1;
}

int G2Javad::DeleteFile(const char* fileName, int length)
{
    (void)length;
    const char* name = fileName ? fileName : "";
    // "*" is the caller's word for all files and is turned into a removal of "/log/" itself. Any
    // other name is sent unchanged, without a "/log/" prefix.
    if (std::strcmp(name, "*") == 0)
        return Send("%ack%remove,/log/") == VERDICT_ACK ? 1 : 0;
    if (!CheckCommandText(name, kJvUnquotedForbidden, IDS_FIELD_FILE_NAME))
        return 0;
    return Send(Format("%%ack%%remove,%s", name).c_str()) == VERDICT_ACK ? 1 : 0;
}

int G2Javad::ResetRtk()
{
    const bool filter = Send("%ack%set,/par/pos/filt/reset,on") == VERDICT_ACK;
    const bool rtk = Send("%ack%set,/par/pos/pd/reset,on") == VERDICT_ACK;
    return filter && rtk ? 1 : 0;
}

int G2Javad::GetLinkInfoMask()
{
    CVLBaseApp* app = GetVLBaseApp();
    const auto profile = Profile();
    // Without an application object the profile's mode stands in for the instrument type.
    const int kind = app ? app->GetInstrumentType() : profile->Mode;
    if (kind == KIND_REFERENCE)
        return 0;
    const int link = profile->Correction.Mode;
    // The two masks differ in one bit: 127 - 16 = 111.
    return link == LINK_RADIO || link == LINK_INTERNET ? kLinkRowsRadio : kLinkRowsAll;
}
