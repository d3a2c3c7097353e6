/*
 * Formats and recognises numbers, changes letter case, asks yes/no questions and traces the
 * outline of a TIN. The two number formatters share one routine but write to separate static
 * rings, so their results are borrowed pointers that later calls overwrite. Prompt failures pass
 * through report_prompt_error, which keeps one text for last_error_text to return. The outline
 * routine reads the surface's adjacency lists and hands over its result only after both boundary
 * chains have passed their checks.
 */
#include "DfText.h"

#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vl::surf {
namespace {

struct Ring {
    char buffers[8][132] = {};
    int next = 0;
    // Hands out the buffers in turn, so the pointer from one call is reused by the eighth call
    // after it. Callers that need a text for longer must copy it.
    char* Take()
    {
        char* b = buffers[next];
        next = (next + 1) % 8;
        return b;
    }
};

Ring g_numberRing, g_fixedRing;
std::string g_lastError(81, ' ');

void TrimZeros(char* text)
{
    // A text without a point is left alone, otherwise "100" would shrink to "1". With a point,
    // "12.500000" becomes "12.5" and "100.000000" becomes "100".
    if (!std::strchr(text, '.'))
        return;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == '0')
        text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.')
        text[--n] = '\0';
}

const char* FormatInto(Ring& ring, double x, bool allowExponent)
{
    char* b = ring.Take();
    if (x == 0.0)
        return "0";
    if (allowExponent && (std::fabs(x) >= 1000000.0 || std::fabs(x) < 0.001)) {
        std::snprintf(b, 132, "%g", x);
        return b;
    }
    std::snprintf(b, 132, "%f", x);
    TrimZeros(b);
    return b;
}

} // namespace

const char* format_number(double x) { return FormatInto(g_numberRing, x, true); }
const char* format_fixed(double x) { return FormatInto(g_fixedRing, x, false); }
double square(double x) { return x * x; }

void upper_case_name(std::string& text)
{
    for (char& c : text) {
        // Only ASCII letters change; flipping bit 0x20 turns 'a' (0x61) into 'A' (0x41). Digits,
        // signs and bytes above 127 stay as they are.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c ^ 0x20);
    }
}

void lower_case_name(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c ^ 0x20);
    }
}

int copy_point(structDFPoint& to, const structDFPoint& from)
{
    to = from;
    return 1;
}

int current_text_height(double& /*height*/, std::string* /*styleName*/)
{
    // The text style comes from the CAD variable "TEXTSTYLE", which the
    // CAD layer here does not answer.
    char16_t style[64] = {};
    if (cad_getvar(u"TEXTSTYLE", style) != kRtNorm)
        return 1;
    cad_stub("cad_tblsearch");
    return 1;
}

// Accepts an optional sign, then a digit or a point followed by a digit: "-.5" gives 1, "+." gives
// 0. The character after the point is read only when the point is there, so the test does not run
// past the terminator.
int starts_like_number(const char* t)
{
    if (!t)
        return 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (*t == '+' || *t == '-')
        ++t;
    if (digit(t[0]))
        return 1;
    return t[0] == '.' && digit(t[1]) ? 1 : 0;
}

int is_number_char(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Unlike starts_like_number, this reads the text at once, so the pointer must not be null.
const char* skip_number(const char* t)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (*t == '+' || *t == '-')
        ++t;
    while (digit(*t))
        ++t;
    if (*t == '.') {
        ++t;
        while (digit(*t))
            ++t;
    }
    if (*t == 'E' || *t == 'e') {
        const char* e = t + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // An exponent counts only when a digit follows it. "1.5E+3ft" stops at "ft", but "12ft"
        // and "12em" stop right after "12".
        if (digit(*e)) {
            while (digit(*e))
                ++e;
            t = e;
        }
    }
    return t;
}

// Both limits are excluded, so a tolerance of 0 rejects even x = 0. NaN gives 0 as well.
int within_tolerance(double x, double tol) { return -tol < x && x < tol ? 1 : 0; }

double nice_interval(double span)
{
    // This return must come before the scaling, since multiplying 0 by ten would never end the
    // second loop.
    if (within_tolerance(span, 0.001))
        return 0.0;
    int exponent = 0;
    while (span > 10.0) {
        span /= 10.0;
        ++exponent;
    }
    // Brings the span into the range above 1 and up to 10. 340 becomes 3.4 with exponent 2 and
    // gives 500; 0.03 becomes 3 with exponent -2 and gives 0.05. A span of exactly 1 becomes 10
    // with exponent -1, so it still gives 1.
    while (span <= 1.0) {
        span *= 10.0;
        --exponent;
    }
    const double step = span <= 2.0 ? 2.0 : span <= 2.5 ? 2.5 : span <= 5.0 ? 5.0 : 10.0;
    return step * std::pow(10.0, exponent);
}

void report_out_of_memory() { cad_printf("%s", message_text(20239, "\nERROR: Insufficient memory").c_str()); }

void report_prompt_error(int result)
{
    std::string text;
    if (result == kRtCancel)
        text = message_text(20506, "Function Cancelled");
    else if (result == kRtError)
        text = message_text(20508, "ADS Function Error");
    else
        return;
    g_lastError = text.substr(0, 79);
}

std::string last_error_text() { return g_lastError; }

int ask_yes_no(const char* prompt, const char* defaultText, int& yes)
{
    const std::string keywords = message_text(20505, "Yes No");
    std::string text;
    if (!defaultText) {
        text = FormatMessage("\n%s: ", prompt ? prompt : "");
        cad_initget(257, keywords.c_str());
    } else {
        text = FormatMessage("\n%s <%s>: ", prompt ? prompt : "", defaultText);
        cad_initget(256, keywords.c_str());
    }
    std::u16string reply;
    const int r = cad_getkword(Widen(text), reply);
    std::string answer;
    if (r == kRtNorm)
        answer = Narrow(reply);
    else if (r == kRtNone && defaultText)
        answer = defaultText;
    else {
        report_prompt_error(r);
        return 1;
    }
    // The default passes through the same exact comparison as a typed answer, so defaultText must
    // match the message text for "Yes", including its case, to count as yes.
    yes = answer == message_text(20437, "Yes") ? 1 : 0;
    return 0;
}

int build_surface_outline(const Surface& s, Outline& outline)
{
    if (s.points.empty() || s.adjacency_list.empty() || s.adjacency_start.empty())
        return 1;
    const std::uint32_t n = s.vertex_count;
    // adjacency_start[v] is the end of v's neighbours in the list, and the entry before it is
    // their beginning; vertex 0 begins at 0.
    auto first = [&](std::uint32_t v) { return s.adjacency_list[v == 0 ? 0 : s.adjacency_start[v - 1]]; };
    auto last = [&](std::uint32_t v) { return s.adjacency_list[s.adjacency_start[v] - 1]; };
    auto chain = [&](bool useFirst, std::vector<structDFPoint>& out) {
        std::uint32_t v = n - 1, k = 0;
        while (v != 0) {
            // A chain may visit at most n - 1 vertices before vertex 0. This stops a walk that
            // damaged lists would send round in a circle.
            if (k >= n - 1)
                return false;
            const std::uint32_t begin = v == 0 ? 0 : s.adjacency_start[v - 1];
            if (s.adjacency_start[v] <= begin)
                return false;
            out.push_back(s.points[v]);
            v = useFirst ? first(v) : last(v);
            ++k;
        }
        out.push_back(s.points[0]);
        return true;
    };
    std::vector<structDFPoint> lower, upper;
    lower.reserve(n + 4);
    upper.reserve(n + 4);
    // Both chains contain vertices n - 1 and 0, so together they may hold n + 2 points at most. A
    // single triangle reaches that limit with 2, 1, 0 and 2, 0.
    const bool ok = n >= 2 && chain(true, lower) && chain(false, upper) && lower.size() + upper.size() <= n + 2;
    if (!ok) {
        const std::string text = message_text(20898, "invalid surface").substr(0, 50);
        if (!s.name.empty())
            cad_alert(FormatMessage("%.32s:", s.name.c_str()) + " " + text);
        else
            cad_alert(text);
        return 1;
    }
    // The second chain is added backwards from vertex 0 and stops before its first point, vertex n
    // - 1, which already opens the ring. The triangle above gives 2, 1, 0, 0.
    for (std::size_t i = upper.size() - 1; i >= 1; --i)
        lower.push_back(upper[i]);
    for (structDFPoint& p : lower)
        p.z = 0.0;
    // The count must be taken before the points are moved out of lower.
    outline.count = static_cast<std::uint32_t>(lower.size());
    outline.closed = 1;
    outline.points = std::move(lower);
    return 0;
}

} // namespace vl::surf
