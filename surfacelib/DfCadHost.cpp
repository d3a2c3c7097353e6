#include "DfCadHost.h"

#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <cmath>
#include <deque>
#include <vector>

namespace vl::surf {
namespace {

std::deque<CadReply> g_replies;
int g_breaks = 0;
std::string g_keywords;
std::u16string g_prompt;

bool NextReply(CadReply& reply)
{
    if (g_replies.empty())
        return false;
    reply = g_replies.front();
    g_replies.pop_front();
    return true;
}

} // namespace

void cad_script_replies(const std::vector<CadReply>& replies)
{
    g_replies.assign(replies.begin(), replies.end());
}

void cad_script_break(int count) { g_breaks = count; }
std::string cad_last_keywords() { return g_keywords; }
std::u16string cad_last_prompt() { return g_prompt; }

void cad_stub(const char* name)
{
    show_message_box(std::string("DF-VLTN, ") + name, kBoxNoIcon);
}

int cad_initget(int /*flags*/, const char* keywords)
{
    g_keywords = keywords ? keywords : "";
    return 0;
}

int cad_getkword(const std::u16string& prompt, std::u16string& reply)
{
    g_prompt = prompt;
    CadReply r;
    if (!NextReply(r)) {
        cad_stub("cad_getkword");
        return 0;
    }
    reply = r.text;
    return r.result;
}

int cad_getstring(int /*allowBlanks*/, const std::u16string& prompt, std::u16string& reply, std::size_t size)
{
    g_prompt = prompt;
    CadReply r;
    if (!NextReply(r))
        return 0;
    reply = r.text.substr(0, size > 0 ? size - 1 : 0);
    return r.result;
}

int cad_usrbrk()
{
    if (g_breaks > 0) {
        --g_breaks;
        return 1;
    }
    return 0;
}

int cad_grtext(int /*box*/, const std::u16string& /*text*/, int /*highlight*/) { return 0; }
int cad_getvar(const char16_t* /*name*/, void* /*result*/) { return 0; }
int cad_setvar(const char16_t* /*name*/, const void* /*value*/) { return 0; }
int cad_command() { return 0; }

int cad_redraw(int /*a*/, int /*b*/)
{
    cad_stub("cad_redraw");
    return 0;
}

int cad_alert(const std::string& text)
{
    show_message_box(text, kBoxNoIcon);
    return 0;
}

int cad_inters(const double p1[3], const double p2[3], const double p3[3], const double p4[3], int segmentTest,
               double out[3])
{
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = p2[k] - p1[k];
        v[k] = p4[k] - p3[k];
        w[k] = p1[k] - p3[k];
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
    const double den = a * c - b * b;
    if (a == 0.0 || c == 0.0 || std::fabs(den) <= 1e-12 * a * c)
        return kRtError;   // parallel (or a line of no length)
    const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    if (segmentTest && (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0))
        return kRtError;
    double q1[3], q2[3];
    for (int k = 0; k < 3; ++k) {
        q1[k] = p1[k] + s * u[k];
        q2[k] = p3[k] + t * v[k];
    }
    const double gap = std::sqrt((q1[0] - q2[0]) * (q1[0] - q2[0]) + (q1[1] - q2[1]) * (q1[1] - q2[1])
                                 + (q1[2] - q2[2]) * (q1[2] - q2[2]));
    if (gap > 1e-5)
        return kRtError;
    for (int k = 0; k < 3; ++k)
        out[k] = q1[k];
    return kRtNorm;
}

int get_current_color(int& colour)
{
    colour = engine().drawingColour;
    return kRtNorm;
}

void set_current_color(int colour) { engine().drawingColour = colour; }

int cad_grdraw(const structDFPoint& /*from*/, const structDFPoint& /*to*/, int /*colour*/, int /*highlight*/)
{
    cad_stub("cad_grdraw");
    return 0;
}

void* cad_buildlist(const char* /*entityType*/)
{
    cad_stub("cad_buildlist");
    return nullptr;
}

int cad_entmake(void* /*list*/)
{
    cad_stub("cad_entmake");
    return 0;
}

int cad_relrb(void* /*list*/)
{
    cad_stub("cad_relrb");
    return 0;
}

void* cad_newrb(int /*type*/) { return nullptr; }
const char* cad_fail(const char* text) { return text; }
int null_hook(const char* /*layer*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/) { return 0; }

namespace {

// Whether p lies in the circular segment between the chord a-b and the arc
// of bulge `bulge` (the tangent of a quarter of the arc's angle; positive
// turns counter-clockwise from a to b, the arc then right of a->b).
bool InArcSegment(const structDFPoint& a, const structDFPoint& b, double bulge, const structDFPoint& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double chord = std::hypot(dx, dy);
    if (chord == 0.0 || bulge == 0.0)
        return false;
    // Right of a->b is (dy, -dx) / chord; the arc's middle lies at sagitta
    // bulge * chord / 2 that way.
    const double side = ((p.x - a.x) * dy - (p.y - a.y) * dx) / chord;   // distance to the right
    if ((bulge > 0.0) != (side > 0.0))
        return false;
    const double radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    const double sagitta = std::fabs(bulge) * chord / 2.0;
    // The centre lies on the chord's bisector, radius - sagitta from the
    // chord on the arc's side (beyond it for arcs over a half circle).
    const double toCentre = (radius - sagitta) * (bulge > 0.0 ? -1.0 : 1.0);
    const double mx = (a.x + b.x) / 2.0 + toCentre * dy / chord, my = (a.y + b.y) / 2.0 - toCentre * dx / chord;
    return std::hypot(p.x - mx, p.y - my) <= radius;
}

} // namespace

int point_in_polygon(const structDFPoint& p)
{
    const std::vector<structDFPoint>& poly = engine().polygon;
    const std::size_t n = poly.size();
    if (n == 0)
        return 0;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const structDFPoint &a = poly[j], &b = poly[i];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
        if (a.z != 0.0 && InArcSegment(a, b, a.z, p))
            inside = !inside;
    }
    return inside ? 1 : 0;
}

} // namespace vl::surf
