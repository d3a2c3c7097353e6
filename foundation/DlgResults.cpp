#include "DlgResults.h"

#include "Encoding.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <string>

IMPLEMENT_DYNCREATE(CDlgResults, CKWDialog)

CDlgResults::CDlgResults()
    : CDlgResults(nullptr, IDD)
{
}

CDlgResults::CDlgResults(CWnd* parent, UINT templateId)
    : CKWDialog(templateId, parent)
{
    m_strTitle.Empty();
}

CDlgResults::~CDlgResults() = default;

void CDlgResults::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESULTS_EDIT, m_Edit);
}

CString CDlgResults::ShownText(const CString& text)
{
    if (text.GetLength() <= kMaxShown)
        return text;
    return CString(CLoadStr(IDS_TEXT_CUT)) + text.Right(kMaxShown);
}

void CDlgResults::ReadFile()
{
    m_strText.Empty();
    if (m_strFile.IsEmpty())
        return;
    // "a+b" makes a missing file and leaves an existing one as it is.
    FILE* f = _wfopen(m_strFile, L"a+b");
    if (!f)
        return;
    std::fseek(f, 0, SEEK_SET);
    std::string bytes;
    char block[1024];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    std::fclose(f);

    // The file is the program's own 8-bit text (Windows-1252), unless it
    // carries a byte-order mark. Zero bytes end nothing: they are dropped.
    std::wstring wide;
    switch (vl::enc::DetectBom(bytes)) {
    case vl::enc::Bom::Utf8: wide = vl::enc::FromUtf8(std::string_view(bytes).substr(3)); break;
    case vl::enc::Bom::Utf16LE: wide = vl::enc::FromUtf16LE(std::string_view(bytes).substr(2)); break;
    default: wide = vl::enc::FromCp1252(bytes); break;
    }
    std::erase(wide, L'\0');
    m_strText = wide.c_str();
}

BOOL CDlgResults::OnInitDialog()
{
    if (m_strTitle.IsEmpty())
        SetTitle(CLoadStr(IDS_DEFAULT_TITLE));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    ReadFile();

    if (m_Edit.GetSafeHwnd()) {
        m_Edit.SetFontName(L"Courier New");
        CRect client;
        GetClientRect(&client);
        const CHiDpi dpi = GetVLBaseApp() ? *GetVLBaseApp()->GetHiDpi() : CHiDpi();
        m_Edit.SetWindowPos(nullptr, dpi.ScaleX(1), dpi.ScaleY(20), client.Width(), client.Height() - dpi.ScaleY(54),
                            SWP_NOZORDER);
        const CString shown = ShownText(m_strText);
        m_Edit.SetWindowText(shown);
        m_nShownLength = shown.GetLength();
        const int line = static_cast<int>(m_Edit.SendMessage(EM_LINEFROMCHAR, m_nShownLength, 0));
        m_Edit.SendMessage(EM_LINESCROLL, 0, line);
        m_Edit.SendMessage(EM_SETSEL, m_nShownLength, m_nShownLength);
        m_Edit.SendMessage(EM_SCROLLCARET, 0, 0);
    }
    return TRUE;
}

void CDlgResults::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CKWDialog::OnShowWindow(bShow, nStatus);
    if (!m_Edit.GetSafeHwnd())
        return;
    m_Edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), m_nShownLength);
    m_Edit.SendMessage(EM_SCROLLCARET, 0, 0);
    m_Edit.Invalidate();
}
