// Stand-in until the raw file's processing, interpretation, reports, viewer
// and KVX58 export are built: the passes over the raw file that the file layer
// and the program call. A pass reads every record; the raw-list pass keeps
// the lines for the viewer, the consumer pass hands them to the consumer, and
// the other passes interpret nothing. The KVX58 pass (mode 7) writes nothing
// and says so by its result. The survey section pass only checks that the
// file can be read.
#include "TDSRaw.h"

#include "LoadStr.h"
#include "ProgressWnd.h"

#include <cstdio>

namespace {

enum : int { MODE_RAW_LIST = 5, MODE_KVX58 = 7, MODE_CONSUMER = 9 };
enum : UINT { IDS_SURVEY_READING = 25721, IDS_SURVEY_BUILDING = 25724 };

} // namespace

int CTDSRaw::ProcessFile(int mode, CString /*outputName*/, int /*value*/)
{
    if (mode == MODE_KVX58)
        return 0;
    const bool wasOpen = m_pFile != nullptr;
    if (!Open(1))
        return 0;
    fseek(m_pFile, 0, SEEK_SET);
    m_RawList = mode == MODE_RAW_LIST ? 1 : 0;
    m_Consumer = mode == MODE_CONSUMER ? 1 : 0;
    if (m_RawList)
        m_ViewerLines.clear();
    while (ReadNextRecord(nullptr, nullptr)) {
    }
    m_RawList = m_Consumer = 0;
    if (!wasOpen)
        Close();
    return 1;
}

int CTDSRaw::InterpretRecord(LPCTSTR /*line*/, TscStat* /*context*/)
{
    return 1;
}

int CTDSRaw::ConvertToKvx58(LPCTSTR /*line*/)
{
    return 1;
}

void CTDSRaw::WriteStakeReportLine(TscStat* /*context*/, int /*final*/) {}

void CTDSRaw::AddViewerLine(const CString& line)
{
    CString text = line;
    text.TrimRight(L'\n');
    text.TrimRight(L'\r');
    m_ViewerLines.push_back(text);
}

std::vector<CString> CTDSRaw::GetViewerLines()
{
    return m_ViewerLines;
}

int CTDSRaw::BuildSurveySection()
{
    if (m_strFile.IsEmpty())
        return 0;
    FILE* f = _wfopen(m_strFile, L"rb");
    if (!f)
        return 0;
    CProgressWnd progress(nullptr, CLoadStr(IDS_SURVEY_READING), FALSE, FALSE);
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    progress.SetRange(0, 100, 5);
    // Read the file through in steps of 5 %, keeping the screen alive.
    char buffer[4096];
    long done = 0;
    int shown = 0;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        done += static_cast<long>(n);
        const int percent = size > 0 ? static_cast<int>(done * 100 / size) : 100;
        if (percent >= shown + 5) {
            shown = percent - percent % 5;
            progress.SetPos(shown);
            progress.PeekAndPump();
        }
    }
    fclose(f);
    progress.SetTitle(CLoadStr(IDS_SURVEY_BUILDING));
    progress.SetPos(100);
    progress.DestroyWindow();
    return 1;
}
