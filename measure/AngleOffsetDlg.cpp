// The angle offset and remote height dialog (see the header).
#include "AngleOffsetDlg.h"

#include "Btn.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "SetupDlgSupport.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TraverseCtrlBase.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>

using namespace setupdlg;

namespace {

constexpr double kUnset = -99999999.0;
constexpr double kAoDegToRad = 0.01745329251994;
constexpr int kCancelOnly = 2;
constexpr int kStoredOk = 1;
// The bar's mode codes of the two variants.
constexpr int kBarModeOffset = 6;
constexpr int kBarModeHeight = 7;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CAngleOffsetDlg::IDD_LANDSCAPE : CAngleOffsetDlg::IDD;
}

// A shot's point relative to the station at the instrument's height: the
// two results compare points of one station, so its position and
// orientation cancel out.
struct LocalPoint {
    double e, n, z;
};

LocalPoint Local(const Shot& shot)
{
    const double hd = shot.m_SlopeDist * std::sin(shot.m_VAngle * kAoDegToRad);
    return {hd * std::sin(shot.m_HzAngle * kAoDegToRad), hd * std::cos(shot.m_HzAngle * kAoDegToRad),
            shot.m_SlopeDist * std::cos(shot.m_VAngle * kAoDegToRad) - shot.m_TargetHeight};
}

} // namespace

BEGIN_MESSAGE_MAP(CAngleOffsetDlg, CKWDialog)
    ON_BN_CLICKED(IDC_FIRST, &CAngleOffsetDlg::OnMeasureFirst)
    ON_BN_CLICKED(IDC_SECOND, &CAngleOffsetDlg::OnMeasureSecond)
    ON_BN_CLICKED(IDC_STORE, &CAngleOffsetDlg::OnStore)
END_MESSAGE_MAP()

CAngleOffsetDlg::CAngleOffsetDlg(CWnd* parent) : CKWDialog(TemplateForScreen(), parent)
{
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
    for (Shot& slot : m_Slots)
        slot.m_HzAngle = slot.m_VAngle = slot.m_SlopeDist = kUnset;
}

CAngleOffsetDlg::~CAngleOffsetDlg() = default;

bool CAngleOffsetDlg::IsComplete(const Shot& shot)
{
    return shot.m_HzAngle != kUnset && shot.m_VAngle != kUnset;
}

void CAngleOffsetDlg::Prepare(const Shot* shot, int mode, int reset)
{
    m_Mode = mode == kRemoteHeight ? kRemoteHeight : kAngleOffset;
    if (reset == 1) {
        for (Shot& slot : m_Slots)
            slot.m_HzAngle = slot.m_VAngle = slot.m_SlopeDist = kUnset;
        m_Result.Empty();
        m_Current = 0;
    } else if (shot) {
        m_Slots[m_Current] = *shot;
        T2* t2 = Driver();
        m_InstrumentHeights[m_Current] = t2 ? ProjectFromMetres(t2->GetTargetHeight(4)) : 0.0;
    }
    if (GetSafeHwnd())
        UpdateDisplay();
}

bool CAngleOffsetDlg::DerivedShot(const Shot& first, const Shot& second, int mode, Shot* derived)
{
    if (!IsComplete(first) || !IsComplete(second) || second.m_SlopeDist == kUnset)
        return false;
    Shot out = second;
    if (mode == kRemoteHeight) {
        const double below = std::sin(first.m_VAngle * kAoDegToRad);
        if (std::fabs(below) < 1e-12)
            return false;
        out.m_VAngle = first.m_VAngle;
        out.m_SlopeDist = second.m_SlopeDist * std::sin(second.m_VAngle * kAoDegToRad) / below;
        out.m_TargetHeight = 0.0;
    } else {
        out.m_HzAngle = first.m_HzAngle;
        const double cosine = std::cos(std::fabs(difazm(first.m_HzAngle, second.m_HzAngle)) * kAoDegToRad);
        // Square to the sight the prism's distance says nothing of the
        // point's: it is kept rather than divided by a rounding residue.
        if (std::fabs(cosine) > 1e-9)
            out.m_SlopeDist = second.m_SlopeDist / cosine;
    }
    *derived = out;
    return true;
}

double CAngleOffsetDlg::ResultValue(const Shot& prism, const Shot& derived, int mode)
{
    const LocalPoint a = Local(prism);
    const LocalPoint b = Local(derived);
    if (mode == kRemoteHeight)
        return b.z - a.z;
    return std::sqrt((b.e - a.e) * (b.e - a.e) + (b.n - a.n) * (b.n - a.n) + (b.z - a.z) * (b.z - a.z));
}

BOOL CAngleOffsetDlg::OnInitDialog()
{
    const bool height = m_Mode == kRemoteHeight;
    SetTitle(Text(height ? IDS_TITLE_HEIGHT : IDS_TITLE_OFFSET));
    SetHelpTopic(height ? L"Measurement_Mode_Remote_Height.htm" : L"Measurement_Mode_Angle_Offset.htm");
    SetButtonMode(kCancelOnly);
    CVLBaseApp* app = GetVLBaseApp();
    if (!(app && app->IsLandscape()))
        SetCancelButton(GetStockCaption26291());
    CKWDialog::OnInitDialog();
    const int ids[3] = {IDC_FIRST, IDC_SECOND, IDC_STORE};
    for (int i = 0; i < 3; ++i) {
        CString label;
        GetDlgItemText(ids[i], label);
        m_Buttons[i]->Initialize(this, ids[i], -1, label, 0, 0, 0);
        m_Buttons[i]->SetFlat(FALSE);
        m_Buttons[i]->EnableLargeFont(TRUE);
    }
    if (!m_Grid.GetSafeHwnd())
        m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(FALSE);
    m_Grid.SetRowCount(6);
    m_Grid.SetColumnCount(3);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    const UINT rows[5] = {IDS_ROW_HZ, IDS_ROW_V, IDS_ROW_SD, IDS_ROW_HT, IDS_ROW_HI};
    for (int r = 0; r < 5; ++r)
        m_Grid.SetItemText(r + 1, 0, Text(rows[r]));
    m_Grid.SetItemText(0, 1, Text(height ? IDS_COLUMN_HEIGHT : IDS_COLUMN_OFFSET));
    m_Grid.SetItemText(0, 2, Text(IDS_COLUMN_PRISM));
    UpdateDisplay();
    m_Grid.ShowWindow(SW_SHOW);
    if (NDCView* view = MapView())
        view->SetHudText(L"", 0);
    return TRUE;
}

void CAngleOffsetDlg::UpdateDisplay()
{
    for (int i = 0; i < 2; ++i) {
        const Shot& slot = m_Slots[i];
        const bool complete = IsComplete(slot);
        CString cells[5];
        if (complete) {
            cells[0] = FormatDirection(slot.m_HzAngle);
            cells[1] = FormatPlainAngle(slot.m_VAngle);
            cells[2] = i == 1 && slot.m_SlopeDist != kUnset ? FormatLength(slot.m_SlopeDist) : CString(L"--");
            cells[3] = i == 1 ? FormatLength(slot.m_TargetHeight) : CString(L"--");
            cells[4] = FormatLength(m_InstrumentHeights[i]);
        }
        if (m_Grid.GetSafeHwnd())
            for (int r = 0; r < 5; ++r)
                m_Grid.SetItemText(r + 1, i + 1, cells[r]);
    }
    // What is shown is what Store keeps.
    Shot derived;
    const bool formed = DerivedShot(m_Slots[0], m_Slots[1], m_Mode, &derived);
    if (formed) {
        CString text;
        text.Format(CString(CLoadStr(m_Mode == kRemoteHeight ? IDS_RESULT_HEIGHT : IDS_RESULT_OFFSET)),
                    FormatLength(ResultValue(m_Slots[1], derived, m_Mode)).GetString());
        m_Result = text;
    } else {
        m_Result = Text(IDS_INCOMPLETE);
    }
    if (GetSafeHwnd()) {
        SetDlgItemText(IDC_RESULT, m_Result);
        m_Buttons[2]->EnableWindow(formed ? TRUE : FALSE);
        if (m_Grid.GetSafeHwnd()) {
            m_Grid.AutoSizeColumns();
            m_Grid.ExpandLastColumn();
            m_Grid.Invalidate();
        }
    }
}

void CAngleOffsetDlg::Observe(int slot, int kind, UINT prompt)
{
    m_Current = slot;
    if (CT2DialogBar* bar = Bar())
        bar->SetModeOption(m_Mode == kRemoteHeight ? kBarModeHeight : kBarModeOffset, kind);
    if (NDCView* view = MapView())
        view->SetHudText(Text(prompt), 0);
    EndDialog(IDOK);
}

void CAngleOffsetDlg::OnMeasureFirst()
{
    Observe(0, kKindAnglesOnly, m_Mode == kRemoteHeight ? IDS_PROMPT_POINT_HEIGHT : IDS_PROMPT_POINT_OFFSET);
}

void CAngleOffsetDlg::OnMeasureSecond()
{
    Observe(1, kKindFull, IDS_PROMPT_PRISM);
}

void CAngleOffsetDlg::OnStore()
{
    Shot derived;
    if (!DerivedShot(m_Slots[0], m_Slots[1], m_Mode, &derived))
        return;
    TraverseCtrlBase* ctrl = Ctrl();
    if (!ctrl)
        return;
    if (TscStat* stat = ctrl->GetTscStat()) {
        stat->m_OffsetShot[0] = m_Slots[1].m_HzAngle;
        stat->m_OffsetShot[1] = m_Slots[1].m_VAngle;
        stat->m_OffsetShot[2] = m_Slots[1].m_SlopeDist;
        if (m_Mode == kRemoteHeight)
            stat->m_VerticalAngleOffset = m_Slots[0].m_VAngle;
        else
            stat->m_RightAngleOffset = m_Slots[0].m_HzAngle;
    }
    const int code = m_Mode == kRemoteHeight ? TraverseCtrlBase::kStoreAngleOffset2 : TraverseCtrlBase::kStoreAngleOffset1;
    if (ctrl->StoreObservation(derived, code) != kStoredOk)
        return;
    Prepare(nullptr, m_Mode, 1);
    UpdateDisplay();
}
