// The curve editor: one circular curve in a value grid under a list of the
// fifteen ways to give it (solve modes). The quantities the mode gives are
// typed (or, for the points, named or picked on the map); the curve
// computation derives the others after every entry, and the curve is drawn
// on the map with its radius lines and end markers.
//
// Opened by the alignment editor on a curve element (OK copies the working
// curve into the element, Cancel leaves it; either way the alignment editor
// is shown again and re-chains the elements after it), or as the curve
// calculator on a free curve of its own, whose OK and third button store
// the end point and the radius point as project points.
#pragma once

#include "ComboEx.h"
#include "ValueGridDialog.h"

#include <memory>

class CAlignEditor;
class CgPoint;
class CImageList;
class Curve;
class CurveVL;

class CCurveEditor : public CValueGridDialog {
    DECLARE_DYNAMIC(CCurveEditor)
public:
    enum : UINT { IDD = 2179, IDD_LANDSCAPE = 65010, IDC_SOLVE_MODE = 2605, IDC_STORE_RADIUS_POINT = 2624 };
    enum : int {
        ROW_ROTATION = 0, ROW_LENGTH, ROW_RADIUS, ROW_CHORD, ROW_CHORD_DIR, ROW_DELTA, ROW_DEGREE_ARC,
        ROW_DEGREE_CHORD, ROW_TANGENT, ROW_RP_NAME, ROW_RP_NORTH, ROW_RP_EAST, ROW_START_NAME,
        ROW_START_STATION, ROW_START_NORTH, ROW_START_EAST, ROW_START_DIR, ROW_END_NAME, ROW_END_STATION,
        ROW_END_NORTH, ROW_END_EAST, ROW_END_DIR, ROW_PI_STATION, ROW_PI_NORTH, ROW_PI_EAST, ROW_COUNT
    };
    // The solve modes in list order: their masks.
    static constexpr int kModeCount = 15;
    static const int kModeMasks[kModeCount];

    CCurveEditor();
    ~CCurveEditor() override;
    static CCurveEditor* Instance();

    // Starts an edit: of a curve element for the alignment editor, or (no
    // element) of a new free curve as the calculator.
    void Open(Curve* element, CAlignEditor* alignEditor);
    // Computes (unless the mode gives the radius and it is 0), draws and
    // refills; build: lays the grid out again first.
    void Refresh(int build);
    void ApplyEdit(int row, const CString& text) override;
    // Chooses the solve mode by its mask (as the list's selection does).
    void SetMode(int mask);
    // The map pick of a point row ended (point or null).
    void OnMapPointPicked(int code, CgPoint* point);
    // Stores the working curve's radius point (the third button).
    void OnStoreRadiusPoint();

    CurveVL* GetWorkingCurve() const { return m_pWorking.get(); }
    Curve* GetEditedCurve() const { return m_pEdited; }
    int IsCalculator() const { return m_pAlignEditor ? 0 : 1; }
    CComboEx& GetModeList() { return m_ModeList; }
    CString GetPointName(int row) const;
    // An edit of an alignment element under way is given up (as Cancel).
    void Abandon()
    {
        if (m_pWorking && m_pAlignEditor)
            OnCancel();
    }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLabelTapped(int row) override;

private:
    void DrawCurve(int erase);
    void Finish();
    void Layout();
    void FillValues();
    bool RowEditable(int row) const;
    void SetPoint(int row, double northing, double easting);
    void StorePoint(const Pnt& p);
    CString FormatStation(double internal) const;

    CComboEx m_ModeList;
    CAlignEditor* m_pAlignEditor = nullptr;
    Curve* m_pEdited = nullptr;
    std::unique_ptr<CurveVL> m_pWorking;
    std::unique_ptr<CImageList> m_pImages;
    int m_ActivePointRow = -1;
    CString m_StartName, m_EndName, m_RadiusName;
    std::unique_ptr<CurveVL> m_pFree;
    int m_Relayout = 1;
    bool m_Drawn = false;
};
