// Long receiver operations on the worker thread behind the wait dialog, and
// the small receiver-state operations of the driver base.
#include "G2Base.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinThread.h"

#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace {

enum : UINT {
    IDS_CONNECT_FAILED = 15153,
    IDS_LINK_READY = 26484,
    IDS_LINK_FAILED = 26487,
    IDS_SOURCE_TABLE_FAILED = 26488,
    IDS_NTRIP_FAILED = 26489,
    IDS_FORMAT_FAILED = 35577,
    // Our own: a receiver that refused a change it was asked for.
    IDS_RECEIVER_REFUSED = 39990,
};

// A failure's text; the wait dialog takes an empty text for success, so a
// text missing from the language library still fails, by its number.
CString FailureText(UINT id)
{
    // For example, a missing text for 26487 is shown as "(26487)".
    CString text = CLoadStr(id);
    if (text.IsEmpty())
        text.Format(L"(%u)", id);
    return text;
}

struct OperationRow {
    int op;
    UINT title;   // 0: only the caller's title
    UINT status;
    int cancel;
};

// The numbers in the first column are the cases of RunOperationBody; a new operation needs both a
// row here and a case there.
const OperationRow kOperations[] = {
    {1, 26461, 26428, 1},  {2, 26462, 26463, 1}, {3, 26464, 26465, 0},  {4, 26466, 26463, 1},
    {5, 26481, 26482, 1},  {6, 26481, 26483, 1}, {7, 35580, 35581, 0},  {8, 0, 15155, 1},
    {9, 0, 15154, 1},      {10, 28818, 15155, 0}, {11, 28818, 15154, 0}, {12, 26559, 15155, 0},
    {13, 35005, 15155, 0},
};

// Null for an unknown code. RunOperation then shows the dialog without texts and with cancel 1,
// and RunOperationBody ends it as a success.
const OperationRow* FindOperation(int op)
{
    for (const OperationRow& row : kOperations)
        if (row.op == op)
            return &row;
    return nullptr;
}

// The low byte of each character, as the receivers take names.
std::string ToBytes(LPCTSTR text)
{
    std::string bytes;
    // Null counts as empty. Characters above FF lose their high byte, so U+0141 is sent as 41.
    for (const wchar_t* p = text ? text : L""; *p; ++p)
        bytes.push_back(static_cast<char>(*p & 0xFF));
    return bytes;
}

CString FromBytes(const char* bytes)
{
    CString text;
    // The step through unsigned char matters where char is signed: E9 would otherwise widen to
    // FFE9 instead of 00E9.
    for (const char* p = bytes ? bytes : ""; *p; ++p)
        text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return text;
}

void WriteRawComment(const CString& text)
{
    CVLBaseApp* app = GetVLBaseApp();
    // Without an application or raw file the comment is silently dropped.
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteCommentString(text);
}

} // namespace

bool G2Base::IsWorkerRunning() const
{
    // False means that the operation is over, not that its thread has ended; JoinWorker waits for
    // that.
    return m_WorkerRunning.load();
}

void G2Base::JoinWorker()
{
    // The handle is taken under its lock: a stop on another thread may join
    // while RunOperation starts the worker, and then waits for the handle.
    HANDLE worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_WorkerLock);
        // Taking the handle out in one step leaves it to a single caller, so it is waited for and
        // closed once.
        worker = std::exchange(m_hWorkerThread, nullptr);
    }
    if (!worker)
        return;
    // Waits outside the lock, so other threads can still take it meanwhile. The worker itself must
    // not get here, as it would wait for its own end.
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
}

int G2Base::RunOperation(int op, LPCTSTR title)
{
    // One worker at a time: a second operation while one runs does nothing.
    if (IsWorkerRunning())
        return 0;
    // The last worker may have reported its end while its handle is still stored; it is joined and
    // closed before the member is overwritten below.
    JoinWorker();
    const OperationRow* row = FindOperation(op);
    CString titleText = row && row->title ? CString(CLoadStr(row->title)) : CString();
    // A caller's title that is not empty replaces the one from the table.
    if (title && *title)
        titleText = title;
    const CString statusText = row ? CString(CLoadStr(row->status)) : CString();
    const int cancel = row ? row->cancel : 1;

    CGnssServices& services = GnssServices::Get();
    {
        // A driver that is stopping starts no worker: the stop has joined
        // the last one, or joins this one once its handle is stored.
        std::lock_guard<std::mutex> lock(m_WorkerLock);
        // A timeout of 0 only polls the event. Checking it under the same lock that guards the
        // handle leaves no gap between the check and the start.
        if (WaitForSingleObject(m_hShutdown, 0) == WAIT_OBJECT_0)
            return 0;
        m_OperationCode = op;
        // Comes before the thread starts, since a quick operation could otherwise end its wait
        // before the wait had begun.
        services.BeginWaitOperation();
        // Set before the start as well: set afterwards, it could overwrite the false of a worker
        // already done, and every later operation would be turned away.
        m_WorkerRunning = true;
        m_hWorkerThread = vl::thread::Start(
            [this, op] {
                const CString error = RunOperationBody(op);
                // The operation is over before the dialog hears of it, so the
                // caller may start the next one at once (it joins this thread).
                m_WorkerRunning = false;
                GnssServices::Get().EndWaitWithError(error);
                return DWORD{0};
            },
            vl::thread::kNormal);
    }
    // Runs after the lock is released, so a stop on another thread can take the handle and join
    // the worker while the dialog is open. Only a dialog result of 1 counts as success.
    return services.RunWaitDialog(titleText, statusText, cancel) == 1 ? 1 : 0;
}

CString G2Base::RunOperationBody(int op)
{
    // Runs on the worker thread. The returned text goes to EndWaitWithError: empty for success,
    // otherwise the failure to show.
    CGnssServices& services = GnssServices::Get();
    const auto profile = Profile();
    // Shows the ready status and pauses before the empty text ends the wait.
    auto succeeded = [&] {
        services.SetWaitStatus(CLoadStr(IDS_LINK_READY));
        Pause(1000);
        return CString();
    };
    // For receiver calls that answer 1 when accepted; any other result becomes the refusal text.
    auto refusedOr = [&](int result) { return result == 1 ? succeeded() : FailureText(IDS_RECEIVER_REFUSED); };
    switch (op) {
    case 1:
        return Connect() == 1 ? CString() : FailureText(IDS_CONNECT_FAILED);
    // Operations 2 and 4 set up the data link in the same way; only 2 then also starts corrections
    // over TCP.
    case 2:
    case 4: {
        m_WorkingData.m_Correction.Clear();
        const structProfileG2::CorrectionSettings& c = profile->Correction;
        // SetupDataLink gets these by position, so their order must stay: the five port settings,
        // then message and network.
        const int values[7] = {c.Port.Port, c.Port.Baud, c.Port.Parity, c.Port.DataBits, c.Port.StopBits, c.Message, c.Network};
        // The corrections start only once the link is set up. If either step fails, the link is
        // stopped again below, so no half-finished setup stays behind.
        if (SetupDataLink(m_LinkSetupMode, m_LinkSetupArgument, values) == 1 &&
            (op != 2 || StartControllerCorrections(G2Internet::SERVICE_TCP_CLIENT) == 1))
            return succeeded();
        services.SetWaitStatus(L"Modem initialization failed.");
        StopDataLink();
        return FailureText(IDS_LINK_FAILED);
    }
    case 3: {
        // The result is kept so that the link is stopped even when the receiver refuses rover
        // mode; the refusal is reported afterwards.
        const int rover = SetRoverMode(-1);
        StopDataLink();
        return rover == 1 ? CString() : FailureText(IDS_RECEIVER_REFUSED);
    }
    case 5:
        return GetNtripSourceTable(m_SourceTableArgument) == 1 ? CString() : FailureText(IDS_SOURCE_TABLE_FAILED);
    case 6:
        // The stream is started only after ConnectNtrip has succeeded, and the old correction data
        // is cleared only when both have.
        if (ConnectNtrip(ProfileText(profile->NTRIP.CasterMountpoint), profile->NTRIP.CasterFormat, profile->NTRIP.CasterNMEA) ==
                1 &&
            StartControllerCorrections(G2Internet::SERVICE_NTRIP_CLIENT) == 1) {
            m_WorkingData.m_Correction.Clear();
            return CString();
        }
        return FailureText(IDS_NTRIP_FAILED);
    case 7:
        return FormatMemory() == 1 ? CString() : FailureText(IDS_FORMAT_FAILED);
    case 8:
        return SetLBandService() == 1 ? succeeded() : CString(L"Configuration problem.");
    case 9:
        return GetLBandService() == 1 ? succeeded() : CString(L"Configuration problem.");
    case 10:
        return refusedOr(SetConstellations(m_ConstellationFlags));
    case 11: {
        int systems = 0;
        const int result = GetConstellations(systems);
        // Operation 10 sends this same member, so after a read it holds the systems just read.
        m_ConstellationFlags = systems;
        return refusedOr(result);
    }
    case 12:
        // Takes the rate from the profile, which is why ChangeOutputRate stores it there before it
        // runs this operation.
        return refusedOr(RestartDataOutput(profile->PositionUpdateRate));
    case 13:
        return refusedOr(SetElevationMask());
    // An unknown code does nothing and counts as success.
    default:
        return CString();
    }
}

int G2Base::StartControllerCorrections(int service)
{
    const auto profile = Profile();
    // Returns 1 when there is nothing to start: corrections do not come over the internet, this is
    // a reference, the profile uses the other service, or the client already runs. Operation 2 on
    // an NTRIP profile therefore still succeeds.
    if (!profile || profile->Correction.Mode != LINK_INTERNET || profile->Mode == KIND_REFERENCE ||
        profile->Internet.Mode != service || m_Internet.IsRunning())
        return 1;
    const structProfileG2& net = *profile;
    // The strings made by this in the calls below live until the end of each full call, so their
    // c_str() pointers are valid only during it.
    const auto text = [](const CString& value) { return vl::enc::ToUtf8(std::wstring(value.GetString())); };
    m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    if (service == G2Internet::SERVICE_TCP_CLIENT) {
        if (m_Internet.SetTcpClient(text(ProfileText(net.Network.IPAddress)).c_str(), static_cast<unsigned short>(net.Network.Port),
                                    text(ProfileText(net.Network.Username)).c_str(), text(ProfileText(net.Network.Password)).c_str(),
                                    net.Network.NMEA) != 1)
            return 0;
        return m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) == 1 ? 1 : 0;
    }
    // Without a mount point there is no stream to open.
    const std::string mount = text(profile->NTRIP.CasterMountpoint);
    if (mount.empty())
        return 1;
    // Old clients are removed first, so that only the one added here remains and index 0 below
    // selects it.
    m_Internet.RemoveAllNtripClients();
    if (m_Internet.AddNtripClient(text(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                  mount.c_str(), text(ProfileText(net.NTRIP.Username)).c_str(), text(ProfileText(net.NTRIP.Password)).c_str(),
                                  profile->NTRIP.CasterNMEA ? 1 : 0, 1.0, 1, 3, 1) != 1)
        return 0;
    m_Internet.SetPreferredClient(0);
    return m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1 ? 1 : 0;
}

int G2Base::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile)
        return 0;
    // Without internet corrections there is no table to fetch; this succeeds and leaves
    // m_SourceTable as it was.
    if (profile->Correction.Mode != LINK_INTERNET)
        return 1;
    return m_Internet.GetSourceTable(profile->NTRIP.IPAddress, static_cast<unsigned short>(profile->NTRIP.Port),
                                     &m_SourceTable, nullptr, nullptr) == 1
               ? 1
               : 0;
}

void G2Base::ChangeOutputRate(int rate)
{
    // A rate of 0 is stored as 1. The profile must change before operation 12 runs, because that
    // reads the rate from it.
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([rate](structProfileG2& p) { p.PositionUpdateRate = rate == 0 ? 1 : rate; });
    GnssServices::Get().SaveSettings();
    RunOperation(12, L"");
}

// ---- Recording state and raw logging -------------------------------------------

int G2Base::IsReceiverRecording()
{
    // The receiver is asked only while the state is unknown; afterwards the stored answer is used.
    // A failed query and an empty file name both count as not recording, and are remembered as
    // such.
    if (m_RecordingState == RECORDING_UNKNOWN) {
        CString name;
        int value = 0;
        if (GetLoggingStatus(name, value) == 1 && !name.IsEmpty()) {
            m_RecordingFileName = name;
            m_RecordingState = RECORDING_ON;
        } else {
            m_RecordingFileName.Empty();
            m_RecordingState = RECORDING_OFF;
        }
    }
    return m_RecordingState == RECORDING_ON ? 1 : 0;
}

void G2Base::SetReceiverRecording(int on)
{
    // Sets the state without asking the receiver and leaves the file name alone. As the state is
    // then known, the next IsReceiverRecording sends no query.
    m_RecordingState = on == 1 ? RECORDING_ON : RECORDING_OFF;
}

CString G2Base::GetRecordingFileName()
{
    // Called for its effect: on first use it fetches the file name from the receiver.
    IsReceiverRecording();
    return m_RecordingFileName;
}

int G2Base::StartRawLoggingAndNote(LPCTSTR fileName, int intervalCode, int option)
{
    char buffer[100] = {};
    const std::string bytes = ToBytes(fileName);
    // At most 99 bytes are copied, so the zeroed buffer stays terminated; a name of 120 characters
    // is cut to 99.
    std::memcpy(buffer, bytes.data(), bytes.size() < sizeof buffer ? bytes.size() : sizeof buffer - 1);
    const int result = StartRawLogging(buffer, intervalCode, option);
    if (result == 1) {
        // Ends the buffer again before it is read back as text. The name kept and noted is what
        // the buffer holds after the call, including any cut made above.
        buffer[sizeof buffer - 1] = 0;
        m_RecordingState = RECORDING_ON;
        m_RecordingFileName = FromBytes(buffer);
        CString note;
        // The note gives the interval in milliseconds: code 16 appears as 1000, an unknown code as
        // 0.
        note.Format(L"GNSS Raw Data Logging Started: File=%s,Rate=%dmSec", m_RecordingFileName.GetString(),
                    RateCodeToMilliseconds(intervalCode));
        WriteRawComment(note);
    } else {
        // A failed start is recorded as not recording, whatever the state was before.
        m_RecordingState = RECORDING_OFF;
        m_RecordingFileName.Empty();
    }
    return result;
}

int G2Base::StopRawLoggingAndNote(LPCTSTR fileName)
{
    // The note and the state follow what the receiver did: a refused stop
    // keeps it recording.
    const int result = StopRawLogging();
    if (result == 1) {
        CString note;
        // Notes the name given by the caller, not the stored one; null is noted as empty.
        note.Format(L"GNSS Raw Data Logging Stopped: File=%s", fileName ? fileName : L"");
        WriteRawComment(note);
        m_RecordingState = RECORDING_OFF;
        m_RecordingFileName.Empty();
    }
    return result;
}

int G2Base::MarkOccupationText(int kind, LPCTSTR pointId, LPCTSTR description)
{
    // Held in locals so that both pointers stay valid throughout the call.
    const std::string id = ToBytes(pointId);
    const std::string text = ToBytes(description);
    return MarkOccupation(kind, id.c_str(), text.c_str());
}

void G2Base::SelectNtripMountpoint(const char* mountPoint, int format, int sendNmea)
{
    if (!m_pConfig)
        return;
    m_pConfig->ChangeActiveProfile([&](structProfileG2& p) {
        // A mount point too long for the profile is not cut: the one before stays.
        SetProfileText(p.NTRIP.CasterMountpoint, mountPoint ? mountPoint : "");
        p.NTRIP.CasterNMEA = sendNmea;
        p.NTRIP.CasterFormat = format;
        // The format is stored as the correction message too, because operations 2 and 4 hand that
        // field to SetupDataLink.
        p.Correction.Message = format;
    });
    GnssServices::Get().SaveSettings();
}

int G2Base::GetElevationMask()
{
    const auto profile = Profile();
    // Without a profile the mask is 0.
    return profile ? profile->GetTolerance().SVElevation : 0;
}

int G2Base::HasSatelliteSystems(int bits) const
{
    // Zero asks whether no system at all is recorded. Otherwise every requested bit must be
    // present: with 5 recorded, 4 gives 1 but 6 gives 0.
    if (bits == 0)
        return m_ReceiverSystems == 0 ? 1 : 0;
    return (m_ReceiverSystems & bits) == bits ? 1 : 0;
}

int G2Base::IsTiltOffsetScreenActive() const
{
    return GnssServices::Get().GetMeasureMode() == MODE_TILT_OFFSET ? 1 : 0;
}
