// Survey utility: point lookups, plane geometry, text, file and date helpers.
#include "SurveyUtility.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WinFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CgPoint* LookUp(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindPoint(id) : nullptr;
}

} // namespace

// The date-time comparison of the GNSS receiver drivers (defined with them).
bool IsLaterDateTime(const COleDateTime* first, const COleDateTime* second);

// ---------------------------------------------------------------------------
// Point lookups

void CSurveyUtility::ReportMissingPoint(const CString& id)
{
    if (id.IsEmpty())
        return;
    CPrompt prompt(IDS_POINT_NOT_FOUND_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CLoadStr(IDS_POINT_NOT_FOUND), CString(), nullptr, IDI_PROMPT_OK,
                            IDI_PROMPT_OK_DISABLED);
}

bool CSurveyUtility::PointExists(CString id, int report)
{
    if (LookUp(id))
        return true;
    if (report == 1)
        ReportMissingPoint(id);
    return false;
}

bool CSurveyUtility::FindPointById(CString id, CgPoint** point, int report)
{
    if (!point)
        return false;
    if (!id.IsEmpty() && *point && (*point)->getName() == id)
        return true;
    if (CgPoint* found = LookUp(id)) {
        *point = found;
        return true;
    }
    if (report == 1)
        ReportMissingPoint(id);
    return false;
}

bool CSurveyUtility::GetPointCoordsById(CString id, Pnt* pnt, int report)
{
    if (!pnt)
        return false;
    if (!id.IsEmpty() && pnt->GetIdTxt() == id)
        return true;
    if (CgPoint* found = LookUp(id)) {
        found->getPnt(*pnt);
        return true;
    }
    if (report == 1)
        ReportMissingPoint(id);
    return false;
}

// ---------------------------------------------------------------------------
// Plane geometry

int CSurveyUtility::CircleThroughPoints(double a1, double b1, double a2, double b2, double a3, double b3,
                                        double* centreA, double* centreB)
{
    const double g = 2.0 * ((b3 - b2) * (a2 - a1) - (a3 - a2) * (b2 - b1));
    if (g == 0.0 || !std::isfinite(g))
        return 0;
    if (centreA && centreB) {
        const double h = (a1 + a2) * (a2 - a1) + (b1 + b2) * (b2 - b1);
        const double l = (a1 + a3) * (a3 - a1) + (b1 + b3) * (b3 - b1);
        *centreA = (h * (b3 - b1) - l * (b2 - b1)) * (1.0 / g);
        *centreB = (l * (a2 - a1) - h * (a3 - a1)) * (1.0 / g);
    }
    return 1;
}

int CSurveyUtility::IntersectLines(double a1, double b1, double a2, double b2, double a3, double b3, double a4,
                                   double b4, double* outA, double* outB)
{
    const double t = (b3 - b4) * (a1 - a2) - (a3 - a4) * (b1 - b2);
    if (!(std::fabs(t) > 1e-8))
        return 0;
    const double v = a1 * b2 - b1 * a2;
    const double w = a3 * b4 - b3 * a4;
    if (outA)
        *outA = (v * (a3 - a4) - w * (a1 - a2)) * (1.0 / t);
    if (outB)
        *outB = (v * (b3 - b4) - w * (b1 - b2)) * (1.0 / t);
    return 1;
}

int CSurveyUtility::IntersectLineCircle(double a1, double b1, double a2, double b2, double centreA, double centreB,
                                        double radius, double* firstA, double* firstB, double* secondA,
                                        double* secondB)
{
    const double da = a2 - a1;
    const double db = b2 - b1;
    const double root = std::sqrt(da * da + db * db);
    const double q = root * root;
    // Two equal points define no line.
    if (!(q > 0.0))
        return 0;
    const double d = (a1 - centreA) * (b2 - centreB) - (a2 - centreA) * (b1 - centreB);
    const double e = q * radius * radius - d * d;
    if (!(e >= 0.0))
        return 0;
    const double s = db < 0.0 ? -1.0 : 1.0;
    const double r = std::sqrt(e);
    if (firstA)
        *firstA = (s * r * da + d * db) / q + centreA;
    if (firstB)
        *firstB = (r * std::fabs(db) - d * da) / q + centreB;
    if (secondA)
        *secondA = (d * db - s * r * da) / q + centreA;
    if (secondB)
        *secondB = (-d * da - r * std::fabs(db)) / q + centreB;
    return 1;
}

int CSurveyUtility::IntersectCircles(double a1, double b1, double radius1, double a2, double b2, double radius2,
                                     int* count, double* firstA, double* firstB, double* secondA, double* secondB)
{
    const double d = std::sqrt((b1 - b2) * (b1 - b2) + (a1 - a2) * (a1 - a2));
    if (d > radius1 + radius2 || d < std::fabs(radius1 - radius2) || (d == 0.0 && radius1 == radius2) ||
        !std::isfinite(d)) {
        if (count)
            *count = 0;
        return 0;
    }
    const double m = (radius1 * radius1 - radius2 * radius2 + d * d) / (2.0 * d);
    // Touching circles can leave m a hair above the radius; the point is then
    // on the centre line.
    const double h = std::sqrt(std::max(0.0, radius1 * radius1 - m * m));
    const double ua = (a2 - a1) / d;
    const double ub = (b2 - b1) / d;
    if (firstA)
        *firstA = a1 + m * ua + h * ub;
    if (firstB)
        *firstB = b1 + m * ub - h * ua;
    if (secondA)
        *secondA = a1 + m * ua - h * ub;
    if (secondB)
        *secondB = b1 + m * ub + h * ua;
    if (count)
        *count = d == radius1 + radius2 ? 1 : 2;
    return 1;
}

// ---------------------------------------------------------------------------
// Text

void CSurveyUtility::CopyToCharBuffer(const CString& text, char* buffer, int size)
{
    if (!buffer || size < 0)
        return;
    int n = text.GetLength();
    if (size != 0 && n >= size)
        n = size - 1;
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(static_cast<unsigned>(text[i]) & 0xFF);
    buffer[n] = '\0';
}

void CSurveyUtility::AssignFromChars(const char* bytes, CString& text, int length)
{
    if (!bytes || length < 0) {
        text.Empty();
        return;
    }
    const std::size_t n = length == 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
    text = CString::FromLatin1(std::string_view(bytes, n));
}

CString CSurveyUtility::CharsToString(const char* bytes, int length)
{
    CString text;
    AssignFromChars(bytes, text, length);
    return text;
}

CString CSurveyUtility::GetFileName(const CString& path)
{
    const std::wstring& s = path.wstr();
    const std::size_t last = s.find_last_of(L"\\/:");
    return last == std::wstring::npos ? path : CString(s.substr(last + 1));
}

CString CSurveyUtility::GetFileExtension(const CString& path)
{
    const std::wstring& s = path.wstr();
    const std::size_t dot = s.rfind(L'.');
    if (dot == std::wstring::npos)
        return CString();
    for (std::size_t i = dot + 1; i < s.size(); ++i) {
        if (s[i] == L'\\' || s[i] == L'/' || vl::str::IsSpace(s[i]))
            return CString();
    }
    return CString(s.substr(dot));
}

namespace {

// Looks the path up with the folder search. True when something is found
// whose kind (folder or not) matches; its name as the file system spells it
// goes into name.
bool FindEntry(const CString& path, bool folder, CString& name)
{
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder != folder)
        return false;
    name = data.cFileName;
    return true;
}

} // namespace

bool CSurveyUtility::FolderExists(const CString& path)
{
    m_LastFoundFolder.Empty();
    if (path.IsEmpty())
        return false;
    CString folder = path;
    if (folder.Right(1) == L"\\")
        folder = folder.Left(folder.GetLength() - 1);
    CString name;
    if (!FindEntry(folder, true, name))
        return false;
    const int slash = folder.ReverseFind(L'\\');
    if (slash >= 0)
        m_LastFoundFolder.Format(L"%s\\%s\\", folder.Left(slash), name);
    return true;
}

bool CSurveyUtility::FileExists(const CString& path)
{
    m_LastFoundFile.Empty();
    if (path.IsEmpty())
        return false;
    CString name;
    if (!FindEntry(path, false, name))
        return false;
    const int slash = path.ReverseFind(L'\\');
    if (slash >= 0)
        m_LastFoundFile.Format(L"%s\\%s", path.Left(slash), name);
    return true;
}

void CSurveyUtility::Trace(CString)
{
}

CString CSurveyUtility::FormatDate(COleDateTime dateTime)
{
    const COleDateTime start(1980, 1, 6, 0, 0, 0);
    if (dateTime.GetStatus() != COleDateTime::valid || !IsLaterDateTime(&dateTime, &start))
        return CString();
    return CString(vl::fmt::Format(L"%4d-%02d-%02d", dateTime.GetYear(), dateTime.GetMonth(), dateTime.GetDay()));
}
