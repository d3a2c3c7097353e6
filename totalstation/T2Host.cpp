#include "T2Host.h"

#include "LoadStr.h"
#include "ResourceLibrary.h"

namespace {
T2Host g_defaultHost;
T2Host* g_host = &g_defaultHost;
} // namespace

CString T2Host::LoadText(unsigned id)
{
    return CString(CLoadStr(id));
}

void T2Host::CopyText(unsigned id, CString& text)
{
    std::lock_guard<std::mutex> lock(m_textLock);
    const unsigned generation = vl::res::Generation();
    if (generation != m_textGeneration) {
        m_texts.clear();
        m_textGeneration = generation;
    }
    auto found = m_texts.find(id);
    if (found == m_texts.end())
        found = m_texts.emplace(id, LoadText(id)).first;
    text = found->second;
}

T2Host* GetT2Host()
{
    return g_host;
}

T2Host* SetT2Host(T2Host* host)
{
    T2Host* previous = g_host == &g_defaultHost ? nullptr : g_host;
    g_host = host ? host : &g_defaultHost;
    return previous;
}
