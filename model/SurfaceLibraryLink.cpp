// Stand-in for the surface library's calls of the model (see the header).
#include "SurfaceLibraryLink.h"

namespace vl::surfacelink {
namespace {
std::vector<CString>& Cleared()
{
    static std::vector<CString> names;
    return names;
}
} // namespace

void ClearSurface(const CString& name) { Cleared().push_back(name); }
const std::vector<CString>& ClearedSurfaces() { return Cleared(); }
} // namespace vl::surfacelink
