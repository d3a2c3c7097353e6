// Construction-inspection events: one dated inspection event (its ID, the
// controller it was made on, the surveyor, when it began and last changed,
// whether a report of it was written) and the project's list of them with
// the one the surveyor works in. The list is kept in the project's events
// file "Construction Inspection.xml" (LoadEventsFile, SaveEventsFile).
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class ConstInspEvent {
public:
    ConstInspEvent() = default;
    virtual ~ConstInspEvent() = default;

    const CString& GetId() const { return m_Id; }
    void SetId(const CString& id) { m_Id = id; }
    const CString& GetDevice() const { return m_Device; }
    void SetDevice(const CString& device) { m_Device = device; }
    const CString& GetUser() const { return m_User; }
    void SetUser(const CString& user) { m_User = user; }
    const CString& GetDateStart() const { return m_DateStart; }
    void SetDateStart(const CString& date) { m_DateStart = date; }
    const CString& GetDateUpdate() const { return m_DateUpdate; }
    void SetDateUpdate(const CString& date) { m_DateUpdate = date; }
    int GetReportCreated() const { return m_ReportCreated; }
    void SetReportCreated(int created) { m_ReportCreated = created == 1 ? 1 : 0; }
    // "TRUE" for 1, else "FALSE"; reading sets 1 exactly for "TRUE".
    CString GetReportCreatedText() const { return m_ReportCreated == 1 ? L"TRUE" : L"FALSE"; }
    void SetReportCreatedText(const CString& text) { m_ReportCreated = text == L"TRUE" ? 1 : 0; }
    // "Yes" for 1, else "No" (the selection list's column).
    CString GetReportCreatedLabel() const { return m_ReportCreated == 1 ? L"Yes" : L"No"; }

private:
    CString m_Id;
    CString m_Device;
    CString m_User;
    CString m_DateStart;
    CString m_DateUpdate;
    int m_ReportCreated = 0;
};

class ConstInspEvents {
public:
    ConstInspEvents() = default;
    virtual ~ConstInspEvents() { ClearAll(); }
    ConstInspEvents(const ConstInspEvents&) = delete;
    ConstInspEvents& operator=(const ConstInspEvents&) = delete;

    // Deletes every event; no event is current afterwards.
    void ClearAll();
    int GetCount() const { return static_cast<int>(m_Events.size()); }
    // The event at a zero-based index, or null beyond the end.
    ConstInspEvent* GetAt(int index) const;
    // Appends an event (owned from here on) and returns it.
    ConstInspEvent* Append(std::unique_ptr<ConstInspEvent> event);
    // The event with that ID, or null.
    ConstInspEvent* Find(const CString& id) const;

    ConstInspEvent* GetCurrent() const { return m_pCurrent; }
    // An event of this list, or null.
    void SetCurrent(ConstInspEvent* event) { m_pCurrent = event; }

private:
    std::vector<std::unique_ptr<ConstInspEvent>> m_Events;
    ConstInspEvent* m_pCurrent = nullptr;
};

namespace vl::inspection {

// Longest event ID taken (it becomes a folder and file name).
constexpr int kMaxEventIdChars = 64;

// An event ID that may name a report folder and files: not empty, at most
// kMaxEventIdChars characters, only A-Z, a-z, 0-9, "_" and "-".
bool IsSafeEventId(const CString& id);

// Writes the events file (UTF-8, replacing the old file only once the new
// one is complete): 1 when written.
int SaveEventsFile(const ConstInspEvents& events, const CString& path);

// Replaces the list's events by the file's; 1 when the file was read and its
// root and version were accepted, else 0. A file that exists but cannot be
// read (not well-formed, truncated, another version, no event list) is moved
// aside to "Construction Inspection.bak.xml" beside it (".bak2.xml",
// ".bak3.xml" ... when that exists) so that the next save cannot overwrite
// it; *backup, when given, receives the backup's path (empty when none was
// made). A missing attribute of an event reads as empty.
int LoadEventsFile(ConstInspEvents& events, const CString& path, CString* backup = nullptr);

// The backup path that LoadEventsFile would use for a file.
CString BackupPathFor(const CString& path);

} // namespace vl::inspection
