/*
 * Takes a name for the scan document and, on OK, exports the project's LandXML under it, fetching
 * the instrument's data file first if that option is set. Init has to run before the page opens,
 * since it supplies the folder, both names and the transfer object. The members hold the page's
 * state: DataFromControls reads the controls into them and UpdateControls writes them back. OnOK
 * stops at a refused name, while a failed download is only reported and the export still follows.
 */
#include "ScanCompleteDlg.h"

#include "EditEx.h"
#include "FileTransferGeocom.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "ViewServices.h"

namespace {

constexpr UINT kTitle = 15770;
constexpr UINT kNameTitle = 70880;
constexpr UINT kDownloadTitle = 70881;
constexpr UINT kNameEmpty = 70882;
constexpr UINT kNameIllFormed = 70883;
constexpr wchar_t kHelpPage[] = L"scan_complete.htm";
constexpr int kNameLimit = 256;
// The instrument's memory card and the kind of a scan data file.
constexpr int kScanDevice = 4;
constexpr int kScanFileKind = 175;

// The characters a document name may not hold, as the message lists them.
constexpr wchar_t kRefusedInOrder[] = L"?',*/|\\:;\"<>";

// Runs in the constructor's initializer list, as the base class needs the template before any
// window exists. Without an application object the portrait template is taken.
UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CScanCompleteDlg::IDD_LANDSCAPE : CScanCompleteDlg::IDD_PORTRAIT;
}

} // namespace

CScanCompleteDlg::CScanCompleteDlg() : CKWDialog(TemplateForScreen(), nullptr), m_NameEdit(std::make_unique<CEditEx>())
{
}

// Defined here because the header only declares CEditEx and CFileTransferGeocom, and unique_ptr
// needs the complete types to delete them.
CScanCompleteDlg::~CScanCompleteDlg() = default;

CString CScanCompleteDlg::DefaultDocumentName(const CString& projectFolder)
{
    return CProjectFiles::GetFileNameFromPath(projectFolder) + L"_Scan.xml";
}

void CScanCompleteDlg::Init(T2* driver, const CString& projectFolder, const CString& instrumentFile)
{
    // Without a driver there is no transfer object, and OnOK then skips the download.
    m_Transfer = driver ? std::make_unique<CFileTransferGeocom>(driver) : nullptr;
    m_ProjectFolder = projectFolder;
    m_DocumentName = DefaultDocumentName(projectFolder);
    m_InstrumentFile = instrumentFile;
}

// Changes name only on success, so a refused entry stays as typed. The extension step works on a
// copy and can refuse with a reason of its own. "Site/1" fails on the slash and comes back
// unchanged with 0.
int CScanCompleteDlg::CheckName(CString& name, CString* error)
{
    CString reason;
    if (name.IsEmpty()) {
        reason = CLoadStr(kNameEmpty);
    } else if (name.FindOneOf(L",*?\\/:;\"'<>|") >= 0) {
        reason = CLoadStr(kNameIllFormed);
        // This list and the set in FindOneOf above hold the same twelve characters in different
        // order. A change to one has to be made in the other, or the message no longer matches the
        // test.
        for (const wchar_t* c = kRefusedInOrder; *c; ++c) {
            reason += *c;
            reason += L' ';
        }
    } else {
        CString extended = name;
        if (CProjectFiles::AddExtension(extended, L"xml", reason) == 1) {
            name = extended;
            return 1;
        }
    }
    if (error)
        *error = reason;
    return 0;
}

// Keeps what follows the last '/', so "a/b.dat" becomes "b.dat". Line breaks are removed before
// the tests, so that ".." followed by a line break is still recognised as ".." and gives an empty
// result.
CString CScanCompleteDlg::DownloadName(const CString& instrumentFile)
{
    CString name = CScanParameters::BareFileName(instrumentFile);
    const int slash = name.ReverseFind(L'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    name.Remove(L'\r');
    name.Remove(L'\n');
    if (name == L"." || name == L".." || !CProjectFiles::IsBareName(name))
        return CString();
    return name;
}

BOOL CScanCompleteDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    SetButtonMode(1);
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    if (m_NameEdit->SubclassDlgItem(IDC_NAME, this)) {
        m_NameEdit->Init(0);
        m_NameEdit->LimitText(kNameLimit);
    }
    // The hidden box still takes part in DataFromControls and UpdateControls, so m_Download keeps
    // its value through a refresh.
    if (CWnd* download = GetDlgItem(IDC_DOWNLOAD))
        download->ShowWindow(SW_HIDE);
    UpdateControls();
    return TRUE;
}

void CScanCompleteDlg::DataFromControls()
{
    // Without a window the members keep the values they had from Init.
    if (!GetSafeHwnd())
        return;
    m_Download = IsDlgButtonChecked(IDC_DOWNLOAD) == BST_CHECKED ? 1 : 0;
    m_WriteDocument = IsDlgButtonChecked(IDC_WRITE) == BST_CHECKED ? 1 : 0;
    GetDlgItemText(IDC_NAME, m_DocumentName);
}

void CScanCompleteDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_INSTRUMENT_FILE, m_InstrumentFile);
    if (CWnd* edit = GetDlgItem(IDC_NAME))
        edit->EnableWindow(m_WriteDocument == 1 ? TRUE : FALSE);
    CheckDlgButton(IDC_DOWNLOAD, m_Download ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_WRITE, m_WriteDocument ? BST_CHECKED : BST_UNCHECKED);
    CString shown;
    GetDlgItemText(IDC_NAME, shown);
    // Setting the text of an edit control resets its caret, so it is written only when it differs.
    if (shown != m_DocumentName)
        SetDlgItemText(IDC_NAME, m_DocumentName);
}

// With false it only reads the controls, so ticking a box does not complain about a half-typed
// name. With true, m_DocumentName holds the name with its extension afterwards; on refusal the
// whole text is selected for retyping.
bool CScanCompleteDlg::Validate(bool withName)
{
    DataFromControls();
    if (!withName)
        return true;
    CString error;
    if (CheckName(m_DocumentName, &error))
        return true;
    ShowScanPrompt(kNameTitle, error);
    if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_NAME))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
    return false;
}

BOOL CScanCompleteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_DOWNLOAD || id == IDC_WRITE)) {
        // Reads the clicked box first, then refreshes, so the name field is enabled or disabled
        // along with the write option.
        if (Validate(false))
            UpdateControls();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CScanCompleteDlg::OnOK()
{
    if (!Validate(true))
        return;
    if (m_Download == 1 && m_Transfer) {
        CString error;
        const CString name = DownloadName(m_InstrumentFile);
        // An empty name skips the Download call and goes straight to the prompt.
        if (name.IsEmpty() ||
            !m_Transfer->Download(kScanDevice, name, kScanFileKind, m_ProjectFolder + L"Scans", &error))
            ShowScanPrompt(kDownloadTitle, error);
    }
    if (m_WriteDocument == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        // The survey section is built from the raw file before the export, so that the document
        // written below contains it.
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->BuildSurveySection();
        // The same contents as the program's LandXML export.
        LXDocVL* document = app && app->IsProjectOpen() ? ViewServices::Get().GetProjectLXDoc() : nullptr;
        // There is a document only while a project is open. The path is joined without a
        // separator, relying on the project folder ending in a backslash.
        if (document)
            document->WriteLandXMLFile(m_ProjectFolder + m_DocumentName, 0, 1, 1, 0, 0, 0);
    }
    CKWDialog::OnOK();
}
