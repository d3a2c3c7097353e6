// Minimal raw-file writer until the raw observation file subsystem is built:
// the settings of the writer that the program settings file keeps, and the
// attachment of the project's raw file. Attaching opens the file for
// appending (creating it when missing) and closes it again; the pass over
// its records that recomputes points comes with the raw file subsystem, so
// each attachment is only recorded (path and mode).
#pragma once

#include "Pnt.h"
#include "WinFile.h"
#include "WinString.h"

#include <cstdio>
#include <utility>
#include <vector>

class CTDSRaw {
public:
    CTDSRaw() = default;
    virtual ~CTDSRaw() { CloseFile(); }
    CTDSRaw(const CTDSRaw&) = delete;
    CTDSRaw& operator=(const CTDSRaw&) = delete;

    int m_EPRecord = 1;        // "EP+Record": write the extended point record
    int m_TimeStamp = 0;       // "TimeStamp": stamp records with the time
    int m_IncludeNotes = 1;    // "IncludeNotes": write point notes
    int m_Encipher = 0;        // encipher new output (".rae" projects)

    // Closes the current file, takes the path, opens it for appending
    // (creating it when missing), passes it through in the mode (1 read
    // only, 2 recompute points keeping existing ones, 3 recompute replacing
    // them) and closes it. 1 on success; 0 (path cleared) when the file
    // cannot be opened.
    virtual int AttachFile(LPCTSTR path, int mode)
    {
        CloseFile();
        m_strFile = path ? path : L"";
        FILE* f = m_strFile.IsEmpty() ? nullptr : _wfopen(m_strFile, L"ab");
        if (!f) {
            m_strFile.Empty();
            return 0;
        }
        fclose(f);
        m_Attached.emplace_back(m_strFile, mode);
        return 1;
    }
    // Opens the attached file for appending; 1 when open.
    virtual int OpenFile(int /*flag*/ = 1)
    {
        if (m_pFile)
            return 1;
        if (m_strFile.IsEmpty())
            return 0;
        m_pFile = _wfopen(m_strFile, L"ab");
        return m_pFile ? 1 : 0;
    }
    // Flushes and closes the open file; 0 when none was open.
    virtual int CloseFile()
    {
        if (!m_pFile)
            return 0;
        fclose(m_pFile);
        m_pFile = nullptr;
        return 1;
    }
    // Closes and forgets the attached file (no attachment is recorded): a new
    // project's records must not reach the file of the project before it.
    void DetachFile()
    {
        CloseFile();
        m_strFile.Empty();
    }
    int IsOpen() const { return m_pFile ? 1 : 0; }
    const CString& GetFilePath() const { return m_strFile; }
    // Every successful attachment of the run: path and mode, oldest first.
    const std::vector<std::pair<CString, int>>& GetAttachments() const { return m_Attached; }
    void ClearAttachments() { m_Attached.clear(); }

    // ---- Records of the project's start (TDSRawRecords.cpp) ----
    // Appends the job header record, "JB,NM<project>,DT<mm-dd-yyyy>,
    // TM<hh:mm:ss>", for the attached file's project (named after the file)
    // followed by a comment line with the product and version. 0 without an
    // attached file or when it cannot be written.
    int WriteJobHeader(int flag);
    // Records the units of the open project (direction, length unit, angle
    // unit, scale factor, refraction and curvature); the record's layout is
    // the raw file's, so it is only kept until that file exists.
    void WriteUnitsRecord(int direction, int lengthUnit, int angleUnit, double scaleFactor, int refraction);
    // Records the store-point record of the point (kept like the units).
    void WriteStorePoint(const Pnt& point);
    // What was recorded, oldest first.
    const std::vector<CString>& GetRecords() const { return m_Records; }
    // ---- end of the records of the project's start ----

    // ---- Exports from the raw file (TDSRawExport.cpp) ----
    // Passes the whole raw file in a mode: 7 writes the SDR file at path.
    // 1 when the pass did what the mode asks; 0 when the file cannot be read
    // or the mode's output is not built yet (then no file is written).
    virtual int ProcessFile(int mode, LPCTSTR path, int flag);
    // Rebuilds the LandXML document's survey section from the raw file, with
    // a progress window; 1, or 0 when the raw file cannot be opened.
    virtual int BuildSurveySection();
    // ---- end of the exports from the raw file ----

    // ---- Comment records (TDSRawComments.cpp) ----
    // Appends the comment record "--<text>" as one line to the attached raw
    // file. While no file is attached (a new project whose file is not made
    // yet), or when the file cannot be written, the record is kept and
    // written after the next job header.
    void WriteCommentString(LPCTSTR text);
    // Comment records kept for the next job header, oldest first.
    const std::vector<CString>& GetHeldComments() const { return m_HeldComments; }
    // ---- end of the comment records ----

private:
    // Writes the kept comment records to the attached file, oldest first;
    // those that cannot be written stay kept.
    void WriteHeldComments();

    std::vector<CString> m_Records;
    std::vector<CString> m_HeldComments;
    CString m_strFile;
    FILE* m_pFile = nullptr;
    std::vector<std::pair<CString, int>> m_Attached;
};
