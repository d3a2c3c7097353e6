// The radio modem dialog: reads the settings and the allowed values of the
// radio modem that carries a radio link's corrections through the receiver
// driver, shows them in an option tree laid out by radio family, and writes
// the user's choices back to the modem on OK. Nothing goes into the profile:
// the settings live in the modem. Without a driver, or when the modem
// cannot be read, the dialog ends with Cancel at once.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CGPSConfig;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;
class G2Base;
class G2DataRadioConfig;

class CGPSDlgRadio : public CKWDialog {
public:
    enum : UINT { IDD = 2890, IDD_LANDSCAPE = 63897 };
    enum : int { IDC_TREE = 2578, CMD_CHANNEL_SETUP = 2624 };
    enum : UINT { IDS_NO_RADIO_TITLE = 72460, IDS_KEEP_FREQUENCY = 15319 };
    // The driver's data-link selectors of operation 4.
    enum : int { SELECT_READ = 3, SELECT_WRITE = 4 };
    static constexpr int kMaxFirstFrequencies = 20;
    static constexpr int kMaxSecondFrequencies = 10;

    explicit CGPSDlgRadio(CWnd* parent = nullptr);
    ~CGPSDlgRadio() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void UpdateButtons();
    void BuildTree();
    void ApplyTree();
    void UpdateDependentItems();
    // false when the user chose to correct an out-of-range frequency.
    bool CheckFrequency();
    void OnItemCommitted(COptionTreeItem* item);
    void OnRefresh();
    void OnChannelSetup();

    // True when a frequency lies outside a known range (the ends are
    // inside).
    static bool OutsideRange(double hertz, double minimum, double maximum);

    // The items, null while absent.
    struct Items {
        COptionTreeItem* settings = nullptr;
        COptionTreeItemComboBox* model = nullptr;
        COptionTreeItemStatic* modelText = nullptr;
        COptionTreeItemStatic* firmwareText = nullptr;
        COptionTreeItemComboBox* channel = nullptr;
        COptionTreeItemComboBox* secondChannel = nullptr;
        COptionTreeItemEdit* channelNumber = nullptr;
        COptionTreeItemEdit* frequency = nullptr;
        COptionTreeItemComboBox* spacing = nullptr;
        COptionTreeItemComboBox* linkRate = nullptr;
        COptionTreeItemComboBox* region = nullptr;
        COptionTreeItemComboBox* sensitivity = nullptr;
        COptionTreeItemComboBox* networkId = nullptr;
        COptionTreeItemComboBox* protocol = nullptr;
        COptionTreeItemComboBox* modulation = nullptr;
        COptionTreeItemComboBox* fec = nullptr;
        COptionTreeItemComboBox* scrambling = nullptr;
        COptionTreeItemComboBox* power = nullptr;
        COptionTreeItem* frequencies = nullptr;
        COptionTreeItemEdit* firstFrequencies[kMaxFirstFrequencies] = {};
        COptionTreeItemEdit* secondFrequencies[kMaxSecondFrequencies] = {};
    };
    const Items& GetItems() const { return m_Items; }
    COptionTree* Tree() const { return m_pTree.get(); }
    int GetFamily() const { return m_Family; }

private:
    G2Base* Driver() const;
    // Runs operation 4 with the selector; 1 when it succeeded.
    int RunSelector(int selector, LPCTSTR caption);
    bool IsReferenceStation() const;

    int m_Family = 1;
    CGPSConfig* m_pConfig = nullptr;
    G2DataRadioConfig* m_pRadio = nullptr;
    std::unique_ptr<COptionTree> m_pTree;
    Items m_Items;
    // The frequency range the modem accepts, when known (Hz).
    bool m_RangeKnown = false;
    double m_RangeMin = 0.0, m_RangeMax = 0.0;
};
