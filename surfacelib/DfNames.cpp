/*
 * Completes a file name with its extension, reduces a path to its bare title and tests whether a
 * path matches anything on disk. The functions keep no state and do not call each other. The two
 * that return text write into the caller's buffer through one helper that cuts to fit.
 */
#include "DfNames.h"

#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <glob.h>

#include <cstring>
#include <string>

namespace vl::surf {
namespace {

// Copies text into a buffer of `size` bytes, cut to fit and ended.
void CopyBounded(char* out, std::size_t size, const std::string& text)
{
    // Without this, size - 1 would wrap around to a huge length.
    if (size == 0)
        return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

int GetFileName(char* name, std::size_t size, const char* extension, const char* /*title*/, int /*flags*/)
{
    if (!name || size == 0)
        return -1;
    // This branch returns -1 on both paths and leaves the buffer alone.
    if (engine().fileDialogs) {
        // The CAD layer gives no result buffer for the dialog's answer.
        if (!cad_newrb(5005)) {
            cad_fail("Error: unable to create resbuf in GetFileName!");
            return -1;
        }
        return -1;
    }
    const std::string pattern = extension ? std::string("*.") + extension : std::string("*.*");
    // Bounded, so a buffer without a terminator is not read past its end.
    const std::size_t length = strnlen(name, size);
    if (length == 0) {
        cad_printf("%s", message_text(20447, "\nFile name needed").c_str());
        return -1;
    }
    std::string chosen(name, length);
    // "plan" with extension "dfb" becomes "plan.dfb"; a null extension adds nothing.
    if (chosen.find('.') == std::string::npos && pattern != "*.*")
        chosen += pattern.substr(pattern.find('.'));
    CopyBounded(name, size, chosen);
    return 0;
}

int file_title(const char* path, char* out, std::size_t size)
{
    if (!path || !*path)
        return 1;
    long end = static_cast<long>(std::strlen(path)) - 1;
    while (end >= 0 && path[end] == ' ')
        --end;
    if (end < 0)
        return 1;
    long k = end;
    while (k >= 0 && path[k] != '.' && path[k] != '\\' && path[k] != ':')
        --k;
    long last = end;
    // Only the last dot is cut: "C:\site.v2.dxf" gives "site.v2".
    if (k > 0 && path[k] == '.') {
        last = k - 1;
        --k;
        while (k >= 0 && path[k] != '\\' && path[k] != ':')
            --k;
    }
    if (out && size > 0)
        CopyBounded(out, size, std::string(path + k + 1, path + last + 1));
    return 0;
}

int file_exists(const char* path)
{
    if (!path || std::strlen(path) > 259)
        return -1;
    // Zeroed so that globfree is valid even when glob fails.
    glob_t found{};
    const int r = glob(path, GLOB_NOSORT, nullptr, &found);
    const bool any = r == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any ? 0 : -1;
}

} // namespace vl::surf
