// The graphics database: the library's process-wide state, made by the
// program's start-up, initialised once and deleted at exit. It keeps the
// system options the program sets (warnings, message limits, errors).
#pragma once

#include <string>

class HDB {
public:
    HDB();
    virtual ~HDB();
    HDB(const HDB&) = delete;
    HDB& operator=(const HDB&) = delete;

    // Prepares the database for the map scene; 1 when ready.
    virtual int Init();
    int IsInitialised() const { return m_Initialised; }

    // System options as the program gives them ("no warnings, no message
    // limit, no errors"); the last set is kept.
    void SetSystemOptions(const std::string& options) { m_SystemOptions = options; }
    const std::string& GetSystemOptions() const { return m_SystemOptions; }

    // The database made last and not yet deleted, or null.
    static HDB* GetHDB();

private:
    int m_Initialised = 0;
    std::string m_SystemOptions;
};
