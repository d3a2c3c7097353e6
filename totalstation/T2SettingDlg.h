// CT2SettingDlg: the settings kept in the instrument itself (temperature and
// pressure with their display units, the atmospheric ppm, the refraction
// coefficient, the compensator and a few display and correction options) in
// an option tree. Which settings exist depends on the instrument's protocol
// family, chosen by the model id. Values are read from the instrument when
// the dialog opens; changed values are sent at once for the settings whose
// change asks for it, the rest when the dialog is closed.
#pragma once

#include "InstrumentSettings.h"
#include "KWDialog.h"

#include <memory>
#include <vector>

class COptionTree;
class COptionTreeItem;
class T2;

class CT2SettingDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3211, IDD_LANDSCAPE = 64703 };
    enum : int { IDC_TREE = 2578 };
    enum : UINT { IDS_TITLE = 15248, IDS_GROUP_ATMOSPHERE = 15308, IDS_GROUP_INSTRUMENT = 15368 };
    enum : int { kEndNoTree = 3 };

    // What an item edits.
    enum class Field {
        Temperature, TemperatureUnit, Pressure, PressureUnit, Ppm, Refraction, RefractionChoice, CorrectionMode,
        OptionA, OptionB, OptionC, Illumination, HzCorrection, Compensator,
    };
    enum class Kind { Combo, Edit };
    struct Choice {
        long Value;
        UINT Text;            // 0: the literal
        const wchar_t* Literal;
    };
    struct ItemSpec {
        UINT Label;
        Field What;
        Kind Type;
        bool Digits;          // edits: digits only
        bool Disabled;        // always disabled
        std::vector<Choice> Choices;
    };
    struct GroupSpec {
        UINT Label;
        std::vector<ItemSpec> Items;
    };

    explicit CT2SettingDlg(T2* driver, CWnd* parent = nullptr);
    ~CT2SettingDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Reads the instrument (read 1) and builds the tree of the family.
    void Refresh(int read);
    // Makes the tree's items afresh for the driver's family, as an opening
    // does (the values from the record).
    void RebuildTree();
    // Reads the items back into the record; send 1 hands it to the driver.
    void Apply(int send);
    void OnItemChanged(COptionTreeItem* item);

    // The protocol family of a model (1, 2, 3; 0 for none).
    static int FamilyOf(unsigned modelId);
    // The groups and items of a family (empty for family 0).
    static std::vector<GroupSpec> BuildSpec(int family);

    const InstrumentSettings& GetSettings() const { return m_settings; }
    int GetTemperatureUnit() const { return m_temperatureUnit; }
    int GetPressureUnit() const { return m_pressureUnit; }
    COptionTree* GetTree() { return m_tree.get(); }
    // The item of a field (null when the family has none or it is not made).
    COptionTreeItem* FindItem(Field what) const;

private:
    struct Made {
        const ItemSpec* Spec;
        COptionTreeItem* Item;
        bool Created;
    };
    void Build();
    void FillItem(Made& made);
    double ShownValue(Field what) const;
    void ReadItem(const Made& made, int temperatureUnit, int pressureUnit);

    T2* m_driver;
    std::unique_ptr<COptionTree> m_tree;
    InstrumentSettings m_settings;
    int m_temperatureUnit = 0;
    int m_pressureUnit = 0;
    bool m_firstBuild = true;
    bool m_layoutPending = false;
    int m_family = 0;
    std::vector<GroupSpec> m_spec;
    std::vector<Made> m_items;
};
