// Comment records of the raw-file writer. Until the raw observation file is
// built, a comment is appended as one text line to the attached file.
#include "TDSRaw.h"

#include "WinFile.h"

#include <cstdio>

namespace {

bool AppendComment(const CString& file, const CString& text)
{
    FILE* f = _wfopen(file, L"a");
    if (!f)
        return false;
    const bool written = _ftprintf(f, L"--%s\n", text.GetString()) >= 0;
    return fclose(f) == 0 && written;
}

} // namespace

void CTDSRaw::WriteCommentString(LPCTSTR text)
{
    const CString record = text ? text : L"";
    // Kept records go first, so that the file keeps the order they were made in.
    if (!m_HeldComments.empty() && !m_strFile.IsEmpty())
        WriteHeldComments();
    if (!m_HeldComments.empty() || m_strFile.IsEmpty() || !AppendComment(m_strFile, record))
        m_HeldComments.push_back(record);
}

void CTDSRaw::WriteHeldComments()
{
    std::size_t written = 0;
    while (written < m_HeldComments.size() && !m_strFile.IsEmpty() && AppendComment(m_strFile, m_HeldComments[written]))
        ++written;
    m_HeldComments.erase(m_HeldComments.begin(), m_HeldComments.begin() + static_cast<std::ptrdiff_t>(written));
}
