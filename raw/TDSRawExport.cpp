// Passes over the attached raw file that feed the exports. The record reader
// and the SDR writer come with the raw observation file subsystem; until then
// the SDR pass writes nothing and reports that, and the survey section pass
// only checks that the file can be read.
#include "TDSRaw.h"

#include "LoadStr.h"
#include "ProgressWnd.h"

#include <cstdio>

namespace {

enum : int { MODE_SDR_EXPORT = 7 };
enum : UINT { IDS_SURVEY_READING = 25721, IDS_SURVEY_BUILDING = 25724 };

} // namespace

int CTDSRaw::ProcessFile(int mode, LPCTSTR path, int /*flag*/)
{
    if (mode == MODE_SDR_EXPORT) {
        // The SDR writer is not built: no file is made at the path.
        (void)path;
        return 0;
    }
    // The record passes of modes 1 to 3 come with the record reader.
    return 0;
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
