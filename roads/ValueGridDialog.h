// The base of the road element editors that show their values in a
// two-column grid (labels in a fixed column 0, values in column 1): one tap
// on a value cell opens its cell editor (or ends the edit under way), cells
// of derived values are read-only on a grey background, a drop-down cell
// offers fixed choices, and a finished edit reaches ApplyEdit once the grid
// has closed its editor.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <vector>

class CoordGeomType;
class CSurveyUtility;
struct Pnt;

class CValueGridDialog : public CKWDialog {
    DECLARE_DYNAMIC(CValueGridDialog)
public:
    enum : UINT { IDC_GRID = 1150 };
    static constexpr COLORREF kReadOnlyColour = RGB(0xE6, 0xE6, 0xE6);

    explicit CValueGridDialog(UINT templateId);
    ~CValueGridDialog() override;

    // A typed or chosen value of a row (column 1).
    virtual void ApplyEdit(int row, const CString& text) = 0;
    // What a tap on a cell does: a value cell starts (or ends) its editing;
    // a label cell goes to OnLabelTapped.
    void TapCell(int row, int col);
    CString GetRowText(int row) const;
    bool IsRowReadOnly(int row) const;
    CGridCtrl& GetGrid() { return m_Grid; }

protected:
    // Empties the grid and lays it out with one label per row.
    void BuildGrid(const std::vector<CString>& labels, int labelWidth);
    // Writes a value cell and its state (editable, or read-only and grey).
    void SetValue(int row, const CString& text, bool editable);
    // Makes a value cell a drop-down list of the options showing one of them.
    void SetChoice(int row, const std::vector<CString>& options, int shown, bool editable);
    virtual void OnLabelTapped(int row) { (void)row; }
    // Places the grid in the content area below a top band (pixels).
    void PlaceGrid(int top = 0);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

    static CSurveyUtility* Util();
    // Value texts of the survey utility ("" for the unset value).
    static CString Distance(double value);
    static CString Station(double value);
    static CString Angle(double value, int asDirection);
    // A typed distance or angle; an unreadable one is reported by the survey
    // utility and read as 0.
    static double ReadDistance(const CString& text);
    static double ReadAngle(const CString& text);

    // Draws the elements into the map's "workarea/alignment/selected"
    // segment after emptying it (erase: only empties it); true when any was
    // drawn.
    static bool DrawElements(const std::vector<CoordGeomType*>& elements, bool erase);
    // Map markers: clears the kinds, and puts one (bitmap, or its legacy
    // high-density form) of a kind.
    static void ClearMarkerKinds(const std::vector<int>& kinds);
    static void PutMarker(const Pnt& at, UINT bitmap, UINT legacyBitmap, int kind);
    static void UpdateMap();
    // A one-button notice titled with the dialog's title; the dialog takes
    // the keyboard back afterwards when it is on screen.
    void Tell(const CString& message);

    CGridCtrl m_Grid;
    int m_GridTop = 0;

private:
    int m_PendingRow = -1;
    CString m_PendingText;
};
