#include "DlgEditPnts.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "VeltranoApp.h"

#include <memory>

namespace {

CString FormatCoordinate(double value)
{
    if (value == Pnt::kUnset)
        return CString();
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

} // namespace

CDlgEditPnts::CDlgEditPnts(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
}

CDlgEditPnts::~CDlgEditPnts() = default;

int CDlgEditPnts::StorePoint(Pnt& point, int flags, const Shot*, int extra, LPCTSTR description)
{
    m_Point = point;
    if (description && *description)
        m_Point.SetDesc(description);
    m_nFlags = flags;
    m_nExtra = extra;
    m_nOutcome = 0;
    m_nAverageNow = 0;
    m_pStored = nullptr;
    if (DoModal() != IDOK)
        return 0;
    point = m_Point;
    return 1;
}

BOOL CDlgEditPnts::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_POINT_ID, m_Point.GetIdTxt());
    SetDlgItemText(IDC_DESCRIPTION, m_Point.GetDesc());
    SetDlgItemText(IDC_NORTH, FormatCoordinate(m_Point.y));
    SetDlgItemText(IDC_EAST, FormatCoordinate(m_Point.x));
    SetDlgItemText(IDC_ELEVATION, FormatCoordinate(m_Point.z));
    return FALSE;
}

void CDlgEditPnts::OnOK()
{
    CString id;
    CString desc;
    GetDlgItemText(IDC_POINT_ID, id);
    GetDlgItemText(IDC_DESCRIPTION, desc);
    id.Trim();
    CVeltranoApp* app = GetVeltranoApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CgPointsVL* points = store ? store->GetCollection() : nullptr;
    CPrompt prompt(app ? app->GetProductName() : CString(L"Veltrano"), this, 4, 0);
    if (id.IsEmpty() || !points) {
        prompt.ShowOk(CString(CLoadStr(IDS_NO_ID)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    m_Point.SetIdTxt(id);
    m_Point.SetDesc(desc);
    if (CgPoint* existing = points->FindByName(id)) {
        CString message;
        if (!(m_nFlags & FLAG_MAY_AVERAGE)) {
            // Storing would replace the stored point: refused, the user
            // chooses another id.
            message.Format(CLoadStr(IDS_EXISTS), static_cast<LPCTSTR>(id));
            prompt.ShowOk(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
            return;
        }
        message.Format(CLoadStr(IDS_AVERAGE), static_cast<LPCTSTR>(id));
        if (prompt.AskTwoChoices(message, 1, CString()) != 1)
            return;
        m_nOutcome = OUTCOME_AVERAGE;
        m_nAverageNow = 1;
        m_Point.m_pPoint = existing;
        CKWDialog::OnOK();
        return;
    }
    auto stored = std::make_unique<CgPoint>(id, m_Point.x, m_Point.y, m_Point.z, desc);
    if (points->SavePoint(stored.get(), 0, 1) != 1) {
        CString message;
        message.Format(CLoadStr(IDS_NOT_WRITTEN), static_cast<LPCTSTR>(id));
        prompt.ShowOk(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    m_pStored = stored.release();   // the point set owns it now
    m_Point.m_pPoint = m_pStored;
    m_nOutcome = OUTCOME_STORED;
    CKWDialog::OnOK();
}
