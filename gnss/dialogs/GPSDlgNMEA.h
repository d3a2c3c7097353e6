// The NMEA output dialog: which NMEA sentences the connected receiver sends
// on one of its own ports, at which interval, with which NMEA version and
// baud rate. The receiver's current settings are read through the driver
// and shown in an option tree limited to what the receiver model offers;
// OK has the driver send the new settings. Output on the port the
// controller itself uses ends the session, but only once the receiver took
// the settings.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <array>
#include <memory>

class CGPSConfig;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemComboBox;
class G2Base;

class CGPSDlgNMEA : public CKWDialog {
public:
    enum : UINT { IDD = 2890, IDD_LANDSCAPE = 63897 };
    enum : int { IDC_TREE = 2578 };
    enum : UINT {
        IDS_TITLE = 15886,
        IDS_READ_FAILED = 15887,
        IDS_BAUD = 15888,
        IDS_SENTENCES = 15889,
        IDS_SEND_FAILED = 15890,
        IDS_VERSION = 16176,
        IDS_PORT = 15215,
        IDS_SETTINGS = 20337,
        IDS_OFF = 15310,
        IDS_CONTROLLER_PORT = 16321,
    };
    // The twelve values in the driver's order: version, port, baud, then
    // the intervals of ZDA, GGA, GSA, GSV, VTG, GLL, GNS, RMC and GST.
    enum : int { VALUE_VERSION = 0, VALUE_PORT = 1, VALUE_BAUD = 2, VALUE_FIRST_INTERVAL = 3, kValues = 12 };
    static constexpr int kSentences = 9;
    using Values = std::array<int, kValues>;

    explicit CGPSDlgNMEA(CWnd* parent = nullptr);
    ~CGPSDlgNMEA() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void BuildTree();
    // Fills a sentence's combo with the intervals the model offers ("off"
    // first) and selects the reported one.
    void FillIntervals(COptionTreeItemComboBox* combo, int offered, int current);
    // 1 sent, 0 the send failed (or no driver), 2 the user declined output
    // on the controller's port.
    int SendSettings();
    // What the tree's items say, in the driver's order.
    Values ReadValues() const;

    struct Items {
        COptionTreeItem* settings = nullptr;
        COptionTreeItemComboBox* version = nullptr;
        COptionTreeItemComboBox* port = nullptr;
        COptionTreeItemComboBox* baud = nullptr;
        COptionTreeItem* sentences = nullptr;
        // By the driver's order of intervals (ZDA first).
        std::array<COptionTreeItemComboBox*, kSentences> intervals = {};
    };
    const Items& GetItems() const { return m_Items; }
    const Values& GetReported() const { return m_Values; }
    COptionTree* Tree() const { return m_pTree.get(); }

    // The interval codes in list order with their names ("off" is added
    // first by FillIntervals).
    struct Rate {
        int code;
        const wchar_t* name;
    };
    static const Rate kRates[];
    static const int kRateCount;

private:
    G2Base* Driver() const;

    CGPSConfig* m_pConfig = nullptr;
    std::unique_ptr<COptionTree> m_pTree;
    Items m_Items;
    Values m_Values = {};
};
