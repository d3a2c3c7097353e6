#include "SurfacesVL.h"

#include "DevicePath.h"
#include "WinFile.h"

int SurfacesVL::LoadDfbFile(LPCTSTR path, int, int, int)
{
    if (!path || !*path || vl::path::ToHost(path).empty() || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    std::wstring name = vl::path::FileName(path);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    auto* surface = new SurfaceVL(this);
    surface->SetName(CString(name.c_str()));
    surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
    Adopt(surface);
    return 1;
}
