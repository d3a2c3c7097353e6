// Line command bar (frame mode 6): commands on a line picked in the map.
// A tapped segment of a figure (or a line of a background drawing that the
// map shows as one) is held by the bar: the title line over the map names
// the segment, its figure is highlighted, and fifteen buttons act on the
// figure: continue, end, close, reverse, delete the figure or the segment,
// smooth or straighten, edit in the drawing bar, offset, divide, stake,
// choose another figure from the list, store a drawing line as points,
// show the information text, and close the bar.
#pragma once

#include "Btn.h"
#include "Figures.h"
#include "KWToolbar.h"
#include "Object.h"
#include "WinString.h"

class FigInfo;
struct SegmentPnt;

class CLineCmdBar : public CKWToolbar, public Object, public CFigureNodeHolder {
    DECLARE_DYNAMIC(CLineCmdBar)
public:
    enum : UINT {
        IDD = 2027,
        ID_CONTINUE = 62,
        ID_REVERSE = 56,
        ID_LIST = 2986,
        ID_DIVIDE = 1151,
        ID_END = 2397,
        ID_CLOSE_FIGURE = 2338,
        ID_DELETE_SEGMENT = 1627,
        ID_OFFSET = 1152,
        ID_EDIT = 50,
        ID_DELETE_FIGURE = 1636,
        ID_CLOSE = 2691,
        ID_STAKE = 1995,
        ID_SMOOTH = 2894,
        ID_STORE_POINTS = 2837,
        ID_INFO = 2815,
        // The default button: a command this bar does not handle.
        ID_DEFAULT = 52,
    };
    enum : UINT {
        IDS_INFO_TITLE = 15037,
        IDS_CIRCLE = 16254,           // drawing circle "%s"
        IDS_SPLINE_NOT_STAKED = 16904,
        IDS_DRAWING_ARC_POINT = 22765,
        IDS_DRAWING_ARC_CENTRE = 22766,
        IDS_DRAWING_LINE = 22767,
        IDS_OTHER_SOURCE = 22768,
        IDS_ARC_POINT = 22770,        // arc through a point
        IDS_ARC_POINT_OPEN = 22771,   // the same without its end point
        IDS_ARC_CENTRE = 22772,       // arc about a centre
        IDS_SEGMENT = 22773,          // "<figure>: <id> - <id>"
        IDS_DELETE_SEGMENT_TITLE = 22775,
        IDS_DELETE_SEGMENT_TEXT = 22776,
        IDS_SMOOTH_TITLE = 22778,
        IDS_SMOOTH_TEXT = 22779,
        IDS_CLOSE_TITLE = 22780,
        IDS_CLOSE_TEXT = 22781,
        IDS_INSPECT_CLOSE_TEXT = 16874,
        IDS_INSPECT_CLOSE_ONLY = 16875,
        IDS_INSPECT_HEIGHT_VOLUME = 16876,
        IDS_INSPECT_SURFACE_VOLUME = 16877,
        IDS_ARC_CENTRE_OPEN = 22782,
        IDS_END_TITLE = 27552,
        IDS_END_TEXT = 27553,
        IDS_STAKE = 22762,            // the stake button's label, the refusal's title
    };
    // Figure sources: stored points, a line of a background drawing, and a
    // further source.
    enum : int { kSourceFigure = 0, kSourceDrawing = 6, kSourceOther = 7 };
    // The close prompt's answers: first button, third button, Cancel.
    enum : int { kAnswerYes = 1, kAnswerNo = 2624, kAnswerCancel = 0 };

    CLineCmdBar();
    ~CLineCmdBar() override;

    // Holds the node (the start of the picked segment): the title line, the
    // highlight and the information text are made for it. A null node or
    // one without a next node changes nothing.
    void SetLine(SegmentPnt* node);
    // The held node, null when none.
    SegmentPnt* GetLine() const { return m_pNode; }
    // Drops the held node (the figure list does before it deletes the
    // figure the node belongs to).
    void ClearLine();
    CString GetTitleText() const { return m_TitleText; }
    CString GetInfoText() const { return m_InfoText; }
    // 1 when the command's button is enabled by the bar's rules.
    int IsCommandEnabled(UINT id) const;
    // Runs a command as its button does.
    void RunCommand(UINT id);
    // Clears the figure highlight, then (unless clearOnly) highlights the
    // held node's figure or else the current figure; redraws the map.
    void RefreshHighlight(int clearOnly);
    // Shows the information text in the text viewer.
    void ShowInfo();

    // The figures model frees a node: the bar lets go of it when held.
    void OnNodeFreed(const SegmentPnt* node) override;

    // The bar's size on the frame: the main window's client width (measured
    // on the first query after the main window exists, then kept) and the
    // bar height, which starts at the template's height.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The frame shows the bar: its height goes back to the template's.
    void ResetHeight();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The close button (2691).
    void OnCloseTool() override;

private:
    struct Command {
        UINT id;
        UINT label;   // 0: no label
        int icon;
        int disabledIcon;
    };
    static const Command kCommands[15];

    FigInfo* HeldFigure() const;
    int IsProjectFigurePicked() const;
    int IsDrawingLinePicked() const;
    void UpdateButtons();
    void ShowBarAgain();
    void Redraw();
    void ContinueFigure();
    void ReverseFigure();
    void ChooseFromList();
    void Divide();
    void CloseFigure();
    void EndFigure();
    void DeleteSegment();
    void Offset();
    void SmoothOrStraighten();
    void Stake();
    void CloseBar();
    void DeleteFigure();
    void EditInDrawingBar();
    void StoreDrawingLine();

    CBtn m_Buttons[15];
    SegmentPnt* m_pNode = nullptr;
    CFigures* m_pHolderOf = nullptr;   // the model the bar is registered with
    CString m_TitleText;
    CString m_InfoText;
    // Button labels and icons are set on the first pick only (the frame
    // makes the bar once per run).
    int m_FirstPick = 1;
    int m_BarWidth = 0;    // 0 until measured
    int m_BarHeight = 0;   // 0 until first asked
};
