// The surface table (LIst) and the description and layer of a surface
// (DESc, LAyer).
#include "DfCadHost.h"
#include "DfCommands.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <string>

namespace vl::surf {
namespace {

// Gives each kind of data its own position and leaves a blank for what the surface lacks. The
// result is always six characters long, so list_surfaces can print p[0] to p[5] and keep its
// columns aligned. Points, a TIN and a grid give "P T G ".
std::string Parts(const Surface& s)
{
    std::string p(6, ' ');
    if (!s.points.empty())
        p[0] = 'P';
    if (s.BreakCount() != 0)
        p[1] = 'B';
    if (s.HasTin())
        p[2] = 'T';
    if (!s.derivatives.empty())
        p[3] = 'D';
    if (!s.grid.empty())
        p[4] = 'G';
    if (!s.faces.empty())
        p[5] = 'O';
    return p;
}

// The answer is written only after a normal reply. On any other result the caller's string stays
// as it was and false tells the caller to stop.
bool Ask(int allowBlanks, const std::string& prompt, std::string& answer, std::size_t size)
{
    std::u16string reply;
    if (cad_getstring(allowBlanks, Widen(prompt), reply, size) != kRtNorm)
        return false;
    answer = Narrow(reply);
    return true;
}

} // namespace

// Splits a text for the 22-character description column, at a blank where there is one. "Existing
// ground survey north" has a blank at index 22, so it returns "Existing ground survey" and puts
// "north" in rest.
std::string cut_description(const std::string& text, std::string* rest)
{
    // Cleared before the early return, so a short text cannot leave an earlier remainder behind.
    if (rest)
        rest->clear();
    if (text.size() <= 22)
        return text;
    const std::size_t blank = text.rfind(' ', 22);
    // Without a blank among the first 23 characters the text is cut at 22.
    const std::size_t cut = blank == std::string::npos ? 22 : blank;
    // The blank at the cut is dropped, while a cut inside a word keeps every character.
    if (rest)
        *rest = text.substr(blank == std::string::npos ? cut : cut + 1);
    return text.substr(0, cut);
}

void list_surfaces()
{
    Engine& e = engine();
    cad_printf("%s", message_text(20523, "\n  Surface Name     Parts   Points    Grid Size   Method  Description").c_str());
    cad_printf("%s", "\n  ---------------  ------  --------  ----------  ------  ----------------------\n");
    // The count starts at 3 for the heading, so 19 one-row surfaces bring it to the limit of 22.
    int lines = 3;
    std::vector<Surface*> all{&e.dot};
    for (auto& s : e.named)
        all.push_back(s.get());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Surface& s = *all[i];
        const std::string p = Parts(s);
        // The current surface is found by address, not by name. Both formats have the same width,
        // so the brackets do not shift the columns.
        cad_printf(&s == e.current ? " [%-15s] %c%c%c%c%c%c%10ld" : "  %-15s  %c%c%c%c%c%c%10ld", s.DisplayName(), p[0],
                   p[1], p[2], p[3], p[4], p[5], static_cast<long>(s.vertex_count));
        std::string size = "-", method = "-";
        if (!s.grid.empty()) {
            size = FormatMessage("%ux%u", static_cast<unsigned>(s.grid_nx), static_cast<unsigned>(s.grid_ny));
            // The kriged flag is tested first and wins if both flags are set.
            method = (s.flags & kFlagKriged) ? "Krige" : (s.flags & kFlagTrend) ? "Trend" : "Std";
        }
        cad_printf("  %10s  %6s", size.c_str(), method.c_str());
        std::string rest;
        const std::string shown = s.description.empty() ? " " : cut_description(s.description, &rest);
        cad_printf("  %-22s\n", shown.c_str());
        // A surface with a tgrid takes a second row, which also carries the next part of the
        // description. Without a tgrid that remainder is not shown.
        if (s.tgrid) {
            const Surface& c = *s.tgrid;
            const std::string cp = Parts(c);
            cad_printf("                   %c%c%c%c%c%c%10ld", cp[0], cp[1], cp[2], cp[3], cp[4], cp[5],
                       static_cast<long>(c.vertex_count));
            const std::string csize =
                FormatMessage("%ux%u", static_cast<unsigned>(c.grid_nx), static_cast<unsigned>(c.grid_ny));
            cad_printf("  %10s  %6s", csize.c_str(), "Tgrid");
            cad_printf("  %-22s\n", rest.empty() ? " " : cut_description(rest, nullptr).c_str());
            ++lines;
        }
        ++lines;
        // The limit is tested with >= because a surface with two rows can take the count from 21
        // to 23. No pause comes after the last surface, as the closing prompt follows.
        if (lines >= 22 && i + 1 < all.size()) {
            std::string answer;
            if (!Ask(0, message_text(20056, "\n\n      MORE - Press enter to continue...\n"), answer, 81))
                return;
            lines = 3;
        }
    }
    std::string answer;
    Ask(0, message_text(20058, "\n\n      Press enter to continue...\n"), answer, 81);
}

// A null text asks the user, and a cancelled prompt returns before the old description is cleared.
// An empty text or one starting with '.' leaves the description empty.
void set_surface_description(Surface& s, const char* text)
{
    std::string value;
    if (text) {
        value = text;
    } else if (!Ask(1, message_text(20457, "\nDescription:"), value, 132)) {
        return;
    }
    s.description.clear();
    if (value.empty() || value[0] == '.')
        return;
    s.description = value;
    s.flags |= kFlagModified;
}

void set_surface_layer(Surface& s, const char* text)
{
    std::string value;
    if (text) {
        value = text;
    } else {
        const std::string prompt = s.layer.empty()
                                       ? message_text(20338, "\nLayer:")
                                       : FormatMessage(message_text(20337, "\nLayer / '.' for current <%s>:").c_str(),
                                                       s.layer.c_str());
        if (!Ask(1, prompt, value, 132))
            return;
    }
    // Unlike the description, an empty reply here keeps the present layer; only a leading '.'
    // clears it.
    if (value.empty())
        return;
    s.layer.clear();
    if (value[0] == '.')
        return;
    s.layer = value;
    s.flags |= kFlagModified;
}

} // namespace vl::surf
