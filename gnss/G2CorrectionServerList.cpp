/*
 * Keeps the correction servers in the order they were added and moves them to and from numbered
 * XML elements. The list owns the server objects and hands out plain pointers, which callers use
 * to edit or remove an entry. Beside it stands a map of answers per caster, loaded and saved by
 * the same two methods. The mutex covers that map alone; the server list is read and changed
 * without a lock, so its users must not overlap across threads.
 */
#include "G2CorrectionServerList.h"

#include "FileXML.h"
#include "SettingsXML.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Longer descriptions and addresses are cut to this many characters on loading, while a longer
// caster address is dropped whole: it is a lookup key, and a cut key would stand for another
// caster.
constexpr int kMaxTextLength = 259;

bool UsesLogIn(int type)
{
    return type == 1 || type == 2;
}

// Index 7 gives "Server07" and 100 gives "Server100". LoadXml and SaveXml share this name, so a
// changed format would make servers already saved unreadable.
CString ServerElementName(int index)
{
    CString name;
    name.Format(L"Server%02d", index);
    return name;
}

CString CasterElementName(int index)
{
    CString name;
    name.Format(L"Caster%02d", index);
    return name;
}

} // namespace

// Because 0 means all, servers whose own type is 0 cannot be counted separately.
int G2CorrectionServerList::CountByType(int type) const
{
    return static_cast<int>(std::count_if(m_Servers.begin(), m_Servers.end(), [type](const auto& s) {
        return type == 0 || s->m_Type == type;
    }));
}

G2CorrectionServer* G2CorrectionServerList::GetAtByType(int index, int type) const
{
    if (index < 0)
        return nullptr;
    for (const auto& server : m_Servers) {
        if (type != 0 && server->m_Type != type)
            continue;
        // The index falls only on a match. With types 1, 3, 1 and a request for index 1 of type 1,
        // the first server lowers it to 0, the second is skipped and the third is returned.
        if (index-- == 0)
            return server.get();
    }
    return nullptr;
}

G2CorrectionServer* G2CorrectionServerList::AddCopy(const G2CorrectionServer& server)
{
    // Each server has its own heap object, so pointers handed out earlier stay valid when the
    // vector grows; they end with RemoveServer or RemoveAll.
    m_Servers.push_back(std::make_unique<G2CorrectionServer>(server));
    return m_Servers.back().get();
}

void G2CorrectionServerList::RemoveServer(G2CorrectionServer* server)
{
    if (!server)
        return;
    const auto it = std::find_if(m_Servers.begin(), m_Servers.end(),
                                 [server](const auto& s) { return s.get() == server; });
    if (it != m_Servers.end())
        m_Servers.erase(it);
}

int G2CorrectionServerList::GetPlainAnswer(const CString& caster) const
{
    std::lock_guard<std::mutex> guard(m_AnswerLock);
    // Looks up with find, since operator[] would insert a 0 for an unknown caster and turn "not
    // asked yet" into a refusal.
    const auto it = m_PlainAnswers.find(std::wstring(caster.GetString()));
    return it == m_PlainAnswers.end() ? -1 : it->second;
}

void G2CorrectionServerList::SetPlainAnswer(const CString& caster, int allowed)
{
    std::lock_guard<std::mutex> guard(m_AnswerLock);
    // A value other than 1 is stored as 0, so passing -1 records a refusal and does not bring back
    // "not asked yet".
    m_PlainAnswers[std::wstring(caster.GetString())] = allowed == 1 ? 1 : 0;
}

int G2CorrectionServerList::LoadXml(TiXmlElement* parent, double /*version*/)
{
    {
        // The old answers go even when the parent is null or holds no answers element. The block
        // ends before the servers are read, so the lock is held for the answers only.
        std::lock_guard<std::mutex> guard(m_AnswerLock);
        m_PlainAnswers.clear();
        TiXmlElement* answers = parent ? CFileXML::FindChildElement(L"GNSS_Unencrypted_Casters", parent) : nullptr;
        for (int n = 0; answers; ++n) {
            TiXmlElement* element = CFileXML::FindChildElement(CasterElementName(n), answers);
            if (!element)
                break;
            CString caster;
            int allowed = 0;
            // An entry lacking a readable "Allowed" is skipped, not taken as a no, so
            // GetPlainAnswer still gives -1 for it. Of two entries with the same address the later
            // one wins.
            if (CSettingsXML::ReadString(element, L"Address", &caster) && !caster.IsEmpty() &&
                caster.GetLength() <= kMaxTextLength && CSettingsXML::ReadBool(element, L"Allowed", &allowed))
                m_PlainAnswers[std::wstring(caster.GetString())] = allowed == 1 ? 1 : 0;
        }
    }
    TiXmlElement* section = parent ? CFileXML::FindChildElement(L"GNSS_Correction_Servers", parent) : nullptr;
    if (!section)
        return 1;
    for (int n = 0;; ++n) {
        TiXmlElement* element = CFileXML::FindChildElement(ServerElementName(n), section);
        if (!element)
            break;
        // A fresh object per pass keeps values of the previous server from filling in for elements
        // this one lacks.
        G2CorrectionServer server;
        CSettingsXML::ReadInt(element, L"Type", &server.m_Type);
        if (CSettingsXML::ReadString(element, L"Description", &server.m_Description))
            server.m_Description = server.m_Description.Left(kMaxTextLength);
        if (CSettingsXML::ReadString(element, L"Address", &server.m_Address))
            server.m_Address = server.m_Address.Left(kMaxTextLength);
        // A port outside 1 to 65535 is no port (0), never another one.
        int port = 0;
        // Read as an int first, so that 70000 becomes 0; a direct cast to unsigned short would
        // make it 4464.
        if (CSettingsXML::ReadInt(element, L"Port", &port))
            server.m_Port = port >= 1 && port <= 65535 ? static_cast<unsigned short>(port) : 0;
        // The log-in fields are read whatever the type, but SaveXml writes only those belonging to
        // the type, so the others are lost with the next save.
        CSettingsXML::ReadString(element, L"Username", &server.m_UserName);
        CSettingsXML::ReadString(element, L"Password", &server.m_Password);
        CSettingsXML::ReadBool(element, L"GGA", &server.m_SendGGA);
        CSettingsXML::ReadString(element, L"UserID", &server.m_UserId);
        CSettingsXML::ReadString(element, L"StationID", &server.m_StationId);
        AddCopy(server);
    }
    return 1;
}

int G2CorrectionServerList::SaveXml(TiXmlElement* parent) const
{
    TiXmlElement* section = CSettingsXML::AddElement(L"GNSS_Correction_Servers", parent);
    if (!section)
        return 0;
    {
        // Held over the whole loop, so that SetPlainAnswer on another thread cannot change the map
        // while it is walked.
        std::lock_guard<std::mutex> guard(m_AnswerLock);
        if (!m_PlainAnswers.empty()) {
            TiXmlElement* answers = CSettingsXML::AddElement(L"GNSS_Unencrypted_Casters", parent);
            int n = 0;
            for (const auto& [caster, allowed] : m_PlainAnswers) {
                TiXmlElement* element = answers ? CSettingsXML::AddElement(CasterElementName(n++), answers) : nullptr;
                CSettingsXML::WriteString(element, L"Address", CString(caster.c_str()));
                CSettingsXML::WriteBool(element, L"Allowed", allowed);
            }
        }
    }
    // Type 0 walks the whole list, giving numbers without gaps. LoadXml stops at the first gap, so
    // skipping a server here without closing up the numbers would lose the ones behind it.
    for (int i = 0; i < CountByType(0); ++i) {
        const G2CorrectionServer* server = GetAtByType(i, 0);
        TiXmlElement* element = CSettingsXML::AddElement(ServerElementName(i), section);
        CSettingsXML::WriteInt(element, L"Type", server->m_Type);
        CSettingsXML::WriteString(element, L"Description", server->m_Description);
        CSettingsXML::WriteString(element, L"Address", server->m_Address);
        CSettingsXML::WriteInt(element, L"Port", server->m_Port);
        if (UsesLogIn(server->m_Type)) {
            CSettingsXML::WriteString(element, L"Username", server->m_UserName);
            CSettingsXML::WriteString(element, L"Password", server->m_Password);
            CSettingsXML::WriteBool(element, L"GGA", server->m_SendGGA);
        } else if (server->m_Type == 3) {
            CSettingsXML::WriteString(element, L"UserID", server->m_UserId);
            CSettingsXML::WriteString(element, L"StationID", server->m_StationId);
        }
    }
    return 1;
}
