/*
 * Removes leftover temporaries from a project in up to three places: the folder itself, its
 * shapefile subfolder and the subfolders of its event reports. Every place is swept with its own
 * list of file kinds, and the results are added into one count.
 */
#include "ExportTemporaries.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "WinFile.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vl::io {

namespace {

// The kinds of file written into the project folder by the exports and the
// surface manager.
constexpr const wchar_t* kProjectKinds[] = {L".txt", L".csv", L".cst", L".fbk", L".sdr", L".cr5",
                                            L".sim", L".kml", L".html", L".dxf", L".dfb"};
// A shapefile export's set.
constexpr const wchar_t* kShapefileKinds[] = {L".shp", L".shx", L".dbf"};
// An inspection event's reports.
constexpr const wchar_t* kReportKinds[] = {L".json", L".kml"};

template <std::size_t N>
int Sweep(const std::wstring& folder, const wchar_t* const (&kinds)[N])
{
    int removed = 0;
    for (const wchar_t* kind : kinds)
        removed += vl::file::RemoveStaleTemporariesOfType(folder.c_str(), kind);
    return removed;
}

} // namespace

int RemoveExportTemporaries(const CString& projectFolder)
{
    std::wstring folder(projectFolder.GetString());
    // Trailing separators of both kinds go first, so that subfolder names can be joined with one
    // backslash. A path made of separators alone ends up empty and returns 0 before a sweep.
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (folder.empty())
        return 0;
    int removed = Sweep(folder, kProjectKinds);
    removed += Sweep(folder + L"\\Shapefile Export", kShapefileKinds);
    // One folder a report's event.
    const std::wstring reports = folder + L"\\Event Reports";
    const std::string host = vl::path::ToHost(reports);
    std::error_code ec;
    if (!host.empty() && std::filesystem::is_directory(host, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
            // The directory test follows links, so the symlink test is what keeps the sweep out of
            // folders linked in from elsewhere.
            std::error_code kind;
            if (entry.is_directory(kind) && !entry.is_symlink(kind))
                removed += Sweep(reports + L"\\" + vl::enc::FromUtf8(entry.path().filename().string()), kReportKinds);
        }
    }
    return removed;
}

} // namespace vl::io
