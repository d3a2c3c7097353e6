// The line editor: one straight element of an alignment in a grid of ten
// rows (start station, point, northing and easting; direction, length, end
// northing, easting, station and point). Direction, length, end coordinates
// and end station are typed into their cells, the end point is picked on
// the map; the element is recomputed after every change. On leaving (OK
// keeps, Cancel restores the element) the alignment editor that opened it
// is shown again and re-attaches the following elements.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class AlignmentVL;
class CgPoint;
class CImageList;
class Line;
class LineVL;

// Who gets the element back when the editor is left.
class CLineEditorParent {
public:
    virtual ~CLineEditorParent() = default;
    // The element after the edit, its direction change in degrees and
    // whether that counts as a change.
    virtual void OnLineEdited(LineVL* line, double directionChange, int changed) = 0;
    // The dialog to show again (null: none).
    virtual CKWDialog* GetDialog() = 0;
};

class CLineEditor : public CKWDialog {
    DECLARE_DYNAMIC(CLineEditor)
public:
    enum : UINT { IDD = 2177, IDC_GRID = 1150 };
    enum : int {
        ROW_START_STATION = 0, ROW_START_POINT, ROW_START_NORTH, ROW_START_EAST, ROW_DIRECTION, ROW_LENGTH,
        ROW_END_NORTH, ROW_END_EAST, ROW_END_STATION, ROW_END_POINT, ROW_COUNT
    };

    CLineEditor();
    ~CLineEditor() override;
    // The one editor of the run (the map pick's callback finds it here).
    static CLineEditor* Instance();

    // The element to edit (null is ignored), its alignment (or null) and
    // the editor to hand it back to.
    void SetLine(LineVL* line, AlignmentVL* alignment, CLineEditorParent* parent);
    // A typed value of a row (the end of an in-place edit of column 1).
    void ApplyEdit(int row, const CString& text);
    // The end point named (picked on the map or typed): applied as row 9.
    void ApplyEndPoint(const CString& name);
    // Starts the end point's pick on the map (the dialog hides meanwhile).
    void StartEndPointPick();
    // The map pick ended (point or null).
    void OnEndPointPicked(CgPoint* point);
    // Leaving: OK keeps the edit, Cancel restores the element.
    void Leave(int keep);

    // The value text of a row as the grid shows it.
    CString GetRowText(int row) const;
    LineVL* GetLine() const { return m_pLine; }
    CGridCtrl& GetGrid() { return m_Grid; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceGrid();
    void Refill();
    void Draw(int clearOnly);
    void UpdateLengthAndDir();
    CString FormatStation(double station) const;

    CString m_Texts[ROW_COUNT];
    LineVL* m_pLine = nullptr;
    AlignmentVL* m_pAlignment = nullptr;
    CGridCtrl m_Grid;
    std::unique_ptr<CImageList> m_pImages;
    CLineEditorParent* m_pParent = nullptr;
    std::unique_ptr<LineVL> m_pBackup;
    CString m_EndPointName;
    int m_PendingRow = -1;      // an in-place edit waiting to be applied
    CString m_PendingText;
};
