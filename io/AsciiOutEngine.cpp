#include "AsciiOutEngine.h"

#include "ImportExportTexts.h"
#include "LoadStr.h"

int CAsciiOutEngine::ExportAscii(LPCTSTR /*outputPath*/, LPCTSTR /*rawPath*/, CAsciiOutSpec* /*spec*/,
                                 CSvPnts* /*points*/, CString* completion, CString* error, CProgressWnd* /*progress*/)
{
    // The user formats are not written yet: nothing is created.
    if (completion)
        completion->Empty();
    if (error)
        *error = CLoadStr(vl::io::IDS_ASCII_EXPORT_UNAVAILABLE);
    return 0;
}
