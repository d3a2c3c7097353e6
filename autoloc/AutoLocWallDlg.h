// The wall layout dialog: the surveyor gives the point to lay out on a
// wall and, optionally, the wall's face line by two stored points or by a
// figure segment picked on the map; without one the instrument measures
// the wall on both sides of the point first. Previous, Next, the nearest
// point and the staking list choose the point. OK writes the wall points
// into the auto-locator's line data and starts the wall run; Cancel tells
// the run that the layout was cancelled. Kept by the auto-locator and
// shown modeless.
#pragma once

#include "KWDialog.h"

#include <memory>

class CAutoLocator;
class CAutoLocPipeData;
class CBtn;
class CEditEx;
class Pnt;
struct SegmentPnt;

class CAutoLocWallDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3352, IDD_LANDSCAPE = 3389 };
    enum : int {
        IDC_MEASURE_WALL = 1157,
        IDC_TWO_POINTS = 1158,
        IDC_FIGURE_LINE = 1159,
        IDC_PREVIOUS = 1153,
        IDC_NEXT = 2935,
        IDC_NEAREST = 1163,
        IDC_STAKING_LIST = 1217,
        IDC_FIRST = 744,
        IDC_SECOND = 747,
        IDC_POINT = 772,
        IDC_SELECT_LINE = 1151,
        IDC_DESCRIPTION = 821,
        IDC_USE_LIST = 1416,
        IDC_SOURCE_TEXT = 825,
        IDC_FIRST_LABEL = 3263,
        IDC_SECOND_LABEL = 823,
        IDC_LINE_LABEL = 3276,
    };
    enum : int { kMeasured = 0, kByTwoPoints = 1, kByFigureLine = 2 };

    explicit CAutoLocWallDlg(CAutoLocator* locator = nullptr);
    ~CAutoLocWallDlg() override;

    // A new layout on the line data; with a point, it becomes the point to
    // lay out. The wall line's source stays as it was.
    void Init(CAutoLocPipeData* line, const Pnt* point);
    // A figure segment picked on the map (none: the pick ended empty).
    void OnLinePicked(const SegmentPnt* segment);

    int GetSource() const { return m_Source; }
    CString GetPointName() const { return m_PointName; }
    CString GetFirstName() const { return m_FirstName; }
    CString GetSecondName() const { return m_SecondName; }
    CString GetDescription() const { return m_Description; }
    int GetUseStakingList() const { return m_UseStakingList; }
    const SegmentPnt* GetPickedSegment() const { return m_pSegment; }
    // The message when the entries give no layout; true when they do.
    bool Validate(CString* message) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool DataFromControls();
    void UpdateControls();
    void OpenStakingList();

    int m_Initialised = 0;
    CAutoLocator* m_pLocator = nullptr;
    CAutoLocPipeData* m_pLine = nullptr;
    int m_Source = kMeasured;
    std::unique_ptr<CBtn> m_Buttons[8];
    std::unique_ptr<CEditEx> m_Edits[3];
    CString m_FirstName;
    CString m_SecondName;
    CString m_PointName;
    const SegmentPnt* m_pSegment = nullptr;
    CString m_Description;
    int m_UseStakingList = 0;
};
