// The raw-data recording tasks of receivers that keep their recording in
// numbered tasks: a list of the tasks, and a settings page for one task
// (recording on or off, format, interval, automatic start). The tasks are
// read and written through the driver (G2Base::ReadLogTasks and
// WriteLogTask); a receiver with one task opens on its settings page.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "OptionTree.h"

class COptionTreeItem;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class G2;
class G2DataFileCHC;
class G2DataFileListCHC;

class CGPSDlgLogCtrlCHC : public CKWDialog {
    DECLARE_DYNCREATE(CGPSDlgLogCtrlCHC)
public:
    enum : UINT { IDD = 3557 };
    enum : int { IDC_GRID = 1150, IDC_TREE = 2578 };
    enum : int { PAGE_LIST = 0, PAGE_SETTINGS = 1 };
    enum : UINT {
        IDS_TITLE = 26804,
        IDS_NUMBER = 16359,
        IDS_NAME = 16360,
        IDS_RECORDING = 73600,
        IDS_AUTO_START = 16362,
        IDS_YES = 16364,
        IDS_NO = 16365,
        IDS_UNKNOWN = 16366,
        IDS_SETTINGS = 16367,
        IDS_TASK = 16368,
        IDS_INTERVAL = 16369,
        IDS_FORMAT = 16370,
    };
    enum : UINT { WM_LOAD_TASKS = 0x0400 + 2 };
    enum : int { kNameLimit = 19 };

    explicit CGPSDlgLogCtrlCHC(CWnd* parent = nullptr);
    ~CGPSDlgLogCtrlCHC() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Reads the tasks once and shows the first page.
    void LoadTasks();
    void ShowPage(int page);
    void OnRowClick(int row);
    int GetPage() const { return m_Page; }
    G2DataFileCHC* GetSelected() const { return m_pSelected; }
    CGridCtrl& Grid() { return m_Grid; }
    COptionTree& Tree() { return m_Tree; }
    // The settings page's items: recording, name, format, interval, start.
    COptionTreeItemComboBox* RecordingItem() const { return m_pRecording; }
    COptionTreeItemEdit* NameItem() const { return m_pName; }
    COptionTreeItemComboBox* FormatItem() const { return m_pFormat; }
    COptionTreeItemComboBox* IntervalItem() const { return m_pInterval; }
    COptionTreeItemComboBox* AutoStartItem() const { return m_pAutoStart; }

private:
    G2DataFileListCHC* Tasks() const;
    void FillList();
    void BuildTree();
    void UpdateOk();
    void Layout();

    int m_Loaded = 0;
    int m_Page = PAGE_LIST;
    G2* m_pG2 = nullptr;
    G2DataFileCHC* m_pSelected = nullptr;
    CGridCtrl m_Grid;
    COptionTree m_Tree;
    COptionTreeItem* m_pRoot = nullptr;
    COptionTreeItemComboBox* m_pRecording = nullptr;
    COptionTreeItemEdit* m_pName = nullptr;
    COptionTreeItemComboBox* m_pFormat = nullptr;
    COptionTreeItemComboBox* m_pInterval = nullptr;
    COptionTreeItemComboBox* m_pAutoStart = nullptr;
};
