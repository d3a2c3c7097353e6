// What a resource library holds: texts, dialog templates, images, sounds,
// menus and binary resources, each found by number. These are the in-memory
// forms shared by the container reader/writer, the compiler and the loader.
#pragma once

#include "WinTypes.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::res {

// Kinds of template controls. The numbers are stored in the container; never
// renumber them.
enum class ControlKind : std::uint32_t {
    Button = 1,
    CheckBox = 2,
    Radio = 3,
    Edit = 4,
    Static = 5,
    Combo = 6,
    List = 7,
    ListView = 8,
    Tree = 9,
    Progress = 10,
    Slider = 11,
    Spin = 12,
    Tab = 13,
    ScrollBar = 14,
    GroupBox = 15,
    Image = 16,
    Custom = 17,   // a control of a registered class, named by className
};
inline constexpr std::uint32_t kControlKindLast = 17;

// Source keyword of a kind ("button", "listview", ...), and back; Parse
// returns false for an unknown word.
const char* ControlKindName(ControlKind kind);
bool ParseControlKind(std::string_view word, ControlKind& kind);

// Control id of controls that are never addressed (labels, frames).
inline constexpr int kUnaddressedControl = -1;

// One control of a dialog template. The rectangle is in pixels of the
// standard 480x640 (portrait) screen, relative to the dialog's client area;
// the UI layer scales it for other screen densities.
struct DialogControl {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::wstring className;   // window class of a Custom control, else empty
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
    int x = 0, y = 0, w = 0, h = 0;

    bool operator==(const DialogControl&) const = default;
};

// A dialog template. A landscape and a portrait layout of the same dialog
// are two templates with two numbers. Width and height are pixels of the
// standard 480x640 screen; font size is in points.
struct DialogTemplate {
    UINT id = 0;
    std::wstring title;
    std::wstring fontName;
    int fontSize = 0;
    DWORD style = 0;
    int width = 0, height = 0;
    std::vector<DialogControl> controls;   // in tab (creation) order

    // First control with this id, or nullptr.
    const DialogControl* Control(int controlId) const;

    bool operator==(const DialogTemplate&) const = default;
};

// Menu item flags; the values are the usual Windows menu flag values so the
// UI layer can hand them on unchanged.
enum : UINT {
    kMenuGrayed = 0x0001,
    kMenuDisabled = 0x0002,
    kMenuChecked = 0x0008,
    kMenuPopup = 0x0010,
    kMenuSeparator = 0x0800,
};

struct MenuItem {
    UINT id = 0;              // command id; 0 for popups and separators
    std::wstring text;
    UINT flags = 0;
    std::vector<MenuItem> items;   // children of a popup (kMenuPopup set)

    bool IsPopup() const { return (flags & kMenuPopup) != 0; }
    bool IsSeparator() const { return (flags & kMenuSeparator) != 0; }
    bool operator==(const MenuItem&) const = default;
};

struct Menu {
    UINT id = 0;
    std::vector<MenuItem> items;
    bool operator==(const Menu&) const = default;
};

// Everything a library file holds. Binary resources are keyed by their type
// name in upper case (type names match without regard to ASCII case) and
// number.
struct LibraryContents {
    std::wstring version;
    std::map<UINT, std::wstring> texts;
    std::map<UINT, DialogTemplate> templates;
    std::map<UINT, std::string> images;   // PNG bytes
    std::map<UINT, std::string> sounds;   // WAV bytes
    std::map<UINT, Menu> menus;
    std::map<std::pair<std::wstring, UINT>, std::string> binaries;
};

// Upper-cases ASCII letters: the canonical form of a binary type name.
std::wstring CanonicalTypeName(std::wstring_view type);

} // namespace vl::res
