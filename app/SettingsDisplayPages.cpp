// The display, keypad and input, system and map pages of the program
// settings dialog. Their settings are members of the application; the
// scale bar lives for one run, the others are kept in "Tessar.ini".
#include "ConstInspManager.h"
#include "AutomapCollectionVL.h"
#include "ColourPalette.h"
#include "DlgKeyPadColor.h"
#include "KWToolbar.h"
#include "MainFrm.h"
#include "NDCView.h"
#include "SettingsDlg.h"
#include "SettingsPages.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {
enum : UINT {
    IDS_DISPLAY_PAGE = 28872,
    IDS_MAP_COLOUR = 28880,
    IDS_MAP_COLOUR_LIGHT = 28881,
    IDS_MAP_COLOUR_DARK = 28882,
    IDS_ORIENTATION = 15321,
    IDS_ORIENT_NORTH = 28884,
    IDS_ORIENT_SOUTH = 28885,
    IDS_VIEW_RES = 28886,
    IDS_FONT = 28887,
    IDS_FONT_NORMAL = 28888,
    IDS_FONT_LARGE = 28889,
    IDS_SCALE_BAR = 28890,
    IDS_SCROLL_NORMAL = 15195,
    IDS_SCROLL_WIDE = 16378,

    IDS_KEYPAD_PAGE = 28891,
    IDS_KEY_TEXT_COLOUR = 16790,
    IDS_KEY_BACK_COLOUR = 16791,
    IDS_EXTENDED_EDIT = 28896,
    IDS_EXTENDED_OFF = 28897,
    IDS_EXTENDED_KEYBOARD = 28898,
    IDS_EXTENDED_KEYPAD = 28899,
    IDS_MENU_SHORTCUTS = 28900,
    IDS_INST_CONTROLS = 28901,
    IDS_INST_SHOWN = 28902,
    IDS_INST_HIDDEN = 28903,

    IDS_SYSTEM_PAGE = 28907,
    IDS_TOOLTIPS = 28908,
    IDS_TRACE_LOG = 28909,
    IDS_AUTO_RECONNECT = 15891,
    IDS_DATUM_WARNING = 16395,
    IDS_CONST_INSP = 16873,

    IDS_MAP_PAGE = 28972,
    IDS_LABEL_ID = 28973,
    IDS_LABEL_DESC = 28974,
    IDS_LABEL_ELEV = 28975,
    IDS_LABEL_LOD = 28976,
    IDS_HUD_FONT = 15289,
    IDS_MAP_TOOLBAR = 28904,
    IDS_MAP_POINT_SELECT = 28905,
    IDS_MAP_LINE_SELECT = 28906,
    IDS_MAP_DXF_SELECT = 16348,
};
// Highest palette index accepted from the colour dialog; PickColour turns anything outside 0 to
// 254 into index 0.
constexpr int kLastPaletteIndex = 254;

// Shared test of the pages that appear only when the dialog is opened on the full settings, not
// when it is opened for a single subject such as stakeout.
bool AllPages(int openPage)
{
    return openPage == SETTINGS_ALL_PAGES;
}

// ---- Display -------------------------------------------------------------------------
class CDisplaySettingsPage : public CSettingsPage {
public:
    explicit CDisplaySettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Display, IDS_DISPLAY_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        // Each choice pairs a text number with the value stored in the application, so the list
        // order is free to differ from the values: light comes first but is stored as 2, dark as
        // 1.
        m_pMapColour = AddCombo(IDS_MAP_COLOUR, {{IDS_MAP_COLOUR_LIGHT, 2}, {IDS_MAP_COLOUR_DARK, 1}}, app.m_MapColour);
        // The orientation is held as a floating-point angle, while the combo box matches whole
        // numbers. An angle of 180.0 becomes 180 and selects the south row. Apply converts the
        // choice back to double.
        m_pOrientation = AddCombo(IDS_ORIENTATION, {{IDS_ORIENT_NORTH, 0}, {IDS_ORIENT_SOUTH, 180}},
                                  static_cast<long>(static_cast<unsigned>(app.m_CoordinatesOriented)));
        m_pViewRes = AddIntEdit(IDS_VIEW_RES, OTI_EDIT_NUMBER, app.m_ViewRes);
        m_pLargeFont = AddCombo(IDS_FONT, {{IDS_FONT_NORMAL, 0}, {IDS_FONT_LARGE, 1}}, app.m_LargeFont);
        m_pScaleBar = AddCheck(IDS_SCALE_BAR, app.m_ShowScaleBar);
        m_pScrollbar = AddCombo(L"Scrollbar width", {{IDS_SCROLL_NORMAL, 1}, {IDS_SCROLL_WIDE, 2}}, app.m_ScrollbarWidth);
    }

    // Copies the rows into the application when the dialog is confirmed. The result is 1 when the
    // map colour or the view resolution changed, which makes CSettingsDlg::OnOK show its restart
    // notice; the other rows take effect without it.
    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        int notice = 0;
        // The stored value goes in as the second argument and is compared with the result, so the
        // levels and the code colours are touched only by a real change.
        const int colour = static_cast<int>(Selected(m_pMapColour, app.m_MapColour));
        if (colour != app.m_MapColour) {
            notice = 1;
            app.m_MapColour = colour;
            // Both levels follow from the one choice and are opposites: dark (1) gives background
            // 0 and foreground 255, light (2) gives background 255 and foreground 0. They are set
            // before RecolourStyles is called, because that step depends on the new background and
            // foreground.
            app.m_MapBackgroundLevel = colour == 1 ? 0 : 255;
            app.m_MapForegroundLevel = colour == 1 ? 255 : 0;
            // Codes whose colour is the new background take the foreground.
            if (CVeltranoDoc* doc = app.GetProjDoc())
                doc->GetAutomapCollection()->RecolourStyles();
        }
        // Runs at each OK while the row exists, whether or not the font changed. The new font size
        // must be stored before RelayoutBars, since the bars take their button size from it.
        if (m_pLargeFont) {
            app.m_LargeFont = static_cast<int>(Selected(m_pLargeFont, app.m_LargeFont));
            RelayoutBars(app);
        }
        // The row is tested first because the second argument here is the fixed value 0, not the
        // current orientation.
        if (m_pOrientation)
            app.SetCoordinatesOriented(static_cast<double>(Selected(m_pOrientation, 0)));
        const int viewRes = static_cast<int>(EditLong(m_pViewRes, app.m_ViewRes));
        if (viewRes != app.m_ViewRes) {
            notice = 1;
            app.m_ViewRes = viewRes;
        }
        // A changed scale bar needs only a redraw of the view, so it leaves the notice alone. With
        // no view open the new value is simply stored.
        const int scaleBar = Checked(m_pScaleBar, app.m_ShowScaleBar);
        if (scaleBar != app.m_ShowScaleBar) {
            app.m_ShowScaleBar = scaleBar;
            if (NDCView* view = app.GetNDCView())
                view->Update(1);
        }
        if (m_pScrollbar)
            app.SetScrollbarWidth(static_cast<int>(Selected(m_pScrollbar, app.m_ScrollbarWidth)));
        return notice;
    }

private:
    // The measuring bar and the topo tool bar size their buttons by the font.
    static void RelayoutBars(CVeltranoApp& app)
    {
        // The frame and either bar may be absent; whatever exists is laid out and the rest is
        // skipped.
        CMainFrame* frame = app.GetMainFrame();
        if (!frame)
            return;
        if (CT2DialogBar* bar = frame->GetT2Bar()) {
            bar->RequestLayout();
            // A bar object can exist before its window does. The layout request is made either
            // way, but Invalidate needs a window handle.
            if (bar->GetSafeHwnd())
                bar->Invalidate();
        }
        if (CTopoToolbar1* bar = frame->GetTopoToolbar()) {
            // The same split as above: Relayout runs even without a window, LayoutNow only once
            // there is one.
            bar->Relayout();
            if (bar->GetSafeHwnd())
                bar->LayoutNow();
        }
    }

    // The rows of this page, null until AddItems has run. The option tree holds the items behind
    // them, so the page must be dropped before the tree, as the destructor of CSettingsDlg does.
    COptionTreeItemComboBox* m_pMapColour = nullptr;
    COptionTreeItemComboBox* m_pOrientation = nullptr;
    COptionTreeItemEdit* m_pViewRes = nullptr;
    COptionTreeItemComboBox* m_pLargeFont = nullptr;
    COptionTreeItemCheckBox* m_pScaleBar = nullptr;
    COptionTreeItemComboBox* m_pScrollbar = nullptr;
};

// ---- Keypad and input ---------------------------------------------------------------------
class CKeypadSettingsPage : public CSettingsPage {
public:
    explicit CKeypadSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Keypad, IDS_KEYPAD_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        m_pTextColour = AddColour(IDS_KEY_TEXT_COLOUR, static_cast<COLORREF>(app.m_KeyPadTextColor));
        m_pBackColour = AddColour(IDS_KEY_BACK_COLOUR, static_cast<COLORREF>(app.m_KeyPadBackGroundColor));
        // The stored values run from 1 to 3, and 1 rather than 0 means off. Code that tests this
        // setting as a plain true or false would take off for on.
        m_pExtendedEdit = AddCombo(IDS_EXTENDED_EDIT,
                                   {{IDS_EXTENDED_OFF, 1}, {IDS_EXTENDED_KEYBOARD, 2}, {IDS_EXTENDED_KEYPAD, 3}},
                                   app.m_ExtendedEditEnable);
        m_pMenuShortcuts = AddCheck(IDS_MENU_SHORTCUTS, app.m_MenuShortcuts);
        m_pInstControls = AddCombo(IDS_INST_CONTROLS, {{IDS_INST_SHOWN, 1}, {IDS_INST_HIDDEN, 0}}, app.m_InstControls);
    }

    // Stores the three rows that are not colours. It returns 0 because nothing on this page calls
    // for the restart notice.
    int Apply(SettingsInvalid&) override
    {
        // The colours were stored when they were picked.
        CVeltranoApp& app = App();
        app.m_ExtendedEditEnable = static_cast<int>(Selected(m_pExtendedEdit, app.m_ExtendedEditEnable));
        app.m_MenuShortcuts = Checked(m_pMenuShortcuts, app.m_MenuShortcuts);
        app.m_InstControls = static_cast<int>(Selected(m_pInstControls, app.m_InstControls));
        return 0;
    }

    // Claims a click only on one of the two colour rows and answers false for any other. The null
    // test comes first because the row pointers start as null, and a null item would otherwise
    // match a row that was not yet added.
    bool OnItemClicked(COptionTreeItem* item) override
    {
        if (!item || (item != m_pTextColour && item != m_pBackColour))
            return false;
        PickColour(item == m_pTextColour);
        return true;
    }

private:
    // Runs the colour dialog for one colour; a picked colour is stored at
    // once and "Tessar.ini" written whatever the colour dialog's answer, so
    // Cancel of the settings dialog does not take it back.
    void PickColour(bool text)
    {
        CVeltranoApp& app = App();
        {
            // The inner block ends before the settings are saved, so the wait cursor and the
            // colour dialog are both gone by the time the file is written and the list repainted.
            CWaitCursor wait;
            CDlgKeyPadColor dlg(nullptr, text ? 1 : 0);
            if (dlg.DoModal() == IDOK) {
                int index = text ? dlg.GetTextColorIndex() : dlg.GetBackgroundColorIndex();
                // Keeps the index inside the accepted range before the palette is asked: -1 or 255
                // becomes 0, while 254 passes unchanged.
                if (index > kLastPaletteIndex || index < 0)
                    index = 0;
                // The same colour goes to the row and to the application, so the list shows what
                // is stored without the page being rebuilt.
                const COLORREF colour = vl::palette::Colour(index);
                (text ? m_pTextColour : m_pBackColour)->SetColour(colour);
                (text ? app.m_KeyPadTextColor : app.m_KeyPadBackGroundColor) = static_cast<LONG>(colour);
            }
        }
        // Saves the settings as the application holds them now. Edits still waiting in other rows
        // of these pages are not included, because they reach the application only through Apply.
        app.SaveProgramSettings();
        RepaintList();
    }

    CSettingsColourItem* m_pTextColour = nullptr;
    CSettingsColourItem* m_pBackColour = nullptr;
    COptionTreeItemComboBox* m_pExtendedEdit = nullptr;
    COptionTreeItemCheckBox* m_pMenuShortcuts = nullptr;
    COptionTreeItemComboBox* m_pInstControls = nullptr;
};

// ---- System ----------------------------------------------------------------------------------
class CSystemSettingsPage : public CSettingsPage {
public:
    explicit CSystemSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::System, IDS_SYSTEM_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        m_pToolTips = AddCheck(IDS_TOOLTIPS, app.m_ShowToolTips);
        m_pTraceLog = AddCheck(IDS_TRACE_LOG, app.m_TraceLog);
        m_pAutoReconnect = AddCheck(IDS_AUTO_RECONNECT, app.m_AutoReconnect);
        m_pDatumWarning = AddCheck(IDS_DATUM_WARNING, app.m_ShowDatumWarnDlg);
        m_pConstInsp = AddCheck(IDS_CONST_INSP, app.m_ConstInspEnable);
    }

    // Copies the check boxes into the application. Only the inspection switch has a follow-up; the
    // other flags are just stored for the code that reads them.
    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        app.m_ShowToolTips = Checked(m_pToolTips, app.m_ShowToolTips);
        app.m_TraceLog = Checked(m_pTraceLog, app.m_TraceLog);
        app.m_AutoReconnect = Checked(m_pAutoReconnect, app.m_AutoReconnect);
        app.m_ShowDatumWarnDlg = Checked(m_pDatumWarning, app.m_ShowDatumWarnDlg);
        const int inspection = Checked(m_pConstInsp, app.m_ConstInspEnable);
        // The manager is told only when the switch really changed, and after the new value is
        // stored, so that it refreshes with the application already in the new state.
        if (inspection != app.m_ConstInspEnable) {
            app.m_ConstInspEnable = inspection;
            if (ConstInspManager* manager = app.GetConstInspManager())
                manager->ReleaseEventsAndRefresh();
        }
        return 0;
    }

private:
    COptionTreeItemCheckBox* m_pToolTips = nullptr;
    COptionTreeItemCheckBox* m_pTraceLog = nullptr;
    COptionTreeItemCheckBox* m_pAutoReconnect = nullptr;
    COptionTreeItemCheckBox* m_pDatumWarning = nullptr;
    COptionTreeItemCheckBox* m_pConstInsp = nullptr;
};

// ---- Map -----------------------------------------------------------------------------------------
class CMapSettingsPage : public CSettingsPage {
public:
    explicit CMapSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Map, IDS_MAP_PAGE) {}
    // Besides the full settings, this page also appears when the dialog is opened for the map
    // alone. CSettingsDlg::OnInitDialog then expands it and scrolls to it.
    bool IsShownAt(int openPage) const override
    {
        return openPage == SETTINGS_ALL_PAGES || openPage == SETTINGS_MAP_PAGE;
    }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        m_pLabelId = AddCheck(IDS_LABEL_ID, app.m_LabelID);
        m_pLabelDesc = AddCheck(IDS_LABEL_DESC, app.m_LabelDesc);
        m_pLabelElev = AddCheck(IDS_LABEL_ELEV, app.m_LabelElev);
        m_pLabelLod = AddCheck(IDS_LABEL_LOD, app.m_LabelLOD);
        m_pHudFont = AddIntEdit(IDS_HUD_FONT, 0, app.m_HUDFontSize);
        m_pToolbar = AddCheck(IDS_MAP_TOOLBAR, app.m_MapToolbar);
        m_pPointSelect = AddCheck(IDS_MAP_POINT_SELECT, app.m_MapPointSelect);
        m_pLineSelect = AddCheck(IDS_MAP_LINE_SELECT, app.m_MapLineSelect);
        m_pDxfSelect = AddCheck(IDS_MAP_DXF_SELECT, app.m_MapDxfSelect);
    }

    // Label and tool bar flags are plain members and are assigned directly. The HUD font and the
    // three selection filters go through setters of the application, which are called only if
    // their row exists.
    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        app.m_LabelID = Checked(m_pLabelId, app.m_LabelID);
        app.m_LabelDesc = Checked(m_pLabelDesc, app.m_LabelDesc);
        app.m_LabelElev = Checked(m_pLabelElev, app.m_LabelElev);
        app.m_LabelLOD = Checked(m_pLabelLod, app.m_LabelLOD);
        if (m_pHudFont)
            app.SetHUDFontSize(static_cast<int>(EditLong(m_pHudFont, app.m_HUDFontSize)));
        app.m_MapToolbar = Checked(m_pToolbar, app.m_MapToolbar);
        if (m_pPointSelect)
            app.SetMapPointSelect(Checked(m_pPointSelect, app.m_MapPointSelect));
        // Line selection is set before DXF selection, in keeping with the dependency that
        // OnItemChanged maintains between the two rows.
        if (m_pLineSelect)
            app.SetMapLineSelect(Checked(m_pLineSelect, app.m_MapLineSelect));
        if (m_pDxfSelect)
            app.SetMapDxfSelect(Checked(m_pDxfSelect, app.m_MapDxfSelect));
        return 0;
    }

    // DXF entities are picked as lines: without line selection the DXF row
    // is cleared and locked.
    bool OnItemChanged(COptionTreeItem* item) override
    {
        // True means the row was handled, and the dialog then asks no further page. The null test
        // keeps a missing item from matching a line row that was never added.
        if (!item || item != m_pLineSelect)
            return false;
        if (m_pDxfSelect) {
            if (m_pLineSelect->GetCheck()) {
                // Ticking line selection only unlocks the DXF row; it does not bring back an
                // earlier tick. With both rows ticked, clearing and ticking the line row again
                // leaves DXF unticked, and OK then stores it as off unless the user ticks it.
                m_pDxfSelect->SetReadOnly(FALSE);
            } else {
                // The tick is removed as well as locked, so that Apply does not store DXF
                // selection as on while line selection is off.
                m_pDxfSelect->SetCheck(FALSE);
                m_pDxfSelect->SetReadOnly(TRUE);
            }
            // Needed because the change was made to a different row from the one the user touched.
            RepaintList();
        }
        return true;
    }

private:
    COptionTreeItemCheckBox* m_pLabelId = nullptr;
    COptionTreeItemCheckBox* m_pLabelDesc = nullptr;
    COptionTreeItemCheckBox* m_pLabelElev = nullptr;
    COptionTreeItemCheckBox* m_pLabelLod = nullptr;
    COptionTreeItemEdit* m_pHudFont = nullptr;
    COptionTreeItemCheckBox* m_pToolbar = nullptr;
    COptionTreeItemCheckBox* m_pPointSelect = nullptr;
    COptionTreeItemCheckBox* m_pLineSelect = nullptr;
    COptionTreeItemCheckBox* m_pDxfSelect = nullptr;
};
} // namespace

// The page classes are local to their source file, so the dialog can reach them only through these
// factory functions, which its page table lists. The caller owns the returned page.
std::unique_ptr<CSettingsPage> MakeDisplaySettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CDisplaySettingsPage>(dlg);
}

// The only one of these pages that receives row clicks, which it needs for its colour rows.
std::unique_ptr<CSettingsPage> MakeKeypadSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CKeypadSettingsPage>(dlg);
}

// Its Apply runs before the measuring page's, although the tree shows this page last.
std::unique_ptr<CSettingsPage> MakeSystemSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CSystemSettingsPage>(dlg);
}

// Also asked about changed rows, for the link between line and DXF selection.
std::unique_ptr<CSettingsPage> MakeMapSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CMapSettingsPage>(dlg);
}
