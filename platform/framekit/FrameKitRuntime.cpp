#include "FrameKitRuntime.h"

#include "WinFile.h"
#include "WinNumber.h"

double tatof(LPCTSTR text)
{
    return text ? _wtof(text) : 0.0;
}

FILE* tfopen(LPCTSTR path, LPCTSTR mode)
{
    if (!path || !mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return _wfopen(path, mode);
}
