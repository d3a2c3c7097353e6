#include "DlgExportDXF.h"

#include "DwgConverter.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "NDCDxf.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"

#include <cmath>
#include <cwchar>
#include <utility>

namespace {
// The export commands' chooser: save, overwriting after a question.
constexpr UINT kExportChooserMode = 0x14;
constexpr DWORD kDxfTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
constexpr int kDxfTreeMargin = 20;
// The surface library refuses contour intervals below this.
constexpr double kMinInterval = 0.001;
constexpr const wchar_t* kDxfHelpPage = L"dxf_export.htm";
constexpr const wchar_t* kDxfColourWarningTitle = L"Export colors as by layer";
constexpr const wchar_t* kDxfColourWarning =
    L"Warning:\r\n\r\nColors may be changed and not match what is shown in Veltrano if descriptions use the "
    L"same layer name.";

CString DxfText(UINT id)
{
    return CString(CLoadStr(id));
}

// A number typed into a field: the whole text (blanks around it allowed)
// must be a finite number.
bool ParseNumber(const CString& text, double& out)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    const double v = std::wcstod(t.GetString(), &end);
    if (!end || *end != L'\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

int DxfChecked(const COptionTreeItemCheckBox* box)
{
    return box && box->GetCheck() ? 1 : 0;
}

void DxfMakeAvailable(COptionTreeItem* item, bool available)
{
    if (item)
        item->SetReadOnly(available ? FALSE : TRUE);
}

void DxfNotice(const CString& title, const CString& text)
{
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}
} // namespace

CDlgExportDXF::CDlgExportDXF(CWnd* parent)
    : CKWDialog(IDD, parent), m_pTree(std::make_unique<COptionTree>())
{
}

CDlgExportDXF::~CDlgExportDXF()
{
    if (m_pTree->GetSafeHwnd())
        m_pTree->DestroyWindow();
}

BOOL CDlgExportDXF::OnInitDialog()
{
    SetTitle(DxfText(IDS_TITLE));
    SetHelpTopic(kDxfHelpPage);
    // Export and Cancel.
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    SetOkButton(DxfText(IDS_EXPORT));
    SetCancelButton(GetStockCaption26291());
    RefreshButtons();
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kDxfTreeMargin, kDxfTreeMargin);
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kDxfTreeOptions | OTS_NOTIFY, IDC_TREE)) {
        EndDialog(RESULT_NO_TREE);
        return TRUE;
    }
    BuildTree();
    m_nTreeLayoutPending = 1;
    return TRUE;
}

void CDlgExportDXF::BuildTree()
{
    COptionTree& tree = *m_pTree;
    tree.DeleteAllItems();
    tree.SetNotify(TRUE, this);
    m_Items = Items();
    const DxfExportOptions& o = m_Options;
    auto check = [&](COptionTreeItem* parent, UINT label, int value) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(
            tree.InsertItem(new COptionTreeItemCheckBox, parent, DxfText(label)));
        item->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX);
        item->SetCheck(value ? TRUE : FALSE);
        return item;
    };
    // Layer names and heights are typed with letters, "_" and ".": the text
    // boxes take any character (the checks on Export refuse what a drawing
    // cannot hold).
    auto edit = [&](COptionTreeItem* parent, UINT label, const CString& value) {
        auto* item =
            static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, parent, DxfText(label)));
        item->CreateEditItem(0, 0, 0);
        item->SetWindowText(value);
        return item;
    };
    auto number = [](double value) {
        CString text;
        text.Format(L"%.6f", value);
        return text;
    };
    m_Items.heading = tree.InsertItem(new COptionTreeItem, nullptr, DxfText(IDS_EXPORT_HEADING));
    m_Items.points = check(m_Items.heading, IDS_POINTS, o.points);
    m_Items.ids = check(m_Items.points, IDS_IDS, o.ids);
    m_Items.idLayer = edit(m_Items.points, IDS_ID_LAYER, o.idLayer);
    m_Items.descriptions = check(m_Items.points, IDS_DESCRIPTIONS, o.descriptions);
    m_Items.descriptionLayer = edit(m_Items.points, IDS_DESCRIPTION_LAYER, o.descriptionLayer);
    m_Items.notes = check(m_Items.points, IDS_NOTES, o.notes);
    m_Items.noteLayer = edit(m_Items.points, IDS_NOTE_LAYER, o.noteLayer);
    m_Items.elevations = check(m_Items.points, IDS_ELEVATIONS, o.elevations);
    m_Items.elevationLayer = edit(m_Items.points, IDS_ELEVATION_LAYER, o.elevationLayer);
    m_Items.textHeight = edit(m_Items.points, IDS_TEXT_HEIGHT, number(o.textHeight));
    m_Items.lines = check(m_Items.heading, IDS_LINES, o.lines);
    m_Items.contours = check(m_Items.heading, IDS_CONTOURS, o.contours);
    CString interval;
    interval.Format(L"%g", o.contourInterval);
    m_Items.contourInterval = edit(m_Items.contours, IDS_CONTOUR_INTERVAL, interval);
    m_Items.coloursByLayer = check(m_Items.heading, IDS_COLOURS_BY_LAYER, m_bColoursByLayer);
    m_Items.dwg = check(m_Items.heading, IDS_DWG, m_bDwg);
    tree.ExpandAllItems();
    ApplyAvailability();
    PostOptionTreeUpdate(m_pTree.get());
}

void CDlgExportDXF::ApplyAvailability()
{
    const bool points = DxfChecked(m_Items.points) != 0;
    const std::pair<COptionTreeItemCheckBox*, COptionTreeItemEdit*> texts[] = {
        {m_Items.ids, m_Items.idLayer},
        {m_Items.descriptions, m_Items.descriptionLayer},
        {m_Items.notes, m_Items.noteLayer},
        {m_Items.elevations, m_Items.elevationLayer}};
    for (const auto& text : texts) {
        DxfMakeAvailable(text.first, points);
        DxfMakeAvailable(text.second, points && DxfChecked(text.first));
    }
    DxfMakeAvailable(m_Items.textHeight, points);
    DxfMakeAvailable(m_Items.contourInterval, DxfChecked(m_Items.contours) != 0);
    if (m_pTree->GetSafeHwnd())
        m_pTree->Invalidate();
}

BOOL CDlgExportDXF::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<UINT>(wParam) == IDC_TREE && note->hdr.code == OTN_ITEMCOMMITTED) {
        if (pResult)
            *pResult = 0;
        if (note->otiItem)
            OnItemChanged(note->otiItem);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgExportDXF::OnItemChanged(COptionTreeItem* item)
{
    ApplyAvailability();
    if (item == m_Items.coloursByLayer && DxfChecked(m_Items.coloursByLayer)) {
        CPrompt prompt(kDxfColourWarningTitle, nullptr, 4, 0);
        prompt.ShowOk(kDxfColourWarning, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
}

bool CDlgExportDXF::Refuse(const CString& text)
{
    DxfNotice(GetTitle(), text);
    return false;
}

bool CDlgExportDXF::ReadTree(DxfExportOptions& o, CString& heightText)
{
    o = m_Options;
    o.points = DxfChecked(m_Items.points);
    o.lines = DxfChecked(m_Items.lines);
    o.contours = DxfChecked(m_Items.contours);
    o.ids = DxfChecked(m_Items.ids);
    o.descriptions = DxfChecked(m_Items.descriptions);
    o.notes = DxfChecked(m_Items.notes);
    o.elevations = DxfChecked(m_Items.elevations);
    o.idLayer = m_Items.idLayer->GetEditText();
    o.descriptionLayer = m_Items.descriptionLayer->GetEditText();
    o.noteLayer = m_Items.noteLayer->GetEditText();
    o.elevationLayer = m_Items.elevationLayer->GetEditText();
    heightText = m_Items.textHeight->GetEditText();
    heightText.Trim();
    double interval = 0, height = 0;
    if (o.contours && (!ParseNumber(m_Items.contourInterval->GetEditText(), interval) || interval < kMinInterval))
        return Refuse(DxfText(IDS_BAD_INTERVAL));
    if (!ParseNumber(heightText, height) || height <= 0)
        return Refuse(DxfText(IDS_BAD_HEIGHT));
    if (o.points) {
        // A layer name must be one a drawing program accepts: not empty,
        // none of the characters layer names may not hold.
        const std::pair<int, const CString*> layers[] = {{o.ids, &o.idLayer},
                                                         {o.descriptions, &o.descriptionLayer},
                                                         {o.elevations, &o.elevationLayer},
                                                         {o.notes, &o.noteLayer}};
        for (const auto& layer : layers) {
            CString trimmed = *layer.second;
            trimmed.Trim();
            if (layer.first && (trimmed.IsEmpty() || NDCDxf::ReplaceForbidden(*layer.second) != *layer.second))
                return Refuse(DxfText(IDS_BAD_LAYER));
        }
    }
    if (o.contours)
        o.contourInterval = interval;
    o.textHeight = height;
    return true;
}

void CDlgExportDXF::OnOK()
{
    m_bDwg = DxfChecked(m_Items.dwg);
    m_bColoursByLayer = DxfChecked(m_Items.coloursByLayer);
    DxfExportOptions o;
    CString heightText;
    if (!ReadTree(o, heightText))
        return;   // told; the dialog stays open

    CFileBrowse browse;
    browse.SetTitle(GetTitle());
    browse.SetMode(kExportChooserMode);
    // The first pattern gives a name typed without an extension its
    // extension: the kind of drawing being exported comes first.
    browse.SetFilter(m_bDwg ? L"*.dwg,*.dxf" : L"*.dxf,*.dwg",
                     L"AutoCAD Dxf (*.dxf)|*.dxf|AutoCAD Dwg (*.dwg)|*.dwg||");
    browse.m_nFilterIndex = m_bDwg ? 2 : 1;
    browse.SetInitialPath(m_strFolder);
    if (browse.DoModal() != IDOK)
        return;   // the dialog stays open
    const CString chosen = browse.GetPathName();
    CString target = chosen;
    if (m_bDwg) {
        // The drawing is written as DXF beside the chosen DWG first, under
        // a name no file has.
        if (!vl::io::MakeDxfName(chosen, browse.GetFolderPath(), &target)) {
            Refuse(DxfText(IDS_WRITE_FAILED));
            return;
        }
    } else if (!vl::io::PathHasExtension(target, L"dxf")) {
        target += L".dxf";
    }

    m_nResult = 0;
    if (m_pWriter && m_pSource) {
        m_pSource->SetContourInterval(o.contourInterval);
        m_nResult = m_pWriter->WriteDxf(target, o.lines, o.points, o.ids, o.idLayer, o.elevations, o.elevationLayer,
                                        o.descriptions, o.descriptionLayer, o.notes, o.noteLayer, heightText,
                                        o.contours, m_bColoursByLayer, *m_pSource);
    }
    if (!m_nResult) {
        Refuse(DxfText(IDS_WRITE_FAILED));
    } else if (!m_bDwg) {
        m_strWritten = target;
        browse.ReportFileWritten();
    } else {
        CString error;
        CDwgConverter converter;
        if (converter.ConvertDxfToDwg(target, chosen, &error)) {
            m_strWritten = vl::io::PathHasExtension(chosen, L"dwg") ? chosen : chosen + L".dwg";
            browse.ReportFileWritten();
        } else {
            m_nResult = 0;
            Refuse(error);
        }
    }
    // The writer was reached: the options are kept, whatever came of it.
    m_Options = o;
    CKWDialog::OnOK();
}

void CDlgExportDXF::OnPaint()
{
    if (m_nTreeLayoutPending && GetSafeHwnd() && m_pTree->GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        const int dx = COptionTree::ScaleX(1);
        const int dy = COptionTree::ScaleY(1);
        m_pTree->SetWindowPos(nullptr, content.left + dx, content.top + dy, content.Width() - 2 * dx,
                              content.Height() - 3 * dy, SWP_NOZORDER);
        m_nTreeLayoutPending = 0;
    }
    CKWDialog::OnPaint();
}
