// Comment records of the raw-file writer. Until the raw observation file is
// built, a comment is appended as one text line to the attached file.
#include "TDSRaw.h"

#include "WinFile.h"

#include <cstdio>

void CTDSRaw::WriteCommentString(LPCTSTR text)
{
    if (m_strFile.IsEmpty())
        return;
    FILE* f = _wfopen(m_strFile, L"a");
    if (!f)
        return;
    _ftprintf(f, L"--%s\n", text ? text : L"");
    fclose(f);
}
