// The stakeout and roads pages of the program settings dialog: the stake
// manager's options, the station format, the design surface and the station
// labels along alignments (the last two live for one run).
#include "BackgroundManager.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "SettingsDlg.h"
#include "SettingsPages.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {
// In the line mode, station format, label angle and label size choices, the digit ending the name
// is the data stored for that choice. It is not the position in the list: the station format combo
// lists 1, 0, 2.
enum : UINT {
    IDS_STAKEOUT_PAGE = 28929,
    IDS_TOLERANCE = 28930,
    IDS_REF_MODE_TS = 28883,
    IDS_REF_MODE_GS = 28873,
    IDS_REF_POINT = 28937,
    IDS_REF_LINE_1 = 29005,
    IDS_REF_LINE_2 = 29006,
    IDS_COMPASS = 27918,
    IDS_NAMING = 16703,
    IDS_NAMING_SAME = 15210,
    IDS_NAMING_ADD = 16707,
    IDS_NAMING_PREFIX = 16708,
    IDS_NAMING_SUFFIX = 16709,
    IDS_NAMING_NEXT = 16710,
    IDS_ADDITIVE = 16704,
    IDS_PREFIX = 16705,
    IDS_SUFFIX = 16706,
    IDS_LINE_MODE = 28943,
    IDS_LINE_MODE_0 = 28944,
    IDS_LINE_MODE_1 = 28945,
    IDS_LINE_MODE_2 = 28946,
    IDS_ROBOTIC = 28947,
    IDS_TURN = 28940,
    IDS_TURN_2D = 28941,
    IDS_TURN_3D = 28942,
    IDS_CUT_SLOPE = 28948,
    IDS_FILL_SLOPE = 28949,
    IDS_SURFACE = 28950,
    IDS_NO_SURFACE = 28897,
    IDS_FADE_STAKED = 15322,
    IDS_LAYOUT_DLG = 15325,
    IDS_RESULTS_DLG = 15323,
    IDS_STORE_STAKED = 15326,
    IDS_SHOW_STAKED = 15333,
    IDS_USE_LIST = 15336,
    IDS_NEXT_NEAREST = 15505,
    IDS_LOG_AUTOLOC = 70872,

    IDS_ROADS_PAGE = 28952,
    IDS_STATION_FORMAT = 28953,
    IDS_STATION_FORMAT_1 = 28954,
    IDS_STATION_FORMAT_0 = 28955,
    IDS_STATION_FORMAT_2 = 28956,
    IDS_FORCE_TANGENTIAL = 28957,
    IDS_DYNAMIC_HORIZONTAL = 15836,
    IDS_SHOW_LABELS = 16212,
    IDS_LABEL_INTERVAL = 16213,
    IDS_LABEL_ANGLE = 16214,
    IDS_LABEL_ANGLE_0 = 16215,
    IDS_LABEL_ANGLE_1 = 16216,
    IDS_LABEL_ANGLE_2 = 16217,
    IDS_LABEL_ANGLE_3 = 16218,
    IDS_LABEL_SIZE = 16375,
    IDS_LABEL_SIZE_0 = 16372,
    IDS_LABEL_SIZE_1 = 16373,
    IDS_LABEL_SIZE_2 = 16374,
};
// Point-name edits: a point name typed or picked (kind bits of CEditEx).
constexpr UINT kPointNameEdit = 312;
// These two are compared with the data of the reference-mode entries, not with their list
// positions, to decide which reference rows are visible.
constexpr int kRefModePoint = 4;
constexpr int kRefModeLine = 7;
constexpr int kSlopeDecimals = 3;
constexpr double kStakeValueZero = 1e-05;
// The "no surface" entry's data; a listed surface's data is its index + 1.
constexpr long kNoSurface = 0;

// ---- Stakeout -------------------------------------------------------------------------
class CStakeoutSettingsPage : public CSettingsPage {
public:
    explicit CStakeoutSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Stakeout, IDS_STAKEOUT_PAGE) {}
    // The dialog opened for the roads or map page leaves this page out, so its rows are not made
    // and its settings are not written back.
    bool IsShownAt(int openPage) const override
    {
        return openPage == SETTINGS_ALL_PAGES || openPage == SETTINGS_STAKEOUT_PAGE;
    }

    // Fills the rows from the stake manager, in the order they appear on screen. Without a stake
    // manager the page keeps just its title row, and Apply returns early for the same reason.
    void AddItems() override
    {
        CVeltranoApp& app = App();
        StkManager* stake = app.GetStakeManager();
        if (!stake)
            return;
        m_pTolerance = AddEdit(IDS_TOLERANCE, 0, FormatDistance(stake->GetTolerance(0)));
        CDWordArray texts, values, icons;
        StkManager::GetRefModeChoicesTS(texts, values, icons);
        m_pRefModeTS = AddModeCombo(IDS_REF_MODE_TS, texts, values, stake->m_RefModeTS);
        StkManager::GetRefModeChoicesGS(texts, values, icons);
        m_pRefModeGS = AddModeCombo(IDS_REF_MODE_GS, texts, values, stake->m_RefModeGS);
        CSvPnts* points = app.GetPnts();
        // Without a point collection the three reference rows stay null, and Apply then leaves the
        // stored reference names as they are.
        if (points && points->GetCollection()) {
            m_pRefPoint = AddPointEdit(IDS_REF_POINT, stake->GetRefPnt());
            m_pRefLine1 = AddPointEdit(IDS_REF_LINE_1, stake->GetRefLine1());
            m_pRefLine2 = AddPointEdit(IDS_REF_LINE_2, stake->GetRefLine2());
            // Sets the first visibility. It must follow both mode combos, whose selections it
            // reads, and the three rows it hides or shows.
            ShowReferenceRows();
        }
        m_pCompass = AddEdit(IDS_COMPASS, 0, FormatDistance(stake->GetCompassThreshold(0)));
        m_pNaming = AddCombo(IDS_NAMING,
                             {{IDS_NAMING_SAME, 0}, {IDS_NAMING_ADD, 1}, {IDS_NAMING_PREFIX, 2}, {IDS_NAMING_SUFFIX, 3},
                              {IDS_NAMING_NEXT, 4}},
                             stake->GetStakeIDMethod());
        m_pAdditive = AddIntEdit(IDS_ADDITIVE, OTI_EDIT_NUMBER, stake->GetStakeIDAdditiveNum());
        m_pPrefix = AddEdit(IDS_PREFIX, OTI_EDIT_NOSPACE, stake->GetStakeIDPrefix());
        m_pSuffix = AddEdit(IDS_SUFFIX, OTI_EDIT_NOSPACE, stake->GetStakeIDSuffix());
        m_pLineMode = AddCombo(IDS_LINE_MODE, {{IDS_LINE_MODE_0, 0}, {IDS_LINE_MODE_1, 1}, {IDS_LINE_MODE_2, 2}},
                               stake->m_LineMode);
        T2* driver = app.GetT2();
        // The row is made when there is no driver or the driver cannot auto-locate. Otherwise
        // m_pRobotic stays null and Checked hands the stored mode back to Apply unchanged.
        if (!(driver && driver->CanAutoLocate(1)))
            m_pRobotic = AddCheck(IDS_ROBOTIC, stake->m_RoboticMode);
        m_pTurn = AddCombo(IDS_TURN, {{IDS_TURN_2D, 0}, {IDS_TURN_3D, 1}}, stake->m_Turn3D);
        m_pCutSlope = AddSlopeEdit(IDS_CUT_SLOPE, stake->m_CutSlope);
        m_pFillSlope = AddSlopeEdit(IDS_FILL_SLOPE, stake->m_FillSlope);
        AddSurfaceCombo();
        m_pFade = AddCheck(IDS_FADE_STAKED, stake->m_FadeStakedOut);
        m_pLayoutDlg = AddCheck(IDS_LAYOUT_DLG, stake->m_ShowPointLayoutDlg);
        // With a point offset in force the row still shows the setting but is locked. Apply reads
        // it like the other check rows.
        if (stake->HasPointOffset())
            m_pLayoutDlg->SetReadOnly(TRUE);
        m_pResultsDlg = AddCheck(IDS_RESULTS_DLG, stake->m_ShowPointResultsDlg);
        m_pStore = AddCheck(IDS_STORE_STAKED, stake->m_StoreStakePoint);
        m_pShowStaked = AddCheck(IDS_SHOW_STAKED, stake->m_ShowStakedStoredPoints);
        m_pUseList = AddCheck(IDS_USE_LIST, stake->m_UseStakeList);
        m_pNextNearest = AddCheck(IDS_NEXT_NEAREST, stake->m_FindNextNearest);
        // This value belongs to the application object, not to the stake manager, although it
        // shares the page and is skipped with it when there is no stake manager.
        m_pLogAutoLoc = AddCheck(IDS_LOG_AUTOLOC, app.m_LogAutoLocator);
    }

    // Writes the rows back in one pass and reports nothing as invalid: an unreadable distance or
    // slope just keeps its old value. The result is 1 if the fade or the show-staked option
    // changed, else 0.
    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        StkManager* stake = app.GetStakeManager();
        if (!stake)
            return 0;
        // Shared by both distances, but used only right after a successful parse, so a failed
        // tolerance cannot end up as the compass threshold.
        double distance = 0.0;
        if (m_pTolerance && ParseDistance(EditText(m_pTolerance, CString()), distance))
            stake->SetTolerance(distance, 0);
        if (m_pCompass && ParseDistance(EditText(m_pCompass, CString()), distance))
            stake->SetCompassThreshold(distance, 0);
        stake->m_RefModeTS = static_cast<int>(Selected(m_pRefModeTS, stake->m_RefModeTS));
        stake->m_RefModeGS = static_cast<int>(Selected(m_pRefModeGS, stake->m_RefModeGS));
        // A hidden reference row is still a row: its text is stored whichever mode is selected, so
        // switching modes does not lose the name.
        if (m_pRefPoint)
            stake->SetRefPnt(EditText(m_pRefPoint, stake->GetRefPnt()));
        if (m_pRefLine1)
            stake->SetRefLine1(EditText(m_pRefLine1, stake->GetRefLine1()));
        if (m_pRefLine2)
            stake->SetRefLine2(EditText(m_pRefLine2, stake->GetRefLine2()));
        stake->SetStakeIDMethod(static_cast<int>(Selected(m_pNaming, stake->GetStakeIDMethod())));
        stake->SetStakeIDAdditiveNum(EditLong(m_pAdditive, stake->GetStakeIDAdditiveNum()));
        stake->SetStakeIDPrefix(EditText(m_pPrefix, stake->GetStakeIDPrefix()));
        stake->SetStakeIDSuffix(EditText(m_pSuffix, stake->GetStakeIDSuffix()));
        stake->m_Turn3D = static_cast<int>(Selected(m_pTurn, stake->m_Turn3D));
        stake->m_RoboticMode = Checked(m_pRobotic, stake->m_RoboticMode);
        stake->m_LineMode = static_cast<int>(Selected(m_pLineMode, stake->m_LineMode));
        // Slopes are plain numbers and do not go through the distance parser. The setter is called
        // only when the edit could be read.
        double slope = 0.0;
        if (m_pCutSlope && m_pCutSlope->ReadEditDouble(slope))
            stake->SetCutSlope(slope);
        if (m_pFillSlope && m_pFillSlope->ReadEditDouble(slope))
            stake->SetFillSlope(slope);
        if (m_pSurface) {
            // Entry data 2 makes m_Surfaces[1] the active surface; the no-surface entry, or no
            // selection, gives null.
            app.SetActiveSurface(SurfaceFor(Selected(m_pSurface, kNoSurface)));
            // Taken from the application after the call above, so that the flag agrees with the
            // surface that is really active.
            stake->m_SurfaceActive = app.GetActiveSurface() ? 1 : 0;
        }
        int notice = 0;
        const int fade = Checked(m_pFade, stake->m_FadeStakedOut);
        // The comparison must come before the new value is stored; afterwards both sides would be
        // equal and the restart notice would be lost. Going from 0 to 1 sets the notice, pressing
        // OK without a change does not.
        notice |= fade != stake->m_FadeStakedOut ? 1 : 0;
        stake->m_FadeStakedOut = fade;
        stake->m_ShowPointResultsDlg = Checked(m_pResultsDlg, stake->m_ShowPointResultsDlg);
        stake->m_ShowPointLayoutDlg = Checked(m_pLayoutDlg, stake->m_ShowPointLayoutDlg);
        stake->m_StoreStakePoint = Checked(m_pStore, stake->m_StoreStakePoint);
        const int showStaked = Checked(m_pShowStaked, stake->m_ShowStakedStoredPoints);
        // Uses or-assignment so that an unchanged value here does not clear a notice already
        // raised by the fade option.
        notice |= showStaked != stake->m_ShowStakedStoredPoints ? 1 : 0;
        stake->m_ShowStakedStoredPoints = showStaked;
        stake->m_UseStakeList = Checked(m_pUseList, stake->m_UseStakeList);
        // Checked would cope with a null row, but the test also keeps the setter from being called
        // when there is no row.
        if (m_pNextNearest)
            stake->SetFindNextNearest(Checked(m_pNextNearest, stake->m_FindNextNearest));
        app.m_LogAutoLocator = Checked(m_pLogAutoLoc, app.m_LogAutoLocator);
        return notice;
    }

    // The reference point row shows for mode 4 and the reference line rows
    // for mode 7 in either reference-mode combo.
    bool OnItemChanged(COptionTreeItem* item) override
    {
        // Rows that were not made are null members, so a null item would otherwise match one of
        // them and be taken as handled.
        if (!item)
            return false;
        // The tolerance, compass and surface rows are claimed as handled though nothing is done
        // yet; their values wait for Apply. Other rows return false.
        if (item != m_pRefModeTS && item != m_pRefModeGS)
            return item == m_pTolerance || item == m_pCompass || item == m_pSurface;
        ShowReferenceRows();
        // Hiding or showing rows changes the height of the list, so the scroll bars and the list
        // are refreshed after the visibility is set.
        RepaintList();
        return true;
    }

    // The surfaces the combo lists, in its order after the no-surface entry.
    const std::vector<SurfaceVL*>& GetListedSurfaces() const { return m_Surfaces; }

private:
    // Fills a combo from parallel arrays of text numbers and mode values. Each entry carries its
    // mode value as data, so the current mode is found whatever its place in the list.
    COptionTreeItemComboBox* AddModeCombo(UINT label, const CDWordArray& texts, const CDWordArray& values, int value)
    {
        COptionTreeItemComboBox* combo = AddComboRow(label);
        if (combo->GetSafeHwnd()) {
            // Stops at the shorter array, so a text without a value, or the reverse, is left out.
            for (INT_PTR i = 0; i < texts.GetSize() && i < values.GetSize(); ++i)
                AddChoice(combo, CString(CLoadStr(static_cast<UINT>(texts[i]))), static_cast<long>(values[i]));
            combo->SelectByData(value);
        }
        return combo;
    }

    COptionTreeItemEdit* AddPointEdit(UINT label, const CString& name)
    {
        COptionTreeItemEdit* edit = AddEdit(label, 0, name);
        // The edit is set up as a point-name field only if its window was made; the row is
        // returned either way and keeps its label.
        if (edit->GetSafeHwnd())
            edit->Init(kPointNameEdit, &Dlg());
        return edit;
    }

    // The row starts with an empty text and then gets the number at kSlopeDecimals decimals. Apply
    // reads it back with ReadEditDouble.
    COptionTreeItemEdit* AddSlopeEdit(UINT label, double slope)
    {
        COptionTreeItemEdit* edit = AddEdit(label, 0, CString());
        edit->SetEditDouble(slope, kSlopeDecimals);
        return edit;
    }

    // Built surfaces by index + 1: the project's, then those of the
    // background LandXML files the layer manager added; the no-surface
    // entry unless the frame stakes to a surface now.
    void AddSurfaceCombo()
    {
        CVeltranoApp& app = App();
        m_pSurface = AddComboRow(IDS_SURFACE);
        // Without a window no entries are added and m_Surfaces stays empty, so SurfaceFor returns
        // null for any data.
        if (!m_pSurface->GetSafeHwnd())
            return;
        CMainFrame* frame = app.GetMainFrame();
        // While the frame is staking to a surface the list offers surfaces only, so the user
        // cannot pick "none" in the middle of that work.
        if (!(frame && frame->m_SurfaceStaking))
            AddChoice(m_pSurface, CString(CLoadStr(IDS_NO_SURFACE)), kNoSurface);
        CVeltranoDoc* doc = app.GetProjDoc();
        CBackgroundManager* sets = doc ? doc->GetBackgroundManager() : nullptr;
        // A missing document or background manager counts as zero sets, which leaves the combo
        // without surfaces.
        const int setCount = sets ? sets->GetSurfaceCount() : 0;
        for (int n = 0; n < setCount; ++n) {
            SurfacesVL* set = sets->GetSurface(n);
            if (!set)
                continue;
            for (auto& entry : set->GetMap()) {
                SurfaceVL* surface = entry.second;
                // Only a result of exactly 1 counts as built. Skipped surfaces take no number, so
                // the data of the listed ones stays consecutive.
                if (!surface || surface->IsBuilt() != 1)
                    continue;
                // The push comes first so that size() is already index + 1. The first surface gets
                // 1, the second 2, and 0 stays free for the no-surface entry. The count runs on
                // across all sets.
                m_Surfaces.push_back(surface);
                AddChoice(m_pSurface, surface->GetName(), static_cast<long>(m_Surfaces.size()));
            }
        }
        // Must come last: the active surface can be looked up only after m_Surfaces and the
        // entries are complete.
        m_pSurface->SelectByData(DataFor(app.GetActiveSurface()));
    }

    // Finds the surface by its address and returns its index + 1, so the one at m_Surfaces[2]
    // gives 3. A null or unlisted surface gives kNoSurface.
    long DataFor(const SurfaceVL* surface) const
    {
        for (std::size_t i = 0; surface && i < m_Surfaces.size(); ++i)
            if (m_Surfaces[i] == surface)
                return static_cast<long>(i + 1);
        return kNoSurface;
    }

    // The inverse of DataFor. With two surfaces listed, 1 and 2 give m_Surfaces[0] and
    // m_Surfaces[1], while 0, negative numbers and 3 give null. The range test must precede the
    // subtraction and the index.
    SurfaceVL* SurfaceFor(long data) const
    {
        if (data <= 0 || static_cast<std::size_t>(data) > m_Surfaces.size())
            return nullptr;
        return m_Surfaces[static_cast<std::size_t>(data - 1)];
    }

    void ShowReferenceRows()
    {
        // The fallback -1 equals neither mode constant, so a combo without a selection asks for no
        // row.
        const long ts = Selected(m_pRefModeTS, -1);
        const long gs = Selected(m_pRefModeGS, -1);
        // Either combo is enough. With mode 4 in one and 7 in the other, the point row and both
        // line rows show; with neither mode in use all three are hidden.
        const bool point = ts == kRefModePoint || gs == kRefModePoint;
        const bool line = ts == kRefModeLine || gs == kRefModeLine;
        if (m_pRefPoint)
            m_pRefPoint->SetHidden(point ? FALSE : TRUE);
        if (m_pRefLine1)
            m_pRefLine1->SetHidden(line ? FALSE : TRUE);
        if (m_pRefLine2)
            m_pRefLine2->SetHidden(line ? FALSE : TRUE);
    }

    // Turns a stored distance into the text of its edit row, and ParseDistance reads such a text
    // back in Apply. Without the survey utility the row starts empty.
    CString FormatDistance(double metresInDisplayUnits)
    {
        CSurveyUtility* util = App().GetUtil();
        if (!util)
            return CString();
        DistanceFormat format;
        format.station = 0;
        format.from = 0;
        format.to = 0;
        format.decimals = -1;
        return util->FormatDistance(metresInDisplayUnits, format);
    }

    // A text the parser cannot read is reported by the parser and leaves the
    // stored distance as it was (it would otherwise become 0).
    bool ParseDistance(const CString& text, double& value)
    {
        CSurveyUtility* util = App().GetUtil();
        if (!util)
            return false;
        CString error;
        // The value is assigned even if the text was bad, so callers must go by the result and not
        // use the number after false. An empty error text is what marks success.
        value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
        return error.IsEmpty();
    }

    // Row pointers set by AddItems; the page does not delete them. Null means the row was not
    // made, and Apply and ShowReferenceRows rely on that to skip it.
    COptionTreeItemEdit* m_pTolerance = nullptr;
    COptionTreeItemComboBox* m_pRefModeTS = nullptr;
    COptionTreeItemComboBox* m_pRefModeGS = nullptr;
    COptionTreeItemEdit* m_pRefPoint = nullptr;
    COptionTreeItemEdit* m_pRefLine1 = nullptr;
    COptionTreeItemEdit* m_pRefLine2 = nullptr;
    COptionTreeItemEdit* m_pCompass = nullptr;
    COptionTreeItemComboBox* m_pNaming = nullptr;
    COptionTreeItemEdit* m_pAdditive = nullptr;
    COptionTreeItemEdit* m_pPrefix = nullptr;
    COptionTreeItemEdit* m_pSuffix = nullptr;
    COptionTreeItemComboBox* m_pLineMode = nullptr;
    COptionTreeItemCheckBox* m_pRobotic = nullptr;
    COptionTreeItemComboBox* m_pTurn = nullptr;
    COptionTreeItemEdit* m_pCutSlope = nullptr;
    COptionTreeItemEdit* m_pFillSlope = nullptr;
    COptionTreeItemComboBox* m_pSurface = nullptr;
    COptionTreeItemCheckBox* m_pFade = nullptr;
    COptionTreeItemCheckBox* m_pLayoutDlg = nullptr;
    COptionTreeItemCheckBox* m_pResultsDlg = nullptr;
    COptionTreeItemCheckBox* m_pStore = nullptr;
    COptionTreeItemCheckBox* m_pShowStaked = nullptr;
    COptionTreeItemCheckBox* m_pUseList = nullptr;
    COptionTreeItemCheckBox* m_pNextNearest = nullptr;
    COptionTreeItemCheckBox* m_pLogAutoLoc = nullptr;
    // Surfaces borrowed from the background manager's sets, not owned here. The position of each
    // one is encoded in the combo's data, so the order must not change between AddSurfaceCombo and
    // Apply.
    std::vector<SurfaceVL*> m_Surfaces;
};

// ---- Roads -----------------------------------------------------------------------------------
class CRoadsSettingsPage : public CSettingsPage {
public:
    explicit CRoadsSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Roads, IDS_ROADS_PAGE) {}
    bool IsShownAt(int openPage) const override
    {
        return openPage == SETTINGS_ALL_PAGES || openPage == SETTINGS_ROADS_PAGE;
    }

    // Each group of rows depends on its own owner: the format on the survey utility, the two
    // alignment options on the stake manager. The label rows come from the application and are
    // always added.
    void AddItems() override
    {
        CVeltranoApp& app = App();
        // The entries are listed as 1, 0, 2, so selection has to go by data: a stored format of 0
        // selects the second entry.
        if (CSurveyUtility* util = app.GetUtil())
            m_pFormat = AddCombo(IDS_STATION_FORMAT,
                                 {{IDS_STATION_FORMAT_1, 1}, {IDS_STATION_FORMAT_0, 0}, {IDS_STATION_FORMAT_2, 2}},
                                 util->GetStationFormat());
        if (StkManager* stake = app.GetStakeManager()) {
            m_pTangential = AddCheck(IDS_FORCE_TANGENTIAL, stake->m_ForceTangential);
            m_pDynamic = AddCheck(IDS_DYNAMIC_HORIZONTAL, stake->m_DynamicHorizontal);
        }
        m_pShowLabels = AddCheck(IDS_SHOW_LABELS, app.GetShowStationLabels());
        m_pInterval = AddIntEdit(IDS_LABEL_INTERVAL, 0, app.GetStationLabelInterval());
        m_pAngle = AddCombo(IDS_LABEL_ANGLE,
                            {{IDS_LABEL_ANGLE_0, 0}, {IDS_LABEL_ANGLE_1, 1}, {IDS_LABEL_ANGLE_2, 2}, {IDS_LABEL_ANGLE_3, 3}},
                            app.GetStationLabelAngleMode());
        m_pSize = AddCombo(IDS_LABEL_SIZE, {{IDS_LABEL_SIZE_0, 0}, {IDS_LABEL_SIZE_1, 1}, {IDS_LABEL_SIZE_2, 2}},
                           app.GetStationLabelSizeMode());
    }

    // Looks up the owners again and writes each group only if its owner is there. A row that was
    // not made passes the owner's current value back to the setter. No option here asks for the
    // restart notice.
    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        if (CSurveyUtility* util = app.GetUtil())
            util->SetStationFormat(static_cast<int>(Selected(m_pFormat, util->GetStationFormat())));
        if (StkManager* stake = app.GetStakeManager()) {
            stake->m_ForceTangential = Checked(m_pTangential, stake->m_ForceTangential);
            stake->m_DynamicHorizontal = Checked(m_pDynamic, stake->m_DynamicHorizontal);
        }
        app.SetShowStationLabels(Checked(m_pShowLabels, app.GetShowStationLabels()));
        double interval = 0.0;
        // Read as a floating-point number although it was filled from an integer, so that
        // fractions and oversized entries reach LabelInterval and are limited there. An unreadable
        // entry leaves the interval alone.
        if (m_pInterval && m_pInterval->ReadEditDouble(interval))
            app.SetStationLabelInterval(LabelInterval(interval));
        app.SetStationLabelAngleMode(static_cast<int>(Selected(m_pAngle, app.GetStationLabelAngleMode())));
        app.SetStationLabelSizeMode(static_cast<int>(Selected(m_pSize, app.GetStationLabelSizeMode())));
        return 0;
    }

private:
    // Whole stations: fractions are cut; negative, non-finite and
    // out-of-range values become 0 or the largest interval.
    static int LabelInterval(double value)
    {
        // Tested before the conversion because casting a NaN or an out-of-range double to int is
        // undefined. Infinity also ends here as 0, not as the largest interval.
        if (!std::isfinite(value) || value <= 0.0)
            return 0;
        if (value >= static_cast<double>(INT_MAX))
            return INT_MAX;
        // The value now lies between 0 and INT_MAX: 12.9 becomes 12 and 0.4 becomes 0, while 3e10
        // was already cut to INT_MAX above.
        return static_cast<int>(value);
    }

    // Null until AddItems makes the row. The first three also stay null when their owner was not
    // there at that time.
    COptionTreeItemComboBox* m_pFormat = nullptr;
    COptionTreeItemCheckBox* m_pTangential = nullptr;
    COptionTreeItemCheckBox* m_pDynamic = nullptr;
    COptionTreeItemCheckBox* m_pShowLabels = nullptr;
    COptionTreeItemEdit* m_pInterval = nullptr;
    COptionTreeItemComboBox* m_pAngle = nullptr;
    COptionTreeItemComboBox* m_pSize = nullptr;
};
} // namespace

// The page class is local to this source file, so this factory is how other code makes one. The
// caller owns the page through its base class, whose virtual destructor makes that deletion
// correct.
std::unique_ptr<CSettingsPage> MakeStakeoutSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CStakeoutSettingsPage>(dlg);
}

std::unique_ptr<CSettingsPage> MakeRoadsSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CRoadsSettingsPage>(dlg);
}
