#include "GPSSerial.h"

#include "WinFile.h"

#include <cstdio>
#include <cstring>
#include <string>

void CGPSSerial::SetTrace(int on, LPCTSTR path)
{
    m_TraceOn = on ? 1 : 0;
    m_TracePath = path ? path : L"";
}

int CGPSSerial::TraceBytes(const char* bytes, int length, int kind)
{
    if (!m_TraceOn || m_TracePath.IsEmpty() || !bytes)
        return 0;
    const std::size_t count = length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
    std::string line = kind == TRACE_USER ? "US " : "-- ";
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\0')
            break;
        line += (c == '\r' || c == '\n') ? ' ' : c;
    }
    line += "\r\n";
    FILE* file = _wfopen(m_TracePath, L"ab");
    if (!file)
        return 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    return (std::fclose(file) == 0 && written) ? 1 : 0;
}
