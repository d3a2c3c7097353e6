// A driver whose last command can be set by a fuzz target, so that replies
// are judged against a command as if it had just been sent (CR LF ended).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

template <class Driver>
class PendingCommandDriver : public Driver {
public:
    void Pending(const std::string& text)
    {
        const std::string line = text.empty() ? text : text + "\r\n";
        const std::size_t n = std::min(line.size(), sizeof this->m_LastCommand - 1);
        std::memset(this->m_LastCommand, 0, sizeof this->m_LastCommand);
        std::memcpy(this->m_LastCommand, line.data(), n);
        this->m_LastCommandLength = int(n);
    }
};
