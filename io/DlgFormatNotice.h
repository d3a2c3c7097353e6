// Base of the import and export dialogs whose formats are not built yet: it
// tells the user plainly that the import or export is not available, shows
// the folder it would work in, and closes with Cancel only.
#pragma once

#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CDlgFormatNotice : public CKWDialog {
public:
    enum : int { IDC_MESSAGE = 1001, IDC_FOLDER = 1002, IDC_FOLDER_LABEL = 1003 };

    BOOL OnInitDialog() override;

    // The folder the import or export works in.
    CString m_strFolder;

protected:
    CDlgFormatNotice(UINT templateId, UINT titleId, UINT messageId, UINT folderLabelId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;

    CStaticEx m_stMessage;

private:
    UINT m_nTitleId;
    UINT m_nMessageId;
    UINT m_nFolderLabelId;
};
