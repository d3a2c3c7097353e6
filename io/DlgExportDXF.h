// DXF export dialog, opened on the project folder. The user chooses what the
// export writes (the "DXF" options of the program settings: points, lines,
// contours at an interval, the point texts with their layers and the text
// height, colours by layer) and, on Export, the file; the project's points,
// lines and contours are then written with the project's DXF writer.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class NDCDxf;
class NDCDxfExportSource;

// The DXF export options ("DXF" group of the program settings, with the
// contour interval of the surface settings and the colour choice of this
// export).
struct DxfExportOptions {
    int points = 1;
    int lines = 1;
    int contours = 1;
    double contourInterval = 2.0;
    int colourByLayer = 0;
    int ids = 0;
    CString idLayer = L"PNT_ID";
    int descriptions = 0;
    CString descriptionLayer = L"PNT_DESC";
    int notes = 0;
    CString noteLayer = L"PNT_NOTE";
    int elevations = 0;
    CString elevationLayer = L"PNT_ELEV";
    double textHeight = 0.2;
};

class CDlgExportDXF : public CKWDialog {
public:
    enum : UINT { IDD = 64960 };
    enum : int {
        IDC_FOLDER = 1002,
        IDC_FOLDER_LABEL = 1003,
        IDC_POINTS = 1101,
        IDC_LINES = 1102,
        IDC_CONTOURS = 1103,
        IDC_INTERVAL_LABEL = 1104,
        IDC_INTERVAL = 1105,
        IDC_COLOUR_BY_LAYER = 1106,
        IDC_TEXTS_LABEL = 1107,
        IDC_LAYER_LABEL = 1108,
        IDC_ID = 1110,
        IDC_ID_LAYER = 1111,
        IDC_DESC = 1112,
        IDC_DESC_LAYER = 1113,
        IDC_ELEV = 1114,
        IDC_ELEV_LAYER = 1115,
        IDC_NOTE = 1116,
        IDC_NOTE_LAYER = 1117,
        IDC_HEIGHT_LABEL = 1118,
        IDC_HEIGHT = 1119,
    };
    enum : UINT {
        IDS_TITLE = 62413,
        IDS_FOLDER_LABEL = 62415,
        IDS_EXPORT = 15025,
        IDS_WRITE_FAILED = 21297,
        IDS_BAD_INTERVAL = 62424,
        IDS_BAD_HEIGHT = 62425,
        IDS_BAD_LAYER = 62426,
    };

    explicit CDlgExportDXF(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Takes the options (a wrong interval, text height or layer name is
    // told and keeps the dialog open), asks for the file (Cancel keeps the
    // dialog open), writes it and closes with OK; a failed write shows text
    // 21297 and also closes.
    void OnOK() override;
    void OnPaint() override;

    // The options shown, and after OK the options written.
    DxfExportOptions m_Options;
    // The folder the chooser opens on.
    CString m_strFolder;
    // The project's writer and what it writes (set by the caller; without
    // them the export reports a failed write).
    NDCDxf* m_pWriter = nullptr;
    NDCDxfExportSource* m_pSource = nullptr;
    // The written file (empty until a write succeeded) and the writer's result.
    CString m_strWritten;
    int m_nResult = -1;

protected:
    DECLARE_MESSAGE_MAP()
    // A tick changes which fields can be edited.
    afx_msg void OnTick();

private:
    // The interval only with contours, the layers only with their texts.
    void EnableFields();
    // Tells the user what to mend (a notice with that text) and gives false.
    bool Refuse(UINT textId);

    CString m_strInterval;
    CString m_strHeight;
};
