#include "ResourceTypes.h"

#include <iterator>

namespace vl::res {
namespace {

constexpr const char* kKindNames[] = {
    nullptr,  "button", "checkbox",  "radio",    "edit", "static", "combo", "list",  "listview",
    "tree",   "progress", "slider", "spin",     "tab",  "scrollbar", "groupbox", "image", "custom",
};
static_assert(std::size(kKindNames) == kControlKindLast + 1);

} // namespace

const char* ControlKindName(ControlKind kind)
{
    const auto k = static_cast<std::uint32_t>(kind);
    return k >= 1 && k <= kControlKindLast ? kKindNames[k] : "?";
}

bool ParseControlKind(std::string_view word, ControlKind& kind)
{
    for (std::uint32_t k = 1; k <= kControlKindLast; ++k) {
        if (word == kKindNames[k]) {
            kind = static_cast<ControlKind>(k);
            return true;
        }
    }
    return false;
}

const DialogControl* DialogTemplate::Control(int controlId) const
{
    for (const DialogControl& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

std::wstring CanonicalTypeName(std::wstring_view type)
{
    std::wstring out(type);
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

} // namespace vl::res
