#include "DlgExportDXF.h"

#include "FileBrowse.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCDxf.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace {
// The export commands' chooser: save, overwriting after a question.
constexpr UINT kExportChooserMode = 0x14;
// The surface library refuses contour intervals below this.
constexpr double kMinInterval = 0.001;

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

CString FormatNumber(double value)
{
    CString text;
    text.Format(L"%g", value);
    return text;
}

using Cell = std::pair<int, int>;   // control id, width in percent of the column
using Row = std::vector<Cell>;
} // namespace

BEGIN_MESSAGE_MAP(CDlgExportDXF, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(CDlgExportDXF::IDC_CONTOURS, &CDlgExportDXF::OnTick)
    ON_BN_CLICKED(CDlgExportDXF::IDC_POINTS, &CDlgExportDXF::OnTick)
    ON_BN_CLICKED(CDlgExportDXF::IDC_ID, &CDlgExportDXF::OnTick)
    ON_BN_CLICKED(CDlgExportDXF::IDC_DESC, &CDlgExportDXF::OnTick)
    ON_BN_CLICKED(CDlgExportDXF::IDC_ELEV, &CDlgExportDXF::OnTick)
    ON_BN_CLICKED(CDlgExportDXF::IDC_NOTE, &CDlgExportDXF::OnTick)
END_MESSAGE_MAP()

CDlgExportDXF::CDlgExportDXF(CWnd* parent) : CKWDialog(IDD, parent) {}

BOOL CDlgExportDXF::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    // Export and Cancel.
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    SetOkButton(CString(CLoadStr(IDS_EXPORT)));
    SetCancelButton(GetStockCaption26291());
    RefreshButtons();
    SetDlgItemText(IDC_FOLDER_LABEL, CString(CLoadStr(IDS_FOLDER_LABEL)));
    SetDlgItemText(IDC_FOLDER, m_strFolder);
    m_strInterval = FormatNumber(m_Options.contourInterval);
    m_strHeight = FormatNumber(m_Options.textHeight);
    UpdateData(FALSE);
    EnableFields();
    OnMoveOrSize();
    return TRUE;
}

void CDlgExportDXF::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_POINTS, m_Options.points);
    DDX_Check(pDX, IDC_LINES, m_Options.lines);
    DDX_Check(pDX, IDC_CONTOURS, m_Options.contours);
    DDX_Text(pDX, IDC_INTERVAL, m_strInterval);
    DDX_Check(pDX, IDC_COLOUR_BY_LAYER, m_Options.colourByLayer);
    DDX_Check(pDX, IDC_ID, m_Options.ids);
    DDX_Text(pDX, IDC_ID_LAYER, m_Options.idLayer);
    DDX_Check(pDX, IDC_DESC, m_Options.descriptions);
    DDX_Text(pDX, IDC_DESC_LAYER, m_Options.descriptionLayer);
    DDX_Check(pDX, IDC_ELEV, m_Options.elevations);
    DDX_Text(pDX, IDC_ELEV_LAYER, m_Options.elevationLayer);
    DDX_Check(pDX, IDC_NOTE, m_Options.notes);
    DDX_Text(pDX, IDC_NOTE_LAYER, m_Options.noteLayer);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
}

void CDlgExportDXF::OnTick()
{
    EnableFields();
}

void CDlgExportDXF::EnableFields()
{
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? TRUE : FALSE);
    };
    const bool points = IsDlgButtonChecked(IDC_POINTS) != 0;
    enable(IDC_INTERVAL, IsDlgButtonChecked(IDC_CONTOURS) != 0);
    const int texts[][2] = {{IDC_ID, IDC_ID_LAYER}, {IDC_DESC, IDC_DESC_LAYER}, {IDC_ELEV, IDC_ELEV_LAYER},
                            {IDC_NOTE, IDC_NOTE_LAYER}};
    bool anyText = false;
    for (const auto& [tick, layer] : texts) {
        enable(tick, points);
        const bool on = points && IsDlgButtonChecked(tick) != 0;
        enable(layer, on);
        anyText = anyText || on;
    }
    enable(IDC_HEIGHT, anyText);
}

bool CDlgExportDXF::Refuse(UINT textId)
{
    CPrompt prompt(GetTitle(), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(textId)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    return false;
}

void CDlgExportDXF::OnOK()
{
    DxfExportOptions kept = m_Options;
    if (!UpdateData(TRUE))
        return;
    DxfExportOptions& o = m_Options;
    // What the file could not hold, or the surface library not contour,
    // keeps the dialog open with the earlier values.
    double interval = 0, height = 0;
    bool ok = true;
    if (o.contours && (!ParseNumber(m_strInterval, interval) || interval < kMinInterval))
        ok = Refuse(IDS_BAD_INTERVAL);
    else if (!ParseNumber(m_strHeight, height) || height <= 0)
        ok = Refuse(IDS_BAD_HEIGHT);
    if (ok && o.points) {
        // A layer name must be a name a drawing program accepts: not empty,
        // none of the characters layer names may not hold.
        const std::pair<int, const CString*> layers[] = {{o.ids, &o.idLayer},
                                                         {o.descriptions, &o.descriptionLayer},
                                                         {o.elevations, &o.elevationLayer},
                                                         {o.notes, &o.noteLayer}};
        for (const auto& [on, name] : layers) {
            CString trimmed = *name;
            trimmed.Trim();
            if (on && (trimmed.IsEmpty() || NDCDxf::ReplaceForbidden(*name) != *name)) {
                ok = Refuse(IDS_BAD_LAYER);
                break;
            }
        }
    }
    if (!ok) {
        m_Options = kept;
        return;
    }
    if (o.contours)
        o.contourInterval = interval;
    o.textHeight = height;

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
        m_pSource->SetContourInterval(o.contourInterval);
        CString heightText = m_strHeight;
        heightText.Trim();
        m_nResult = m_pWriter->WriteDxf(path, o.lines, o.points, o.ids, o.idLayer, o.elevations, o.elevationLayer,
                                        o.descriptions, o.descriptionLayer, o.notes, o.noteLayer, heightText,
                                        o.contours, o.colourByLayer, *m_pSource);
    }
    if (m_nResult) {
        m_strWritten = path;
        browse.ReportFileWritten();
    } else {
        Refuse(IDS_WRITE_FAILED);
    }
    CKWDialog::OnOK();
}

// Rows of ticks, labels and fields: one column on the portrait screen, two
// side by side on the landscape one (what is written on the left, the point
// texts on the right).
void CDlgExportDXF::OnPaint()
{
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int margin = dpi.ScaleX(8);
    const int rowHeight = dpi.ScaleY(40);
    const int controlHeight = dpi.ScaleY(32);

    const std::vector<Row> what = {
        {{IDC_POINTS, 50}, {IDC_LINES, 50}},
        {{IDC_CONTOURS, 100}},
        {{IDC_INTERVAL_LABEL, 55}, {IDC_INTERVAL, 45}},
        {{IDC_COLOUR_BY_LAYER, 100}},
    };
    const std::vector<Row> texts = {
        {{IDC_TEXTS_LABEL, 55}, {IDC_LAYER_LABEL, 45}},
        {{IDC_ID, 55}, {IDC_ID_LAYER, 45}},
        {{IDC_DESC, 55}, {IDC_DESC_LAYER, 45}},
        {{IDC_ELEV, 55}, {IDC_ELEV_LAYER, 45}},
        {{IDC_NOTE, 55}, {IDC_NOTE_LAYER, 45}},
        {{IDC_HEIGHT_LABEL, 55}, {IDC_HEIGHT, 45}},
    };
    const std::vector<Row> folder = {{{IDC_FOLDER_LABEL, 100}}, {{IDC_FOLDER, 100}}};

    const auto placeRows = [&](const std::vector<Row>& rows, int left, int width, int& top) {
        for (const Row& row : rows) {
            int x = left;
            for (const auto& [id, percent] : row) {
                const int w = width * percent / 100;
                if (CWnd* control = GetDlgItem(id))
                    control->MoveWindow(x, top + (rowHeight - controlHeight) / 2, w - margin, controlHeight);
                x += w;
            }
            top += rowHeight;
        }
    };
    const int top0 = content.top + dpi.ScaleY(8);
    if (content.Width() > content.Height()) {
        const int columnWidth = (content.Width() - margin) / 2;
        int left = top0, right = top0;
        placeRows(what, content.left + margin, columnWidth, left);
        placeRows(folder, content.left + margin, columnWidth, left);
        placeRows(texts, content.left + margin + columnWidth, columnWidth, right);
    } else {
        int top = top0;
        const int width = content.Width() - margin;
        placeRows(what, content.left + margin, width, top);
        top += dpi.ScaleY(8);
        placeRows(texts, content.left + margin, width, top);
        top += dpi.ScaleY(8);
        placeRows(folder, content.left + margin, width, top);
    }
}
