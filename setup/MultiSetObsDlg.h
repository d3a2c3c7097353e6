// The review of one point of the conventional multi-set: its readings with
// their differences from the mean (a tap on the check cell leaves a reading
// out or takes it back), the means and spreads, for a foresight the angle
// from the backsight; OK stores the foresight (or, on the backsight record,
// records the previous traverse leg with the meaned backsight).
#pragma once

#include "KWDialog.h"
#include "MultiSetRecords.h"
#include "Orientate.h"

#include <functional>
#include <memory>

class CGridCtrl;

class CMultiSetObsDlg : public CKWDialog {
public:
    enum : UINT { IDD = 664 };
    enum : int { IDC_SUMMARY = 2809, IDC_GRID = 1150 };
    enum : UINT {
        IDS_TITLE = 23242, IDS_STORE = 23244, IDS_RECORD_LEG = 23262, IDS_COLUMN_USE = 23245, IDS_COLUMN_FACE = 23246, IDS_COLUMN_SET = 16749,
        IDS_COLUMN_HZ = 23247, IDS_COLUMN_V = 23248, IDS_COLUMN_SD = 23249, IDS_HEADER = 23251, IDS_MEANS = 23252,
        IDS_SPREADS = 23253, IDS_NO_BACKSIGHT_READING = 23254, IDS_FROM_BACKSIGHT = 23255, IDS_NO_MEAN = 23256,
        IDS_NO_HZ = 23257, IDS_NO_V = 23258, IDS_NO_SD = 23259, IDS_NO_BACKSIGHT_MEAN = 23260, IDS_ELEVATION = 23263,
    };

    explicit CMultiSetObsDlg(CWnd* parent = nullptr);
    ~CMultiSetObsDlg() override;
    // Columns of the grid: use, (set,) face and the three differences.
    int GetColumnCount() const { return 5 + m_ShowSets; }

    void SetRecords(structMultiSetListRec* point, structMultiSetListRec* backsight);
    // Tells whether the list holds an id: a stored point's new id must not
    // take the id of a listed point.
    void SetListLookup(std::function<bool(const CString&)> listed) { m_Listed = std::move(listed); }
    void Refresh();
    void ReducePoint(structMultiSetListRec& point);
    // The raw block of the point under review, stored as the given point.
    void WriteRawRecords(Pnt& stored);
    bool CanRecordBacksight();
    CString GetSummary() const { return m_Summary; }
    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    structMultiSetListRec* GetPoint() const { return m_pPoint; }
    // A tap on a reading's check cell (row 1 is the first reading).
    void ToggleReading(int row, int inUse);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnPaintContent(CDC* pDC) override;

protected:
    // A review on another template; showSets 1 adds the set column.
    CMultiSetObsDlg(UINT templateId, int showSets, CWnd* parent);
    // 1 when the point's spreads may be stored (the shot tolerances here,
    // with the instrument's question).
    virtual int PassesTolerances();

private:
    void StoreForesight();
    void FillGrid();

    std::unique_ptr<CGridCtrl> m_Grid;
    CString m_Summary;
    structMultiSetListRec* m_pPoint = nullptr;
    structMultiSetListRec* m_pBacksight = nullptr;
    std::function<bool(const CString&)> m_Listed;
    structSetupRec m_SetupCopy;
    int m_LayoutPending = 0;
    int m_ShowSets = 0;
};
