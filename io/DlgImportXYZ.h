// ASCII (XYZ) point import dialog, opened on the data folder. Least form until
// the ASCII reader is built: a notice that the import is not available yet;
// nothing is imported.
#pragma once

#include "DlgFormatNotice.h"

class CDlgImportXYZ : public CDlgFormatNotice {
public:
    enum : UINT { IDD = 3470 };
    enum : UINT { IDS_TITLE = 62410, IDS_MESSAGE = 62411, IDS_FOLDER_LABEL = 62412 };

    explicit CDlgImportXYZ(CWnd* parent = nullptr)
        : CDlgFormatNotice(IDD, IDS_TITLE, IDS_MESSAGE, IDS_FOLDER_LABEL, parent)
    {
    }
};
