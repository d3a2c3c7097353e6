// Raw-data logging inside the connected receiver: start and stop with the
// file name, interval and format the receiver model offers, the receiver's
// free and total memory, its file list, formatting its memory and its own
// automatic start. Everything shown follows the active model's logging
// capabilities; the logging state comes from the receiver where the model
// reports it, else from the active profile, which then remembers it.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CGPSConfig;
class G2;
struct GNSSModelRecord;
struct structProfileG2;

class CGPSDlgLogCtrl : public CKWDialog {
public:
    enum : UINT { IDD = 2556, IDD_LANDSCAPE = 3366 };
    enum : int {
        IDC_FILE_NAME = 2559,
        IDC_INTERVAL = 2560,
        IDC_FORMAT = 3396,
        IDC_FORMAT_CAPTION = 3395,
        IDC_FREE = 2562,
        IDC_FREE_CAPTION = 3644,
        IDC_TOTAL = 2561,
        IDC_TOTAL_CAPTION = 3643,
        IDC_START_STOP = 2563,
        IDC_FILES = 2566,
        IDC_FORMAT_MEMORY = 2567,
        IDC_AUTO_START = 3365,
    };
    enum : UINT {
        IDS_TITLE = 26804,
        IDS_NO_NAME = 26805,
        IDS_NAME_EXISTS = 26806,
        IDS_INTERVAL_FIRST = 26810,
        IDS_MEMORY_UNKNOWN = 26821,
        IDS_NAME_TOO_LONG = 26823,
        IDS_STOP = 26824,
        IDS_START = 26825,
        IDS_BAD_CHARACTER = 26826,
        IDS_FORMATTED = 26832,
        IDS_TAGGING_INTERVAL = 26507,
        IDS_START_FAILED = 26522,
        IDS_TASK_RECEIVER = 26570,
        IDS_TASK_RECEIVER_BUTTON = 26571,
        IDS_FORMAT_INTERNAL = 35554,
        IDS_FORMAT_CARD = 35582,
    };
    enum : UINT_PTR { kMemoryTimer = 1 };
    // The make whose receivers keep their logging in recording tasks.
    static constexpr unsigned kTaskMake = 0x80080000u;
    // The models with rules of their own.
    static constexpr unsigned kMediumModel = 0x00040001u;   // names its missing medium
    static constexpr unsigned kOrventModels[2] = {0x20000001u, 0x20000002u};
    static constexpr unsigned kKestrinModels[4] = {0x80010002u, 0x80010008u, 0x80010020u, 0x80010040u};
    static constexpr unsigned kInternalMemoryModel = 0x80010001u;

    explicit CGPSDlgLogCtrl(CWnd* parent = nullptr);
    ~CGPSDlgLogCtrl() override;

    // Memory text of a value in kB: "999.0 kB", "1.0 MB", "1.0 GB".
    static CString FormatMemory(long long kilobytes);
    // The name check; 0 with the failure text id (and the index of a bad
    // character, else -1) when the name fails. Lists the receiver's files
    // and asks about appending when the model allows it.
    int CheckFileName(const CString& name, UINT* failure, int* badIndex);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

    // The state refresh (after a start or stop, with the receiver's pause).
    void RefreshState(int pause);
    void RefreshMemory();
    void OnStartStop();
    void OnFiles();
    void OnFormatMemory();

    int IsRecording() const { return m_Recording; }
    int GetSelectedFormat() const { return m_Format; }
    CString GetFileNameText() const { return m_FileName; }
    CComboEx& IntervalList() { return m_Interval; }
    CComboEx& FormatList() { return m_Formats; }

private:
    const GNSSModelRecord& Model() const;
    structProfileG2& Profile() const;
    bool Is(unsigned model) const;
    void Enable(int id, bool on);
    void ShowControl(int id, bool show);
    void WriteTexts();
    void Report(UINT text);
    void Close();

    G2* m_pG2 = nullptr;
    CGPSConfig* m_pConfig = nullptr;
    int m_Initialised = 0;
    int m_Refreshing = 0;
    int m_Recording = 0;
    int m_AutoStart = 0;
    int m_Format = 1;
    CString m_FileName;
    CString m_FreeText;
    CString m_TotalText;
    CEditEx m_Name;
    CComboEx m_Interval;
    CComboEx m_Formats;
    std::unique_ptr<CBtn> m_Buttons[3];
};
