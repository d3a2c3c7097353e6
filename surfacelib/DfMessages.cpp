// The engine's numbered messages with their default texts, the engine log
// that engine output goes to, and the message boxes, which the program shows
// through the hook it registers.
#include "DfMessages.h"

#include "DfSurfaceStore.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace vl::surf {
namespace {

// One catalogue entry. The text is a string literal, so the pointer that default_message hands out
// stays valid for the whole run and must not be freed.
struct Message {
    // The search key: it must be unique, and the entries must ascend by it.
    int number;
    // Some texts are printf formats. "\nInsufficient memory for %ld derivatives" needs one long,
    // so a conversion changed here must be changed wherever the text is formatted.
    const char* text;
};

// Sorted by number. Texts chosen here rather than given with the engine's
// messages (ours): 21822.
constexpr Message kMessages[] = {
    {20042, "Tessarine"},
    {20056, "\n\n      MORE - Press enter to continue...\n"},
    {20058, "\n\n      Press enter to continue...\n"},
    {20059, "\nNo points in current surface"},
    {20075, "\nAuto densification..."},
    {20079, "Creating volume surface"},
    {20080, "Total"},
    {20089, "\nToo many faces for a polyface"},
    {20092, "\nInsufficient memory for %ld derivatives"},
    {20104, "Gridding (%d x %d)"},
    {20109, "y"},
    {20110, "ies"},
    {20112, "Using a curve error of %s\n"},
    {20117, "\n%ld additional points added to current surface"},
    {20124, "\nFinding new intersections..."},
    {20126, "s"},
    {20127, "\nInsufficient memory for %ld triangulated grid cells"},
    {20137, "\nInsufficient memory for using %ld grid cells for contouring"},
    {20138, "\nGrid is undefined, no contours"},
    {20141, "Contour Interval: %s"},
    {20189, "\nERROR: No number given"},
    {20193, "\nUsing a step size of %s"},
    {20195, "\nWARNING: Insufficient memory for curves"},
    {20199, "\nNo current surface defined for volume calculation"},
    {20200, "Extracting Boundaries"},
    {20202, " %ld entit%s"},
    {20208, "Volume: %s"},
    {20212, "\n\nVOLUMES:\n"},
    {20239, "\nERROR: Insufficient memory"},
    {20288, "Sorting"},
    {20292, "\nToo many points - only %ld"},
    {20293, "\n%ld point%s total in surface."},
    {20294, "\nPoints extracted from "},
    {20295, "file %s"},
    {20296, "\nInsufficient memory for %ld points"},
    {20297, "\n%ld stacked point%s dropped,"},
    {20298, "Illegal character: <%c>"},
    {20302, "\ncurrent surface <%s>:"},
    {20337, "\nLayer / '.' for current <%s>:"},
    {20338, "\nLayer:"},
    {20364, "\nCan not rename current surface"},
    {20366, "\nSecond surface or constant"},
    {20376, "\nGridding trend surface"},
    {20377, "\nGridding standard surface"},
    {20378, "\nCreating residual surface"},
    {20379, "Residual %s"},
    {20380, "\nNot implemented"},
    {20407, "None Visualize Show Draw Redraw"},
    {20408, "\nNone/Visualize/Show/Draw/Redraw <Show>?"},
    {20409, "Redraw"},
    {20411, "Draw"},
    {20412, "Null name"},
    {20413, "No name specified"},
    {20414, "Name too long"},
    {20420, "\nSurface %s not found"},
    {20437, "Yes"},
    {20447, "\nFile name needed"},
    {20449, "\nNot found"},
    {20452, "\nTo:"},
    {20457, "\nDescription:"},
    {20463, "Draping Area %d on volume surface"},
    {20497, "Show"},
    {20505, "Yes No"},
    {20506, "Function Cancelled"},
    {20508, "ADS Function Error"},
    {20511, "\nNo contours - surface is at a constant of %s"},
    {20512, "Contouring on grid"},
    {20514, "Contouring on triangles"},
    {20518, "\ncurrent surface <.>:"},
    {20519, "\nSurface name required"},
    {20520, "\nDifferent surface name required"},
    {20521, "\nTo: <.>"},
    {20522, "\nSecond surface required"},
    {20523, "\n  Surface Name     Parts   Points    Grid Size   Method  Description"},
    {20527, "\nReturn to select all visible or"},
    {20528, "No resulting surface"},
    {20530, "\nAdding break line points..."},
    {20535, "\nCreating grid points..."},
    {20536, "Deleting stacked points"},
    {20569, "\nUsing a step size of %s"},
    {20599, "\nNo grid in selected surface"},
    {20661, "Filling current surface statistics..."},
    {20699, "Write DFB File"},
    {20700, "\nNo second surface specified"},
    {20701, "\nFirst surface break lines could not be retained"},
    {20720, "\nResultant surface has only %d points, surface not defined\n"},
    {20721, "Not enough points to define a surface\n"},
    {20784, "Vertical minimum must not exceed maximum."},
    {20785, "Horizontal multiplier must be greater than zero."},
    {20786, "Vertical multiplier must be greater than zero."},
    {20789, "Tick intervals must be greater than zero."},
    {20790, "Grid intervals must be greater than zero."},
    {20898, "invalid surface"},
    {21205, "\nUnable to load file %s"},
    {21233, "Error: stacked point"},
    {21244, "Text height must be greater than zero."},
    {21248, "Area           Positive Volume         Negative Volume              Net Volume\n"},
    {21262, "Using %s cubic units/%s"},
    {21263, "Reported in %s"},
    {21298, "Volume of %.12s based on %s."},
    {21299, "Current"},
    {21300, "a planar tin"},
    {21301, "a tin with derivatives"},
    {21302, "a grid"},
    {21303, "a tgrd"},
    {21304, "Volume of %.12s-%.20s based on %s."},
    {21305, "Volume of %.12s-%.12s based on %s."},
    {21307, "Using conversion factor of %s"},
    {21338, "\nVolumes are in file %s"},
    {21341, "Lengthy computation for tin statistics."},
    {21342, "Lengthy computation for grid statistics."},
    {21355, "\nSelect area polygons:"},
    {21358, "\nUnable to make tgrd for contouring."},
    {21359, "Proceed with statistics computation?"},
    {21601, "Volumes reported in %s"},
    {21602, "Plan areas reported in %s"},
    {21603, "Area                Net Volume               Plan Area               Average Z         Positive Volume         Negative Volume\n"},
    {21605, "Area                Net Volume               Plan Area               Average Z\n"},
    {21607, "Using %s square units/%s"},
    {21690, "You have the same surface picked for\nboth the top and second surfaces.\nNo calculation will be performed."},
    {21691, "No boundary has been set for the Area Volume calculation."},
    {21692, "There must be at least 3 points in the boundary\nfor the Area Volume calculation."},
    {21822, "\nThe Visualize option is not available."},
    {21878, "Error GHJBNSLPR"},
    {21879, "Error 25956P99"},
    {21884, "\nError making pline header"},
    {21885, "\nError making pline buildlist."},
    {21889, "\nError. No pline being build, but seqend called?"},
    {21891, "\nError making seqend buildlist."},
    {21893, "\nError 9UYT3DCB making pline seqend."},
    {21907, "Note: VLTN4445-98\nno tin or tgrid in drapetin"},
    {21914, "Error 234PGHED"},
    {21920, "interp_z: error"},
    {21952, "do_I_J0:internal error"},
    {21953, "do_J0_J1:internal error"},
    {21954, "do_J1_I:internal error"},
    {21958, "maybe_flip:internal error"},
    {21959, "flip_pair:internal error"},
    {21960, "flip_pair:internal error 2"},
    {21961, "flip_pair:internal error 3"},
    {21966, "adjust_neighbor:internal error"},
    {21980, "Warning 45TP98"},
    {21993, "Unacceptable character in surface name"},
    {22030, "Oops! The drawing is empty. Nothing to select."},
    {22044, "Error 4AA5TTPU-98\nDid not find first surface."},
    {22045, "Error 6A5TTPU-98\nDid not find second surface"},
    {22048, "Error 45TTPU-98.\nDid not find the first surface."},
    {22049, "Error 65TTPU-98.\nDid not find the second surface."},
    {22061, "\nVolume Error? Value Too Big."},
    {22141, "Select"},
    {22153, "<none>: "},
    {22342, "\nError getting option in SelectSurface"},
    {22343, "\nError (2) getting option in SelectSurface"},
    {22344, "\nError (3) getting option in SelectSurface"},
    {22345, "\nError (4) getting option in SelectSurface"},
    {22454, "trace(1)"},
    {22455, "trace(2)"},
    {22456, "trace(3)"},
    {22457, "trace(4)"},
    {22458, "strace(1)"},
    {22459, "strace(2)"},
    {22460, "strace(3)"},
    {22461, "Backtrack"},
    {22462, "Empty"},
    {22474, "Visualize"},
};

// Grows with every cad_printf and cad_prompt until clear_engine_log empties it. The functions here
// that use it take no lock of their own, so their callers must keep threads from overlapping.
std::string g_log;
// Null until a hook is registered, and while it is null show_message_box does nothing.
DfMessageHook g_hook = nullptr;
// Handed back to the hook unchanged. It is neither read nor freed here, so whatever it points to
// must outlive the registration.
void* g_hookContext = nullptr;

} // namespace

// A binary search of the catalogue, so a new message must be inserted at its place in the order
// and not appended.
const char* default_message(int number)
{
    // Finds the first entry whose number is not below the wanted one; an entry out of order could
    // be missed. For 20057 it stops at 20058, and the equality test below then turns that into
    // null.
    const auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                                     [](const Message& m, int n) { return m.number < n; });
    // The end test has to come first: a number above the last entry gives the end position, which
    // must not be dereferenced.
    return it != std::end(kMessages) && it->number == number ? it->text : nullptr;
}

// The catalogue wins over the fallback, which counts only for a number that is not listed. With
// neither, the result is an empty string, since a std::string must not be built from a null
// pointer.
std::string message_text(int number, const char* fallback)
{
    const char* text = default_message(number);
    return text ? text : (fallback ? fallback : "");
}

// Works in two passes, first measuring the text and then writing it, so no length limit applies.
// The caller still owns args and must end it, but cannot read from it again.
std::string FormatMessageV(const char* format, va_list args)
{
    va_list copy;
    // A va_list is used up by the call that reads it. The measuring pass therefore reads a copy
    // and leaves args fresh for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty text and a negative value a formatting failure; both give an empty string,
    // so callers cannot tell them apart.
    if (n <= 0)
        return {};
    // One byte more than the text, because vsnprintf also writes a terminating zero. "file %s"
    // with "a.txt" measures 10, so 11 bytes are allocated and the resize below cuts the string
    // back to 10.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The arguments must match the conversions in type and number. A std::string has to be passed as
// its c_str().
std::string FormatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Kept in a local so that va_end runs before the function returns.
    std::string out = FormatMessageV(format, args);
    va_end(args);
    return out;
}

// Adds no line break of its own; the format must carry it. Text that is not meant as a format
// should go through "%s", as a stray percent sign would otherwise be read as a conversion.
int cad_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    g_log += FormatMessageV(format, args);
    va_end(args);
    // The same result even when formatting failed and nothing was appended.
    return 5100;
}

// Takes the text literally, so a percent sign in it is harmless. Null appends nothing.
int cad_prompt(const char* text)
{
    std::string line = text ? text : "";
    // Characters are replaced one for one, so the length stays the same: "\nTo:" is logged as "
    // To:", and a "\r\n" pair becomes two blanks.
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    g_log += line;
    return 0;
}

// Returns a copy, which later output or clearing does not change.
std::string engine_log() { return g_log; }

// Goes through cad_prompt, so line breaks inside the detail or the question also become blanks and
// the two end up on one line.
int ask_to_proceed(const std::string& detail, const std::string& question)
{
    cad_prompt((detail + " " + question).c_str());
    return 0;
}
void clear_engine_log() { g_log.clear(); }

// The icon is passed on unchecked.
void show_message_box(const std::string& text, int icon)
{
    // The caption is a temporary that lives only until this call ends, so a hook that needs the
    // caption later must copy it.
    if (g_hook)
        g_hook(g_hookContext, message_text(20042, "").c_str(), text.c_str(), icon);
}

// Makes one 16-bit unit from each byte without decoding multi-byte sequences, so the length in
// units equals the length in bytes.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Works unit by unit and keeps the length: 0x41 becomes 'A' and 0x20AC becomes '?'. A surrogate
// pair gives two question marks.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace vl::surf

// Replaces the earlier registration, as only one hook is held at a time. A null hook turns message
// boxes off.
extern "C" void dfSetMessageHook(DfMessageHook hook, void* context)
{
    // Holds the engine lock so that hook and context change as a pair for other holders of it. The
    // mutex is recursive, so a thread already inside the engine can register a hook without
    // blocking itself.
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::g_hook = hook;
    vl::surf::g_hookContext = context;
}
