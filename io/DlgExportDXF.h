// DXF export dialog, opened on the project folder: an option tree of what
// the export writes (points with their id, description, note and elevation
// texts on their layers and the text height, lines, contours at an
// interval, colours by layer) and whether the drawing goes out as DWG. On
// Export the file is chosen and the project's DXF writer writes it; a DWG
// drawing is written as a DXF drawing in the chosen folder first and then
// converted by the outside converter.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class COptionTree;
class COptionTreeItem;
class COptionTreeItemCheckBox;
class COptionTreeItemEdit;
class NDCDxf;
class NDCDxfExportSource;

// The DXF export options ("DXF" section of the program settings), with the
// contour interval the export contours at (the surface settings' own).
struct DxfExportOptions {
    int points = 1;
    int lines = 1;
    int contours = 1;
    int ids = 0;
    CString idLayer = L"PNT_ID";
    int descriptions = 0;
    CString descriptionLayer = L"PNT_DESC";
    int notes = 0;
    CString noteLayer = L"PNT_NOTE";
    int elevations = 0;
    CString elevationLayer = L"PNT_ELEV";
    double textHeight = 0.2;
    double contourInterval = 2.0;
};

class CDlgExportDXF : public CKWDialog {
public:
    enum : UINT { IDD = 2052 };
    enum : int { IDC_TREE = 2578 };
    enum : int { RESULT_NO_TREE = 2 };
    enum : UINT {
        IDS_TITLE = 21295,
        IDS_EXPORT = 15025,
        IDS_WRITE_FAILED = 21297,
        IDS_BAD_INTERVAL = 62424,
        IDS_BAD_HEIGHT = 62425,
        IDS_BAD_LAYER = 62426,
        // Item labels.
        IDS_EXPORT_HEADING = 16930,
        IDS_POINTS = 16931,
        IDS_IDS = 16932,
        IDS_ID_LAYER = 16933,
        IDS_DESCRIPTIONS = 16934,
        IDS_DESCRIPTION_LAYER = 16935,
        IDS_NOTES = 16936,
        IDS_NOTE_LAYER = 16937,
        IDS_ELEVATIONS = 16938,
        IDS_ELEVATION_LAYER = 16939,
        IDS_TEXT_HEIGHT = 62427,
        IDS_LINES = 62428,
        IDS_CONTOURS = 16942,
        IDS_COLOURS_BY_LAYER = 16943,
        IDS_DWG = 16944,
        IDS_CONTOUR_INTERVAL = 62429,
    };

    explicit CDlgExportDXF(CWnd* parent = nullptr);
    ~CDlgExportDXF() override;

    BOOL OnInitDialog() override;
    // Asks for the file (Cancel keeps the dialog open), writes the drawing
    // (DXF, or DXF then DWG through the converter) and closes with OK once
    // the writer was reached, the options taken; a text height, interval or
    // layer name the file cannot hold is told and keeps the dialog open.
    void OnOK() override;
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The options shown, and after OK the options taken.
    DxfExportOptions m_Options;
    // Write DWG instead of DXF; colours by layer. Off at every opening.
    int m_bDwg = 0;
    int m_bColoursByLayer = 0;
    // The folder the chooser opens on.
    CString m_strFolder;
    // The project's writer and what it writes (set by the caller; without
    // them the export reports a failed write).
    NDCDxf* m_pWriter = nullptr;
    NDCDxfExportSource* m_pSource = nullptr;
    // The file written (the DWG for a DWG export; empty until one was) and
    // the writer's result.
    CString m_strWritten;
    int m_nResult = -1;

    // The items of the tree, for the screens' tests.
    struct Items {
        COptionTreeItem* heading = nullptr;
        COptionTreeItemCheckBox* points = nullptr;
        COptionTreeItemCheckBox* ids = nullptr;
        COptionTreeItemEdit* idLayer = nullptr;
        COptionTreeItemCheckBox* descriptions = nullptr;
        COptionTreeItemEdit* descriptionLayer = nullptr;
        COptionTreeItemCheckBox* notes = nullptr;
        COptionTreeItemEdit* noteLayer = nullptr;
        COptionTreeItemCheckBox* elevations = nullptr;
        COptionTreeItemEdit* elevationLayer = nullptr;
        COptionTreeItemEdit* textHeight = nullptr;
        COptionTreeItemCheckBox* lines = nullptr;
        COptionTreeItemCheckBox* contours = nullptr;
        COptionTreeItemEdit* contourInterval = nullptr;
        COptionTreeItemCheckBox* coloursByLayer = nullptr;
        COptionTreeItemCheckBox* dwg = nullptr;
    };
    const Items& GetItems() const { return m_Items; }
    COptionTree* GetTree() const { return m_pTree.get(); }

private:
    void BuildTree();
    // Points off: its texts, layers and height cannot be changed; a layer
    // only with its text; the interval only with contours.
    void ApplyAvailability();
    void OnItemChanged(COptionTreeItem* item);
    // Tells the user (a one-button notice with that text); false.
    bool Refuse(const CString& text);
    // The tree's values as options; false (told) when a number or a layer
    // name cannot be used.
    bool ReadTree(DxfExportOptions& out, CString& heightText);

    std::unique_ptr<COptionTree> m_pTree;
    Items m_Items;
    int m_nTreeLayoutPending = 0;
};
