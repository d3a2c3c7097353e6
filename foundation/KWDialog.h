// The dialog base of the program. CKWDialog turns a dialog template of the
// language library into a full-screen page of the handheld's touch screen:
//   - a header strip (CKWHeader) across the top with the title and a row of
//     small tappable images (help, calculator, start menu, keyboard, battery);
//   - a bar of up to four large icon buttons along the bottom: the first
//     (id 1, OK), the second (id 2, Cancel), the third (id 2624) and the
//     fourth (id 3764), arranged by the button mode;
//   - the template's controls in between.
// It also turns Enter into a move to the next field, swallows Escape, maps
// the keyboard-shortcut actions for the soft keyboard (29), OK (50) and
// Cancel (51) onto every dialog, toggles the soft keyboard, keeps the battery
// image up to date, opens the dialog's help page, and lets a dialog run
// modally (DoModal) or stay alive and be shown without a modal loop
// (ShowModeless / HideModeless / CloseModeless).
//
// Typical use in a derived dialog:
//     CMyDlg::CMyDlg(CWnd* parent) : CKWDialog(IDD_MY, parent) {
//         SetTitle(CLoadStr(60123));
//         SetButtonMode(3);
//     }
//     BOOL CMyDlg::OnInitDialog() {
//         CKWDialog::OnInitDialog();   // header, buttons, placement
//         ...fill the controls...
//         return FALSE;
//     }
//
// All distances are scaled pixels (CHiDpi of the application): the header is
// ScaleY(20) high, the button bar ScaleY(32). The frame is laid out lazily:
// moves, size changes and showing mark the layout as pending; the next paint
// places the header and the buttons once.
#pragma once

#include "Dialog.h"
#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>

class CBtn;
class CDC;
class CHiDpi;
class CKWHeader;

// Where the bottom buttons go for one layout (see CKWDialog::ComputeButtonLayout).
struct KWButtonSlot {
    bool exists = false;   // the button exists (input)
    bool show = false;     // the layout makes it visible before placing it
    bool hide = false;     // the layout hides it
    bool place = false;    // the layout moves it to rect
    CRect rect;            // in dialog client coordinates
};

class CKWDialog : public CDialog {
    DECLARE_DYNCREATE(CKWDialog)
public:
    // Control ids the base creates or looks for.
    enum : UINT {
        IDC_FIRST_BUTTON = 1,       // IDOK
        IDC_SECOND_BUTTON = 2,      // IDCANCEL
        IDC_THIRD_BUTTON = 2624,
        IDC_FOURTH_BUTTON = 3764,
        IDC_CONTENT = 1150,         // template placeholder of the content control
        IDC_HEADER = 0xFFFF,
    };
    // Texts.
    enum : UINT {
        IDS_OK_CAPTION = 2629,      // first button's label; stock caption
        IDS_CANCEL_CAPTION = 26291, // second button's label; stock caption
        IDS_STOCK_26296 = 26296,
        IDS_STOCK_26297 = 26297,
        IDS_NO_HELP_PAGE = 26298,   // shown when the help page is missing
    };
    // Images of the base library (PNG resources of langbase).
    enum : int {
        IDI_OK = 594,               // first button, normal
        IDI_OK_DISABLED = 628,      // first button, disabled
        IDI_CANCEL = 595,           // second button, normal
        IDI_CANCEL_DISABLED = 3153, // second button, disabled
        IDI_HEADER_HELP = 570,
        IDI_HEADER_CALCULATOR = 2781,
        IDI_HEADER_KEYBOARD = 2782,
        IDI_HEADER_START = 2784,
        IDI_BATTERY_HIGH = 2796,
        IDI_BATTERY_LOW = 3214,
        IDI_BATTERY_UNKNOWN = 3215,
        IDI_BATTERY_CHARGING = 3216,
    };
    // Header image flags (CKWHeader::SetImageFlags, CKWHeader::HitTest).
    enum : int {
        HEADER_HELP = 2,
        HEADER_CALCULATOR = 4,
        HEADER_START = 8,
        HEADER_KEYBOARD = 16,
        HEADER_BATTERY = 32,
    };
    // Keyboard-shortcut actions every dialog handles.
    enum : int { ACTION_KEYBOARD = 29, ACTION_OK = 50, ACTION_CANCEL = 51 };
    enum : UINT_PTR { BATTERY_TIMER_ID = 1 };
    enum : UINT { BATTERY_TIMER_MS = 10000 };

    // Only the string members; for creation by run-time class.
    CKWDialog();
    // Template id of the language library; parent may be null. noCaption: never
    // add a caption (device 1947); noHeader: no header strip.
    explicit CKWDialog(UINT templateId, CWnd* parent = nullptr, int noCaption = 0, int noHeader = 0);
    ~CKWDialog() override;

    // ---- Title and help ----
    // Stores the title; an existing header shows it at once.
    void SetTitle(LPCTSTR title);
    CString GetTitle() const { return m_strTitle; }
    // A page file name ("traverse_report.htm") or a full path. The help
    // folder is put in front unless the text already contains it; the page
    // is kept only when the file exists (otherwise the dialog has no help
    // page and the header shows no help image).
    void SetHelpTopic(LPCTSTR page);
    CString GetHelpPage() const { return m_strHelpPage; }

    // ---- Bottom buttons ----
    // Label of the first, second, third or fourth button; an icon id other
    // than -1 replaces the stored one. Existing buttons change only through
    // RefreshButtons.
    void SetOkButton(LPCTSTR label, int icon = -1, int disabledIcon = -1);
    void SetCancelButton(LPCTSTR label, int icon = -1, int disabledIcon = -1);
    void SetThirdButton(LPCTSTR label, int icon = -1, int disabledIcon = -1);
    void SetFourthButton(LPCTSTR label, int icon = -1, int disabledIcon = -1);
    void SetThirdButtonTooltip(LPCTSTR text) { m_strTooltips[2] = text; }
    // 0 none, 1 first only, 2 second only, 3 first and second, 4 first, third
    // and second in quarters, 5 first, third and second at 40/20/rest, 6 all
    // four (or three with the four-button variant off). Takes effect at the
    // next layout.
    void SetButtonMode(int mode) { m_nButtonMode = mode; }
    int GetButtonMode() const { return m_nButtonMode; }
    // In mode 3 the first button takes four sixths of the bar instead of three.
    void SetWideFirstButton(int wide) { m_nWideFirstButton = wide; }
    void SetFourButtonVariant(int on) { m_nFourButtonVariant = on; }
    CString GetStockCaption26291() const { return m_strStockCaptions[1]; }
    CString GetStockCaption26296() const { return m_strStockCaptions[2]; }
    CString GetStockCaption26297() const { return m_strStockCaptions[3]; }
    // Applies the stored labels, icons and tooltips to the existing buttons.
    void RefreshButtons();
    // The button of index 0 (first, id 1), 1 (second, id 2), 2 (third, id
    // 2624) or 3 (fourth, id 3764); null before OnInitDialog.
    CBtn* GetBottomButton(int index) const;
    CString GetButtonLabel(int index) const;

    // ---- Header options (before OnInitDialog) ----
    // 1 = on: help image, keyboard image, start-menu image, calculator image,
    // battery image with its timer. Defaults 1, 1, 0, 1, 0.
    void SetHeaderImages(int help, int keyboard, int startMenu, int calculator, int battery);
    int GetBatteryOption() const { return m_nHeaderOptions[4]; }
    CKWHeader* GetHeader() const { return m_pHeader; }

    // ---- Layout ----
    int GetHeaderHeight() const;      // ScaleY(20)
    int GetButtonBarHeight() const;   // ScaleY(32)
    // Places the header and the buttons in the client rectangle rc and turns
    // rc into the content area: top ScaleY(20), bottom above the button bar
    // (unless the mode is 0).
    void LayoutFrame(CRect& rc);
    // Marks the layout as pending and invalidates the window.
    void OnMoveOrSize();
    // Places the window over the main window (or the map view's width) and
    // sizes the content control.
    void PlaceDialog();
    CRect GetWindowRectangle() const { return m_rcWindow; }
    // A derived dialog's content control: subclassed onto template control
    // 1150 in OnInitDialog and sized to the content area by PlaceDialog
    // (unless content fill is off).
    void SetContentControl(CWnd* content) { m_pContent = content; }
    void SetContentFill(int fill) { m_nContentFill = fill; }
    void SetContentTop(int top) { m_nContentTop = top; }
    // 1: the dialog takes the map view's width instead of the main window's.
    void SetMapWidth(int mapWidth) { m_nMapWidth = mapWidth; }

    // The button layout for a client rectangle, as LayoutFrame applies it.
    // slots: first, second, third, fourth; each slot's exists is input.
    // Pure arithmetic (ScaleX(1), ScaleY(1) and the bar height come from dpi).
    static void ComputeButtonLayout(const CRect& client, int mode, int wideFirst, int fourButtonVariant,
                                    int landscape, const CHiDpi& dpi, KWButtonSlot slots[4]);
    // The content area LayoutFrame returns for a client rectangle.
    static CRect ComputeContentRect(const CRect& client, int mode, const CHiDpi& dpi);
    // The application's scaling (the standard one without an application),
    // and the content area of this dialog's client rectangle under it: where
    // a derived dialog lays out its own controls.
    static CHiDpi AppScaling();
    CRect GetContentRect(const CHiDpi& dpi);
    // The floating window rectangle of device 1947: size w x h centred on area.
    static CRect CentreOn(const CRect& area, int w, int h);

    // ---- Running ----
    // Modal run with map redraws suspended. Result: 1 after OK, 2 after
    // Cancel, a derived dialog's own result, -1 when the template cannot be
    // loaded.
    INT_PTR DoModal() override;
    // Creates the window once (later calls reuse it), shows it when show is
    // 1, starts the battery timer and notifies the main frame. Returns 1.
    virtual int ShowModeless(int show = 1);
    // Hides a modeless dialog; its window and state stay.
    void HideModeless();
    // Ends the modeless life: destroys the window (buttons first).
    void CloseModeless();
    // Creates the modeless window from the template; 1 on success.
    int CreateModeless();
    int IsModelessCreated() const { return m_nCreatedModeless; }
    int IsModalRunning() const { return m_nModalRunning; }
    int IsInitialised() const { return m_nInitialised; }

    // ---- Keyboard and feedback ----
    // Shows or hides the soft keyboard by the keyboard kind ("SIPType").
    void ToggleKeyboard();
    CWnd* GetKeyboardTarget() const { return m_pKeyboardTarget; }
    void SetKeyboardTarget(CWnd* target) { m_pKeyboardTarget = target; }
    void StartBatteryTimer();
    void StopBatteryTimer();
    UINT_PTR GetBatteryTimer() const { return m_nBatteryTimer; }
    // Opens the help page through the shell, or tells that there is none.
    void ShowHelp();
    // Shows the battery status text in a prompt.
    void ShowBatteryStatus();

    // ---- Framework overrides ----
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Receives the paint device context after the frame was laid out.
    virtual void OnPaintContent(CDC* pDC);

    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // WM_USER with a control id: that control becomes the keyboard target.
    afx_msg LRESULT OnSetKeyboardTarget(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    // Creates the four bottom buttons (first, second, third, fourth).
    void CreateButtons();
    void DeleteButtons();
    void RefreshBattery();
    void SetButton(int index, LPCTSTR label, int icon, int disabledIcon);
    // Loads the template with its font replaced by "Tahoma" at the scaled
    // size (high-density screens); false when the template is missing.
    bool PrepareScaledTemplate();

    int m_nCreatedModeless = 0;
    int m_nModalRunning = 0;
    int m_nInitialised = 0;
    CString m_strHelpPage;
    int m_nLayoutPending = 1;
    UINT m_nTemplateId = 0;           // the template (a 16-bit resource id); the parent is CDialog's
    int m_nButtonMode = 3;
    CString m_strTooltips[4];
    // help, keyboard, start menu, calculator, battery (with its timer)
    int m_nHeaderOptions[5] = {1, 1, 0, 1, 0};
    UINT_PTR m_nBatteryTimer = 0;
    CWnd* m_pKeyboardTarget = nullptr;
    CString m_strButtonLabels[4];
    CString m_strTitle;
    CString m_strStockCaptions[4];
    // normal and disabled icon of the first, second, third, fourth button
    int m_nButtonIcons[8] = {IDI_OK, IDI_OK_DISABLED, IDI_CANCEL, IDI_CANCEL_DISABLED, 0, 0, 0, 0};
    CBtn* m_pButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    CKWHeader* m_pHeader = nullptr;
    // 1: the second bottom button takes the initial focus, 0: the first
    // (for dialogs that set the initial focus themselves).
    int m_nDefaultFocus = 1;
    int m_nContentTop = 2;
    int m_nBarHeight = 0;             // ScaleY(32), for derived dialogs
    CRect m_rcWindow;
    int m_nMapWidth = 0;
    int m_nNoCaption = 0;
    int m_nWideFirstButton = 0;
    int m_nNoHeader = 0;
    CWnd* m_pContent = nullptr;
    int m_nContentFill = 1;
    int m_nFourButtonVariant = 1;
    // High-density screens: the template's font as "Tahoma" at the scaled size.
    std::unique_ptr<CFont> m_pTemplateFont;
};
