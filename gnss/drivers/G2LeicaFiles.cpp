// The older Leica driver's receiver memory: memory sizes, the listing of the
// raw data files (".m00" under "DBX"), raw recording, occupation marks and
// deleting files.
#include "G2Leica.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <cstdio>

namespace {

struct LcRateRow {
    int Code;
    const char* Text;
};
constexpr LcRateRow kLcRates[] = {
    {1, "150"}, {2, "1"}, {4, "2"}, {8, "3"}, {16, "4"}, {32, "5"},
    {64, "8"}, {128, "10"}, {256, "12"}, {512, "14"}, {1024, "15"},
};

}   // namespace

const char* G2Leica::RateText(int intervalCode)
{
    for (const LcRateRow& row : kLcRates)
        if (row.Code == intervalCode)
            return row.Text;
    return "";
}

int G2Leica::GetMemoryInfo()
{
    SendSentence("$PLEIQ,MEM,0,200");
    SendSentence("$PLEIQ,MST,0,200");
    return 1;
}

int G2Leica::ListFiles()
{
    m_MoreFiles = 1;
    m_FileCounter = 0;
    int result = 1;
    // The parser clears the flag on the block that ends the listing; a
    // receiver that never sends one is asked no more than the cap.
    for (int request = 0; m_MoreFiles.load() == 1; ++request) {
        if (request == kMaxDirectoryRequests) {
            m_MoreFiles = 0;
            return 0;
        }
        char line[64];
        std::snprintf(line, sizeof line, "$PLEIQ,DIR,0,200,1,54,%d,DBX\\|.m00", request == 0 ? 0 : 1);
        if (SendSentence(line) != VERDICT_ACK) {
            m_MoreFiles = 0;
            result = 0;
        }
    }
    return result;
}

int G2Leica::GetLoggingStatus(CString& fileName, int& value) { return GetLoggingStatusFromFiles(*this, fileName, value); }

int G2Leica::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const std::string name = fileName ? fileName : "";
    if (!CheckFieldValue(name, IDS_FIELD_FILE_NAME))
        return 0;
    const std::string rate = RateText(intervalCode);
    const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    char height[32];
    std::snprintf(height, sizeof height, "%.3f", antenna);
    const std::string line = "$PLEIS,LOG," + rate + "," + rate + ",10,1,0," + name + ",," + height + ",0";
    return SendSentence(line) == VERDICT_ACK ? 1 : 0;
}

int G2Leica::StopRawLogging() { return SendSentence("$PLEIS,LOG,0,0,0,1,0,,,0,0") == VERDICT_ACK ? 1 : 0; }

int G2Leica::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    if (kind != 1 || Profile()->RawLogging.Active != 1)
        return 1;
    const std::string name = pointId ? pointId : "";
    if (!CheckFieldValue(name, IDS_FIELD_POINT_NAME))
        return 0;
    return SendSentence("$PLEIS,POQ,1," + name + ",0,0") == VERDICT_ACK ? 1 : 0;
}

int G2Leica::DeleteFile(const char* fileName, int index)
{
    // The name ends at its zero; the file view passes the row as well.
    (void)index;
    const std::string name = fileName ? fileName : "";
    if (name.empty())
        return 0;
    if (name == "*")
        return SendSentence("$PLEIS,DEL,1,200,0,DBX\\|.|") == VERDICT_ACK ? 1 : 0;
    if (!CheckFieldValue(name, IDS_FIELD_FILE_NAME))
        return 0;
    return SendSentence("$PLEIS,DEL,1,200,0,DBX\\" + name + ".|") == VERDICT_ACK ? 1 : 0;
}
