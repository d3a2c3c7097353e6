/*
 * Writes the project's points as KML placemarks and holds the helpers for opening a point file,
 * checking ids and prompting. Export opens the output, picks a coordinate converter, then walks
 * the points and appends each placemark to a memory buffer that goes to disk in large pieces.
 * Conversion failures are counted and do not stop the export, while a failed write ends the walk.
 * The output is committed only after the closing tags have been written, so Commit has to stay the
 * last file step.
 */
#include "KmlFile.h"

#include "CoordsServices.h"
#include "Encoding.h"
#include "FStream.h"
#include "G2.h"
#include "GPSPosition.h"
#include "ImportExportTexts.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const wchar_t* kKmlTitle = L"KML File Export";
constexpr int kKmlPromptSound = 4;
constexpr UINT kKmlIcon = 594;
constexpr UINT kKmlIconDisabled = 628;
constexpr int kKmlConverterFailed = 4;

constexpr const char* kKmlPrologue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n"
    "<Folder>\n"
    "<name>Points</name>\n"
    "<descriptions></descriptions>\n";
constexpr const char* kKmlEpilogue = "</Folder>\n</Document>\n</kml>\n";

} // namespace

void TellAboutPointFile(const CString& title, const CString& message, bool okButton)
{
    CPrompt prompt(title, nullptr, kKmlPromptSound, 0);
    if (okButton)
        prompt.ShowOk(message, CString(), nullptr, kKmlIcon, kKmlIconDisabled);
    else
        prompt.ShowSingleButton(message, CString(), nullptr, kKmlIcon, kKmlIconDisabled);
}

void TellIdsRenumbered(LPCTSTR title, LPCTSTR format)
{
    CString message;
    message.Format(L"Point ID must be numerical for %s format. Point ID has been converted to numbers only.", format);
    TellAboutPointFile(title, message, true);
}

// The id check comes first, so *numericIds is set even when the file cannot be opened, and the
// notice about renumbering can appear before a failure to open. A null or empty path is reported
// like a failed open.
FILE* OpenPointFile(CSvPnts* points, LPCTSTR path, LPCTSTR title, LPCTSTR format, int* numericIds, CString* error,
                    vl::file::AtomicFile& output)
{
    *numericIds = AllPointIdsNumeric(points);
    if (!*numericIds)
        TellIdsRenumbered(title, format);
    FILE* file = path && *path ? output.Open(path, L"wb+c") : nullptr;
    if (!file && error)
        *error = CLoadStr(vl::io::IDS_FILE_NOT_CREATED);
    return file;
}

int AllPointIdsNumeric(CSvPnts* points)
{
    // Stays 1 when the walk visits nothing. The first character outside 0 to 9 settles the answer
    // and stops the walk: "12" passes, while "12a" and "-5" do not.
    int numeric = 1;
    ForEachProjectPoint(points, [&](CgPoint& point) {
        const CString& id = point.getNameRef();
        for (int i = 0; i < id.GetLength(); ++i) {
            if (id[i] < L'0' || id[i] > L'9') {
                numeric = 0;
                return false;
            }
        }
        return true;
    });
    return numeric;
}

std::string KmlFile::FormatCoordinates(double longitude, double latitude, double height)
{
    char text[128];
    // For example 8.5, 47.25 and 12 give "8.500000,47.250000,+12.000000"; a height of 0 gets no
    // sign.
    std::snprintf(text, sizeof text, "%f,%f,%s%f", longitude, latitude, height > 0.0 ? "+" : "", height);
    return text;
}

std::string KmlFile::EscapeXml(const CString& text)
{
    return StringObject::Escape(text);
}

int KmlFile::Export(LPCTSTR path, LPCTSTR jobName, CString* error)
{
    m_failures = 0;
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    int numericIds = 1;
    vl::file::AtomicFile output;
    FILE* file = OpenPointFile(points, path, kKmlTitle, L"KML", &numericIds, error, output);
    if (!file)
        return 0;
    CCgPointDB* db = ProjectPointDatabase(points);
    // Without an open database or any records, the file is committed with nothing in it, not even
    // the prologue, and that counts as success.
    if (!db || db->RecCount() == 0) {
        if (output.Commit())
            return 1;
        if (error)
            error->Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), jobName ? jobName : L"");
        return 0;
    }

    CSurveyUtility* util = app->GetUtil();
    // Without the utility object the lengths are taken to be metres already.
    const int unit = util ? util->GetUnitLen(0) : LEN_METERS;
    const CString systemKey = CoordsServices::Get().GetProjectCoordSys();
    // The GNSS manager's converter, so that the export takes its turns with
    // the receiver threads; one of the export's own without a manager.
    G2* g2 = app->GetG2();
    CGPSPosition* converter = g2 ? g2->GetPosition() : CGPSPosition::GetActive();
    std::unique_ptr<CGPSPosition> own;
    // The converter made here is owned by this function and has to outlive the walk below. If its
    // dictionaries do not open, the pointer stays null and each point with a northing and an
    // easting counts as a failure.
    if (!converter) {
        own = std::make_unique<CGPSPosition>();
        converter = own->OpenCoordSysDictionaries(0) == 1 ? own.get() : nullptr;
    }

    PointFileBuffer buffer(file, kKmlPrologue);
    std::string& out = buffer.Out();
    CString firstError;
    int running = 0;
    ForEachProjectPoint(points, [&](CgPoint& point) {
        double longitude = 0.0, latitude = 0.0, height = 0.0;
        double east = point.getEasting(), north = point.getNorthing(), elev = point.getElevation();
        // A point that lacks either coordinate skips the conversion and keeps the zeros set above;
        // it is not counted as a failure.
        if (east != Pnt::kUnset && north != Pnt::kUnset) {
            if (util && unit != LEN_METERS) {
                east = util->ConvertLength(east, unit, LEN_METERS);
                north = util->ConvertLength(north, unit, LEN_METERS);
                // The unset marker must not be scaled, or it would turn into an ordinary number
                // and pass for a real elevation.
                if (elev != Pnt::kUnset)
                    elev = util->ConvertLength(elev, unit, LEN_METERS);
            }
            // North goes before east and latitude before longitude here, whereas FormatCoordinates
            // takes longitude first.
            const int answer = converter ? converter->ConvertBetweenSystems(systemKey, &north, &east, &elev, L"LL84",
                                                                            &latitude, &longitude, &height, 1)
                                         : kKmlConverterFailed;
            if (answer == kKmlConverterFailed) {
                // The old count is tested, so only the first failure stores its text and later
                // ones just add to the count.
                if (m_failures++ == 0)
                    firstError = converter ? converter->GetErrorText() : CString();
            }
            // A point without an elevation has no height to show.
            if (point.getElevation() == Pnt::kUnset)
                height = 0.0;
        }
        CString name;
        // One id that is not numeric switches the whole file to running numbers, so the two kinds
        // of name never mix. Points without coordinates use up a number too.
        if (numericIds)
            name = point.getNameRef();
        else
            name.Format(L"%d", ++running);
        out += "<Placemark>\n<name>";
        out += EscapeXml(name);
        out += "</name>\n<description>";
        out += EscapeXml(point.getDesc());
        out += "</description>\n<Point>\n<coordinates>";
        out += FormatCoordinates(longitude, latitude, height);
        out += "</coordinates>\n</Point>\n</Placemark>\n";
        // The user is told of the failed write here, once, and returning false ends the walk.
        if (!buffer.FlushWhenFull()) {
            CString message;
            message.Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), jobName ? jobName : L"");
            TellAboutPointFile(kKmlTitle, message, false);
            return false;
        }
        return true;
    });
    // Taken before the last flush, so that a failure during the walk, already prompted for, can be
    // told from one at the end.
    const bool placemarksWritten = buffer.Ok();
    out += kKmlEpilogue;
    // The buffer remembers an earlier failure, so this is false as well when a piece failed during
    // the walk.
    const bool ok = buffer.Flush();
    // A cut-short file never replaces the old one.
    const bool closed = placemarksWritten && ok && output.Commit();
    // Failed conversions are only reported; they leave the return value alone.
    if (m_failures > 0) {
        CString message;
        message.Format(CString(CLoadStr(vl::io::IDS_KML_CONVERSION_FAILED)), m_failures,
                       static_cast<LPCTSTR>(firstError));
        TellAboutPointFile(CString(jobName ? jobName : L""), message, false);
    }
    if (!placemarksWritten || !ok || !closed) {
        // Only a failure of the last flush or of the commit still needs a prompt. The caller's
        // error text is filled in either case.
        if (placemarksWritten) {
            CString message;
            message.Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), jobName ? jobName : L"");
            TellAboutPointFile(kKmlTitle, message, false);
        }
        if (error)
            error->Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), jobName ? jobName : L"");
        return 0;
    }
    return 1;
}
