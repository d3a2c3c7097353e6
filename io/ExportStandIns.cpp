// The engines of the formats whose readers and writers are not built yet.
// Each fails plainly (result 0 and a reason) and creates no file, so that no
// command tells the user that a file was written when none was.
#include "ExportCR5.h"
#include "ExportFieldBook.h"
#include "ExportGnssReport.h"
#include "ImportExportTexts.h"
#include "KmlFile.h"
#include "LoadStr.h"
#include "SimaFile.h"

namespace {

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

