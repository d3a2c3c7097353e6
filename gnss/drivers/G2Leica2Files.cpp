// The newer Leica driver's receiver memory and files, recording in the
// receiver's own format or RINEX, occupation marks, L-band service, tilt and
// the RTK fix-mode and quality options.
#include "G2Leica2.h"

#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiThread.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>

namespace {

// Turns requests for memory, files, recording, L-band, tilt and RTK options into receiver
// sentences and maps their verdicts to 1 or 0. SendSentence returns only a verdict; what a reply
// contained is read afterwards from members such as m_MoreBlocks, m_RecordingState2 and
// m_TiltState. Listing files and starting a recording first stop the periodic output and start it
// again before they return. m_Rinex remembers which kind of recording was last started or found,
// and MarkOccupation depends on it.
constexpr int kLc2PromptSound = 4;
constexpr UINT kLc2PromptIcon = 594, kLc2PromptIconDisabled = 628;

// Gives an empty string when the text and its terminator do not fit kCommandSize, so a sentence is
// never cut in the middle. Pass strings as c_str(), because the values go through printf-style
// arguments.
template <class... Values> std::string Lc2FileFormat(const char* format, Values... values)
{
    char text[G2Base::kCommandSize];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

} // namespace

// The texts follow no formula (1 gives "150", 2 gives "1"), so a new interval needs its own row.
// An unlisted code gives an empty text, not null, and can be passed to %s.
const char* G2Leica2::RecordingRateText(int intervalCode)
{
    static constexpr struct {
        int code;
        const char* text;
    } kRates[] = {{1, "150"}, {2, "1"}, {4, "2"}, {8, "3"}, {16, "4"}, {32, "5"},
                  {64, "8"},  {128, "10"}, {256, "12"}, {512, "14"}, {1024, "15"}};
    for (const auto& r : kRates)
        if (r.code == intervalCode)
            return r.text;
    return "";
}

int G2Leica2::GetMemoryInfo() { return SendSentence("$PLEIQ,MST,0,200") == VERDICT_ACK ? 1 : 0; }

int G2Leica2::ListFiles()
{
    const int memory = GetMemoryInfo();
    // Cleared even when the memory query failed, so entries of an earlier listing do not remain.
    m_FileList.RemoveAll();
    StopDataOutput();
    bool ok = memory == 1;
    for (const int directory : {int(DIR_LOG), int(DIR_RINEX)}) {
        if (!ok)
            break;
        // The loop below runs only while this is 1, so it is set again for each directory; the
        // reply handled during SendSentence has to change it to end the loop.
        m_MoreBlocks = 1;
        m_DirectoryFiles = 0;
        // A receiver that never marks its last block is asked no more than
        // kMaxDirectoryBlocks times: the listing then fails.
        for (int block = 0; m_MoreBlocks.load() == 1; ++block) {
            // The last number is 0 for the first block and 1 for those after it: "...,4,104,0,"
            // and then "...,4,104,1,". A failure clears m_MoreBlocks to leave the loop, and ok
            // then keeps the next directory from being asked.
            if (block >= kMaxDirectoryBlocks ||
                SendSentence(Lc2FileFormat("$PLEIQ,DIR,0,200,4,%d,%d,", directory, block == 0 ? 0 : 1)) != 0) {
                m_MoreBlocks = 0;
                ok = false;
            }
        }
    }
    StartDataOutput();
    // After a failure the blocks already received stay in m_FileList, so the result must be
    // checked before the list is taken as complete.
    return ok ? 1 : 0;
}

int G2Leica2::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    // Cleared first and set again only if the second query finds a RINEX recording. That query is
    // sent only when the first was not accepted or reported state 0.
    m_Rinex = 0;
    fileName.Empty();
    if (SendSentence("$PLEIQ,LOG,0,200") == VERDICT_ACK && m_RecordingState2.load() != 0) {
        fileName = CString::FromLatin1(GetRecordingName().c_str());
    } else if (SendSentence("$PLEIQ,ROL,0,200,1") == VERDICT_ACK && m_RecordingState2.load() != 0) {
        m_Rinex = 1;
        fileName = L"RINEX";
    }
    // The result is 1 even when nothing is recording; an empty fileName is what tells the caller
    // so.
    return 1;
}

int G2Leica2::StartRawLogging(char* fileName, int intervalCode, int option)
{
    StopDataOutput();
    const std::string name = fileName ? fileName : "";
    // The name is checked only after the memory query succeeded. Both failures restart the output
    // stopped above.
    if (GetMemoryInfo() != 1 || !CheckField(name, IDS_FIELD_FILE_NAME)) {
        StartDataOutput();
        return 0;
    }
    const auto profile = Profile();
    if (option == 4 && profile && profile->Mode == KIND_REFERENCE) {
        CString text;
        SetAntenna(text);
    }
    int result = VERDICT_REFUSED;
    // Options 2 and 4 record RINEX and differ in one field, 0 or 1; intervalCode has no effect on
    // them.
    if (option == 2 || option == 4) {
        result = SendSentence(Lc2FileFormat("$PLEIS,ROL,1,%s,%d,1,Observer,Agency,0", name.c_str(), option == 2 ? 0 : 1));
        m_Rinex = 1;
    } else {
        // With interval code 16 and the name "A1" this sends "$PLEIS,LOG,4,0,0,0,0,A1,0,0,0".
        result = SendSentence(
            Lc2FileFormat("$PLEIS,LOG,%s,0,0,0,0,%s,0,0,0", RecordingRateText(intervalCode), name.c_str()));
        m_Rinex = 0;
    }
    StartDataOutput();
    return result == VERDICT_ACK ? 1 : 0;
}

void G2Leica2::ShowLoggingRefusal()
{
    auto show = [] {
        CPrompt prompt(IDS_LOGGING_TITLE, nullptr, kLc2PromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_LOGGING_REFUSED)), CString(), nullptr, kLc2PromptIcon,
                                kLc2PromptIconDisabled);
    };
    // The user-interface thread must show the prompt directly: waiting below for work posted to
    // itself would never end.
    if (vl::ui::IsUiThread()) {
        show();
        return;
    }
    // The worker waits until the prompt was answered on the user-interface
    // thread: the operation's result follows it.
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    // The posted work refers to lock, answered and done on this stack, so the function may not
    // return before done is set. If posting fails nothing would set it, hence the immediate
    // return.
    if (!vl::ui::PostToUiThread([&] {
            show();
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            answered.notify_all();
        }))
        return;
    std::unique_lock<std::mutex> guard(lock);
    // The condition covers both a prompt answered before the wait began and a wake-up without a
    // notification.
    answered.wait(guard, [&] { return done; });
}

int G2Leica2::StopRawLogging()
{
    // A reference station whose link is set up keeps recording; StopDataLink has to clear
    // m_DataLinkSetUp first.
    if (InstrumentKind() == KIND_REFERENCE && m_DataLinkSetUp == 1) {
        ShowLoggingRefusal();
        return 0;
    }
    // Both kinds are stopped without asking which one runs, and the verdicts are ignored because
    // one of them may have nothing to stop.
    SendSentence("$PLEIS,LOG,0,0,0,0,0,,0,0,0");
    SendSentence("$PLEIS,ROL,1,0,1,1,Observer,Agency,0");
    return 1;
}

int G2Leica2::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    const std::string name = pointId ? pointId : "";
    const double height = m_pConfig ? m_pConfig->GetAntennaHeight(2) : 0.0;
    // Kind 2 puts no name into its sentence, so its name is not checked.
    if (!name.empty() && kind <= 1 && !CheckField(name, IDS_FIELD_POINT_NAME))
        return 0;
    int failed = 0;
    switch (kind) {
    case 0:
        // Only a RINEX recording gets the point name here. POB is sent even if this sentence
        // failed, but the result is then 0.
        if (m_Rinex.load() == 1 && !name.empty())
            failed += SendSentence(Lc2FileFormat("$PLEIS,ROL,6,%s,%.3f,0", name.c_str(), height)) != 0;
        failed += SendSentence("$PLEIS,POB") != 0;
        break;
    case 1:
        if (name.empty())
            return 1;
        failed += SendSentence(Lc2FileFormat("$PLEIS,POE,%s,%.3f,0", name.c_str(), height)) != 0;
        break;
    case 2:
        failed += SendSentence("$PLEIS,POQ,0") != 0;
        break;
    default:
        return 1;
    }
    return failed == 0 ? 1 : 0;
}

int G2Leica2::DeleteFile(const char* fileName, int length)
{
    (void)length;
    const std::string name = fileName ? fileName : "";
    // "*" empties both folders, and the result is 1 whatever the receiver answered.
    if (name == "*") {
        SendSentence("$PLEIS,DEL,4,200,0,DBX\\_Owi_LogSession\\|.|");
        SendSentence("$PLEIS,DEL,4,200,0,Data\\Gps\\Rinex\\|.|");
        return 1;
    }
    if (name.empty() || !CheckField(name, IDS_FIELD_FILE_NAME))
        return 0;
    // ".m00" anywhere in the name selects the log folder. The test is case-sensitive: "A.m00" goes
    // there, "A.M00" to the RINEX folder.
    const char* folder = name.find(".m00") != std::string::npos ? "DBX\\_Owi_LogSession\\" : "Data\\Gps\\Rinex\\";
    return SendSentence(std::string("$PLEIS,DEL,4,200,0,") + folder + name) == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::ResetRtk() { return SendSentence("$PLEIS,INT,0") == VERDICT_ACK ? 1 : 0; }

int G2Leica2::QueryLBandInfo()
{
    const int a = SendSentence("$PLEIQ,INF,0,200,0,25");
    const int b = SendSentence("$PLEIQ,INF,0,200,0,20");
    Pause(1500);
    return a == VERDICT_ACK && b == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::SetLBandService()
{
    return SendSentence(GetLBandServiceFlag() == 1 ? "$PLEIS,CFG,65536,1,0" : "$PLEIS,CFG,65536,0,0") == VERDICT_ACK
               ? 1
               : 0;
}

int G2Leica2::GetLBandService() { return SendSentence("$PLEIQ,CFG,0,200,65536") == VERDICT_ACK ? 1 : 0; }

int G2Leica2::SetTilt(int on)
{
    return SendSentence(on == 1 ? "$PLEIS,CFG,131072,1" : "$PLEIS,CFG,131072,0") == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::GetTilt(int& on)
{
    if (SendSentence("$PLEIQ,CFG,0,200,131072") == VERDICT_ACK) {
        on = m_TiltState.load();
        return 1;
    }
    // A failed query reports tilt as off, so the result must be read to tell that from a real 0.
    on = 0;
    return 0;
}

// The task menu's six RTK options follow the link reset in slot order: fix
// mode on, off and its state, quality on, off and its state.
int G2Leica2::SetRtkFixModeNormal()
{
    if (SendSentence("$PLEIS,CFG,4096,1") != VERDICT_ACK)
        return 0;
    m_FixMode = 1;
    return 1;
}

int G2Leica2::GetRtkFixMode()
{
    // Despite its name this switches the flag off and asks nothing. m_FixMode changes only once
    // the receiver accepted, so it holds the last accepted setting.
    if (SendSentence("$PLEIS,CFG,4096,0") != VERDICT_ACK)
        return 0;
    m_FixMode = 0;
    return 1;
}

// Sends nothing: it returns the fix mode remembered by the two methods above.
int G2Leica2::SetRtkQualityExtraSafe() { return m_FixMode.load(); }

int G2Leica2::SetRtkQualityNormal()
{
    if (SendSentence("$PLEIS,CFG,256,1") != VERDICT_ACK)
        return 0;
    m_QualityLevel = 1;
    return 1;
}

int G2Leica2::GetRtkQuality()
{
    if (SendSentence("$PLEIS,CFG,256,0") != VERDICT_ACK)
        return 0;
    m_QualityLevel = 0;
    return 1;
}

int G2Leica2::GetRtkQualityFlag() { return m_QualityLevel.load(); }
