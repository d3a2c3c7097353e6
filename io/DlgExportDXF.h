// DXF export dialog, opened on the project folder. Least form until the DXF
// writer is built: it tells the user plainly that the export is not
// available yet and closes with Cancel; nothing is written.
#pragma once

#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CDlgExportDXF : public CKWDialog {
public:
    enum : UINT { IDD = 3471 };
    enum : int { IDC_MESSAGE = 1001, IDC_FOLDER = 1002, IDC_FOLDER_LABEL = 1003 };
    enum : UINT { IDS_TITLE = 62413, IDS_MESSAGE = 62414, IDS_FOLDER_LABEL = 62415 };

    explicit CDlgExportDXF(CWnd* parent = nullptr);
    ~CDlgExportDXF() override;

    BOOL OnInitDialog() override;

    // The folder the export writes to (the project folder).
    CString m_strFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CStaticEx m_stMessage;
};
