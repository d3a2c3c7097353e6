// ASCII (XYZ) point import dialog, opened on the data folder. Least form until
// the ASCII reader is built: it tells the user plainly that the import is
// not available yet and closes with Cancel; nothing is imported.
#pragma once

#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CDlgImportXYZ : public CKWDialog {
public:
    enum : UINT { IDD = 3470 };
    enum : int { IDC_MESSAGE = 1001, IDC_FOLDER = 1002, IDC_FOLDER_LABEL = 1003 };
    enum : UINT { IDS_TITLE = 62410, IDS_MESSAGE = 62411, IDS_FOLDER_LABEL = 62412 };

    explicit CDlgImportXYZ(CWnd* parent = nullptr);
    ~CDlgImportXYZ() override;

    BOOL OnInitDialog() override;

    // The folder the import starts in (the data folder).
    CString m_strFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CStaticEx m_stMessage;
};
