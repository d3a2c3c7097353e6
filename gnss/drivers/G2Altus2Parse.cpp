// What the newer Halvorind-command firmware sends differently: the prompt
// that names the connection, a refusal settled only at its prompt, the
// caster's source table through the receiver's own NTRIP client, the
// receiver's capabilities and data modes, its IP-parameter file, and the
// BatteryStatus and CellularStatus blocks. Everything else is read as the
// older firmware's replies are.
#include "G2Altus2.h"

#include "GPSConfig.h"
#include "SbfBlocks.h"

#include <cstring>

namespace {

bool A2Holds(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }
bool A2Begins(const CString& text, const wchar_t* prefix) { return text.Find(prefix) == 0; }

std::string A2Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i] & 0xFF));
    return out;
}

// The connection's name a prompt gives: the text before its first '>'
// when that is 1 to 11 letters and digits; empty otherwise.
std::string ConnectionNameOf(const CString& line)
{
    const int end = line.Find(L'>');
    if (end < 1 || std::size_t(end) > G2Altus2::kMaxConnectionName)
        return std::string();
    std::string name;
    for (int i = 0; i < end; ++i) {
        const wchar_t c = line[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')))
            return std::string();
        name.push_back(char(c));
    }
    return name;
}

bool IsNewerPrompt(const CString& line)
{
    return line.GetLength() >= 5 && line[4] == L'>' &&
           (A2Holds(line, L"COM") || A2Holds(line, L"BT") || A2Holds(line, L"USB") || A2Holds(line, L"IP1"));
}

}   // namespace

void G2Altus2::SatelliteOfChannel(int svid, int& number, int& system)
{
    struct Range {
        int first, last, system, offset;
    };
    static const Range kRanges[] = {{1, 37, 4, 0},       {38, 61, 8, 37},      {62, 62, 8, 62},
                                    {71, 102, 0x10, 70}, {107, 119, 0x80, 0},  {120, 140, 0x40, 100},
                                    {141, 172, 0x20, 140}};
    for (const Range& r : kRanges)
        if (svid >= r.first && svid <= r.last) {
            number = svid - r.offset;
            system = r.system;
            return;
        }
    system = 2;
}

void G2Altus2::UpdateCorrectionStatus(G2DataCorrection& c)
{
    if (GetDataLinkSetUp() != 1)
        return;
    const unsigned count = unsigned(c.m_MessageCount);
    c.m_LinkStatus = count > m_LastMessageCount ? L"Receiving data" : L"No data";
    m_LastMessageCount = count;
}

int G2Altus2::ParseBlockFrame(const BYTE* frame, int length)
{
    const sbf::Block b(frame, length);
    if (!b.IsSound() || !b.CrcMatches())
        return 0;
    switch (b.Number()) {
    case sbf::CELLULAR_STATUS: ParseCellular(b); return 0;
    case sbf::BATTERY_STATUS: ParseBattery(b); return 0;
    // The modem's text and the correction-message count of the older
    // firmware: this one reports neither.
    case sbf::ASCII_IN:
    case sbf::DIFF_CORR_IN: return 0;
    default: return ParseBlock(frame, length);
    }
}

void G2Altus2::ParseCellular(const sbf::Block& b)
{
    const BYTE values[4] = {BYTE(b.U8(14)), BYTE(b.U8(15)), BYTE(b.U8(36)), BYTE(b.U8(37))};
    if (b.Faulted())
        return;
    std::unique_lock<vl::sync::TimedMutex> lock(m_CellLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kCellWaitMs)))
        return;
    std::memcpy(m_Cell, values, sizeof m_Cell);
}

int G2Altus2::GetCellularStatus(BYTE& first, BYTE& second, BYTE& state, BYTE& error)
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_CellLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kCellWaitMs)))
        return 0;
    first = m_Cell[0];
    second = m_Cell[1];
    state = m_Cell[2];
    error = m_Cell[3];
    return 1;
}

void G2Altus2::ParseBattery(const sbf::Block& b)
{
    const int n = b.U8(14), size = b.U8(15);
    if (b.Faulted() || (n > 0 && size < 6))
        return;
    // Only the sub-blocks that lie wholly inside the block are read.
    for (int i = 0; i < n && i < 2; ++i) {
        const long at = 16 + long(i) * size;
        if (!b.Has(at, size))
            return;
        const int percent = b.U8(at + 4), bits = b.U8(at + 5);
        CString text;
        if (percent != 255)
            text.Format(L"%d%%", percent);
        if ((bits & 1) == 0)
            text = L"Not Present";
        else if (bits & 4)
            text += L" - In Use";
        m_Hardware.m_GroupA[i] = text;
    }
}

int G2Altus2::ParseTextFrame(const CString& line, int& status)
{
    CString pending = PendingText();
    pending.TrimRight(L"\r\n");
    const bool sourceTable = A2Holds(pending, L"lstNTRIPSourceTable, ");
    int result = 0;
    if (A2Holds(line, L"$R?"))
        m_ReplyVerdict = 1;
    if ((A2Holds(line, L"$R:") || A2Holds(line, L"$R;")) && !A2Holds(pending, L"lstAntennaInfo, Main") && !sourceTable)
        m_ReplyVerdict = 0;
    if (IsNewerPrompt(line)) {
        status = m_ReplyVerdict.load();
        result = 1;
        std::lock_guard<std::mutex> guard(m_StateLock);
        if (m_ConnectionName.empty())
            m_ConnectionName = ConnectionNameOf(line);
    }
    if (A2Holds(line, L"NMEAOnce"))
        result = 0;
    if (sourceTable) {
        if (A2Begins(line, L"SOURCETABLE")) {
            m_pModemInternet->ClearSourceTable();
            result = 0;
        } else if (A2Begins(line, L"STR;")) {
            m_pModemInternet->AddSourceTableLine(line);
            result = 0;
        } else if (A2Begins(line, L"ENDSOURCETABLE")) {
            status = 0;
            result = 1;
        }
    }
    // The body lines the older firmware also sends; the capabilities and
    // data modes are read again below where this firmware differs.
    ParseBody(line, pending, status);
    ParseListing(line, pending, status);
    if (A2Holds(line, L"ReceiverCapabilities,") && A2Holds(pending, L"getReceiverCapabilities")) {
        int both = 0;
        for (const auto& word : {std::pair<const wchar_t*, int>{L"GLOL1", 8}, {L"GALL1", 0x10}, {L"CMPL1", 0x20},
                                 {L"BDSB1", 0x20}, {L"GEOL1", 0x40}})
            if (A2Holds(line, word.first))
                both |= word.second;
        m_ReceiverSystems = both | (A2Holds(line, L"GPSL1") ? 4 : 0);
        m_TrackableWithoutGps = both;
        status = 0;
    }
    if (A2Holds(line, L"DataInOut") && A2Holds(pending, L"getDataInOut")) {
        CString port, in, out;
        if (GetField(line, 2, port) && port.Trim() == L"BT01" && GetField(line, 3, in) && GetField(line, 4, out)) {
            std::lock_guard<std::mutex> guard(m_StateLock);
            m_Bt01In = A2Narrow(in.Trim());
            m_Bt01Out = A2Narrow(out.Trim());
        }
    }
    if (A2Holds(pending, L"lstInternalFile, ipparameters"))
        ParseIpParameters(line, status);
    return result;
}

void G2Altus2::ParseIpParameters(const CString& line, int& status)
{
    if (!A2Holds(line, L"<"))
        return;
    CString text;
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_IpParameters += line;
        m_IpParameters += L"\n";
        text = m_IpParameters;
    }
    if (!A2Holds(line, L"</ipparameters>"))
        return;
    const int cellular = text.Find(L"type=\"Cellular\"");
    if (cellular < 1) {
        status = 1;
        return;
    }
    const int address = text.Find(L"inet addr", cellular);
    if (address < 1) {
        status = 1;
        return;
    }
    const int equals = text.Find(L'=', address);
    const int blank = equals < 0 ? -1 : text.Find(L' ', equals);
    if (blank < 0)
        return;
    CString piece = text.Mid(address, blank - address);
    piece.Replace(L'=', L',');
    CString value;
    if (!GetField(piece, 2, value))
        return;
    value.Remove(L'"');
    G2DataCorrection& c = m_WorkingData.m_Correction;
    c.m_ServerHost = value;
    c.m_ServerPort = static_cast<unsigned short>(Profile()->Network.Port);
    status = 0;
}
