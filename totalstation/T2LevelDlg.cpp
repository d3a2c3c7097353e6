#include "T2LevelDlg.h"

#include "Btn.h"
#include "ComboEx.h"
#include "HiDpi.h"
#include "LevelBubbleLogic.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "StaticEx.h"
#include "T2.h"
#include "T2Host.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr int kButtonModeOkOnly = 1;
// Pixels the picture keeps from the content's corner (design pixels).
constexpr int kBubbleMargin = 5;
int g_variantOption = 0;
int g_modeFlag = 0;

UINT LevelTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->IsLandscape())
        return CT2LevelDlg::IDD_LANDSCAPE;
    return app && app->IsHD() ? CT2LevelDlg::IDD_HD : CT2LevelDlg::IDD;
}

UINT LevelReadingMessage()
{
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    return message;
}

CHiDpi LevelScaling()
{
    return CKWDialog::AppScaling();
}

// The level's design pixels are those of the original quarter-size screen:
// twice as many template pixels, scaled for the screen.
double LevelUnit(const CHiDpi& dpi)
{
    return 2.0 * dpi.ScaleX(1000) / 1000.0;
}

} // namespace

void SetLevelMirrorOptions(int variantOption, int modeFlag)
{
    g_variantOption = variantOption;
    g_modeFlag = modeFlag;
}

// ---- The sprites ---------------------------------------------------------------------

bool CLevelSprites::Load(double scale, bool legacy)
{
    struct Entry {
        CSTScreenBuffer* buffer;
        UINT id;
        UINT legacyId;
    };
    const Entry entries[7] = {
        {&m_bubble, IDB_BUBBLE, IDB_BUBBLE_LEGACY},       {&m_hVial, IDB_HVIAL, IDB_HVIAL_LEGACY},
        {&m_vVial, IDB_VVIAL, IDB_VVIAL_LEGACY},          {&m_bubbleOut, IDB_BUBBLE_OUT, IDB_BUBBLE_OUT_LEGACY},
        {&m_hVialOut, IDB_HVIAL_OUT, IDB_HVIAL_OUT_LEGACY}, {&m_vVialOut, IDB_VVIAL_OUT, IDB_VVIAL_OUT_LEGACY},
        {&m_background, IDB_BACKGROUND, IDB_BACKGROUND_LEGACY},
    };
    bool all = true;
    for (const Entry& e : entries)
        all = e.buffer->CreateFromResource(legacy ? e.legacyId : e.id, scale) && all;
    if (m_background.IsCreated())
        m_work.Create(m_background.GetWidth(), m_background.GetHeight());
    return all;
}

void CLevelSprites::TakeBackground(CDC* window, int x, int y)
{
    if (!window || !m_background.IsCreated())
        return;
    // The picture is white where the window shows through: combined with
    // AND it takes on the window's background, and that is what each frame
    // starts from.
    m_background.Draw(window, x, y, SRCAND);
    m_background.CreateFromArea(window, x, y, m_background.GetWidth(), m_background.GetHeight());
}

void CLevelSprites::Compose(CDC* target, int x, int y, bool draw, int x1, int y1, int x2, int y2, bool firstOut,
                            bool secondOut, double unit)
{
    if (!m_work.IsCreated())
        return;
    m_background.DrawInto(m_work, 0, 0, SRCCOPY);
    if (draw) {
        const int origin = static_cast<int>(std::lround(kBubbleOrigin * unit));
        const int line = static_cast<int>(std::lround(kVialLine * unit));
        (firstOut || secondOut ? m_bubbleOut : m_bubble).DrawInto(m_work, origin + x1, origin + y1, SRCAND);
        (firstOut ? m_hVialOut : m_hVial).DrawInto(m_work, origin + x2, line, SRCAND);
        (secondOut ? m_vVialOut : m_vVial).DrawInto(m_work, line, origin + y2, SRCAND);
    }
    if (target)
        m_work.Draw(target, x, y, SRCCOPY);
}

// ---- The base: readings, check level, the stream -------------------------------------

CT2LevelBaseDlg::CT2LevelBaseDlg(UINT templateId, T2* driver, CWnd* parent)
    : CKWDialog(templateId, parent), m_driver(driver), m_logic(std::make_unique<CLevelBubbleLogic>(driver))
{
}

CT2LevelBaseDlg::~CT2LevelBaseDlg()
{
    Finish();
}

BOOL CT2LevelBaseDlg::SaveCheckLevel()
{
    if (!GetSafeHwnd())
        return FALSE;
    GetDlgItemText(IDC_FIRST_READING, m_firstReading);
    GetDlgItemText(IDC_SECOND_READING, m_secondReading);
    if (CWnd* resume = GetDlgItem(IDC_RESUME); resume && resume->IsWindowVisible())
        m_resume = IsDlgButtonChecked(IDC_RESUME) == BST_CHECKED ? 1 : 0;
    if (m_driver && m_driver->GetProfile())
        m_driver->GetProfile()->SetCheckLevel(IsDlgButtonChecked(IDC_CHECK_LEVEL) == BST_CHECKED ? 1 : 0);
    return TRUE;
}

void CT2LevelBaseDlg::ShowCheckLevel()
{
    if (!GetSafeHwnd())
        return;
    const int check = m_driver && m_driver->GetProfile() ? m_driver->GetProfile()->GetCheckLevel() : 0;
    CheckDlgButton(IDC_CHECK_LEVEL, check ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_FIRST_READING, m_firstReading);
    SetDlgItemText(IDC_SECOND_READING, m_secondReading);
    CheckDlgButton(IDC_RESUME, m_resume ? BST_CHECKED : BST_UNCHECKED);
}

void CT2LevelBaseDlg::StartStream()
{
    if (!m_driver || !m_driver->IsLevelAvailable())
        return;
    m_savedMeasureMode = m_driver->IsMeasuringContinuously();
    BeginWaitCursor();
    if (m_savedMeasureMode)
        m_driver->SetInstrumentMeasureMode(0, nullptr);
    m_streaming = m_driver->SetLevelMode(1) == 1;
    EndWaitCursor();
}

void CT2LevelBaseDlg::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (GetSafeHwnd())
        SaveCheckLevel();
    if (!m_driver)
        return;
    m_driver->SetLevelDialog(nullptr);
    BeginWaitCursor();
    if (m_streaming) {
        m_driver->SetLevelMode(2);
        m_streaming = false;
    }
    if (m_savedMeasureMode)
        m_driver->SetInstrumentMeasureMode(m_savedMeasureMode, nullptr);
    EndWaitCursor();
}

void CT2LevelBaseDlg::OnOK()
{
    Finish();
    GetT2Host()->SaveSettings();
    CKWDialog::OnOK();
}

void CT2LevelBaseDlg::OnCancel()
{
    // The Cancel key and the window's close button leave as OK does: the
    // driver must not keep sending readings to a dialog that is gone.
    Finish();
    GetT2Host()->SaveSettings();
    CKWDialog::OnCancel();
}

INT_PTR CT2LevelBaseDlg::DoModal()
{
    m_finished = false;
    const INT_PTR result = CKWDialog::DoModal();
    Finish();
    return result;
}

BOOL CT2LevelBaseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_CHECK_LEVEL || id == IDC_RESUME)) {
        CKWDialog::OnCommand(wParam, lParam);
        SaveCheckLevel();
        ShowCheckLevel();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// ---- The dialog -----------------------------------------------------------------------

bool CT2LevelDlg::OffersCompensatorOff(unsigned modelId)
{
    static constexpr unsigned kModels[] = {0x10001,    0x10010,    0x10020,    0x10040,    0x10080,
                                           0x10100,    0x10200,    0x10400,    0x10000001, 0x10000002,
                                           0x10000008, 0x10000020, 0x10000040};
    for (const unsigned id : kModels)
        if (id == modelId)
            return true;
    return false;
}

CT2LevelDlg::CT2LevelDlg(T2* driver, CWnd* parent)
    : CT2LevelBaseDlg(LevelTemplate(), driver, parent)
    , m_plummet(std::make_unique<CComboEx>())
    , m_sensitivity(std::make_unique<CComboEx>())
    , m_tolerance(std::make_unique<CComboEx>())
    , m_first(std::make_unique<CStaticEx>())
    , m_second(std::make_unique<CStaticEx>())
    , m_mirror(std::make_unique<CBtn>())
{
}

CT2LevelDlg::~CT2LevelDlg() = default;

BOOL CT2LevelDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonModeOkOnly);
    SetOkButton(CString(CLoadStr(26297)));
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    m_first->SubclassDlgItem(IDC_FIRST_READING, this);
    m_second->SubclassDlgItem(IDC_SECOND_READING, this);
    m_first->SetBold(TRUE);
    m_second->SetBold(TRUE);
    m_mirror->Initialize(this, IDC_MIRROR, 0, CString(CLoadStr(IDS_MIRROR)), 0, 32, 1);
    m_mirror->SetFlat(FALSE, FALSE);
    m_plummet->SubclassDlgItem(IDC_PLUMMET, this);
    m_sensitivity->SubclassDlgItem(IDC_SENSITIVITY, this);
    m_tolerance->SubclassDlgItem(IDC_TOLERANCE, this);

    const CHiDpi dpi = LevelScaling();
    CVLBaseApp* app = GetVLBaseApp();
    // The pictures are drawn at twice the design size.
    m_sprites.Load(LevelUnit(dpi) / 2.0, app && app->UsesLegacyBitmaps());

    // The driver built here has no tracking operation 3 to resume with.
    if (CWnd* resume = GetDlgItem(IDC_RESUME))
        resume->ShowWindow(SW_HIDE);
    m_resume = 0;

    if (m_driver && m_driver->HasLaserPlummetIntensity()) {
        m_driver->FillLaserPlummetIntensities(m_plummet.get());
        const int intensity = m_driver->GetLaserPlummetIntensity();
        if (intensity != -1)
            m_plummet->SelectByData(intensity, TRUE);
    } else {
        m_plummet->ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(IDC_PLUMMET_LABEL))
            label->ShowWindow(SW_HIDE);
    }

    if (m_driver)
        m_driver->SetLevelDialog(this);
    // The compensator as the stored tolerance has it ("Off" is 0): the
    // driver's remembered state and the list then agree from the start.
    CProfileT2* stored = m_driver ? m_driver->GetProfile() : nullptr;
    if (stored && m_driver->HasCompensatorSwitch())
        m_driver->SetCompensator(stored->GetLevelTolerance() != 0.0 ? 1 : 0, nullptr);
    StartStream();

    for (const int seconds : {20, 30, 60}) {
        CString text;
        text.Format(L"%d\"", seconds);
        m_sensitivity->AddStringWithData(text, seconds);
    }
    CProfileT2* profile = m_driver ? m_driver->GetProfile() : nullptr;
    m_sensitivity->SelectByData(profile ? profile->GetLevelSecDiv() : 30, TRUE);

    if (g_variantOption == 0 && g_modeFlag == 0)
        m_mirror->ShowWindow(SW_HIDE);

    for (const int minutes : {2, 3, 4, 6}) {
        CString text;
        text.Format(L"%d'", minutes);
        m_tolerance->AddStringWithData(text, minutes);
    }
    if (m_driver && OffersCompensatorOff(m_driver->GetModelId()))
        m_tolerance->AddStringWithData(L"Off", 0);
    // A stored tolerance the list does not hold selects nothing.
    m_tolerance->SelectByData(profile ? static_cast<long>(profile->GetLevelTolerance()) : 6, TRUE);

    const double unit = LevelUnit(dpi);
    m_logic->SetParameters(0.15, 1.0 / 15.0, static_cast<int>(std::lround(45 * unit)),
                           static_cast<int>(std::lround(5 * unit)), 1);
    m_logic->GetTexts(&m_firstReading, &m_secondReading);
    ShowCheckLevel();
    return TRUE;
}

BOOL CT2LevelDlg::SaveCheckLevel()
{
    return CT2LevelBaseDlg::SaveCheckLevel() ? 1 : 0;
}

void CT2LevelDlg::ShowCheckLevel()
{
    if (GetSafeHwnd())
        SetDlgItemText(IDC_MIRROR, CString(CLoadStr(m_logic->IsMirrored() ? IDS_MIRRORED : IDS_MIRROR)));
    CT2LevelBaseDlg::ShowCheckLevel();
}

LRESULT CT2LevelDlg::OnLevelReading()
{
    // A reading posted before the dialog finished arrives after it: the
    // driver's data is no longer this dialog's business.
    if (IsFinished() || !GetSafeHwnd() || !IsWindowVisible())
        return 0;
    m_logic->Update();
    m_logic->GetTexts(&m_firstReading, &m_secondReading);
    ShowCheckLevel();
    if (!m_bubbleArea.IsRectEmpty())
        InvalidateRect(&m_bubbleArea, FALSE);
    else
        Invalidate(FALSE);
    return 0;
}

LRESULT CT2LevelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LevelReadingMessage())
        return OnLevelReading();
    return CT2LevelBaseDlg::WindowProc(message, wParam, lParam);
}

void CT2LevelDlg::OnPaintContent(CDC* pDC)
{
    if (!m_sprites.Work().IsCreated())
        return;
    const CHiDpi dpi = LevelScaling();
    if (!m_backgroundTaken) {
        const CRect content = GetContentRect(dpi);
        const int margin = static_cast<int>(std::lround(kBubbleMargin * LevelUnit(dpi)));
        m_bubbleArea = CRect(CPoint(content.left + margin, content.top + margin),
                             CSize(m_sprites.Width(), m_sprites.Height()));
        m_sprites.TakeBackground(pDC, m_bubbleArea.left, m_bubbleArea.top);
        m_backgroundTaken = true;
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool draw = m_logic->CanDraw();
    if (draw) {
        draw = m_logic->ComputeBubble(&x1, &y1, &x2, &y2) == 1;
        CProfileT2* profile = m_driver ? m_driver->GetProfile() : nullptr;
        m_logic->CheckTolerance(profile ? profile->GetLevelTolerance() : 6.0);
    }
    m_sprites.Compose(pDC, m_bubbleArea.left, m_bubbleArea.top, draw, x1, y1, x2, y2,
                      m_logic->IsOutOfToleranceAcross() != 0, m_logic->IsOutOfToleranceAlong() != 0,
                      LevelUnit(dpi));
}

BOOL CT2LevelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        switch (id) {
        case IDC_PLUMMET: OnPlummetChanged(); return TRUE;
        case IDC_SENSITIVITY: OnSensitivityChanged(); return TRUE;
        case IDC_TOLERANCE: OnToleranceChanged(); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED && id == IDC_MIRROR) {
        OnMirror();
        return TRUE;
    }
    return CT2LevelBaseDlg::OnCommand(wParam, lParam);
}

void CT2LevelDlg::OnPlummetChanged()
{
    SaveCheckLevel();
    const long value = m_plummet->GetSelectedData();
    if (value != -1 && m_driver)
        m_driver->SetLaserPlummetIntensity(static_cast<int>(value));
    ShowCheckLevel();
}

void CT2LevelDlg::OnSensitivityChanged()
{
    SaveCheckLevel();
    const long value = m_sensitivity->GetSelectedData();
    if (value != -1 && m_driver && m_driver->GetProfile())
        m_driver->GetProfile()->SetLevelSecDiv(static_cast<int>(value));
    ShowCheckLevel();
    Invalidate(FALSE);
}

void CT2LevelDlg::OnToleranceChanged()
{
    SaveCheckLevel();
    const long value = m_tolerance->GetSelectedData();
    if (value != -1 && m_driver) {
        m_driver->SetCompensator(value != 0 ? 1 : 0, nullptr);
        if (m_driver->GetProfile())
            m_driver->GetProfile()->SetLevelTolerance(static_cast<double>(value));
    }
    ShowCheckLevel();
    Invalidate(FALSE);
}

void CT2LevelDlg::OnMirror()
{
    SaveCheckLevel();
    m_logic->SetMirrored(m_logic->IsMirrored() ? 0 : 1);
    ShowCheckLevel();
    Invalidate(FALSE);
}
