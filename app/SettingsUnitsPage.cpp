// The default-units page of the program settings dialog: the program's
// default unit set (the survey utility's set 1, which new projects start
// from and "Tessar.ini" keeps in its DEFAULTS group). The unit lists are
// those of CUnitLists: a family, then a unit or format within it; the lists
// are refilled together whenever one of the choices changes.
#include "SettingsPages.h"

#include "LoadStr.h"
#include "OptionTree.h"
#include "SettingsDlg.h"
#include "SurveyUtility.h"
#include "UnitLists.h"
#include "VeltranoApp.h"

namespace {

constexpr int kDefaultSet = 1;

enum : UINT {
    IDS_UNITS_PAGE = 15633,
    IDS_LEN_FAMILY = 29002,
    IDS_LEN_UNIT = 28977,
    IDS_LEN_PREC = 28978,
    IDS_ANG_FAMILY = 28979,
    IDS_ANG_FORMAT = 28980,
    IDS_ANG_PREC = 28981,
    IDS_DIRECTION = 28982,
    IDS_SCALE = 29000,
    IDS_CURVATURE = 29001,
};

// Fills a row's list; a row without a window is left alone.
bool FillRow(COptionTreeItemComboBox* row, const UnitList& list)
{
    if (!row || !row->GetSafeHwnd())
        return false;
    CUnitLists::Fill(*row, list);
    return true;
}

class CUnitsSettingsPage : public CSettingsPage {
public:
    explicit CUnitsSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Units, IDS_UNITS_PAGE) {}

    bool IsShownAt(int openPage) const override { return openPage == SETTINGS_ALL_PAGES; }

    void AddItems() override
    {
        CSurveyUtility& util = *App().GetUtil();
        m_WorkLen = util.GetUnitLen(kDefaultSet);
        m_WorkAng = util.GetUnitAng(kDefaultSet);
        m_WorkPrecAng = util.GetPrecAng(kDefaultSet);
        m_pLenFamily = AddComboRow(IDS_LEN_FAMILY);
        m_pLenUnit = AddComboRow(IDS_LEN_UNIT);
        m_pLenPrec = AddComboRow(IDS_LEN_PREC);
        m_pAngFamily = AddComboRow(IDS_ANG_FAMILY);
        m_pAngFormat = AddComboRow(IDS_ANG_FORMAT);
        m_pAngPrec = AddComboRow(IDS_ANG_PREC);
        FillUnitLists();
        m_pDirection = AddComboRow(IDS_DIRECTION);
        if (FillRow(m_pDirection, CUnitLists::Directions()))
            m_pDirection->SelectByData(util.GetDirection(kDefaultSet));
        m_pScale = AddEdit(IDS_SCALE, 0, CUnitLists::FormatScale(util.GetScale(kDefaultSet), 6));
        m_pCurvature = AddCheck(IDS_CURVATURE, util.GetRefractionCurvature(kDefaultSet));
    }

    // Refills the six unit rows from the working values.
    void FillUnitLists()
    {
        CSurveyUtility& util = *App().GetUtil();
        const int lenFamily = CSurveyUtilityBase::GetUnitLenBase(m_WorkLen);
        if (FillRow(m_pLenFamily, CUnitLists::LengthFamilies()))
            m_pLenFamily->SelectByData(lenFamily);

        const UnitList units = CUnitLists::LengthUnits(lenFamily);
        if (FillRow(m_pLenUnit, units)) {
            // Metres have no units to choose within the family.
            m_pLenUnit->SetHidden(units.empty() ? TRUE : FALSE);
            m_pLenUnit->SelectByData(m_WorkLen);
        }

        if (FillRow(m_pLenPrec, CUnitLists::LengthPrecisions(m_WorkLen))) {
            const bool sixteenths = CUnitLists::IsSixteenths(m_WorkLen);
            m_pLenPrec->EnableWindow(sixteenths ? FALSE : TRUE);
            m_pLenPrec->SetReadOnly(sixteenths ? TRUE : FALSE);
            m_pLenPrec->SelectByData(sixteenths ? CUnitLists::kSixteenths : util.GetPrecLen(kDefaultSet));
        }

        const int angFamily = CUnitLists::AngleFamilyOf(m_WorkAng);
        if (FillRow(m_pAngFamily, CUnitLists::AngleFamilies())) {
            m_pAngFamily->SelectByData(angFamily);
            const UnitList formats = CUnitLists::AngleFormats(angFamily);
            if (FillRow(m_pAngFormat, formats)) {
                m_pAngFormat->SetHidden(formats.empty() ? TRUE : FALSE);
                m_pAngFormat->SelectByData(m_WorkAng);
            }
        }

        if (FillRow(m_pAngPrec, CUnitLists::AnglePrecisions(m_WorkAng))) {
            m_WorkPrecAng = CSurveyUtilityBase::MakePrecAngValid(m_WorkAng, m_WorkPrecAng);
            m_pAngPrec->SelectByData(m_WorkPrecAng);
        }
        RepaintList();
    }

    bool OnItemChanged(COptionTreeItem* item) override
    {
        if (!item)
            return false;
        if (item == m_pLenFamily || item == m_pLenUnit) {
            m_WorkLen = static_cast<int>(Selected(static_cast<COptionTreeItemComboBox*>(item), m_WorkLen));
        } else if (item == m_pAngFamily || item == m_pAngFormat) {
            m_WorkAng = static_cast<int>(Selected(static_cast<COptionTreeItemComboBox*>(item), m_WorkAng));
        } else if (item == m_pAngPrec) {
            m_WorkPrecAng = static_cast<int>(Selected(m_pAngPrec, m_WorkPrecAng));
        } else {
            // The length precision and the direction take effect on OK.
            return item == m_pLenPrec || item == m_pDirection;
        }
        FillUnitLists();
        return true;
    }

    int Apply(SettingsInvalid& invalid) override
    {
        CSurveyUtility& util = *App().GetUtil();
        if (m_pLenUnit)
            util.SetUnitLen(m_WorkLen, kDefaultSet);
        if (m_pLenPrec)
            util.SetPrecLen(static_cast<int>(Selected(m_pLenPrec, util.GetPrecLen(kDefaultSet))), kDefaultSet);
        if (m_pAngFormat)
            util.SetUnitAng(m_WorkAng, kDefaultSet);
        if (m_pAngPrec)
            util.SetPrecAng(m_WorkPrecAng, kDefaultSet);
        if (m_pDirection)
            util.SetDirection(static_cast<int>(Selected(m_pDirection, util.GetDirection(kDefaultSet))), kDefaultSet);
        if (m_pScale) {
            // A factor of 0, below 0 or no number would reach every new
            // project's distances: it is refused and the default kept.
            double scale = util.GetScale(kDefaultSet);
            if (CUnitLists::ReadScale(util, EditText(m_pScale, CString()), &scale))
                util.SetScale(scale, kDefaultSet);
            else
                invalid.Report(m_pScale, CUnitLists::IDS_BAD_SCALE);
        }
        if (m_pCurvature)
            util.SetRefractionCurvature(Checked(m_pCurvature, util.GetRefractionCurvature(kDefaultSet)), kDefaultSet);
        return 0;
    }

private:
    // The working values while the page is open.
    int m_WorkLen = 1;
    int m_WorkAng = 8;
    int m_WorkPrecAng = 0;
    COptionTreeItemComboBox* m_pLenFamily = nullptr;
    COptionTreeItemComboBox* m_pLenUnit = nullptr;
    COptionTreeItemComboBox* m_pLenPrec = nullptr;
    COptionTreeItemComboBox* m_pAngFamily = nullptr;
    COptionTreeItemComboBox* m_pAngFormat = nullptr;
    COptionTreeItemComboBox* m_pAngPrec = nullptr;
    COptionTreeItemComboBox* m_pDirection = nullptr;
    COptionTreeItemEdit* m_pScale = nullptr;
    COptionTreeItemCheckBox* m_pCurvature = nullptr;
};

} // namespace

std::unique_ptr<CSettingsPage> MakeUnitsSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CUnitsSettingsPage>(dlg);
}
