#include "FeatureDB.h"

#include "WinFile.h"

#include <string>

int CFeatureDB::LoadFeatures(LPCTSTR path, int checkOnly)
{
    if (!path || !*path)
        return 0;
    std::wstring text;
    if (!vl::file::ReadAllText(path, text))
        return 0;
    if (checkOnly)
        return 1;
    m_lines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty())
            m_lines.emplace_back(line.c_str());
        start = end + 1;
    }
    return 1;
}
