#include "ProjectFiles.h"

#include "WinFile.h"

int CProjectFiles::CheckBOM(LPCTSTR path)
{
    if (!path || !*path)
        return BOM_NONE;
    return vl::file::CheckBOM(path);
}
