/*
 * Runs surface calculator commands taken from one table: a row number selects the command, its
 * code selects the branch, and its kind says what second operand is needed.
 * execute_surface_command resolves the source surface and passes it on to clearing, copying, trend
 * or description work, or to Combine for arithmetic. Results of arithmetic land in the engine's
 * built-in surface ".", which is a member of the engine, so it can be emptied but not released
 * like a named record. Commands that replace "." must therefore read what they need from their
 * operands first. Display mode and plot settings are kept by separate small functions at the end.
 */
#include "DfCommands.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfCombine.h"
#include "DfMessages.h"
#include "DfTgrid.h"
#include "DfTrend.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vl::surf {
namespace {

// Columns are keyword, code, operand kind and the label used in descriptions. The extra last row
// has a null keyword and stands for any row number out of range.
constexpr SurfaceCommand kTable[kCommandCount + 1] = {
    {"+", 1, 2, "+"}, {"-", 2, 3, "-"}, {"*", 3, 2, "*"}, {"/", 4, 2, "/"}, {"%", 5, 2, "%"},
    {"MIn", 21, 2, "Min"}, {"MAx", 22, 2, "Max"}, {"ABs", 25, 1, "Absolute value"},
    {"SQrt", 6, 1, "Square root"}, {"EXP", 7, 1, "Exponential"}, {"LN", 8, 1, "Logarithm"},
    {"LOG", 13, 1, "Log 10"}, {"POW10", 14, 1, "Power of 10"}, {"SIn", 9, 1, "Sine"}, {"COS", 10, 1, "Cosine"},
    {"ATan", 11, 3, "Arctangent"}, {"Floor", 12, 1, "Floor"}, {"RECip", 27, 1, "Reciprocal"},
    {"ASLope", 28, 1, "Absolute slope"}, {"DSLope", 31, 1, "Degree slope"}, {"XSLope", 29, 1, "Slope in X"},
    {"YSLope", 30, 1, "Slope in Y"}, {"DELete", 100, 1, nullptr}, {"CLear", 102, 1, nullptr},
    {"WRite", 111, 1, nullptr}, {"REAd", 112, 0, nullptr}, {"WIndow", 103, 1, nullptr},
    {"CSize", 104, 1, nullptr}, {"CCount", 105, 1, nullptr}, {"CFactor", 106, 1, nullptr},
    {"COPy", 107, 1, nullptr}, {"MOve", 108, 1, nullptr}, {"REName", 115, 1, nullptr}, {"LOad", 113, 1, nullptr},
    {"SAve", 114, 1, nullptr}, {"SEt", 26, 2, "Set"}, {"DESc", 116, 1, nullptr}, {"LAyer", 117, 1, nullptr},
    {"LIst", 109, 0, nullptr}, {"RESidual", 118, 1, "Residual"}, {"Trend", 119, 1, "Trend"},
    {"MErge", 150, 2, "Merge"}, {"SPlice", 151, 2, "Splice"}, {"Zrot", 152, 4, "Z rotation"},
    {"XTrans", 153, 4, "Translate X"}, {"YTrans", 154, 4, "Translate Y"}, {"XSCale", 155, 4, "Scale X"},
    {"YSCale", 156, 4, "Scale Y"}, {"Offset", 157, 1, nullptr}, {"?", 110, 0, nullptr},
    {nullptr, 0, 0, nullptr},
};

// Holds the text check_surface_name returns a pointer to, so that pointer is good only until the
// next name is refused.
std::string g_illegal;

// The message goes through "%s" so that a percent sign in it is not read as a format.
void Print(int number, const char* text) { cad_printf("%s", message_text(number, text).c_str()); }

// Answer of a prompt: true with the typed text on 5100.
bool Ask(const std::string& prompt, std::string& answer, std::size_t size = 132, int* result = nullptr)
{
    std::u16string reply;
    const int r = cad_getstring(1, Widen(prompt), reply, size);
    // The raw code is handed over before the early return, so a caller can tell a bare Enter
    // (kRtNone) from a cancelled prompt.
    if (result)
        *result = r;
    if (r != kRtNorm)
        return false;
    answer = Narrow(reply);
    return true;
}

// Compares addresses, not names: the built-in surface is one fixed object inside the engine.
bool IsDot(const Surface* s) { return s == &engine().dot; }

// Unlinks and releases a named record that holds nothing any more.
void DropIfEmpty(Surface* s)
{
    // Derivatives, layer and description do not keep a record alive. After this call the pointer
    // may be dangling, so callers must not use it again.
    if (!IsDot(s) && s->points.empty() && !s->HasTin() && s->grid.empty() && !s->tgrid)
        release_named(s);
}

// Turns letters into a bit mask, then releases each part whose bit is set. The source may be null
// only when the operand starts with "*", because that case returns before the source is read.
void Clear(Surface* source, const std::string& operand, const char* text)
{
    if (!operand.empty() && operand[0] == '*') {
        clear_all_surfaces();
        return;
    }
    std::string letters;
    if (text) {
        letters = text;
    } else {
        // Only the parts the surface really has are offered; "All" is there in every case.
        std::string prompt = "(A) All";
        if (!source->points.empty())
            prompt += source->BreakCount() != 0 ? "/(P) Points-Breaks" : "/(P) Points";
        if (source->HasTin())
            prompt += "/(T) Tin";
        if (!source->derivatives.empty())
            prompt += "/(D) Derivatives";
        if (!source->grid.empty())
            prompt += "/(G) Grid";
        if (source->tgrid)
            prompt += "/(R) tgRid";
        cad_printf("\n%s ", prompt.c_str());
        int r = 0;
        if (!Ask("<A>: ", letters, 132, &r)) {
            // Enter accepts the offered default and clears everything, while a cancel leaves the
            // surface as it was.
            if (r != kRtNone)
                return;
            letters = "A";
        }
    }
    if (letters.empty())
        letters = "A";
    upper_case_name(letters);
    unsigned mask = 0;
    for (char c : letters) {
        if (c == 'A') {
            mask = 255;
            break;
        }
        // Points take 0x07, that is points, TIN and derivatives together, so the point array is
        // not dropped while a TIN still refers to it. "PG" gives 0x07 | 0x08 = 0x0F. An unknown
        // letter adds nothing.
        mask |= c == 'P' ? 0x07u : c == 'T' ? 0x02u : c == 'D' ? 0x04u : c == 'G' ? 0x08u : c == 'R' ? 0x10u : 0u;
    }
    Surface& s = *source;
    // No single letter sets this bit; only "A", with its mask of 255, also wipes layer and
    // description.
    if (mask & 0x20) {
        s.layer.clear();
        s.description.clear();
        s.flags |= kFlagModified;
    }
    if ((mask & 0x10) && s.tgrid) {
        s.tgrid.reset();
        s.flags &= ~kFlagTgridBuilt;
        s.flags |= kFlagModified;
    }
    if (mask & 0x08) {
        // Swapping with an empty temporary gives the memory back, which clear() need not do.
        std::vector<float>().swap(s.grid);
        s.flags &= kFlagTgridBuilt;
        s.grid_nx = s.grid_ny = 0;
        s.stats.reset();
        s.flags |= kFlagModified;
    }
    if (mask & 0x04)
        std::vector<float>().swap(s.derivatives);
    if (mask & 0x02) {
        std::vector<std::uint32_t>().swap(s.adjacency_list);
        std::vector<std::uint32_t>().swap(s.adjacency_start);
        // Faces, statistics and what else the TIN carried go with it.
        on_tin_changed(s);
        s.face_count = 0;
        s.flags |= kFlagModified;
    }
    // The per-point arrays and break lines are indexed by point, so they go in the same step as
    // the points and both counts.
    if (mask & 0x01) {
        std::vector<structDFPoint>().swap(s.points);
        std::vector<std::int32_t>().swap(s.point_tags);
        s.vertex_count = s.point_count = 0;
        std::vector<std::uint8_t>().swap(s.vertex_flags);
        std::vector<std::uint32_t>().swap(s.break_vertices);
        std::vector<std::uint32_t>().swap(s.break_list);
    }
    // Must stay last, since it may release the record that `s` refers to.
    DropIfEmpty(source);
}

// Releases a source that was moved away.
void ReleaseSource(Surface* source)
{
    // The built-in record itself belongs to the engine, so only its contents are freed.
    if (IsDot(source)) {
        free_surface_data(*source);
        return;
    }
    release_named(source);
}

// Settles the target name first, then copies the whole source, and only then releases it for a
// move (108) or rename (115). Save (114) takes its target from the operand, and load (113) has "."
// as its target.
void CopyFamily(int code, Surface* source, const std::string& operand, const char* text)
{
    Engine& e = engine();
    std::string target;
    const bool fromDot = IsDot(source);
    if (code == 114) {
        target = operand;
    } else if (code == 113) {
        target = ".";
    } else if (code == 107 || code == 108) {
        if (text)
            target = text;
        else if (!Ask(message_text(fromDot ? 20452 : 20521, fromDot ? "\nTo:" : "\nTo: <.>"), target))
            return;
        // An empty answer means ".", which is no use when "." is itself the source, so a name is
        // then demanded.
        if (target.empty()) {
            if (fromDot) {
                Print(20519, "\nSurface name required");
                return;
            }
            target = ".";
        }
    } else {   // REName
        const bool asked = !text;
        if (text)
            target = text;
        else if (!Ask(message_text(20452, "\nTo:"), target))
            return;
        if (target == ".") {
            Print(20364, "\nCan not rename current surface");
            return;
        }
        // A name typed at the prompt is written straight into the record when the list is not
        // sorted. With a sorted list, or a name given as argument, the rename goes the long way
        // below: copy, insert under the new name, release the old record.
        if (asked && !e.settings.sortedList) {
            upper_case_name(target);
            if (check_surface_name(target.c_str()))
                return;
            if (NormalName(source->name.c_str()) == target) {
                Print(20520, "\nDifferent surface name required");
                return;
            }
            source->name = target;
            source->flags |= kFlagModified;
            return;
        }
    }

    if (target != ".") {
        // check_surface_name accepts capitals only, so the name is converted before the check.
        upper_case_name(target);
        if (check_surface_name(target.c_str()))
            return;
        // Besides refusing a pointless copy, this keeps the source from being the same-named
        // record that is released further down.
        if ((!fromDot && NormalName(source->name.c_str()) == target)) {
            Print(20520, "\nDifferent surface name required");
            return;
        }
        // The copy and its record are complete before anything existing is released, so running
        // out of memory leaves all surfaces as they were.
        Surface work;
        if (!copy_surface_record(work, *source, target.c_str())) {
            report_out_of_memory();
            return;
        }
        work.flags |= kFlagModified;
        std::unique_ptr<Surface> record(new (std::nothrow) Surface);
        if (!record) {
            report_out_of_memory();
            return;
        }
        *record = std::move(work);
        // A record of that name is replaced (the built-in becomes current
        // when it was the current one).
        if (Surface* old = find_surface(target.c_str()); old && !IsDot(old))
            release_named(old);
        insert_named(std::move(record));
        // The source can go now because the new record is already inserted.
        if (code == 108 || code == 115)
            ReleaseSource(source);
        return;
    }

    // Load (113) is not refused here: with "." as source it simply puts a copy of "." back in its
    // place.
    if (fromDot && (code == 107 || code == 108 || code == 114)) {
        Print(20520, "\nDifferent surface name required");
        return;
    }
    // As with named targets, the copy is finished before the old contents of "." are freed.
    Surface work;
    if (!copy_surface_record(work, *source, nullptr)) {
        report_out_of_memory();
        return;
    }
    free_surface_data(e.dot);
    e.dot = std::move(work);
    // The built-in record carries no name of its own, so the one that came with the copy is
    // removed.
    e.dot.name.clear();
    if (code == 108)
        ReleaseSource(source);
}

// The second operand of a combination: a surface, or a constant when
// `surface` stays null. False when the command ends.
bool SecondOperand(const SurfaceCommand& command, const char* text, double constantArgument, Surface*& surface,
                   double& constant)
{
    surface = nullptr;
    // Stays in force when the user gives neither a surface nor a number.
    constant = 1.0;
    const int kind = command.kind;
    // Anything that starts with a period means the built-in surface, whatever follows it.
    auto lookUp = [](std::string name) -> Surface* {
        upper_case_name(name);
        if (!name.empty() && name[0] == '.')
            return &engine().dot;
        return find_surface(name.c_str());
    };
    // Null text prompts whatever the constant is. Empty text prompts only when the constant is 0:
    // "" with 2.5 uses 2.5 at once, "" with 0.0 asks.
    if (!text || (!*text && constantArgument == 0.0)) {
        Print(20366, "\nSecond surface or constant");
        std::string answer;
        if (!Ask(kind == 3 ? message_text(22153, "<none>: ") : std::string(": "), answer, 264))
            return false;
        if (answer.empty()) {
            if (kind == 2) {
                Print(20522, "\nSecond surface required");
                return false;
            }
            return true;
        }
        // Surfaces come before numbers. Names may consist of digits, so if a surface called "12"
        // exists, the answer 12 means that surface and not the value.
        surface = lookUp(answer);
        if (surface)
            return true;
        // A number read whole: nothing may follow it.
        if (starts_like_number(answer.c_str()) && *skip_number(answer.c_str()) == '\0') {
            constant = std::strtod(answer.c_str(), nullptr);
            return true;
        }
        Print(20449, "\nNot found");
        return false;
    }
    if (*text) {
        surface = lookUp(text);
        if (!surface && kind == 2) {
            Print(20522, "\nSecond surface required");
            return false;
        }
        return true;
    }
    constant = constantArgument;
    return true;
}

// A combination's result in ".": described, made current and given again
// the products its operands had.
void Combine(const SurfaceCommand& command, Surface* source, const char* text, double constantArgument)
{
    Engine& e = engine();
    Surface* second = nullptr;
    double constant = 1.0;
    const int kind = command.kind;
    if ((kind == 2 || kind == 3 || kind == 4) && !SecondOperand(command, text, constantArgument, second, constant))
        return;
    // Kinds 1 and 4 never work on a second surface, so one found by SecondOperand is dropped here.
    if (kind == 1 || kind == 4)
        second = nullptr;
    // True for a kind 2 or 3 command as well, when the operand turned out to be a number.
    const bool useConstant = kind == 1 || !second;
    // What the operands had, before "." (possibly one of them) is replaced.
    const bool union_ = e.settings.pointUnion != 0;
    // The second surface's products count only with the point union switch on; otherwise the first
    // surface alone decides what is rebuilt.
    auto had = [&](auto&& test) { return test(*source) || (union_ && second && test(*second)); };
    const bool wantTgrid = had([](const Surface& s) { return s.tgrid != nullptr; });
    const bool wantGrid = had([](const Surface& s) { return !s.grid.empty(); });
    const bool wantTin = had([](const Surface& s) { return s.HasTin(); });
    // Names are copied as strings now, because either operand may be "." and be overwritten by the
    // combination.
    const std::string sourceName = source->DisplayName();
    const std::string secondName = second ? second->DisplayName() : ".";
    combine_surfaces(command.code, kind, source, second, useConstant ? 1 : 0, constant);

    Surface& dot = e.dot;
    const char* label = command.longName ? command.longName : command.keyword;
    // One operand puts the label first, as in "Square root A"; two put it between them, as in "A
    // Min B" or "A * 2".
    if (kind == 1)
        dot.description = FormatMessage("%s %s", label, sourceName.c_str());
    else if (kind == 4 || !second)
        dot.description = FormatMessage("%s %s %s", sourceName.c_str(), label, format_number(constant));
    else
        dot.description = FormatMessage("%s %s %s", sourceName.c_str(), label, secondName.c_str());
    // The result becomes the current surface before the rebuilding calls below, which take no
    // surface argument.
    SelectSurface(".", 0);
    e.displayMode = 0;
    // Fewer than three points cannot form a triangle, so nothing is rebuilt.
    if (dot.points.size() < 3)
        return;
    if (wantTgrid && !dot.tgrid)
        build_tgrid();
    // Tried when no tgrid is wanted or building it failed. When a grid has to be made, the TIN is
    // not asked for separately; that happens only if this condition is false, for instance after a
    // successful tgrid.
    if (!dot.tgrid && wantGrid && dot.grid.empty())
        grid_current_surface(0);
    else if (wantTin && !dot.HasTin())
        triangulate_surface();
}

} // namespace

const SurfaceCommand& surface_command(int row)
{
    return kTable[row >= 0 && row < kCommandCount ? row : kCommandCount];
}

// Returns null for a good name, else the error text after showing it. Callers must deal with "."
// and "*" beforehand, because neither character is in the allowed set.
const char* check_surface_name(const char* name)
{
    const char* error = nullptr;
    std::string text;
    if (!name) {
        text = message_text(20412, "Null name");
    } else if (!*name) {
        // Up to 31 characters pass; 32 are refused.
        text = message_text(20413, "No name specified");
    } else if (std::strlen(name) > 31) {
        text = message_text(20414, "Name too long");
    } else {
        static const char kAllowed[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_$ ";
        for (const char* c = name; *c; ++c) {
            // The loop ends before the terminating zero, which strchr would otherwise find in any
            // string. Only the first illegal character is reported.
            if (!std::strchr(kAllowed, *c)) {
                text = FormatMessage(message_text(20298, "Illegal character: <%c>").c_str(), *c);
                break;
            }
        }
    }
    if (text.empty())
        return nullptr;
    g_illegal = text;
    error = g_illegal.c_str();
    show_message_box(message_text(21993, "Unacceptable character in surface name"), kBoxInformation);
    cad_printf("\n%s", error);
    return error;
}

// Returns the prompt's own result code and leaves the choice in displayMode: 0 for None or a
// cancel, 1 for Show or Enter, 2 for Draw or Visualize.
int display_option_command()
{
    Engine& e = engine();
    std::u16string reply;
    int r;
    for (;;) {
        // Keywords hold for the next prompt only, so they are set again each time Redraw repeats
        // the question.
        cad_initget(256, message_text(20407, "None Visualize Show Draw Redraw").c_str());
        reply.clear();
        r = cad_getkword(Widen(message_text(20408, "\nNone/Visualize/Show/Draw/Redraw <Show>?")), reply);
        if (r == kRtNorm && Narrow(reply) == message_text(20409, "Redraw")) {
            cad_redraw(0, 0);
            continue;
        }
        break;
    }
    const std::string keyword = Narrow(reply);
    if (keyword == message_text(20411, "Draw")) {
        e.displayMode = 2;
    } else if (keyword == message_text(22474, "Visualize")) {
        Print(21822, "");
        e.displayMode = 2;
    } else {
        e.displayMode = (r == kRtNone || keyword == message_text(20497, "Show")) ? 1 : 0;
    }
    return r;
}

int set_display_show()
{
    engine().displayMode = 1;
    return kRtNorm;
}

// Both settings functions return the same object on every call, so changes made through the
// reference persist.
PlotSettings& pending_plot_settings()
{
    static PlotSettings pending;
    return pending;
}

PlotSettings& active_plot_settings()
{
    static PlotSettings active;
    return active;
}

// Pending settings become active only if every check passes; on failure the result is 1 and the
// active ones stay untouched.
int check_plot_settings()
{
    const PlotSettings& p = pending_plot_settings();
    const PlotSettings& a = active_plot_settings();
    bool failed = false;
    // Records the failure and carries on, so one call can report several bad values.
    auto check = [&](bool bad, int number, const char* text) {
        if (bad) {
            cad_alert(message_text(number, text));
            failed = true;
        }
    };
    check(!p.verticalRange && p.verticalMin > p.verticalMax, 20784, "Vertical minimum must not exceed maximum.");
    check(!a.multiplier && p.horizontalMultiplier <= 0, 20785, "Horizontal multiplier must be greater than zero.");
    check(!a.multiplier && p.verticalMultiplier <= 0, 20786, "Vertical multiplier must be greater than zero.");
    // Intervals matter only when ticks are on and not automatic, so values left over from an
    // unused option do not block the settings. Grid and text follow the same pattern.
    check(p.ticks && !p.ticksAuto && (p.tickInterval[0] <= 0 || p.tickInterval[1] <= 0), 20789,
          "Tick intervals must be greater than zero.");
    check(p.grid && !p.gridAuto && (p.gridInterval[0] <= 0 || p.gridInterval[1] <= 0), 20790,
          "Grid intervals must be greater than zero.");
    check(p.text && !p.textAuto && p.textHeight <= 0, 21244, "Text height must be greater than zero.");
    if (failed)
        return 1;
    active_plot_settings() = p;
    return 0;
}

// Every path returns 0, including an unknown row and a source that is not found, so the result
// does not tell whether anything was done.
int execute_surface_command(int row, const char* operand, int /*number*/, const char* text, double constant)
{
    if (row < 0 || row >= kCommandCount)
        return 0;   // no such command
    const SurfaceCommand& command = kTable[row];
    const std::string first = operand ? operand : "";
    if (command.code == 110) {
        std::string all;
        for (int r = 0; r < kCommandCount; ++r)
            all += std::string(r ? " " : "") + kTable[r].keyword;
        std::size_t at = 0;
        // Breaks at the first blank 60 or more characters into the line, so keywords stay whole.
        // In the first line that blank is at 62, just after "Floor", and the next line starts at
        // 63 with "RECip". A rest shorter than 65 is printed as one line.
        while (all.size() - at >= 65) {
            const std::size_t blank = all.find(' ', at + 60);
            if (blank == std::string::npos)
                break;
            cad_printf("\n%s", all.substr(at, blank - at).c_str());
            at = blank + 1;
        }
        if (at < all.size())
            cad_printf("\n%s", all.substr(at).c_str());
        return 0;
    }
    // Commands of later parts of the engine.
    auto notYet = [] { Print(20380, "\nNot implemented"); };
    if (command.code == 109) {
        list_surfaces();
        return 0;
    }
    if (command.code == 112) {
        notYet();
        return 0;
    }
    // The source surface.
    Surface* source = nullptr;
    std::string name = first;
    // Save always reads from "."; its operand is the target name, which CopyFamily checks.
    if (command.code == 114) {
        source = &engine().dot;
    } else if (command.code == 115) {
        if (!first.empty() && first[0] == '.') {
            Print(20364, "\nCan not rename current surface");
            return 0;
        }
        upper_case_name(name);
        source = find_surface(name.c_str());
    } else if (command.code == 111) {
        notYet();
        // "*" means all surfaces and is no surface name, so it is handled before the lookup.
        return 0;
    } else if (command.code == 102 && !first.empty() && first[0] == '*') {
        Clear(nullptr, first, text);
        return 0;
    } else {
        // Without an operand the command works on the built-in surface.
        if (name.empty())
            name = ".";
        upper_case_name(name);
        source = find_surface(name.c_str());
    }
    if (!source)
        return 0;
    switch (command.code) {
    case 102:
        Clear(source, first, text);
        break;
    case 107:
    case 108:
    case 113:
    case 114:
    case 115:
        CopyFamily(command.code, source, first, text);
        break;
    case 100:
        // Deleting "." empties it, while a named record is released altogether.
        if (IsDot(source))
            free_surface_data(*source);
        else
            release_named(source);
        break;
    case 118:
    case 119:
        make_trend_or_residual(source, command.code);
        break;
    case 116:
        set_surface_description(*source, text);
        break;
    case 117:
        set_surface_layer(*source, text);
        break;
    // Codes not listed above are passed to Combine together with the operand kind from their table
    // row.
    default:
        Combine(command, source, text, constant);
        break;
    }
    return 0;
}

} // namespace vl::surf
