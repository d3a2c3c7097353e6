// DXF export dialog, opened on the project folder. Least form until the DXF
// writer is built: a notice that the export is not available yet; nothing is
// written.
#pragma once

#include "DlgFormatNotice.h"

class CDlgExportDXF : public CDlgFormatNotice {
public:
    enum : UINT { IDD = 3471 };
    enum : UINT { IDS_TITLE = 62413, IDS_MESSAGE = 62414, IDS_FOLDER_LABEL = 62415 };

    explicit CDlgExportDXF(CWnd* parent = nullptr)
        : CDlgFormatNotice(IDD, IDS_TITLE, IDS_MESSAGE, IDS_FOLDER_LABEL, parent)
    {
    }
};
