// The older Leica driver's reply parser: every "$PLEIR" sentence becomes a
// verdict for the waiting sentence and the records it fills (position,
// satellites, correction status, receiver texts, memory, files and the
// receiver's source table).
#include "G2Leica.h"

#include "GPSConfig.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// One knot is 1852 m per hour, and 1852 / 3600 gives this factor.
constexpr double kLcKnotsToMetresPerSecond = 0.5144444444444445;

// Each kind of solution has two codes, a low one and one from 253 up; any other code, 0 included,
// means no solution.
int LcSolutionOfPositionCode(int code)
{
    switch (code) {
    case 1: case 253: return G2_SOLUTION_DIFFERENTIAL;
    case 2: case 254: return G2_SOLUTION_FIXED;
    case 3: case 255: return G2_SOLUTION_AUTONOMOUS;
    default: return G2_SOLUTION_NONE;
    }
}

// Handed to ReadCorrectionStatus, which calls it for the format code of an RTD reply. Code 4 gives
// "Leica", 15 "RTCM", 16 "CMR", and 22 is "RTCM" again.
const wchar_t* LcCorrectionFormatText(int code)
{
    if (code >= 0 && code <= 4)
        return L"Leica";
    if ((code >= 5 && code <= 15) || code == 22 || code == 23)
        return L"RTCM";
    if (code >= 16 && code <= 21)
        return L"CMR";
    return L"Unknown";
}

// Takes its argument by value, so the caller's text keeps its case.
CString LcUpperCase(CString text)
{
    text.MakeUpper();
    return text;
}

}   // namespace

// Handles one received sentence. Returns 1 when it was understood and 0 when it was not; the
// verdict is what the waiting SendSentence gets. Some branches return 0 on a wrong field count and
// leave the verdict as it was.
int G2Leica::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame)
        return 0;
    // A length of 0 or less means that the frame ends at its NUL. In both cases no more than
    // kCommandSize bytes are looked at.
    std::size_t size = length > 0 ? std::min<std::size_t>(std::size_t(length), kCommandSize)
                                  : ::strnlen(frame, kCommandSize);
    // Cuts at a NUL inside the given length as well.
    size = ::strnlen(frame, size);
    while (size > 0 && (frame[size - 1] == '\r' || frame[size - 1] == '\n'))
        --size;
    const std::string_view line(frame, size);
    // The checksum after "*" counts as the last field but is never read as
    // a value: a missing code or count is missing, not the checksum's digits.
    const std::size_t star = line.find('*');
    // The fields are views into the frame, so whatever is kept after this call must be copied out.
    const leica::SentenceFields f(line.substr(0, star));
    const int values = f.Count();
    // Two counts are kept: "values" limits the reading of fields, while "fields" adds the checksum
    // for the length tests. A TPV reply with 26 values and "*hh" counts as 27 fields.
    const int fields = star != std::string_view::npos ? values + 1 : values;
    if (values < 2)
        return 0;
    const bool reply = f.Is(1, "$PLEIR");
    const std::string_view keyword = f.View(2);
    int result = 0;

    // This comes before the "$PLEIR" test, so an acknowledgement with another first field also
    // gives a verdict. A missing code in field 4 counts as a refusal.
    if (keyword == "ACK") {
        int code = 0;
        verdict = f.Int(4, code) && code == 0 ? VERDICT_ACK : VERDICT_REFUSED;
        result = 1;
    }
    if (!reply)
        return result;

    G2DataCorrection& correction = m_WorkingData.m_Correction;
    if (keyword == "TPV" && fields == 27) {
        ParsePosition(f);
        verdict = VERDICT_ACK;
        CommitPosition(1, 0);
        return 1;
    }
    if (keyword == "ACK") {
        int code = 0;
        // The block above has already turned code 4 into a refusal; for TPV it is changed back to
        // an acknowledgement here.
        if (f.Is(3, "TPV") && f.Int(4, code) && code == 4) {
            // The receiver has no position to give: acknowledged, no fix.
            m_WorkingData.m_Position.m_SolutionType = G2_SOLUTION_NONE;
            verdict = VERDICT_ACK;
            CommitPosition(1, 0);
        }
        return 1;
    }
    if (keyword == "SVP") {
        G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
        satellites.RemoveSystem(1);
        int count = 0;
        if (!f.Int(5, count))
            return 0;
        // The second condition admits only complete groups of four. With a count of 3 but 13
        // values, the groups ending at fields 9 and 13 are read and the third, which would end at
        // 17, is not.
        for (int i = 0; i < count && 9 + 4 * i <= values; ++i) {
            G2DataSatellite satellite;
            int status = 0;
            f.Int(6 + 4 * i, satellite.m_Number);
            f.Int(7 + 4 * i, satellite.m_Azimuth);
            f.Int(8 + 4 * i, satellite.m_Elevation);
            f.Int(9 + 4 * i, status);
            satellite.m_Used = status == 7 ? 1 : 0;
            // Numbers 65 to 96 are GLONASS satellites; the rest are taken as GPS.
            satellite.m_System = satellite.m_Number >= 65 && satellite.m_Number <= 96 ? G2_SYSTEM_GLONASS : G2_SYSTEM_GPS;
            satellites.AddOrUpdate(satellite, 0);
        }
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "RTD") {
        leica::ReadCorrectionStatus(f, correction, LcCorrectionFormatText);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "RTP") {
        leica::ReadReferencePosition(f, correction);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "RTK") {
        int code = -1;
        verdict = f.Int(3, code) && (code == 0 || code == 10) ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (keyword == "MSG") {
        // The text that the waiting query asked for, empty when any message will do.
        // WaitForInternet uses it to be refused until the connection is reported.
        const CString expected = ExpectedReply();
        int kind = 0;
        if (f.Int(4, kind) && kind > 0) {
            CString message;
            f.Text(7, message);
            correction.m_LinkStatus = message;
            // Both sides are put in upper case, and the expected text may stand anywhere in the
            // message.
            verdict = !expected.IsEmpty() && LcUpperCase(message).Find(LcUpperCase(expected)) < 0 ? VERDICT_REFUSED
                                                                                                : VERDICT_ACK;
        } else {
            correction.m_LinkStatus.Empty();
            verdict = expected.IsEmpty() ? VERDICT_ACK : VERDICT_REFUSED;
        }
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "BAT") {
        if (fields != 10)
            return 0;
        for (int source = 0; source < 3; ++source) {
            int level = 0;
            // A missing level keeps the source's earlier text; a level of 7 becomes "70%".
            if (f.Int(4 + source, level))
                m_Hardware.m_GroupA[source] = leica::PowerLevelText(level);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "INF") {
        if (fields < 7)
            return 0;
        int model = -1;
        if (f.Int(3, model))
            m_Hardware.m_GroupB[0] = leica::ModelIndexName(model);
        CString serial;
        // The component list is read only when the serial number is present.
        if (f.Text(4, serial)) {
            m_Hardware.m_GroupB[1] = serial;
            int kind = 0;
            f.Int(5, kind);
            if (kind == 5) {
                int count = 0;
                f.Int(6, count);
                for (int i = 0; i < count && 9 + 3 * i <= values; ++i) {
                    int component = 0, first = 0, second = 0;
                    // An incomplete triple is skipped, but the following ones are still read.
                    if (!f.Int(7 + 3 * i, component) || !f.Int(8 + 3 * i, first) || !f.Int(9 + 3 * i, second))
                        continue;
                    // The component selects the array element below, so it must stay within 0 to
                    // 2.
                    if (component < 0 || component > 2)
                        continue;
                    // Model indexes 0 to 7 send the first two components with the major number
                    // first; otherwise the minor one comes first. The values 2 and 14 give "2.14"
                    // for model 3 and "14.02" for model 20. A missing model (-1) is read the newer
                    // way.
                    const bool older = model >= 0 && model < 8 && component <= 1;
                    CString version;
                    version.Format(L"%d.%02d", older ? first : second, older ? second : first);
                    m_Hardware.m_GroupB[2 + component] = version;
                }
            } else if (kind == 12) {
                int glonass = 0;
                if (f.Int(7, glonass) && glonass == 1)
                    m_ConstellationCapability = G2_SYSTEM_GLONASS;
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "NET" && f.Is(3, "103")) {
        // A name list replaces the table, and the details follow in 104 replies, one mount point
        // each. GetNtripSourceTable therefore asks for 103 first.
        m_SourceTable.RemoveAll();
        int count = 0;
        f.Int(4, count);
        for (int i = 0; i < count && 5 + i <= values; ++i) {
            G2DataNTRIPMountpoint entry;
            if (f.Text(5 + i, entry.m_Mountpoint))
                m_SourceTable.AddMountpoint(entry);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "NET" && f.Is(3, "104")) {
        // Missing fields leave the fresh entry's initial values, so nothing from another mount
        // point can slip in.
        G2DataNTRIPMountpoint entry;
        f.Text(4, entry.m_Mountpoint);
        f.Text(5, entry.m_Identifier);
        f.Text(6, entry.m_Format);
        f.Text(7, entry.m_FormatDetails);
        f.Int(9, entry.m_NmeaRequired);
        f.Int(11, entry.m_Carrier);
        f.Text(12, entry.m_NavSystem);
        f.Text(13, entry.m_Network);
        f.Text(14, entry.m_Country);
        f.Double(15, entry.m_Latitude);
        f.Double(16, entry.m_Longitude);
        f.Int(17, entry.m_Solution);
        m_SourceTable.UpdateMountpoint(entry);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "MEM") {
        if (fields != 9)
            return 0;
        unsigned total = 0, used = 0;
        // Both numbers are needed, otherwise the earlier space figures stay.
        if (f.UInt(8, total) && f.UInt(7, used)) {
            m_FileList.SetTotalSpace(total);
            // The numbers are unsigned: a used value above the total would wrap to a huge free
            // space, so it gives 0.
            m_FileList.SetFreeSpace(total >= used ? total - used : 0);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "MST") {
        int flags = 0;
        if (fields < 4 || !f.Int(3, flags))
            return 0;
        if (flags & 4) {
            // Each of the two low bits that is set puts two more fields in front of the wanted
            // pair. Flags 4 give fields 4 and 5, flags 5 give 6 and 7, flags 7 give 8 and 9. The
            // total comes first here, unlike in MEM.
            const int n = std::popcount(static_cast<unsigned>(flags & 3));
            unsigned total = 0, used = 0;
            if (f.UInt(2 * n + 4, total) && f.UInt(2 * n + 5, used)) {
                m_FileList.SetTotalSpace(total);
                m_FileList.SetFreeSpace(total >= used ? total - used : 0);
            }
            verdict = VERDICT_ACK;
        } else {
            m_FileList.ClearTotalSpace();
            m_FileList.ClearFreeSpace();
            verdict = VERDICT_REFUSED;
        }
        return 1;
    }
    if (keyword == "DIR") {
        // A listing can span several replies. The counter is 0 only until the first file is added,
        // so later replies extend the list instead of clearing it.
        if (m_FileCounter.load() == 0)
            m_FileList.RemoveAll();
        // A missing field 3 leaves this at 1, which ends the listing rather than waiting for more.
        int last = 1, count = 0;
        f.Int(3, last);
        if (f.Has(3) && f.Int(4, count) && count > 0) {
            // Files are 11 fields apart, but only the first five of each are read. With 21 values
            // the second file, at fields 17 to 21, is still complete.
            for (int i = 0; i < count && 6 + 11 * i + 4 <= values; ++i) {
                const int k = 6 + 11 * i;
                G2DataFile file;
                const std::string_view name = f.View(k);
                // The name is cut at its first dot; without a dot it is kept whole.
                file.m_Name = leica::Widen(name.substr(0, name.find('.')));
                long size = 0;
                if (f.Long(k + 1, size))
                    file.m_Size = static_cast<int>(size / 1000);
                if (f.Has(k + 2) && f.Has(k + 3))
                    file.m_Time = leica::SentenceDateTime(f.View(k + 3), f.View(k + 2));
                f.Int(k + 4, file.m_Current);
                m_FileList.AddFile(file);
                ++m_FileCounter;
            }
        } else {
            m_FileList.RemoveAll();
        }
        if (last == 1)
            m_MoreFiles = 0;
        verdict = VERDICT_ACK;
        return 1;
    }
    // No branch knew the keyword. Acknowledgements have returned above, so this is 0.
    return result;
}

// Copies a position reply into the working record, which ParseData commits afterwards. A missing
// field leaves the record's earlier value.
void G2Leica::ParsePosition(const leica::SentenceFields& f)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    if (f.Has(3) && f.Has(4))
        pos.SetTime(leica::SentenceDateTime(f.View(4), f.View(3)), 1);
    double value = 0.0;
    if (f.Double(13, value))
        pos.m_Position.m_Latitude = leica::NmeaAngleToDegrees(value);
    if (f.Double(14, value))
        pos.m_Position.m_Longitude = leica::NmeaAngleToDegrees(value);
    if (f.Double(15, value)) {
        const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
        // The receiver's height is that of the antenna: 450.0 with an antenna height of 2.0 is
        // stored as 448.0, and the 2.0 is kept beside it.
        pos.m_Position.m_Height = value - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
    }
    f.Double(16, pos.m_Position.m_SigmaLatitude);
    f.Double(17, pos.m_Position.m_SigmaLongitude);
    f.Double(18, pos.m_Position.m_SigmaHeight);
    if (f.Double(19, value))
        pos.m_Speed = value * kLcKnotsToMetresPerSecond;
    f.Double(20, pos.m_Course);
    f.Double(21, satellites.m_Hdop);
    // PDOP is not taken from the sentence but worked out from the other two: 0.9 and 1.2 give 1.5.
    if (f.Double(22, satellites.m_Vdop))
        satellites.m_Pdop = std::sqrt(satellites.m_Hdop * satellites.m_Hdop + satellites.m_Vdop * satellites.m_Vdop);
    f.Int(26, satellites.m_UsedCount);

    long gate = 0;
    int noPosition = 0;
    if (f.Long(5, gate) && f.Int(10, noPosition)) {
        // One high value therefore blocks two replies: after 2000, a reply with 100 still gives no
        // solution and the next one with 100 does. The start value of 9999 blocks the program's
        // first reply in the same way.
        if (noPosition == 1 || gate > leica::kTpvGateLimit || leica::PreviousTpvGate() > leica::kTpvGateLimit) {
            m_WorkingData.SetNoSolution();
        } else {
            int code = 0;
            if (f.Int(8, code))
                pos.m_SolutionType = LcSolutionOfPositionCode(code);
        }
        // Must follow the test above, which needs the value of the reply before.
        leica::SetPreviousTpvGate(gate);
    }
}
