/*
 * Walks the layer's window records in the order AllRecords gives them and returns the first
 * top-level handle that passes both filters. Records that are null or have no handle are skipped,
 * and the class test runs before the title is fetched.
 */
#include "WndFind.h"

#include "detail/WndInternal.h"

#include <cwctype>

namespace {

bool SameNoCase(const std::wstring& a, LPCTSTR b)
{
    std::size_t i = 0;
    for (; b[i] && i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    // Both strings must end together: "Tray" against "TrayWnd" stops at i = 4 with b[4] still 'W',
    // so a mere prefix fails.
    return i == a.size() && !b[i];
}

} // namespace

HWND FindWindow(LPCTSTR className, LPCTSTR windowName)
{
    for (vl::ui::detail::WindowRecord* rec : vl::ui::detail::AllRecords()) {
        if (!rec || !rec->handle || (GetWindowLong(rec->handle, GWL_STYLE) & WS_CHILD))
            continue;
        if (className) {
            wchar_t cls[256] = {};
            GetClassName(rec->handle, cls, 255);
            if (!SameNoCase(std::wstring(cls), className))
                continue;
        }
        if (windowName) {
            const int n = GetWindowTextLength(rec->handle);
            std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
            GetWindowText(rec->handle, text.data(), n + 1);
            text.resize(static_cast<std::size_t>(n));
            if (!SameNoCase(text, windowName))
                continue;
        }
        return rec->handle;
    }
    return nullptr;
}
