// The pipe layout dialog: the surveyor gives the pipe that a
// pipe-through-wall layout searches for, by two stored points or by a
// straight figure segment picked on the map, and chooses whether the first
// shot is taken where the instrument points or after turning to the middle
// of the pipe. OK writes the pipe into the auto-locator's line data and
// starts the pipe run; Cancel tells the run that the layout was cancelled.
// Kept by the auto-locator and shown modeless.
#pragma once

#include "KWDialog.h"

#include <memory>

class CAutoLocator;
class CAutoLocPipeData;
class CBtn;
class CEditEx;
struct SegmentPnt;
class Pnt;

class CAutoLocPipeDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3349, IDD_LANDSCAPE = 3390 };
    enum : int {
        IDC_TWO_POINTS = 1157,
        IDC_FIGURE_LINE = 1158,
        IDC_SHOOT_WHERE_POINTING = 1159,
        IDC_TURN_FIRST = 1153,
        IDC_FIRST = 744,
        IDC_SECOND = 747,
        IDC_SELECT_LINE = 1151,
        IDC_DESCRIPTION = 821,
        IDC_FIRST_LABEL = 823,
        IDC_SECOND_LABEL = 825,
        IDC_LINE_LABEL = 3263,
        IDC_EXPLANATION = 3276,
    };
    enum : int { kByTwoPoints = 2, kByFigureLine = 3 };

    explicit CAutoLocPipeDlg(CAutoLocator* locator = nullptr);
    ~CAutoLocPipeDlg() override;

    // A new layout on the line data; with a point, the two-point method
    // with that point as the first end.
    void Init(CAutoLocPipeData* line, const Pnt* point);
    // A figure segment picked on the map (none: the pick ended empty).
    void OnLinePicked(const SegmentPnt* segment);

    int GetMethod() const { return m_Method; }
    int GetFirstShotChoice() const { return m_FirstShotChoice; }
    CString GetFirstName() const { return m_FirstName; }
    CString GetSecondName() const { return m_SecondName; }
    CString GetDescription() const { return m_Description; }
    const SegmentPnt* GetPickedSegment() const { return m_pSegment; }
    // The message when the entries give no pipe; true when they do.
    bool Validate(CString* message) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool DataFromControls();
    void UpdateControls();

    int m_Initialised = 0;
    CAutoLocator* m_pLocator = nullptr;
    CAutoLocPipeData* m_pLine = nullptr;
    int m_Method = kByTwoPoints;
    std::unique_ptr<CBtn> m_Buttons[5];
    std::unique_ptr<CEditEx> m_Edits[2];
    CString m_FirstName;
    CString m_SecondName;
    const SegmentPnt* m_pSegment = nullptr;
    CString m_Description;
    int m_FirstShotChoice = 0;
};
