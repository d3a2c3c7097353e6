// CScanDriver: runs a scan on the scanning total station. It turns the bound
// CScanParameters into the instrument's scan requests, starts, pauses,
// resumes and aborts the scan, asks for its progress and data file name, and
// turns its state into the status line of the scan control page. It has no
// thread of its own: requests go out through the total-station driver, whose
// receive thread writes progress and file name into the parameters and whose
// status thread polls the progress while the scan runs.
//
// The total-station driver owns exactly one: CScanDriver::Of attaches it on
// first use.
#pragma once

#include "T2ScanLink.h"
#include "WinString.h"

#include <atomic>

class CScanParameters;
class T2;

enum ScanState : int { Idle = 0, Scanning = 1, Complete = 2, Paused = 3 };

class CScanDriver : public T2ScanLink {
public:
    // The one model that scans.
    static constexpr unsigned kScanningModel = 0x10080;

    explicit CScanDriver(T2* driver);
    ~CScanDriver() override = default;

    // The scan driver the total-station driver owns, attached on first use.
    static CScanDriver* Of(T2& driver);

    void SetParameters(CScanParameters* parameters);
    CScanParameters* GetParameters() const { return m_Parameters.load(); }
    ScanState GetState() const { return static_cast<ScanState>(m_State.load()); }

    // The owning driver when it is the scanning model and connected; else a
    // prompt and null.
    T2* GetInstrument();
    int PrepareInstrument(CString* error);
    int RestoreInstrument();
    int IsPrepared() const { return m_Oriented; }

    int StartScan();
    int PauseScan();
    int ResumeScan();
    int AbortScan();
    int RequestFileName();
    // 1 when the scan finished (the text is then the bare file name, empty
    // while the name has not arrived).
    int GetStatusText(CString* text);
    bool CheckLevel();
    int AddPointFromMeasurement();
    bool MeasureDistance(double* distance);

    // T2ScanLink
    bool IsScanning() const override { return m_State.load() == Scanning; }
    int PollProgress(T2& driver) override;
    void OnProgressReply(int percent) override;
    void OnFileNameReply(const CString& name) override;
    void OnCircleOffset(double degrees) override;

    // The request line of a procedure, as sent.
    static std::string Request(int procedure, const char* parameters = "");

private:
    int Send(T2& t2, int procedure, const char* name, const std::string& parameters, int waitSeconds,
             unsigned title);
    int StateRequest(int procedure, const char* name, int waitSeconds, unsigned title, unsigned refusedText,
                     ScanState next);
    int ReplyCode() const;
    void ShowPrompt(unsigned title, const CString& message) const;

    T2* m_Driver;
    std::atomic<CScanParameters*> m_Parameters{nullptr};
    std::atomic<int> m_State{Idle};
    int m_Oriented = 0;
};
