// The auto-location script log: one file a run in the project folder, a
// command script for a CAD program that draws the station, the backsight,
// every shot, the searched line or wall and the steps between shots on
// their own layers, with comment lines ("; ") for each test and decision.
// Numbers are written in the C locale whatever the user's locale; a log that
// cannot be opened leaves the run without one.
#include "AutoLocator.h"

#include "AutoLocServices.h"
#include "Cogo.h"
#include "Orientate.h"
#include "WinFile.h"
#include "WinNumber.h"
#include "WinTime.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <locale.h>
#include <string_view>

namespace {

// Formats in the C locale (a comma never becomes the decimal separator).
int FormatC(char* out, std::size_t size, const char* format, va_list args)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    const int n = std::vsnprintf(out, size, format, args);
    if (c)
        uselocale(previous);
    return n;
}

// A number with five decimals, independent of any locale, as printf and
// to_chars write it, put at `at` (nothing when it does not fit before end).
char* PutFixed5(char* at, char* end, double value)
{
    char* const after = vl::num::FormatFixed(at, end, value, 5);
    return after ? after : at;
}

// Copies the text to `at`.
char* PutText(char* at, std::string_view text)
{
    return std::copy(text.begin(), text.end(), at);
}

Pnt Traverse(const Pnt& from, double azimuth, double distance)
{
    Pnt out;
    dcalc_trav(from, azimuth, distance, out, 1);
    return out;
}

} // namespace

void CAutoLocator::DropLog()
{
    FlushLog();
    if (m_pLog)
        std::fclose(m_pLog);
    m_pLog = nullptr;
}

CString CAutoLocator::LogFileName()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString name;
    name.Format(L"AutoLoc_%02d%02d%02d_%02d%02d%02d.SCR", static_cast<int>(now.wYear), static_cast<int>(now.wMonth),
                static_cast<int>(now.wDay), static_cast<int>(now.wHour), static_cast<int>(now.wMinute),
                static_cast<int>(now.wSecond));
    return name;
}

bool CAutoLocator::OpenLog()
{
    DropLog();
    m_nShotLayer = 1;
    m_nReferenceLayer = 9001;
    const CString path = AutoLocServices::Get().GetProjectFolder() + LogFileName();
    // Binary: the log writes its own CR LF line ends, so that a block goes
    // to the file as it is.
    m_pLog = _wfopen(path.GetString(), L"ab");
    return m_pLog != nullptr;
}

bool CAutoLocator::WriteLogLine(const char* text)
{
    if (!m_pLog)
        return false;
    // Lines are gathered and written in blocks: a run writes many short
    // lines between instrument steps.
    m_LogPending += text;
    EndLogLine();
    return true;
}

void CAutoLocator::EndLogLine()
{
    m_LogPending += "\r\n";
    if (m_LogPending.size() >= kLogBlock)
        FlushLog();
}

void CAutoLocator::FlushLog()
{
    if (m_pLog && !m_LogPending.empty())
        std::fwrite(m_LogPending.data(), 1, m_LogPending.size(), m_pLog);
    m_LogPending.clear();
}

void CAutoLocator::WriteLogf(const char* format, ...)
{
    if (!m_pLog)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = FormatC(line, sizeof line, format, args);
    va_end(args);
    if (n >= 0)
        WriteLogLine(line);
}

void CAutoLocator::WritePointLine(const char* prefix, const Pnt& p)
{
    if (!m_pLog)
        return;
    // The line is made in one piece and added to the block at once: a shot
    // writes three of them, and each append of a part costs a call.
    // (A coordinate of the largest magnitude takes 315 characters.)
    char line[1100];
    char* const end = line + sizeof line;
    char* at = PutText(line, prefix);
    at = PutFixed5(at, end, p.x);
    *at++ = ',';
    at = PutFixed5(at, end, p.y);
    *at++ = ',';
    at = PutFixed5(at, end, p.z);
    *at++ = '\r';
    *at++ = '\n';
    m_LogPending.append(line, static_cast<std::size_t>(at - line));
    if (m_LogPending.size() >= kLogBlock)
        FlushLog();
}

Pnt CAutoLocator::InstrumentPoint(const Pnt* station) const
{
    Pnt p;
    if (station)
        p.SetCoords(station->x, station->y, station->z + (m_pSetup ? m_pSetup->m_InstrumentHeight : 0.0));
    return p;
}

bool CAutoLocator::WriteLogHeader(int mode)
{
    if (!m_pLog)
        return false;
    static const char* const kModes[] = {"POINT", "FLOOR", "CEILING", "WALL", "PIPE"};
    WriteLogf("; Point Stake Mode: %s", mode >= 1 && mode <= 5 ? kModes[mode - 1] : "UNKNOWN");
    for (const char* line : {"FILEDIA 0", "ANGBASE 90", "ANGDIR 1", "AUPREC 8", "AUNITS 0", "LUPREC 5",
                             "-LAYER n OCCUPY s OCCUPY c 1 OCCUPY", "", "-LAYER n NEXTSHOT c 6 NEXTSHOT", ""})
        WriteLogLine(line);
    const Pnt i = InstrumentPoint(StationPnt());
    WritePointLine("LINE ", i);
    WriteLogf("@%.5f<%.5f", 10.0, m_pSetup ? m_pSetup->m_BacksightAzimuth : 0.0);
    WriteLogLine("");
    return true;
}

bool CAutoLocator::LogShot(int layer, const CAutoLocShot& shot)
{
    if (!m_pLog)
        return false;
    char number[16];
    const char* numberEnd = std::to_chars(number, number + sizeof number, layer).ptr;
    const std::string_view n(number, static_cast<std::size_t>(numberEnd - number));
    char line[96];
    char* at = line;
    for (const std::string_view part : {std::string_view("-LAYER n SHOT"), n, std::string_view(" s SHOT"), n,
                                        std::string_view(" c 3 SHOT"), n, std::string_view("\r\n\r\n")})
        at = PutText(at, part);
    m_LogPending.append(line, static_cast<std::size_t>(at - line));
    const Pnt* station = StationPnt();
    const Pnt i = InstrumentPoint(station);
    const Pnt& h = shot.m_Point;
    WritePointLine("LINE ", i);
    WritePointLine("", h);
    const Pnt tick = Traverse(h, normang((station ? azm(*station, h) : 0.0) + 90.0), 0.1);
    WritePointLine("", tick);
    WriteLogLine("");
    return true;
}

bool CAutoLocator::LogNextShot(const Pnt& last, const Pnt& next)
{
    if (!m_pLog)
        return false;
    WriteLogLine("-LAYER s NEXTSHOT");
    WriteLogLine("");
    WritePointLine("LINE ", last);
    WritePointLine("", next);
    WriteLogLine("");
    return true;
}

bool CAutoLocator::LogPipe(const CAutoLocPipeData& line)
{
    if (!m_pLog)
        return false;
    Pnt e1, e2;
    line.GetFirstEnd(e1);
    line.GetSecondEnd(e2);
    double a = 0.0;
    // Ends that give no line are not drawn: their grade is undefined.
    if (!line.GetAzimuth(a))
        return false;
    WriteLogLine("-LAYER n PIPE s PIPE c 2 PIPE");
    WriteLogLine("");
    a = normang(a);
    const double g = (e1.z - e2.z) / dist(e1, e2, 1) * 10.0;
    Pnt before = Traverse(e1, normang(a + 180.0), 10.0);
    before.z += g;
    Pnt after = Traverse(e2, a, 10.0);
    after.z -= g;
    WritePointLine("LINE ", before);
    for (const Pnt* p : {&e1, &e2, &after})
        WritePointLine("", *p);
    WriteLogLine("");
    for (const Pnt* e : {&e1, &e2}) {
        const Pnt tick = Traverse(*e, normang(a + 90.0), 0.1);
        WritePointLine("LINE ", *e);
        WritePointLine("", tick);
        WriteLogLine("");
    }
    return true;
}

bool CAutoLocator::LogWall(const Pnt& w1, const Pnt& w2, const Pnt& d)
{
    if (!m_pLog)
        return false;
    WriteLogLine("-LAYER n WALL s WALL c 4 WALL");
    WriteLogLine("");
    const double a = normang(azm(w1, w2));
    const Pnt before = Traverse(w1, normang(a + 180.0), 10.0);
    const Pnt after = Traverse(w2, a, 10.0);
    WritePointLine("LINE ", before);
    for (const Pnt* p : {&w1, &w2, &after})
        WritePointLine("", *p);
    WriteLogLine("");
    for (const Pnt* e : {&w1, &w2}) {
        const Pnt tick = Traverse(*e, normang(a + 90.0), 0.1);
        WritePointLine("LINE ", *e);
        WritePointLine("", tick);
        WriteLogLine("");
    }
    WriteLogLine("-LAYER n LAYOUT_POINT s LAYOUT_POINT c 2 LAYOUT_POINT");
    WriteLogLine("");
    const Pnt left = Traverse(d, normang(a - 90.0), 10.0);
    const Pnt right = Traverse(d, normang(a + 90.0), 10.0);
    WritePointLine("LINE ", left);
    WritePointLine("", d);
    WritePointLine("", right);
    WriteLogLine("");
    const Pnt tick = Traverse(d, a, 0.1);
    WritePointLine("LINE ", d);
    WritePointLine("", tick);
    WriteLogLine("");
    return true;
}

bool CAutoLocator::CloseLog()
{
    if (!m_pLog)
        return false;
    WriteLogLine("ZOOM E");
    WriteLogLine("FILEDIA 1");
    DropLog();
    return true;
}
