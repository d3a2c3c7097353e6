// Minimal raw-file writer until the raw observation file subsystem is built:
// the settings of the writer that the program settings file keeps.
#pragma once

class CTDSRaw {
public:
    CTDSRaw() = default;
    virtual ~CTDSRaw() = default;

    int m_EPRecord = 1;        // "EP+Record": write the extended point record
    int m_TimeStamp = 0;       // "TimeStamp": stamp records with the time
    int m_IncludeNotes = 1;    // "IncludeNotes": write point notes
    int m_Encipher = 0;        // encipher new output (".rae" projects)
};
