// The engines of the formats whose readers and writers are not built yet.
// Each fails plainly (result 0 and a reason) and creates no file, so that no
// command tells the user that a file was written when none was.
#include "ExportCR5.h"
#include "ExportFieldBook.h"
#include "ExportGnssReport.h"
#include "ExportShapefiles.h"
#include "ImportExportTexts.h"
#include "ImportShape.h"
#include "KmlFile.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SimaFile.h"

namespace {

constexpr UINT kPromptIcon = 594;
constexpr UINT kPromptIconDisabled = 628;
constexpr int kPromptSound = 4;
constexpr const wchar_t* kShapeExportHelp = L"shape_file_export.htm";

std::vector<ExportShapefilesCall>& Calls()
{
    static std::vector<ExportShapefilesCall> calls;
    return calls;
}

int Unavailable(UINT textId, CString* error)
{
    if (error)
        *error = CLoadStr(textId);
    return 0;
}

} // namespace

int ExportFieldBook(LPCTSTR /*path*/, LPCTSTR /*projectName*/, CString* error)
{
    return Unavailable(vl::io::IDS_FIELDBOOK_UNAVAILABLE, error);
}

int CExportCR5::Write(CSvPnts* /*points*/, LPCTSTR /*path*/, CString& error)
{
    return Unavailable(vl::io::IDS_CR5_UNAVAILABLE, &error);
}

int CExportCR5::WriteSequential(CSvPnts* /*points*/, LPCTSTR /*path*/, CString& error)
{
    return Unavailable(vl::io::IDS_CR5_UNAVAILABLE, &error);
}

int SimaFile::Import(LPCTSTR /*path*/)
{
    // No record is taken into the project.
    return 0;
}

int SimaFile::Export(LPCTSTR /*path*/, LPCTSTR /*projectName*/, CString* error)
{
    return Unavailable(vl::io::IDS_SIMA_EXPORT_UNAVAILABLE, error);
}

int KmlFile::Export(LPCTSTR /*path*/, LPCTSTR /*projectName*/, CString* error)
{
    return Unavailable(vl::io::IDS_KML_UNAVAILABLE, error);
}

int CExportGnssReport::BuildBody()
{
    return 0;
}

int CExportGnssReport::Export(LPCTSTR /*path*/, LPCTSTR /*title*/, int /*flag*/)
{
    ClearLines();
    return Unavailable(vl::io::IDS_REPORT_UNAVAILABLE, &m_strError);
}

int CImportShape::Import(LPCTSTR /*path*/, CString& success, CString& error, CProgressWnd* /*progress*/)
{
    success.Empty();
    return Unavailable(vl::io::IDS_SHAPE_IMPORT_UNAVAILABLE, &error);
}

int ExportShapefiles(CFeatureDB* db, int kind, int finalNotice)
{
    Calls().push_back({db, kind, finalNotice});
    if (finalNotice == 1) {
        CPrompt prompt(CLoadStr(vl::io::IDS_SHAPE_EXPORT_TITLE), nullptr, kPromptSound, 0);
        prompt.SetHelpTopic(kShapeExportHelp);
        prompt.ShowSingleButton(CString(CLoadStr(vl::io::IDS_SHAPE_EXPORT_UNAVAILABLE)), CString(), nullptr,
                                kPromptIcon, kPromptIconDisabled);
    }
    return 0;
}

const std::vector<ExportShapefilesCall>& ExportShapefilesCalls()
{
    return Calls();
}

void ResetExportShapefilesCalls()
{
    Calls().clear();
}
