// The group code collections editor. Until the feature-codes subsystem's
// editor is built, this page lists the code groups of the engine it is given
// (name, its codes, whether the group shows its button panel) and ends with
// OK or Cancel; it changes nothing in the engine. Its caller runs it on a
// copy of the program's engine and takes the copy back only after OK.
#pragma once

#include "ListPageDlg.h"

class CGroupCodeEngine;

class CGroupCodeCollectDlg : public CListPageDlg {
public:
    enum : UINT {
        IDD = 61870,
        IDS_TITLE = 61871,
        IDS_COL_GROUP = 61872,
        IDS_COL_CODES = 61873,
        IDS_COL_PANEL = 61874,
        IDS_PANEL_SHOWN = 61875,
        IDS_PANEL_HIDDEN = 61876,
    };

    explicit CGroupCodeCollectDlg(CWnd* parent = nullptr);
    ~CGroupCodeCollectDlg() override;

    // The engine to edit (not owned; it must outlive the run). The list is
    // filled from it, the active group selected.
    void SetEngine(CGroupCodeEngine* engine);
    CGroupCodeEngine* GetEngine() const { return m_pEngine; }

    // Gives the codes the widest column.
    BOOL OnInitDialog() override;

private:
    CGroupCodeEngine* m_pEngine = nullptr;
};
