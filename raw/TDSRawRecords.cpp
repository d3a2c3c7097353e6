// Records the writer adds when a project is opened or created and when the
// start assistant stores a point. Until the raw observation file subsystem
// is built only the job header, whose layout is fixed, reaches the file; the
// other records are kept in memory.
#include "TDSRaw.h"

#include "VLBaseApp.h"
#include "WinTime.h"

#include <cstdio>

namespace {

// Project name of a raw file path: the file name without its extension.
CString ProjectNameOf(const CString& path)
{
    CString name = path;
    const int slash = name.ReverseFind(L'\\');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

} // namespace

int CTDSRaw::WriteJobHeader(int flag)
{
    (void)flag;
    if (m_strFile.IsEmpty())
        return 0;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString header;
    header.Format(L"JB,NM%s,DT%02d-%02d-%d,TM%02d:%02d:%02d", static_cast<LPCTSTR>(ProjectNameOf(m_strFile)),
                  static_cast<int>(now.wMonth), static_cast<int>(now.wDay), static_cast<int>(now.wYear),
                  static_cast<int>(now.wHour), static_cast<int>(now.wMinute), static_cast<int>(now.wSecond));
    CString product;
    if (CVLBaseApp* app = GetVLBaseApp())
        product.Format(L"--%s %s", static_cast<LPCTSTR>(app->GetProductName()),
                       static_cast<LPCTSTR>(app->GetVersionText()));
    m_Records.push_back(header);
    const bool wasOpen = m_pFile != nullptr;
    if (!OpenFile(1))
        return 0;
    std::string bytes = header.ToUtf8() + "\r\n";
    if (!product.IsEmpty())
        bytes += product.ToUtf8() + "\r\n";
    const bool written = fwrite(bytes.data(), 1, bytes.size(), m_pFile) == bytes.size() && fflush(m_pFile) == 0;
    if (!wasOpen)
        CloseFile();
    // Comments made while no file was attached (a new project's job
    // information) follow the header of the file they belong to.
    if (written)
        WriteHeldComments();
    return written ? 1 : 0;
}

void CTDSRaw::WriteUnitsRecord(int direction, int lengthUnit, int angleUnit, double scaleFactor, int refraction)
{
    CString record;
    record.Format(L"UNITS,%d,%d,%d,%.8f,%d", direction, lengthUnit, angleUnit, scaleFactor, refraction);
    m_Records.push_back(record);
}

void CTDSRaw::WriteStorePoint(const Pnt& point)
{
    CString record;
    record.Format(L"STORE,%s", static_cast<LPCTSTR>(point.GetIdTxt()));
    m_Records.push_back(record);
}
