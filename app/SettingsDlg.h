// The program settings dialog: one modeless full-screen dialog whose option
// tree holds the program-wide settings as collapsible pages (SettingsPage.h).
// It copies the owners' values into the rows when it is set up and writes
// them back on OK, then saves "Tessar.ini"; Cancel writes nothing back.
//
// Opened at 0 it shows all eleven pages collapsed; at 1, 2 or 3 only the
// stakeout, roads or map page, expanded and scrolled to the top.
#pragma once

#include "KWDialog.h"
#include "SettingsPage.h"

#include <memory>
#include <vector>

class COptionTree;

class CSettingsDlg : public CKWDialog {
public:
    enum : UINT { IDD = 94, IDS_TITLE = 28871, IDS_RESTART_NOTICE = 28958 };
    enum : UINT { IDC_TREE = 2578 };
    // Notification codes of the tree the dialog handles.
    enum : int { NOTIFY_ITEM_CLICKED = -1111, NOTIFY_ITEM_CHANGED = -1105 };
    // Main-frame command that resumes the menu after Cancel.
    enum : UINT { CMD_RESUME_MENU = 2589 };
    // Result when the tree cannot be made.
    enum : int { RESULT_NO_TREE = 2 };

    explicit CSettingsDlg(CWnd* parent = nullptr);
    ~CSettingsDlg() override;

    // The page to open at (SETTINGS_*), set before the dialog is shown.
    int m_nPage = SETTINGS_ALL_PAGES;
    int GetOpenPage() const { return m_nPage; }

    // Stores the page and runs the dialog modally; the modal result.
    virtual INT_PTR RunModalAtPage(int page);

    COptionTree& GetTree() { return *m_pTree; }
    // The page of that id when it is in the tree, else null.
    CSettingsPage* FindPage(SettingsPageId id) const;
    // The pages in the tree, in tree order.
    const std::vector<std::unique_ptr<CSettingsPage>>& GetPages() const { return m_Pages; }
    // What the last OK found invalid (null item when nothing).
    const SettingsInvalid& GetLastInvalid() const { return m_Invalid; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnItemClicked(COptionTreeItem* item, LRESULT* pResult);
    void OnItemChanged(COptionTreeItem* item, LRESULT* pResult);

private:
    // Tells the stake bar how the dialog closed when it was opened for it.
    void NotifyStakeBar(int ok);

    std::unique_ptr<COptionTree> m_pTree;
    std::vector<std::unique_ptr<CSettingsPage>> m_Pages;
    SettingsInvalid m_Invalid;
    int m_nTreeLayoutPending = 0;
};
