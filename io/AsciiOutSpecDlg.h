// The ASCII output dialog: picks which of the user's ASCII output formats the
// export writes. It works on the format collection it is given (the caller's
// editing copy) and on its own copy of the output settings, which the caller
// reads back after OK. Least form until the format editor is built: the
// formats are listed and one is chosen; they are not edited here.
#pragma once

#include "AsciiOutSpec.h"
#include "ControlsList.h"
#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CAsciiOutFormatCollection;

class CAsciiOutSpecDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3472 };
    enum : int { IDC_FORMAT_LABEL = 1001, IDC_FORMAT = 1002, IDC_NOTE = 1003 };
    enum : UINT { IDS_TITLE = 62416, IDS_FORMAT_LABEL = 62417, IDS_NO_FORMATS = 62418, IDS_NOTE = 62420 };

    explicit CAsciiOutSpecDlg(CWnd* parent = nullptr);
    ~CAsciiOutSpecDlg() override;

    // Takes a copy of the output settings and works on the formats (not owned;
    // they must outlive the dialog's run).
    void Init(const CAsciiOutSpec& spec, CAsciiOutFormatCollection* formats);
    // The output settings as the user left it (after OK: the chosen format).
    const CAsciiOutSpec& GetSpec() const { return m_spec; }
    CAsciiOutFormatCollection* GetFormats() const { return m_pFormats; }
    CComboBox& GetFormatList() { return m_cbFormat; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CAsciiOutSpec m_spec{nullptr};
    CAsciiOutFormatCollection* m_pFormats = nullptr;
    CComboBox m_cbFormat;
    CStaticEx m_stLabel;
};
