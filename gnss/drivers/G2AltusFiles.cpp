// The Halvorind-command receivers' internal disk DSK1 (files, memory,
// recording on SBF stream 7, occupation comments), the RTK reset, the PPP
// seed and the L-band service.
#include "G2Altus.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GPSPosition.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace altus;

int G2Altus::ListFiles() { return SendTextCommand("lstDiskInfo, DSK1") == 0 ? 1 : 0; }

int G2Altus::GetLoggingStatus(CString& fileName, int& value) { return GetLoggingStatusFromFiles(*this, fileName, value); }

int G2Altus::DeleteFile(const char* fileName, int length)
{
    (void)length;
    if (!fileName)
        return 0;
    if (std::strcmp(fileName, "*") == 0)
        return SendTextCommand("exeRemoveFile, DSK1, all") == 0 ? 1 : 0;
    if (!CheckCommandText(fileName, L"file name"))
        return 0;
    return SendFormatted("exeRemoveFile, DSK1, %s", fileName) == 0 ? 1 : 0;
}

int G2Altus::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const char* word = IntervalWord(intervalCode);
    if (!word || !fileName || !CheckCommandText(fileName, L"file name"))
        return 0;
    int failed = StartRecording(fileName, word) != 1;
    failed += SendTextCommand("setObserverComment, \"ANTENNA;APS_APS-3       NONE;0.114;0.094\"") != 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus::StartRecording(const char* fileName, const char* word)
{
    int failed = SendTextCommand("getFileNaming") != 0;
    failed += SendFormatted("setFileNaming, DSK1, FileName, %s", fileName) != 0;
    failed += SendFormatted("setMarkerParameters, \"%s\"", fileName) != 0;
    failed += SendFormatted("setSBFOutput, Stream7, DSK1, Rinex+Support+PVTCartesian+PosCart+SatVisibility, %s",
                            word) != 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus::StopRawLogging()
{
    int failed = SendTextCommand("setSBFOutput, Stream1, none, none, off") != 0;
    failed += SendTextCommand("setSBFOutput, Stream7, none, none, off") != 0;
    const std::string type = GetFileNamingType(), name = GetFileNamingName();
    if (!type.empty() && !name.empty()) {
        char line[kCommandSize];
        std::snprintf(line, sizeof line, "setFileNaming, DSK1, %s, \"%s\"", type.c_str(), name.c_str());
        failed += SendTextCommand(line) != 0;
    }
    return failed == 0 ? 1 : 0;
}

int G2Altus::MarkOccupation(int kind, const char* pointId, const char* description)
{
    char line[kCommandSize];
    if (kind == 0) {
        std::snprintf(line, sizeof line, "setObserverComment, \"BEGIN_POINT;;;%.3f\"", AntennaHeightOf(1));
        SendTextCommand(line);
        const G2DataPosGeod fix = GetLastFix();
        double x = 0, y = 0, z = 0;
        CGPSPosition* convert = CGPSPosition::GetActive();
        if (convert && convert->GeodeticToCartesian(fix.m_Latitude, fix.m_Longitude, fix.m_Height, &x, &y, &z) == 1) {
            std::snprintf(line, sizeof line, "setObserverComment, \"XYZ;%.4f;%.4f;%.4f\"", x, y, z);
            SendTextCommand(line);
        }
    } else if (kind == 1) {
        const char* id = pointId ? pointId : "";
        const char* text = description ? description : "";
        // A point id or description that would end the comment's text or
        // field is not written into the recording.
        if (CheckCommandText(id, L"point id") && CheckCommandText(text, L"description")) {
            std::snprintf(line, sizeof line, "setObserverComment, \"END_POINT;%s;%s;%.3f\"", id, text,
                          AntennaHeightOf(1));
            SendTextCommand(line);
        }
    }
    return 1;
}

int G2Altus::ResetRtk()
{
    const int reset = SendTextCommand("exeResetVizFilter, all");
    if (IsBasicModel(ModelCode()))
        return reset == 0 ? 1 : 0;
    const int tracking = SendTextCommand("getSatelliteTracking");
    return reset == 0 && tracking == 0 ? RestartTracking() : 0;
}

int G2Altus::RestartTracking()
{
    const CString list = GetTrackedList();
    if (list.IsEmpty())
        return 1;
    if (SendTextCommand("setSatelliteTracking, none") != 0)
        return 0;
    const std::string systems = std::string(CStringA(list).GetString());
    return SendFormatted("setSatelliteTracking, %s", systems.c_str()) == 0 ? 1 : 0;
}

int G2Altus::SetPppSeed(const G2DataPosGeod& position, int kind)
{
    char line[160];
    if (kind == 1)
        std::snprintf(line, sizeof line, "exePPPSetSeedGeod, %.9f, %.9f, %.4f", position.m_Latitude,
                      position.m_Longitude, position.m_Height);
    else
        std::snprintf(line, sizeof line, "exePPPSetSeedGeod, 0.000000000,0.000000000, 0.0000");
    return SendTextCommand(line) == 0 ? 1 : 0;
}

int G2Altus::GetLBandService()
{
    m_LBandConfig.RemoveAllBeams();
    static const char* const kQueries[] = {
        "lstInternalFile, Identification",
        "lstInternalFile, LBAS1Access",
        "getLBAS1AccessCtrl",
        "setLBandBeams, User1, , baud1200, User1, , Enabled",
        "setLBandBeams, User2, , baud1200, User2, , Enabled",
        "setLBandBeams, User3, , baud1200, User3, , Enabled",
        "lstLBandBeams",
        "getLBandBeams",
        "getLBandSelectMode",
        "getPPPDatumOffset",
        "getPPPAutoSeed",
    };
    int failed = 0;
    for (const char* query : kQueries) {
        const int result = SendTextCommand(query);
        if (std::strcmp(query, "getLBAS1AccessCtrl") != 0)
            failed += result != 0;
    }
    return failed == 0 ? 1 : 0;
}

int G2Altus::SetLBandService()
{
    G2DataLBandConfig& c = m_LBandConfig;
    int failed = 0;
    char line[kCommandSize];
    for (const wchar_t* id : {L"User1", L"User2", L"User3"})
        for (int i = 0; i < c.GetBeamCount(); ++i) {
            const G2DataLBandBeamConfig* beam = c.GetBeamAt(i);
            if (beam->m_Text != id)
                continue;
            const std::string name = std::string(CStringA(CString(id)).GetString());
            std::snprintf(line, sizeof line, "SetLBandBeams, %s, %.0f, baud1200, %s, , Enabled", name.c_str(),
                          beam->m_Frequency, name.c_str());
            failed += SendTextCommand(line) != 0;
        }
    const G2DataLBandBeamConfig* selected = c.GetBeamAt(static_cast<int>(c.m_Value5));
    if (selected) {
        const std::string id = std::string(CStringA(selected->m_Text).GetString()).substr(0, 49);
        failed += SendFormatted("setLBandSelectMode, manual, LBAS1, %s", id.c_str()) != 0;
    } else {
        ++failed;
    }
    std::snprintf(line, sizeof line, "setPPPDatumOffset, manual, %.3f, %.3f, %.3f", c.m_Value11[1], c.m_Value11[2],
                  c.m_Value11[3]);
    failed += SendTextCommand(line) != 0;
    static const char* const kSeedWords[] = {"none", "DGPS", "RTKFixed", "All"};
    const int seed = c.m_Value7;
    failed += SendFormatted("setPPPAutoSeed, %s", kSeedWords[seed >= 1 && seed <= 3 ? seed : 0]) != 0;
    failed += SendTextCommand("setLBAS1RefStations, RTCMV, \"all\"") != 0;
    if (c.m_Value2[2] == 1)
        UpdatePvtMode(L"PPP", CString());
    else
        UpdatePvtMode(CString(), L"PPP");
    const std::string access = std::string(CStringA(c.m_Texts[1]).GetString()).substr(0, 19);
    SendFormatted("exeLBAS1AccessCtrl, %s", access.c_str());
    return failed == 0 ? 1 : 0;
}
