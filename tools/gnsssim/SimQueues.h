// What a simulated receiver keeps of its exchange: the faults queued for its
// next messages and the command lines it took. Neither locks: the
// receiver's own lock guards them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace gnsssim {

template <class Fault> class FaultQueue {
public:
    void Add(Fault fault, int count)
    {
        for (int i = 0; i < count; ++i)
            m_Faults.push_back(fault);
    }
    // True, and the fault taken off the queue, when one is waiting.
    bool Take(Fault fault)
    {
        const auto it = std::find(m_Faults.begin(), m_Faults.end(), fault);
        if (it == m_Faults.end())
            return false;
        m_Faults.erase(it);
        return true;
    }

private:
    std::vector<Fault> m_Faults;
};

class CommandLog {
public:
    void Add(const std::string& line) { m_Lines.push_back(line); }
    const std::vector<std::string>& All() const { return m_Lines; }
    bool Has(const std::string& line) const { return std::find(m_Lines.begin(), m_Lines.end(), line) != m_Lines.end(); }
    bool HasPrefix(const std::string& prefix) const
    {
        return std::any_of(m_Lines.begin(), m_Lines.end(),
                           [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

private:
    std::vector<std::string> m_Lines;
};

} // namespace gnsssim
