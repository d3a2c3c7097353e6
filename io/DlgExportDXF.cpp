#include "DlgExportDXF.h"

#include "FileBrowse.h"
#include "LoadStr.h"
#include "NDCDxf.h"
#include "Prompt.h"

namespace {
// The export commands' chooser: save, overwriting after a question.
constexpr UINT kExportChooserMode = 0x14;
} // namespace

CString CDlgExportDXF::FormatSummary() const
{
    const CString yes = CString(CLoadStr(IDS_YES));
    const CString no = CString(CLoadStr(IDS_NO));
    const auto flag = [&](int on) { return on ? yes : no; };
    CString height;
    height.Format(L"%.3f", m_Options.textHeight);
    CString out;
    out.Format(CString(CLoadStr(IDS_SUMMARY)), flag(m_Options.points).GetString(),
               flag(m_Options.lines).GetString(), flag(m_Options.contours).GetString(),
               flag(m_Options.ids).GetString(), flag(m_Options.descriptions).GetString(),
               flag(m_Options.notes).GetString(), flag(m_Options.elevations).GetString(), height.GetString());
    return out;
}

BOOL CDlgExportDXF::OnInitDialog()
{
    CDlgFormatNotice::OnInitDialog();
    // Export and Cancel.
    SetButtonMode(3);
    SetOkButton(CString(CLoadStr(IDS_EXPORT)));
    SetCancelButton(GetStockCaption26291());
    RefreshButtons();
    SetDlgItemText(IDC_MESSAGE, CString(CLoadStr(IDS_MESSAGE)) + L"\r\n\r\n" + FormatSummary());
    OnMoveOrSize();
    return TRUE;
}

void CDlgExportDXF::OnOK()
{
    CFileBrowse browse;
    browse.SetTitle(GetTitle());
    browse.SetMode(kExportChooserMode);
    browse.SetFilter(L"*.dxf", L"AutoCAD Dxf (*.dxf)|*.dxf||");
    browse.SetInitialPath(m_strFolder);
    if (browse.DoModal() != IDOK)
        return;   // the dialog stays open
    CString path = browse.GetPathName();
    if (path.GetLength() < 4 || path.Right(4).CompareNoCase(L".dxf") != 0)
        path += L".dxf";

    m_nResult = 0;
    if (m_pWriter && m_pSource) {
        const DxfExportOptions& o = m_Options;
        CString height;
        height.Format(L"%g", o.textHeight);
        m_nResult = m_pWriter->WriteDxf(path, o.lines, o.points, o.ids, o.idLayer, o.elevations, o.elevationLayer,
                                        o.descriptions, o.descriptionLayer, o.notes, o.noteLayer, height, o.contours,
                                        0, *m_pSource);
    }
    if (m_nResult) {
        m_strWritten = path;
        browse.ReportFileWritten();
    } else {
        CPrompt prompt(GetTitle(), nullptr, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_WRITE_FAILED)), CString(), L"", IDI_OK, IDI_OK_DISABLED);
    }
    CKWDialog::OnOK();
}
