#include "PageProjJob.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "VeltranoApp.h"

#include <algorithm>

namespace {

constexpr UINT IDS_JOB_TITLE = 23386;
constexpr const wchar_t* kHelpPage = L"job_info.htm";
// Edit kind of every field: free text.
constexpr UINT kEditKind = 256;

// Field order of the job information record, with the control that edits
// the field and the raw comment format (one text argument) it is logged with.
struct FieldDef {
    UINT control;
    UINT rawText;
};
constexpr FieldDef kFields[CPageProjJob::FIELD_COUNT] = {
    {2627, 21991}, // crew members
    {2628, 21992}, // instrument name
    {2629, 21993}, // instrument serial number
    {2630, 21994}, // temperature
    {2631, 21995}, // pressure
    {2632, 21996}, // atmospheric correction (ppm)
    {805, 21997},  // first note
    {806, 21998},  // second note
};

UINT TemplateForScreen()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app && app->IsLandscape() ? CPageProjJob::IDD_LANDSCAPE : CPageProjJob::IDD;
}

} // namespace

CPageProjJob::CPageProjJob(CWnd* parent)
    : CKWDialog(TemplateForScreen(), parent)
{
    SetTitle(CLoadStr(IDS_JOB_TITLE));
    SetButtonMode(3);
}

CPageProjJob::~CPageProjJob() = default;

UINT CPageProjJob::ControlId(int index)
{
    return index >= 0 && index < FIELD_COUNT ? kFields[index].control : 0;
}

UINT CPageProjJob::RawTextId(int index)
{
    return index >= 0 && index < FIELD_COUNT ? kFields[index].rawText : 0;
}

CString CPageProjJob::GetText(int index) const
{
    return index >= 0 && index < FIELD_COUNT ? m_Text[index] : CString();
}

void CPageProjJob::SetText(int index, LPCTSTR text)
{
    if (index >= 0 && index < FIELD_COUNT)
        m_Text[index] = text ? text : L"";
}

void CPageProjJob::Init(const TscStat* record)
{
    if (!record)
        return;
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_Text[i] = record->GetJobText(i);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

int CPageProjJob::Apply(TscStat* record) const
{
    if (!record)
        return 0;
    for (int i = 0; i < FIELD_COUNT; ++i)
        record->SetJobText(i, m_Text[i]);
    return 1;
}

int CPageProjJob::LogToRaw(const TscStat* record, CTDSRaw* raw) const
{
    if (!record || !raw)
        return 0;
    bool same = true;
    for (int i = 0; i < FIELD_COUNT && same; ++i)
        same = m_Text[i] == record->GetJobText(i);
    if (same)
        return 1;
    // Any change logs the whole job information, so that the raw file holds
    // a complete record of it from this point on.
    for (int i = 0; i < FIELD_COUNT; ++i) {
        CString line;
        line.Format(CLoadStr(kFields[i].rawText), m_Text[i]);
        raw->WriteCommentString(line);
    }
    return 1;
}

BOOL CPageProjJob::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_JOB_TITLE));
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_Edit[i].Init(kEditKind, nullptr);
    return TRUE;
}

void CPageProjJob::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // Saving checks every field before any text is taken, so that a refused
    // exchange leaves all eight texts as they were.
    CString typed[FIELD_COUNT];
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const int id = static_cast<int>(kFields[i].control);
        DDX_Control(pDX, id, m_Edit[i]);
        typed[i] = m_Text[i];
        DDX_Text(pDX, id, typed[i]);
        DDV_MaxChars(pDX, typed[i], MAX_TEXT);
    }
    if (pDX->m_bSaveAndValidate)
        for (int i = 0; i < FIELD_COUNT; ++i)
            m_Text[i] = typed[i];
}

BOOL CPageProjJob::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Leaving any field takes every value from the controls and puts them
    // back, so that the length limit is enforced while the user moves on.
    if (HIWORD(wParam) == EN_KILLFOCUS) {
        const UINT id = LOWORD(wParam);
        for (const FieldDef& f : kFields) {
            if (f.control == id) {
                if (UpdateData(TRUE))
                    UpdateData(FALSE);
                break;
            }
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CPageProjJob::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}

void CPageProjJob::Layout()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        CEditEx& edit = m_Edit[i];
        if (!edit.GetSafeHwnd())
            continue;
        CRect rc;
        edit.GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (m_nEditHeight[i] <= 0)
            m_nEditHeight[i] = rc.Height();
        // Each field reaches to 10 pixels before the right edge and gains 2
        // pixels of height for the touch screen.
        const int right = client.right - dpi.ScaleX(10);
        edit.SetWindowPos(nullptr, rc.left, rc.top, std::max(right - rc.left, 1),
                          m_nEditHeight[i] + dpi.ScaleY(2), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
