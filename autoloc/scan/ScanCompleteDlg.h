// The page shown when a scan has finished and the instrument has named its
// data file: the surveyor confirms or edits the name of the scan document,
// and OK writes the project's LandXML document, with the scans of the raw
// file in its survey block, under that name into the project folder. The
// option to download the instrument's data file into the project's "Scans"
// folder is kept but its check box is hidden.
#pragma once

#include "KWDialog.h"

#include <memory>

class CEditEx;
class CFileTransferGeocom;
class T2;

class CScanCompleteDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3422, IDD_LANDSCAPE = 63422 };
    enum : int { IDC_INSTRUMENT_FILE = 821, IDC_DOWNLOAD = 1401, IDC_WRITE = 1417, IDC_NAME = 744 };

    CScanCompleteDlg();
    ~CScanCompleteDlg() override;

    // The driver (for the download), the project folder (ending with a
    // backslash) and the instrument's file name without folder and quotes.
    void Init(T2* driver, const CString& projectFolder, const CString& instrumentFile);

    CString GetDocumentName() const { return m_DocumentName; }
    int GetWriteDocument() const { return m_WriteDocument; }
    // "<folder>_Scan.xml" for the project folder.
    static CString DefaultDocumentName(const CString& projectFolder);
    // Checks a document name and gives it the extension "xml"; 0 with the
    // reason in *error.
    static int CheckName(CString& name, CString* error);
    // The instrument's name reduced to a bare file name for the download:
    // empty when nothing usable is left.
    static CString DownloadName(const CString& instrumentFile);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void DataFromControls();
    void UpdateControls();
    bool Validate(bool withName);

    CString m_ProjectFolder;
    CString m_InstrumentFile;
    std::unique_ptr<CFileTransferGeocom> m_Transfer;
    int m_Download = 0;
    int m_WriteDocument = 1;
    CString m_DocumentName;
    std::unique_ptr<CEditEx> m_NameEdit;
};
