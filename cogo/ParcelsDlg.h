// The parcels list (command 1913): the parcel collections of the project's
// LandXML model in a tree grid. A tap on a collection's name opens or
// closes it, on its first column shows or hides it on the map; a tap on a
// parcel's name selects it (Store works on it), on its first column marks
// it for the map. Store writes the parcel's boundary as project points,
// joined into a figure when asked.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class CImageList;
class CoordGeomVL;
class Object;
class ParcelsCollectionVL;
class ParcelsVL;
class ParcelVL;

class CParcelsDlg : public CKWDialog {
    DECLARE_DYNAMIC(CParcelsDlg)
public:
    enum : UINT { IDD = 2559, IDC_GRID = 1150 };
    // Images of the grid's image list.
    enum : int { IMG_COLLAPSED = 26, IMG_EXPANDED = 27, IMG_PARCEL = 28, IMG_HIDDEN = 32, IMG_SHOWN = 33 };

    CParcelsDlg();
    ~CParcelsDlg() override;

    // The collections to list and the parcel selected (the frame's current
    // map object when it is a parcel).
    void SetParcels(ParcelsCollectionVL* collections, Object* selected);
    // The project closes: its parcels are about to be freed.
    void ForgetProject();

    // Refills the grid from the collections.
    void Fill();
    // A tap on a cell (row, column); a row outside the rows clears the
    // selection.
    void OnRowClick(int row, int column);
    // Stores the selected parcel's boundary (asks points or points and line).
    void StoreSelected();

    ParcelVL* GetSelected() const { return m_pSelected; }
    ParcelVL* GetMarked() const { return m_pMarked; }
    ParcelsVL* GetCurrentCollection() const { return m_pCurrentCollection; }
    CGridCtrl& GetGrid() { return m_Grid; }

    // Stores a boundary's points (start, arc centre, end of each element,
    // a start at the point stored just before skipped) and, unless points
    // only, joins them into a new ended figure; the number of points
    // stored, or -1 when a point could not be stored (the walk stops).
    static int StoreBoundary(CoordGeomVL* boundary, int pointsOnly);
    // Asks the question titled titleId ("points only" or "points and
    // line") and stores the parcel's boundary; 1 when stored.
    static int StoreParcel(ParcelVL* parcel, UINT titleId, UINT questionId);
    // Draws a boundary's lines and arcs into a map segment.
    static void DrawBoundary(long segment, CoordGeomVL* boundary, int colour);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnCancel() override;

private:
    void PlaceGrid();
    void UpdateButtons();
    int RowOf(const Object* object) const;

    CGridCtrl m_Grid;
    std::unique_ptr<CImageList> m_pImages;
    Object* m_pCurrentRow = nullptr;
    ParcelsVL* m_pCurrentCollection = nullptr;
    ParcelVL* m_pSelected = nullptr;
    ParcelsCollectionVL* m_pCollections = nullptr;
    ParcelVL* m_pMarked = nullptr;
    std::vector<Object*> m_RowObjects;   // the object of each grid row
    static int s_FirstFill;
};
