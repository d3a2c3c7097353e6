// The surveyor's saved correction servers (NTRIP casters and other network
// correction sources) with their addresses and log-in data, kept in
// "Settings.xml" as the element "GNSS_Correction_Servers".
#pragma once

#include "WinString.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TiXmlElement;

// Server types and the log-in fields each keeps: 1 and 2 user name, password
// and send-GGA; 3 user id and station id; any other only the common fields.
class G2CorrectionServer {
public:
    G2CorrectionServer() = default;
    virtual ~G2CorrectionServer() = default;
    G2CorrectionServer(const G2CorrectionServer&) = default;
    G2CorrectionServer& operator=(const G2CorrectionServer&) = default;

    int m_Type = 0;
    CString m_Description;
    CString m_Address;
    unsigned short m_Port = 0;
    CString m_UserName;
    CString m_Password;   // never traced or shown
    int m_SendGGA = 0;
    CString m_SpareText;   // not stored
    int m_SpareNumber = 0;   // not stored
    CString m_UserId;
    CString m_StationId;
};

class G2CorrectionServerList {
public:
    G2CorrectionServerList() = default;
    virtual ~G2CorrectionServerList() = default;
    G2CorrectionServerList(const G2CorrectionServerList&) = delete;
    G2CorrectionServerList& operator=(const G2CorrectionServerList&) = delete;

    // Servers of that type; type 0 counts all.
    int CountByType(int type) const;
    // The index-th server (from 0) of that type in list order (0: any type),
    // or null.
    G2CorrectionServer* GetAtByType(int index, int type) const;
    // Appends a copy of every field and returns it.
    G2CorrectionServer* AddCopy(const G2CorrectionServer& server);
    // Removes and deletes that very object; nothing for null or a stranger.
    void RemoveServer(G2CorrectionServer* server);
    void RemoveAll() { m_Servers.clear(); }

    // Appends the servers "Server00", "Server01", ... of the parent's
    // "GNSS_Correction_Servers" up to the first missing number; the list is
    // not emptied first. Always 1.
    int LoadXml(TiXmlElement* parent, double version = 0.0);
    // Writes the whole list as a new "GNSS_Correction_Servers" child; 0 when
    // the element cannot be made.
    int SaveXml(TiXmlElement* parent) const;

    // The surveyor's answer whether a caster ("host:port") that offers no
    // encryption may be reached in plain text: 1 yes, 0 no, -1 not asked
    // yet. Kept in "Settings.xml" as "GNSS_Unencrypted_Casters" by LoadXml
    // (which replaces the answers) and SaveXml. Any thread.
    int GetPlainAnswer(const CString& caster) const;
    void SetPlainAnswer(const CString& caster, int allowed);

private:
    std::vector<std::unique_ptr<G2CorrectionServer>> m_Servers;
    mutable std::mutex m_AnswerLock;
    std::map<std::wstring, int> m_PlainAnswers;
};
