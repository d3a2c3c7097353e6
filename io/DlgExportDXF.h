// DXF export dialog, opened on the project folder. It shows what the export
// writes (the "DXF" options of the program settings) and, on Export, asks
// for the file and writes the project's points, lines and contours with the
// project's DXF writer. The options themselves are edited with the program
// settings; the option tree of a full export dialog is not built.
#pragma once

#include "DlgFormatNotice.h"

class NDCDxf;
class NDCDxfExportSource;

// The DXF export options ("DXF" group of the program settings).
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
};

class CDlgExportDXF : public CDlgFormatNotice {
public:
    enum : UINT { IDD = 3471 };
    enum : UINT {
        IDS_TITLE = 62413,
        IDS_MESSAGE = 62414,
        IDS_FOLDER_LABEL = 62415,
        IDS_EXPORT = 15025,
        IDS_WRITE_FAILED = 21297,
        IDS_YES = 62421,
        IDS_NO = 62422,
        IDS_SUMMARY = 62423,
    };

    explicit CDlgExportDXF(CWnd* parent = nullptr)
        : CDlgFormatNotice(IDD, IDS_TITLE, IDS_MESSAGE, IDS_FOLDER_LABEL, parent)
    {
    }

    BOOL OnInitDialog() override;
    // Asks for the file (Cancel keeps the dialog open), writes it and closes
    // with OK; a failed write shows text 21297 and also closes.
    void OnOK() override;
    // The options as the summary line shows them.
    CString FormatSummary() const;

    DxfExportOptions m_Options;
    // The project's writer and what it writes (set by the caller; without
    // them the export reports a failed write).
    NDCDxf* m_pWriter = nullptr;
    NDCDxfExportSource* m_pSource = nullptr;
    // The written file (empty until a write succeeded) and the writer's result.
    CString m_strWritten;
    int m_nResult = -1;
};
