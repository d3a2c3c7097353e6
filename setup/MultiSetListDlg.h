// The conventional multi-set point list: the backsight first, then the
// foresights the surveyor adds, each with its face I and face II reading
// counts. The surveyor picks the point to measure next and leaves the list
// with Measure (the bar then takes the reading, and the list comes back),
// reviews a point to store it, or ends the observation with Cancel. When
// the instrument can turn, Measure first aims it at the picked point, in the
// face still short of readings.
#pragma once

#include "KWDialog.h"
#include "MultiSetRecords.h"
#include "ProfileT2.h"

#include <memory>

class CGridCtrl;
class CImageList;

class CMultiSetListDlg : public CKWDialog {
public:
    enum : UINT { IDD = 663 };
    enum : int { IDC_AUTO_TURN = 1402, IDC_ID = 1282, IDC_ADD = 1190, IDC_NEXT_ID = 1739, IDC_GRID = 1150 };
    enum : UINT {
        IDS_TITLE = 23201, IDS_MEASURE = 23202, IDS_REVIEW = 23204, IDS_ADD = 23205, IDS_NEXT_ID = 23216,
        IDS_COLUMN_FIRST = 23206, // to 23210
        IDS_BACKSIGHT_STATUS = 23211, IDS_ID_REFUSED = 23212, IDS_END_QUESTION = 23213,
        IDS_WINDOW_RESTORED = 23218, IDS_WINDOW_NARROWED = 23219,
    };
    enum : int { kIconOpen = 12, kIconDone = 13, kColumns = 5 };
    // The instrument whose search window is narrowed while it turns.
    static constexpr std::uint32_t kNarrowedModel = 0x20001;

    explicit CMultiSetListDlg(CWnd* parent = nullptr);
    ~CMultiSetListDlg() override;

    // ---- Records ----
    structMultiSetListRec* AddPoint(const CString& id) { return m_List.AddPoint(id); }
    void SetBacksightId(const CString& id);
    int AddObservation(const CString& id, const Shot& observation) { return m_List.AddObservation(id, observation); }
    CMultiSetList& GetList() { return m_List; }
    structMultiSetListRec* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(structMultiSetListRec* point) { m_pCurrent = point; }
    // The current point's id, else the typed id.
    CString GetNextPointId() const;

    // ---- The window ----
    void RefreshGrid();
    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    int GetAutoTurn() const { return m_AutoTurn; }
    int IsSearchWindowChanged() const { return m_SearchWindowChanged; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;

    void OnAdd();
    void OnNextId();
    void OnReview();
    // Narrowing and restoring the instrument's search window around turns.
    void NarrowSearchWindow();
    void RestoreSearchWindow();

private:
    void ReadControls();
    void SelectRow(int row);
    void EnableCommands();
    void Layout();

    CMultiSetList m_List;
    std::unique_ptr<CGridCtrl> m_Grid;
    std::unique_ptr<CImageList> m_pIcons;
    structMultiSetListRec* m_pCurrent = nullptr;
    CString m_TypedId;
    int m_AutoTurn = 0;
    int m_SearchWindowChanged = 0;
    int m_RowToShow = -1;
    int m_LayoutPending = 0;
    SearchWindow m_SavedWindow;
};
