// The reference-line staking screen: design station and its step, offset
// from the reference line and its step, vertical offset, and the direction
// and kind of the automatic step to the next station; its stake button hands
// the design point to the stake bar. The values live in the calculator the
// staking manager owns; the dialog shows them and passes typed text on.
// Modeless, made once by the staking manager and hidden between uses.
#pragma once

#include "KWDialog.h"

#include <memory>

class CAlignStakeRefLogic;
class CComboEx;
class CEditEx;
class StkManager;

class CAlignStakeRefDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3564, IDD_LANDSCAPE = 3565 };
    enum : int {
        IDC_STATION = 744,
        IDC_STATION_INTERVAL = 747,
        IDC_OFFSET = 772,
        IDC_OFFSET_INTERVAL = 746,
        IDC_VERTICAL_OFFSET = 1235,
        IDC_DIRECTION = 2779,
        IDC_AUTO_ADVANCE = 1401,
        IDC_KEY_STATIONS = 1417,
        IDC_STATION_DOWN = 1151,
        IDC_STATION_UP = 1157,
        IDC_OFFSET_DOWN = 1158,
        IDC_OFFSET_UP = 1159,
    };
    enum : UINT {
        IDS_TITLE = 16381,
        IDS_STAKE = 16382,
        IDS_STEP_NEXT = 16383,
        IDS_STEP_PREVIOUS = 16384,
        IDS_PROMPT_TITLE = 15459,
    };

    // The staking manager whose settings and dialogs it uses (the
    // application's when none is given).
    explicit CAlignStakeRefDlg(StkManager* manager = nullptr, CWnd* parent = nullptr);
    ~CAlignStakeRefDlg() override;

    void SetLogic(CAlignStakeRefLogic* logic);
    CAlignStakeRefLogic* GetLogic() const { return m_pLogic; }
    int ShowModeless(int show = 1) override;
    void LoadFlags();
    // Reads the controls and hands changed values to the calculator. The
    // station, offset and vertical offset are read only with a main message;
    // an interval's refusal counts only when its message is given. 1 when
    // everything read was accepted; else 0 with the offending control.
    int ApplyFields(CString* mainMessage, CString* stationIntervalMessage, CString* offsetIntervalMessage,
                    int* offendingControl);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    StkManager* Manager() const;
    void OnSettingChanged();
    void OnStationStep(int up);
    void OnOffsetStep(int up);
    void Refuse(const CString& message, int control);

    StkManager* m_pManager = nullptr;
    CAlignStakeRefLogic* m_pLogic = nullptr;
    CString m_StationText;
    CString m_StationIntervalText;
    CString m_OffsetText;
    CString m_OffsetIntervalText;
    CString m_VerticalOffsetText;
    std::unique_ptr<CEditEx> m_StationEdit;
    std::unique_ptr<CEditEx> m_StationIntervalEdit;
    std::unique_ptr<CEditEx> m_OffsetEdit;
    std::unique_ptr<CEditEx> m_OffsetIntervalEdit;
    std::unique_ptr<CEditEx> m_VerticalOffsetEdit;
    std::unique_ptr<CComboEx> m_DirectionCombo;
    int m_AutoAdvanceCheck = 1;
    int m_KeyStationsCheck = 1;
    int m_DirectionIndex = 0;
};
