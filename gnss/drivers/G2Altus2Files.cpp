// The newer Halvorind-command receivers' recording, occupation comments,
// RTK reset and PPP seed, where they differ from the older firmware's: no
// 50 ms interval and no antenna comment, comments and the filter reset go
// to the GNSS engine, and the seed height includes the antenna.
#include "G2Altus2.h"

#include "G2SharedBodies.h"
#include "GPSPosition.h"

#include <cstring>
#include <string>

int G2Altus2::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const char* word = intervalCode == 1 ? nullptr : altus::IntervalWord(intervalCode);
    if (!word || !fileName || !CheckCommandText(fileName, L"file name"))
        return 0;
    return StartRecording(fileName, word);
}

int G2Altus2::MarkOccupation(int kind, const char* pointId, const char* description)
{
    if (kind == 0) {
        SendForwardedCommand(
            FormatCommandLine("setObserverComment, \"BEGIN_POINT;;;%.3f\"", AntennaHeightOf(1)).c_str());
        const G2DataPosGeod fix = GetLastFix();
        double x = 0, y = 0, z = 0;
        CGPSPosition* convert = CGPSPosition::GetActive();
        if (convert && convert->GeodeticToCartesian(fix.m_Latitude, fix.m_Longitude, fix.m_Height, &x, &y, &z) == 1)
            SendForwardedCommand(FormatCommandLine("setObserverComment, \"XYZ;%.4f;%.4f;%.4f\"", x, y, z).c_str());
    } else if (kind == 1) {
        const char* id = pointId ? pointId : "";
        const char* text = description ? description : "";
        if (CheckCommandText(id, L"point id") && CheckCommandText(text, L"description"))
            SendForwardedCommand(
                FormatCommandLine("setObserverComment, \"END_POINT;%s;%s;%.3f\"", id, text, AntennaHeightOf(1))
                    .c_str());
    }
    return 1;
}

int G2Altus2::ResetRtk()
{
    const int reset = SendForwardedCommand("exeResetVizFilter, all");
    const int tracking = SendTextCommand("getSatelliteTracking");
    return reset == 0 && tracking == 0 ? RestartTracking() : 0;
}

int G2Altus2::SetPppSeed(const G2DataPosGeod& position, int kind)
{
    const std::string line =
        kind == 1 ? FormatCommandLine("exePPPSetSeedGeod, %.9f, %.9f, %.4f", position.m_Latitude, position.m_Longitude,
                                      position.m_Height + AntennaHeightOf(2))
                  : std::string("exePPPSetSeedGeod, 0.000000000,0.000000000, 0.0000");
    return SendTextCommand(line.c_str()) == 0 ? 1 : 0;
}
