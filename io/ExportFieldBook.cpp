/*
 * Writes the project's points and figures as a field book text. ExportFieldBook puts out the job
 * and unit lines, then one line for each defined point, then the block FieldBookFigureBlock makes
 * of each figure. The text is turned into UTF-8 and gathered in memory, goes to an AtomicFile in
 * large pieces, and replaces the old file at the commit. A failed write is remembered and reported
 * once at the end.
 */
#include "ExportFieldBook.h"

#include "Encoding.h"
#include "Figures.h"
#include "ImportExportTexts.h"
#include "LoadStr.h"
#include "ProjectFigures.h"
#include "ProjectPointWalk.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kFbkWriteChunk = 1 << 20;
constexpr const wchar_t* kFbkFixedLines = L"EDM OFFSET 0.0000\nHORIZ ANGLE RIGHT\nVERT ANGLE ZENITH\n";

// The unit line of the project's length unit; empty for a unit the field
// book has no name for.
const wchar_t* FbkUnitLine(int unit)
{
    switch (unit) {
    case LEN_FEET:
    case LEN_FEET_INCHES: return L"UNIT FOOT DMS\n";
    case LEN_US_FEET:
    case LEN_US_FEET_INCHES: return L"UNIT USFOOT DMS\n";
    case LEN_METERS: return L"UNIT METER DMS\n";
    default: return L"";
    }
}

CString FbkCodeLine(const wchar_t* word, const FigInfo& figure)
{
    CString line;
    // The feature's code; a figure of a code the library does not hold keeps
    // its code as its own.
    CString code = CFigures::CodeOf(&figure);
    if (code.IsEmpty())
        code = CFigures::UnlistedCodeOf(&figure);
    line.Format(L"%s %s", word, static_cast<LPCTSTR>(code));
    // The number follows the code without a blank: code "EP" with number 3 gives "BEG EP3", with
    // number 0 "BEG EP".
    if (figure.number != 0) {
        CString number;
        number.Format(L"%d", static_cast<int>(figure.number));
        line += number;
    }
    return line + L"\n";
}

CString FbkPointLine(const Pnt& point)
{
    CString line;
    // Northing is y and easting is x, so y goes first. The quote opened here is closed after the
    // note, which keeps description and note in one quoted text.
    line.Format(L"NE SS %s %lf %lf %lf \"%s", static_cast<LPCTSTR>(point.GetIdTxt()), point.y, point.x, point.z,
                static_cast<LPCTSTR>(point.GetDesc()));
    const CString note = point.GetNote();
    if (!note.IsEmpty())
        line += L" ";
    return line + note + L"\"\n";
}

} // namespace

// Walks the nodes in pairs: the kind of the following node decides how the segment from this node
// to it is written. Three nodes A, B, C of kind 0 give PT A, PT B, PT B, PT C. Kinds A 0, B 6, C
// 6, D 0 give MCS, PT A, PT B, PT C, PT D, MCE.
CString FieldBookFigureBlock(const FigInfo& figure)
{
    const SegmentPnt* node = figure.First();
    if (!node)
        return CString();
    CString block = FbkCodeLine(L"BEG", figure);
    const auto pt = [&](const SegmentPnt* n) { block += L"PT " + n->point.GetIdTxt() + L"\n"; };
    bool spline = false;
    while (node) {
        const int kN = node->nodeKind;
        const SegmentPnt* m = node->next;
        // A node of another kind cannot start a segment. This also steps over the middle node on
        // which the C3 case leaves the walk.
        if (kN != 0 && kN != 6) {
            node = m;
            continue;
        }
        // The last node was already written as the end of its segment, except in an open smooth
        // run, where a node is written when the walk leaves it.
        if (!m) {
            if (spline)
                pt(node);
            break;
        }
        const int kM = m->nodeKind;
        if (kN == 6 && kM != 6) {
            // A smooth run ends.
            pt(node);
            pt(m);
            block += L"MCE\n";
            spline = false;
        }
        switch (kM) {
        case 6:
            if (kN != 6) {
                block += L"MCS\n";
                spline = true;
            }
            pt(node);
            node = m;
            break;
        case 0:
            // After a smooth run both points have just been written above, so they are not
            // repeated.
            if (kN != 6) {
                pt(node);
                pt(m);
            }
            node = m;
            break;
        case 1:
        case 2:
            pt(node);
            pt(m);
            if (m->next) {
                pt(m->next);
                node = m->next->next;
            } else {
                node = nullptr;
            }
            break;
        case 3:
            if (m->next) {
                block += L"C3\n";
                pt(node);
                pt(m);
                pt(m->next);
                // Stays on the middle node, whose kind 3 makes the next pass skip it; the third
                // node then starts the next segment.
                node = m;
            } else {
                pt(node);
                pt(m);
                node = nullptr;
            }
            break;
        default:
            node = m;
            break;
        }
    }
    // Closes a smooth run that reaches the figure's last node, where no following node ended it.
    if (spline)
        block += L"MCE\n";
    return block + FbkCodeLine(L"END", figure);
}

int ExportFieldBook(LPCTSTR path, LPCTSTR projectName, CString* error, const SYSTEMTIME* now)
{
    // The field book replaces the old file whole once written, or not at all.
    vl::file::AtomicFile output;
    FILE* file = path && *path ? output.Open(path, L"wb+c") : nullptr;
    if (!file) {
        if (error)
            *error = CLoadStr(vl::io::IDS_FILE_NOT_CREATED);
        return 0;
    }
    SYSTEMTIME clock{};
    if (now)
        clock = *now;
    else
        GetLocalTime(&clock);
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;

    std::string out;
    bool ok = true;
    // Sends the gathered text on once it reaches the chunk size. A failed write clears ok and the
    // export runs on, so the result is tested in one place.
    const auto put = [&](const CString& text) {
        out += vl::enc::ToUtf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
        if (out.size() >= kFbkWriteChunk) {
            if (std::fwrite(out.data(), 1, out.size(), file) != out.size())
                ok = false;
            out.clear();
        }
    };
    CString line;
    line.Format(L"JOB %s ! DT%02u-%02u-%04u TM%02u:%02u:%02u\n", projectName ? projectName : L"",
                static_cast<unsigned>(clock.wMonth), static_cast<unsigned>(clock.wDay),
                static_cast<unsigned>(clock.wYear), static_cast<unsigned>(clock.wHour),
                static_cast<unsigned>(clock.wMinute), static_cast<unsigned>(clock.wSecond));
    put(line);
    // Without the application's survey utility the file states meters, and a scale of 1 below.
    put(FbkUnitLine(util ? util->GetUnitLen(0) : LEN_METERS));
    line.Format(L"SCALE FACTOR %.6lf\n", util ? util->GetScale(0) : 1.0);
    put(line);
    put(kFbkFixedLines);

    ForEachProjectPoint(app ? app->GetPnts() : nullptr, [&](CgPoint& stored) {
        const Pnt point = stored.getPnt();
        // A point without stored data or without a defined position is passed over; returning true
        // keeps the walk going.
        if (point.m_pPoint && point.IsDefined())
            put(FbkPointLine(point));
        return true;
    });
    if (CFigures* figures = ProjectFigures()) {
        for (int i = 0; i < figures->GetFigureCount(); ++i)
            if (const FigInfo* figure = figures->GetFigure(i))
                put(FieldBookFigureBlock(*figure));
    }
    // Writes what the last full chunk left over, which must happen before the commit.
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file) != out.size())
        ok = false;
    // Commit is not reached after a failed write, so an incomplete text does not replace the old
    // file.
    ok = ok && output.Commit();
    if (!ok) {
        if (error)
            *error = CLoadStr(vl::io::IDS_FILE_NOT_CREATED);
        return 0;
    }
    return 1;
}
