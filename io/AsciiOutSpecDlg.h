// The ASCII export settings dialog: edits one set of export settings (the
// selection, decimals, delimiter, angle notation, header and averaged
// columns, the chosen format) and the program's output encoding, and manages
// the formats of one collection: New and Edit open the format editor, Delete
// removes a user format. The built-in formats can be chosen, not changed.
#pragma once

#include "AsciiOutSpec.h"
#include "Btn.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class CAsciiOutFormatCollection;

class CAsciiOutSpecDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3415, IDD_LANDSCAPE = 3416 };
    enum : int {
        IDC_SELECTION = 744,
        IDC_PRECISION = 2779,
        IDC_DELIMITER = 2802,
        IDC_ANGLE = 2803,
        IDC_HEADER = 1401,
        IDC_AVERAGED = 1417,
        IDC_FORMAT = 2804,
        IDC_ENCODING = 2805,
        IDC_NEW = 1151,
        IDC_EDIT = 1157,
        IDC_DELETE = 1158,
        IDC_SELECTION_LABEL = 1001,
        IDC_PRECISION_LABEL = 1002,
        IDC_DELIMITER_LABEL = 1003,
        IDC_ANGLE_LABEL = 1004,
        IDC_FORMAT_LABEL = 1005,
        IDC_ENCODING_LABEL = 1006,
    };
    enum : UINT {
        IDS_TITLE = 16054,
        IDS_NEW = 16066,
        IDS_EDIT = 16067,
        IDS_DELETE = 16068,
        IDS_NEW_TIP = 16069,
        IDS_EDIT_TIP = 16070,
        IDS_DELETE_TIP = 16071,
        IDS_SELECTION_LABEL = 16087,
        IDS_PRECISION_LABEL = 16088,
        IDS_DELIMITER_LABEL = 16086,
        IDS_ANGLE_LABEL = 16094,
        IDS_FORMAT_LABEL = 16095,
        IDS_ENCODING_LABEL = 16096,
        IDS_HEADER = 16097,
        IDS_AVERAGED = 16099,
    };

    explicit CAsciiOutSpecDlg(CWnd* parent = nullptr);
    ~CAsciiOutSpecDlg() override;

    // Copies the settings' values and works on the formats (not
    // owned; they outlive the dialog). Nothing without export settings.
    void LoadFrom(const CAsciiOutSpec* spec, CAsciiOutFormatCollection* formats);
    void Init(const CAsciiOutSpec& spec, CAsciiOutFormatCollection* formats) { LoadFrom(&spec, formats); }
    // Sets every value into the export settings; its validation result.
    int StoreTo(CAsciiOutSpec* spec, CString* message) const;
    // The export settings as the dialog holds it.
    CAsciiOutSpec GetSpec() const;
    CAsciiOutFormatCollection* GetFormats() const { return m_pFormats; }
    CComboBox& GetFormatList() { return m_cbFormat; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnNewFormat();
    afx_msg void OnEditFormat();
    afx_msg void OnDeleteFormat();
    afx_msg void OnFormatChanged();

    CString m_strSelection = L"All";
    CEditEx m_edSelection;
    int m_nPrecision = 3;
    CComboEx m_cbPrecision;
    int m_nDelimiter = 0;
    CComboEx m_cbDelimiter;
    int m_nAngle = 1;
    CComboEx m_cbAngle;
    BOOL m_bHeader = TRUE;
    BOOL m_bAveraged = FALSE;
    CString m_strFormat;
    CComboEx m_cbFormat;
    CAsciiOutFormatCollection* m_pFormats = nullptr;
    CBtn m_btnNew;
    CBtn m_btnEdit;
    CBtn m_btnDelete;
    CComboEx m_cbEncoding;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    // Takes the controls' values; false when they cannot be read.
    bool ReadControls();
};
