// The "#sic" static recording and receiver memory: start and stop a
// recording, mark occupations, the recording status and free memory, and
// their answers in the reply parser. Dialects 1, 3 and 4 reach the
// recording keys of sic_2.0 by switching the version there and back.
#include "G2Ardeno.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <cstdio>
#include <string>

namespace {

enum : UINT { IDS_CMDFIELD_RECORD_FILE = 76713 };

// Returns an empty string when formatting fails or the text would exceed kMaxCommandLine
// characters, so a command is never cut short. The values go straight to snprintf, so a
// std::string must be passed as c_str().
template <class... Values> std::string ArdenoRecordFormat(const char* format, Values... values)
{
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

// One recording interval: its code, its text in seconds for most dialects, the text with a decimal
// that dialect 2 takes, and its rate.
struct ArdenoInterval {
    int code;
    const char* text;
    const char* dialect2;
    double rate;   // epochs per second
};
// The rates are the inverse of the interval, rounded to three decimals: 15 seconds gives 0.067.
const ArdenoInterval kArdenoIntervals[] = {
    {4, "0.2", "0.2", 5.0},     {8, "0.5", "0.5", 2.0},       {0x10, "1", "1.0", 1.0},
    {0x20, "2", "2.0", 0.5},    {0x40, "5", "5.0", 0.2},      {0x80, "10", "10.0", 0.1},
    {0x100, "15", "15.0", 0.067}, {0x200, "30", "30.0", 0.033}, {0x400, "60", "60.0", 0.017}};

// Any code other than 1, 2 or 4 gives nullptr, and StartRawLogging then sends no file type.
const char* ArdenoFileType(int code)
{
    switch (code) {
    case 1: return "RDX";
    case 2: return "RINEX2.10";
    case 4: return "RINEX3.02";
    default: return nullptr;
    }
}

} // namespace

// Gives nullptr for an unknown code and leaves the default to the caller; code 0x10 is "1.0" for
// dialect 2 and "1" otherwise.
const char* G2Ardeno::IntervalText(int code, int dialect)
{
    for (const auto& row : kArdenoIntervals)
        if (row.code == code)
            return dialect == 2 ? row.dialect2 : row.text;
    return nullptr;
}

// An unknown code, including the 0 that MarkOccupation passes without a profile, counts as one
// epoch per second.
double G2Ardeno::OccupationRate(int code)
{
    for (const auto& row : kArdenoIntervals)
        if (row.code == code)
            return row.rate;
    return 1.0;
}

// Sends the commands between a switch to sic_2.0 and a switch back to sic_1.2. Nothing returns
// early, so the way back is sent even after refusals; otherwise later commands would meet the
// wrong version. The result is the number of refusals, the two switches included.
int G2Ardeno::WithSic20(const std::initializer_list<std::string>& commands)
{
    int failures = SendSic("#sic,,set,device.sic_version,sic_2.0") != VERDICT_ACK;
    for (const std::string& command : commands)
        failures += SendSic(command) != VERDICT_ACK;
    failures += SendSic("#sic,,set,device.sic_version,sic_1.2") != VERDICT_ACK;
    return failures;
}

// Configures the recording first and starts it with the last command, since the settings must be
// in place by then. The name is checked before anything is sent. Refusals are counted, not acted
// on: the start command still goes out after a refused setting, and the result is then 0.
int G2Ardeno::StartRawLogging(char* fileName, int intervalCode, int option)
{
    if (!Recognised())
        return 0;
    const std::string name = fileName ? fileName : "";
    if (!CheckCommandFields({{CString::FromLatin1(name), IDS_CMDFIELD_RECORD_FILE}}))
        return 0;
    const int dialect = m_Dialect.load();
    const char* interval = IntervalText(intervalCode, dialect);
    // An unknown interval code falls back to one second, spelled as the dialect expects.
    if (!interval)
        interval = dialect == 2 ? "1.0" : "1";
    int failures = 0;
    if (dialect == 2) {
        // Dialect 2 also takes the antenna height here, multiplied by 1000 and without decimals:
        // 1.8 is sent as 1800.
        for (const std::string& command :
             {"#sic,,set,device.record.pointname," + name, std::string("#sic,,set,gnss.static.interval,") + interval,
              ArdenoRecordFormat("#sic,,set,gnss.static.ant_height,%.0f", AntennaHeight() * 1000.0),
              std::string("#sic,,set,gnss.static.ant_measurement,1"), std::string("#sic,,set,device.record.status,on")})
            failures += SendSic(command) != VERDICT_ACK;
    } else if (dialect == 5) {
        failures += SendSic("#sic,,set,device.record.auto_rec,off") != VERDICT_ACK;
        failures += SendSic("#sic,,set,device.record.file_name," + name) != VERDICT_ACK;
        failures += SendSic("#sic,,set,device.record.point_name," + name) != VERDICT_ACK;
        // Only this dialect uses the option argument, as the file type.
        if (const char* type = ArdenoFileType(option))
            failures += SendSic(std::string("#sic,,set,device.record.file_type,") + type) != VERDICT_ACK;
        failures += SendSic(std::string("#sic,,set,device.record.interval,") + interval) != VERDICT_ACK;
        failures += SendSic("#sic,,set,device.record.rtk_record,on") != VERDICT_ACK;
        failures += SendSic("#sic,,set,device.record.start_record") != VERDICT_ACK;
    } else {
        failures += WithSic20({"#sic,,set,device.record.file_name," + name, "#sic,,set,device.record.point_name," + name,
                               std::string("#sic,,set,device.record.interval,") + interval,
                               "#sic,,set,device.record.rtk_record,on", "#sic,,set,device.record.start_record"});
    }
    return failures == 0 ? 1 : 0;
}

// Undoes StartRawLogging in the form each dialect uses. Dialect 5 and the sic_2.0 path also switch
// rtk_record off again, after the recording has been stopped.
int G2Ardeno::StopRawLogging()
{
    if (!Recognised())
        return 0;
    const int dialect = m_Dialect.load();
    int failures = 0;
    if (dialect == 2)
        failures += SendSic("#sic,,set,device.record.status,off") != VERDICT_ACK;
    else if (dialect == 5)
        for (const char* command : {"#sic,,set,device.record.stop_record", "#sic,,set,device.record.auto_rec,off",
                                    "#sic,,set,device.record.rtk_record,off"})
            failures += SendSic(command) != VERDICT_ACK;
    else
        failures += WithSic20({"#sic,,set,device.record.stop_record", "#sic,,set,device.record.rtk_record,off"});
    return failures == 0 ? 1 : 0;
}

// The answers put the name into m_RecordName, and it is handed out only if all queries before the
// copy were acknowledged; otherwise fileName is empty. The value argument is left untouched.
int G2Ardeno::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    if (!Recognised())
        return 0;
    const int dialect = m_Dialect.load();
    int failures = 0;
    if (dialect == 2) {
        failures += SendSic("#sic,,get,device.record.filename") != VERDICT_ACK;
    } else if (dialect == 5) {
        Pause(3000);
        failures += SendSic("#sic,,get,device.record.point_name") != VERDICT_ACK;
        // The status must be asked after the name: when the receiver is not recording, its answer
        // empties the name just stored, so fileName comes back empty.
        failures += SendSic("#sic,,get,device.record.status") != VERDICT_ACK;
    } else {
        failures += SendSic("#sic,,set,device.sic_version,sic_2.0") != VERDICT_ACK;
        failures += SendSic("#sic,,get,device.record.point_name") != VERDICT_ACK;
        failures += SendSic("#sic,,get,device.record.status") != VERDICT_ACK;
    }
    // The name is taken before the version is switched back, so a refused switch makes the result
    // 0 but does not clear fileName.
    fileName = failures == 0 ? GetRecordName() : CString();
    if (dialect != 2 && dialect != 5)
        failures += SendSic("#sic,,set,device.sic_version,sic_1.2") != VERDICT_ACK;
    return failures == 0 ? 1 : 0;
}

// The figures end up in m_FileList through ParseRecordReply. Dialect 2 is asked for free memory
// only. The keys differ as well: "freememory" for dialects 2 and 5, "free_memory" under sic_2.0.
int G2Ardeno::GetMemoryInfo()
{
    if (!Recognised())
        return 0;
    const int dialect = m_Dialect.load();
    int failures = 0;
    if (dialect == 2)
        failures += SendSic("#sic,,get,disk.info.freememory") != VERDICT_ACK;
    else if (dialect == 5)
        for (const char* command : {"#sic,,get,disk.info.freememory", "#sic,,get,disk.info.totalmemory"})
            failures += SendSic(command) != VERDICT_ACK;
    else
        failures += WithSic20({"#sic,,get,disk.info.free_memory", "#sic,,get,disk.info.total_memory"});
    return failures == 0 ? 1 : 0;
}

int G2Ardeno::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    // Kind 2 ends an occupation: the receiver needs no mark for it.
    const std::string name = pointId ? pointId : "";
    // Decided before Recognised(), so having nothing to mark is a success even without a
    // recognised receiver.
    if (kind == 2 || name.empty())
        return 1;
    if (!Recognised())
        return 0;
    if (!CheckCommandFields({{CString::FromLatin1(name), IDS_CMDFIELD_POINT}}))
        return 0;
    const auto profile = Profile();
    const int seconds = profile ? profile->Tolerances[profile->Selected_Tolerance].Observations : 0;
    // Turns the observation time of the selected tolerance into epochs at the recording rate: 30
    // at code 4 (0.2 s) is 30 * 5 = 150. The fraction is dropped, so 100 at code 0x100 gives 6.7
    // and sends 6. Without a profile the count is 0.
    const int epochs = int(seconds * OccupationRate(profile ? profile->RawLogging.Rate : 0));
    return SendSic(ArdenoRecordFormat("#sic,,set,device.record.mark,%s|%.0f|%d|start", name.c_str(),
                                      AntennaHeight() * 1000.0, epochs)) == VERDICT_ACK
               ? 1
               : 0;
}

// Stores the answers to the record and memory queries; the stage decides which spelling of the
// keys is looked for. A line that fits no pair leaves with handled false, result 0 and the verdict
// unchanged.
int G2Ardeno::ParseRecordReply(const CString& line, const CString& pending, int stage, int& verdict, bool& handled)
{
    handled = true;
    auto pair = [&](const wchar_t* command, const wchar_t* answer) {
        return pending.Find(command) >= 0 && line.Find(answer) >= 0;
    };
    // An unreadable figure clears the stored one, so the list does not go on showing an old value.
    auto memory = [&](bool total) {
        long long kilobytes = 0;
        if (GetFieldInt64(line, 6, kilobytes)) {
            // The receiver counts in KiB, as the list keeps it.
            total ? m_FileList.SetTotalSpace(kilobytes) : m_FileList.SetFreeSpace(kilobytes);
            verdict = VERDICT_ACK;
        } else {
            total ? m_FileList.ClearTotalSpace() : m_FileList.ClearFreeSpace();
            verdict = VERDICT_REFUSED;
        }
        return 1;
    };
    // Shared by the file name and point name answers: both go to m_RecordName, so the last one to
    // arrive counts. An answer without the field leaves the old name in place.
    auto name = [&]() {
        CString value;
        if (!GetField(line, 6, value)) {
            verdict = VERDICT_REFUSED;
            return 1;
        }
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_RecordName = value;
        verdict = VERDICT_ACK;
        return 1;
    };
    if (stage == 17) {
        if (pair(L"#sic,,get,disk.info.freememory", L"SIC,,GET,DISK.INFO.FREEMEMORY,OK,"))
            return memory(false);
        if (pair(L"#sic,,get,disk.info.totalmemory", L"SIC,,GET,DISK.INFO.TOTALMEMORY,OK,"))
            return memory(true);
        if (pair(L"#sic,,get,device.record.filename", L"SIC,,GET,DEVICE.RECORD.FILENAME,OK,"))
            return name();
        // The pattern has no OK in it, so refused record settings are also recognised and get
        // their verdict here.
        if (pair(L"#sic,,set,device.record.", L"SIC,,SET,DEVICE.RECORD.")) {
            verdict = line.Find(L",OK") >= 0 ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        const int dialect = m_Dialect.load();
        // These two dialects report the status as a whole number. 0 means no recording and empties
        // the name; other numbers keep it. Both are acknowledged.
        if ((dialect == 2 || dialect == 5) &&
            pair(L"#sic,,get,device.record.status", L"SIC,,GET,DEVICE.RECORD.STATUS")) {
            int status = 0;
            if (!GetWholeInt(line, 6, status)) {
                verdict = VERDICT_REFUSED;
                return 1;
            }
            if (status == 0) {
                std::lock_guard<std::mutex> lock(m_TextLock);
                m_RecordName.Empty();
            }
            verdict = VERDICT_ACK;
            return 1;
        }
    } else {
        if (pair(L"#sic,,get,disk.info.free_memory", L"SIC,,GET,DISK.INFO.FREE_MEMORY,OK,"))
            return memory(false);
        if (pair(L"#sic,,get,disk.info.total_memory", L"SIC,,GET,DISK.INFO.TOTAL_MEMORY,OK,"))
            return memory(true);
        if (pair(L"#sic,,get,device.record.file_name", L"SIC,,GET,DEVICE.RECORD.FILE_NAME,OK,") ||
            pair(L"#sic,,get,device.record.point_name", L"SIC,,GET,DEVICE.RECORD.POINT_NAME,OK,"))
            return name();
        // Here the status is a word, and any other than RECORDING empties the name. The answer is
        // still acknowledged, since an idle receiver is not an error.
        if (pair(L"#sic,,get,device.record.status", L"SIC,,GET,DEVICE.RECORD.STATUS")) {
            CString status;
            if (!GetField(line, 6, status)) {
                verdict = VERDICT_REFUSED;
                return 1;
            }
            if (status != L"RECORDING") {
                std::lock_guard<std::mutex> lock(m_TextLock);
                m_RecordName.Empty();
            }
            verdict = VERDICT_ACK;
            return 1;
        }
    }
    handled = false;
    return 0;
}
