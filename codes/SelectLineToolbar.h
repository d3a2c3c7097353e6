// The line selection bar (frame bar mode 12): a command asks the surveyor
// for a line — a whole figure, one segment of a figure, a straight line or
// arc defined by two or three stored points, or an alignment. The bar
// previews the line on the map (sketch "selectline"), describes it, lets the
// surveyor reverse it and, on accept, leaves the result in its members; the
// frame hands it to the window that asked when it switches the bar off.
// Lines defined by a segment or by points come back as a temporary figure
// that the bar builds and owns until the next acceptance.
//
// The map delivers picks through Object::Notify(2382, object, extra, kind):
// a figure's segment node (kinds 1 and 2), a stored point (kind 3) or an
// alignment (kind 5).
#pragma once

#include "Btn.h"
#include "ControlsList.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Subject.h"

#include <array>
#include <memory>

class Alignment;
class CgPoint;
class FigInfo;
struct SegmentPnt;

class CSelectLineToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSelectLineToolbar)
public:
    enum : UINT { IDD = 2905 };
    // Controls.
    enum : UINT {
        IDC_REVERSE = 1983,
        IDC_CANCEL = 1501,
        IDC_ACCEPT = 1481,
        IDC_THIRD_LABEL = 2948,
        IDC_POINT1_LABEL = 2938,
        IDC_POINT2_LABEL = 2946,
        IDC_KIND_LABEL = 1084,
        IDC_INFO = 2799,
        IDC_METHOD_LABEL = 2942,
        IDC_POINT1 = 2939,
        IDC_POINT2 = 2947,
        IDC_POINT3 = 2949,
        IDC_METHOD = 2804,
        IDC_KIND = 1246,
        IDC_ALIGNMENT_LABEL = 3501,
        IDC_ALIGNMENT = 3502,
    };
    // Line kinds (combo 1246) and point methods (combo 2804).
    enum : int { KIND_FIGURE = 1, KIND_SEGMENT = 2, KIND_POINTS = 3, KIND_ALIGNMENT = 5 };
    enum : int { METHOD_LINE = 0, METHOD_ARC_CW = 1, METHOD_ARC_CCW = 2, METHOD_THROUGH = 3 };
    // Texts.
    enum : UINT {
        IDS_KIND_FIGURE = 32051,
        IDS_KIND_SEGMENT = 32052,
        IDS_KIND_POINTS = 32053,
        IDS_KIND_ALIGNMENT = 32084,
        IDS_METHOD_LINE = 32054,
        IDS_METHOD_ARC_CW = 32055,
        IDS_METHOD_ARC_CCW = 32056,
        IDS_METHOD_THROUGH = 32057,
        IDS_FIGURE = 32058,
        IDS_INFO_FIGURE = 32059,
        IDS_DRAWING_LINE = 32060,
        IDS_NAME_LINE = 32061,
        IDS_FROM = 32062,
        IDS_TO = 32063,
        IDS_LENGTH = 32064,
        IDS_INFO_SEGMENT = 32065,
        IDS_HUD_FIGURE = 32071,
        IDS_HUD_SEGMENT = 32072,
        IDS_LABEL_ON_ARC = 32073,
        IDS_LABEL_CENTRE = 32074,
        IDS_HUD_POINT1 = 32077,
        IDS_HUD_POINT2 = 32078,
        IDS_HUD_POINT3 = 32079,
        IDS_SPLINE_REFUSED = 32080,
        IDS_NO_ARC_IN_LINE = 32081,
        IDS_DRAWING_LINE_REFUSED = 32082,
        IDS_NO_ARC_COINCIDENT = 32087,
        IDS_HUD_ALIGNMENT = 32085,
        IDS_INFO_ALIGNMENT = 32086,
    };
    enum : int { kPickCode = 2382 };
    // Map selection modes: point, figure line, alignment.
    enum : int { kSelectPoint = 2, kSelectFigure = 3, kSelectAlignment = 10 };
    // The figure type of a line taken from a drawing layer.
    enum : int { kDrawingFigureType = 6 };
    static constexpr char kSketch[] = "selectline";

    CSelectLineToolbar();
    ~CSelectLineToolbar() override;

    // Called by the frame each time it opens the bar (after it switched to
    // bar mode 12): segment-only 1 offers figure segments only. Every opening
    // starts with an empty result.
    void Setup(int segmentOnly);

    // The result the frame reads when the bar closes.
    FigInfo* GetResultFigure() const { return m_pResultFigure; }
    Alignment* GetAlignment() const { return m_pAlignment; }
    SegmentPnt* GetPickedSegment() const { return m_pSegment; }
    // Another tool chose the figure as the line (the line command bar
    // before staking): it becomes the result figure.
    void SetResultFigure(FigInfo* figure);

    int GetKind() const { return m_Kind; }
    int GetMethod() const { return m_Method; }
    int IsLineDefined() const { return m_LineDefined; }
    int IsSegmentOnly() const { return m_SegmentOnly; }
    CString GetInfoText() const { return m_InfoText; }
    CString GetMessage() const { return m_Message; }
    CString GetPointId(int which) const;
    CgPoint* GetPoint(int which) const;
    // The enable state the bar gives a button.
    BOOL IsCommandEnabled(UINT id) const;

    // The same as choosing the entry in the kind or method combo.
    void SelectKind(int kind);
    void SelectMethod(int method);

    // Map picks (2382, object, extra, kind).
    int Notify(int code, void* thing, void* extra, int kind) override;

    void Accept();
    void Cancel();
    void Reverse();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The bar's close (Escape): cancel.
    void OnCloseTool() override;

private:
    void SetupControls();
    void FillKinds();
    void ApplyKind();
    void ApplyMethod();
    void ResolvePoints();
    void ShowKindControls();
    // Draws the preview (final: only removes it) and rebuilds the text.
    void Preview(int final);
    void BuildInfoText();
    void WriteControls();
    void UpdateCommandStates();
    void OnPointEditFocus(int which);
    void OnPointEditLeft(int which);
    void ReadPointEdits();
    void EndPointPick();
    void ClearMapSelection();
    // Why three points define no arc for the method (a text number), 0 when
    // they do.
    UINT ArcProblem() const;
    void DeleteTemporaryFigure();
    void BuildTemporaryFigure();
    void Close();

    std::array<CBtn, 3> m_Buttons;   // reverse, cancel, accept
    std::array<CEditEx, 3> m_PointEdits;
    CComboBox m_MethodCombo;
    CComboBox m_KindCombo;
    CComboBox m_AlignmentCombo;
    std::array<CString, 3> m_PointIds;
    CString m_InfoText;
    CString m_ThirdLabel;
    int m_LineDefined = 0;
    int m_Kind = KIND_FIGURE;
    int m_Method = METHOD_LINE;
    int m_ActiveEdit = 0;
    FigInfo* m_pResultFigure = nullptr;
    std::unique_ptr<FigInfo> m_pTemporary;
    SegmentPnt* m_pSegment = nullptr;
    Alignment* m_pAlignment = nullptr;
    std::array<CgPoint*, 3> m_Points{};
    CString m_Message;
    int m_SegmentOnly = -1;
    int m_FreshPick = 1;
    int m_ControlsReady = 0;
    // While the bar writes its controls their notifications are not input.
    int m_Writing = 0;
};
