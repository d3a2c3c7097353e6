// ASCII coordinate import: the surveyor picks a delimited text file, its
// layout, the delimiter, the role of the points and whether stored points
// may be replaced and raw records written; OK imports every line as a point
// (GNSS lines are converted through the project's coordinate system), asks
// for each bad line whether to go on, and reports the number stored.
#pragma once

#include "Btn.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class CProgressWnd;

class CDlgImportXYZ : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 43, IDD_LANDSCAPE = 44 };
    enum : int {
        IDC_ROLE = 2779,
        IDC_DELIMITER = 2649,
        IDC_FILE = 2648,
        IDC_LAYOUT = 2650,
        IDC_OVERWRITE = 1383,
        IDC_BROWSE = 1384,
        IDC_RAW_RECORDS = 1402,
        IDC_FILE_LABEL = 1001,
        IDC_LAYOUT_LABEL = 1002,
        IDC_DELIMITER_LABEL = 1003,
        IDC_ROLE_LABEL = 1004,
    };
    enum : UINT {
        IDS_TITLE = 21401,
        IDS_IMPORT = 21409,
        IDS_COMMA = 21323,
        IDS_BLANK = 21324,
        IDS_LAYOUT_FIRST = 21325,   // four layouts, 21325 to 21328
        IDS_STORED = 22006,
        IDS_NOT_STORED = 25110,
        IDS_LINE_TITLE = 25111,
        IDS_BAD_LINE = 25112,
        IDS_NON_ASCII = 16302,
        IDS_NON_ASCII_TITLE = 16303,
        IDS_FILE_LABEL = 16077,
        IDS_LAYOUT_LABEL = 16085,
        IDS_DELIMITER_LABEL = 16086,
        IDS_ROLE_LABEL = 16082,
        IDS_OVERWRITE = 16083,
        IDS_RAW_RECORDS = 16084,
        IDS_BROWSE = 16100,
    };
    // Columns read in layouts 0 and 1, and in 2 and 3.
    static constexpr int kLongColumns = 12;
    static constexpr int kShortColumns = 5;
    // Description text of layouts 2 and 3 is cut to this many characters.
    static constexpr int kDescriptionChars = 65;

    explicit CDlgImportXYZ(CWnd* parent = nullptr);
    ~CDlgImportXYZ() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();

    // Imports m_strFileName as m_nLayout and m_cDelimiter say; the number of
    // points stored (0 when the file cannot be opened).
    int ImportFile();
    // The id becomes the first free id from "VL_Auto_<n>" on, n counting up.
    int MakeAutoId(CString& id);

    CComboEx m_cbRole;
    CComboEx m_cbDelimiter;
    CEditEx m_edFile;
    CComboEx m_cbLayout;
    BOOL m_bOverwrite = FALSE;
    CString m_strFileName;
    CBtn m_btnBrowse;
    BOOL m_bRawRecords = FALSE;
    // Where the file chooser starts (the caller sets the data folder).
    CString m_strFolder;
    int m_nLayout = 3;
    wchar_t m_cDelimiter = L',';
    int m_nAutoId = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Asks whether to go on after a line that was not stored; false: stop.
    bool AskGoOn(const CString& message);
};
