/*
 * Reads the receiver's NMEA output settings for a port, shows them in an option tree and sends the
 * user's choices back. OnInitDialog lets the driver fill m_Values, BuildTree turns them into
 * combos limited to what the model's bit masks offer, and on OK SendSettings passes on what
 * ReadValues collects. The combos carry the driver's codes as item data, so no translation is
 * needed either way. m_pConfig is kept from construction, but the driver is looked up at each use,
 * because the connection can end while the dialog is open.
 */
#include "GPSDlgNMEA.h"

#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "VLBaseApp.h"

namespace {

enum : int { kButtonsOkCancel = 3 };
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;

// A free function, because the template has to be known before the base class is constructed. The
// choice is made once per dialog; without an application object it is the template that is not for
// landscape.
UINT NmeaTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgNMEA::IDD_LANDSCAPE : CGPSDlgNMEA::IDD;
}

// Windows returns the same number for the same string throughout a session, so asking once is
// enough. The number is known only at run time, so WindowProc cannot use it as a case label.
UINT RefreshMessage()
{
    static const UINT message = ::RegisterWindowMessage(L"G2_Message");
    return message;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

// The selected entry's value, or `missing` when the item is absent or shows
// no selection.
int Selected(const COptionTreeItemComboBox* combo, int missing)
{
    if (!combo)
        return missing;
    const int index = combo->GetCurSel();
    return index < 0 ? missing : static_cast<int>(combo->GetItemData(index));
}

// The sentences in the order the tree lists them, with their index in the
// driver's order of intervals.
struct Sentence {
    int bit;
    const wchar_t* name;
    int index;
};
// Alphabetical by name. The bit finds the sentence in the model's mask, the index its place among
// the intervals, and bit equals 1 << index: GLL has index 5 and bit 32.
constexpr Sentence kListed[] = {{2, L"GGA", 1},  {32, L"GLL", 5}, {64, L"GNS", 6}, {4, L"GSA", 2},  {256, L"GST", 8},
                                {8, L"GSV", 3},  {128, L"RMC", 7}, {16, L"VTG", 4}, {1, L"ZDA", 0}};

// Ordered by speed, not by bit: 115200 has 0x20000, which is smaller than the 0x40000 of 57600.
constexpr struct {
    int bit;
    const wchar_t* name;
} kBauds[] = {{0x40, L"1200"},   {0x100, L"2400"},    {0x200, L"4800"},    {0x800, L"9600"},
              {0x2000, L"19200"}, {0x4000, L"38400"}, {0x40000, L"57600"}, {0x20000, L"115200"}};

} // namespace

// Sorted from the shortest interval to the longest, which the codes do not follow: 3 sec is 0x800,
// between 0x20 and 0x40. FillIntervals tests the codes against a mask, so each has to stay a
// distinct single bit.
const CGPSDlgNMEA::Rate CGPSDlgNMEA::kRates[] = {
    {0x1, L"20 Hz"},        {0x2, L"10 Hz"},        {0x4, L"5 Hz"},         {0x8, L"2 Hz"},
    {0x10, L"1 sec"},       {0x20, L"2 sec"},       {0x800, L"3 sec"},      {0x1000, L"4 sec"},
    {0x40, L"5 sec"},       {0x2000, L"6 sec"},     {0x80, L"10 sec"},      {0x4000, L"12 sec"},
    {0x100, L"15 sec"},     {0x8000, L"20 sec"},    {0x200, L"30 sec"},     {0x400, L"1 min"},
    {0x10000, L"2 min"},    {0x20000, L"3 min"},    {0x40000, L"4 min"},    {0x80000, L"5 min"},
    {0x100000, L"6 min"},   {0x200000, L"10 min"},  {0x400000, L"12 min"},  {0x800000, L"15 min"},
    {0x1000000, L"20 min"}, {0x2000000, L"30 min"}, {0x4000000, L"1 hour"},
};
const int CGPSDlgNMEA::kRateCount = static_cast<int>(sizeof(kRates) / sizeof(kRates[0]));

CGPSDlgNMEA::CGPSDlgNMEA(CWnd* parent)
    : CKWDialog(NmeaTemplate(), parent), m_pTree(std::make_unique<COptionTree>())
{
    G2* g2 = G2::GetActive();
    m_pConfig = g2 ? g2->GetConfig() : nullptr;
}

// The window is destroyed while the tree object still exists; m_pTree releases the object only
// after this body.
CGPSDlgNMEA::~CGPSDlgNMEA()
{
    if (m_pTree->GetSafeHwnd())
        m_pTree->DestroyWindow();
}

G2Base* CGPSDlgNMEA::Driver() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

BOOL CGPSDlgNMEA::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    int read = 0;
    if (G2Base* driver = Driver()) {
        CWaitCursor wait;
        // Filled in the driver's order, where index 0 is ZDA and 1 is GGA, and copied unchanged.
        // BuildTree puts them into display order through Sentence::index.
        int intervals[kSentences] = {};
        read = driver->GetPortOutput(m_Values[VALUE_VERSION], m_Values[VALUE_PORT], m_Values[VALUE_BAUD], intervals);
        for (int i = 0; i < kSentences; ++i)
            m_Values[VALUE_FIRST_INTERVAL + i] = intervals[i];
    }
    // Without a driver there is nothing to read or send to: the dialog
    // ends as it does when the receiver does not answer.
    if (read == 0 || !m_pConfig) {
        CPrompt prompt(GetTitle(), this, 0, 0);
        prompt.ShowOk(Text(IDS_READ_FAILED), CString(), nullptr, 594, 628);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Only a first size; OnPaint fits the tree to the frame when a layout is pending.
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions | OTS_NOTIFY, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pTree->SetNotify(TRUE, this);
    BuildTree();
    return TRUE;
}

// Offers Off with the value 0, then the rates whose bit is in the mask: 0x830 gives Off, 1 sec, 2
// sec and 3 sec, in table order.
void CGPSDlgNMEA::FillIntervals(COptionTreeItemComboBox* combo, int offered, int current)
{
    AddEntry(combo, Text(IDS_OFF), 0);
    for (int i = 0; i < kRateCount; ++i)
        if ((offered & kRates[i].code) != 0)
            AddEntry(combo, kRates[i].name, kRates[i].code);
    // Emptied before the lookup, so that an entry selected during filling cannot pass for the
    // receiver's value.
    combo->SetCurSel(-1);
    combo->SelectByData(current);
}

void CGPSDlgNMEA::BuildTree()
{
    if (!m_pConfig || !m_pTree->GetSafeHwnd())
        return;
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    COptionTree& tree = *m_pTree;
    tree.ShowWindow(SW_HIDE);
    tree.DeleteAllItems();
    // Drops the pointers to the deleted items. A setting the model does not offer stays null, and
    // ReadValues then supplies its default.
    m_Items = Items();
    auto combo = [&](COptionTreeItem* parent, LPCTSTR label) {
        auto* item =
            static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, parent, label));
        item->CreateComboItem(0);
        return item;
    };
    auto select = [](COptionTreeItemComboBox* item, int value) {
        item->SetCurSel(-1);
        item->SelectByData(value);
    };
    m_Items.settings = tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_SETTINGS));
    if (model.NmeaVersions != 0) {
        m_Items.version = combo(m_Items.settings, Text(IDS_VERSION));
        if (model.NmeaVersions & 1)
            AddEntry(m_Items.version, L"4.0", 1);
        if (model.NmeaVersions & 2)
            AddEntry(m_Items.version, L"4.1", 2);
        select(m_Items.version, m_Values[VALUE_VERSION]);
    }
    m_Items.port = combo(m_Items.settings, Text(IDS_PORT));
    // Seven ports with the bits 2 to 128: i = 3 gives 2 << 3 = 16, labelled PortNames[3]. Bit 1 is
    // not among them; ReadValues returns it when no port is selected.
    for (int i = 0; i < 7; ++i) {
        const int bit = 2 << i;
        if ((model.NmeaPorts & bit) != 0)
            AddEntry(m_Items.port, model.PortNames[i], bit);
    }
    select(m_Items.port, m_Values[VALUE_PORT]);
    if (model.NmeaBaudRates != 0) {
        m_Items.baud = combo(m_Items.settings, Text(IDS_BAUD));
        for (const auto& b : kBauds)
            if ((model.NmeaBaudRates & b.bit) != 0)
                AddEntry(m_Items.baud, b.name, b.bit);
        select(m_Items.baud, m_Values[VALUE_BAUD]);
    }
    m_Items.sentences = tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_SENTENCES));
    for (const Sentence& s : kListed) {
        if ((model.NmeaSentences & s.bit) == 0)
            continue;
        COptionTreeItemComboBox* item = combo(m_Items.sentences, s.name);
        FillIntervals(item, model.NmeaRates, m_Values[VALUE_FIRST_INTERVAL + s.index]);
        // Stored by the driver's index, not by the position in the tree, so ReadValues can copy
        // the intervals in sequence.
        m_Items.intervals[static_cast<std::size_t>(s.index)] = item;
    }
    tree.ExpandAllItems();
    PostOptionTreeUpdate(m_pTree.get());
}

// A sentence without an item reads as 0, the same value as Off, so it is sent as switched off.
CGPSDlgNMEA::Values CGPSDlgNMEA::ReadValues() const
{
    Values values = {};
    values[VALUE_VERSION] = Selected(m_Items.version, 0);
    values[VALUE_PORT] = Selected(m_Items.port, 1);
    values[VALUE_BAUD] = Selected(m_Items.baud, 0);
    for (int i = 0; i < kSentences; ++i)
        values[VALUE_FIRST_INTERVAL + i] = Selected(m_Items.intervals[static_cast<std::size_t>(i)], 0);
    return values;
}

// Returns 1 when the receiver took the settings, 0 on failure and 2 when the user declined to
// change the controller's own port.
int CGPSDlgNMEA::SendSettings()
{
    const Values values = ReadValues();
    const int controllerPort = m_pConfig ? m_pConfig->GetActiveModel()->ControllerPort : 0;
    // Both values are port bits: 16 against a controller port of 16 leads to the question, and a
    // controller port of 0 matches nothing.
    const bool ownPort = (values[VALUE_PORT] & controllerPort) != 0;
    if (ownPort) {
        CPrompt ask(GetTitle(), this, 0, 0);
        if (ask.AskTwoChoices(Text(IDS_CONTROLLER_PORT), 2, CString()) != 1)
            return 2;
    }
    // Looked up after the question, since the connection can end while the prompt is open.
    G2Base* driver = Driver();
    if (!driver)
        return 0;
    int result = 0;
    {
        CWaitCursor wait;
        // A driver result other than 1 becomes 0, so that it cannot be taken for the 2 of a
        // refusal. The driver gets the address of the first interval, so the intervals have to lie
        // together in its order.
        result = driver->ConfigurePortOutput(values[VALUE_VERSION], values[VALUE_PORT], values[VALUE_BAUD],
                                             &values[VALUE_FIRST_INTERVAL]) == 1
                     ? 1
                     : 0;
    }
    // The controller's own link now carries NMEA at the new settings: the
    // session ends, but only when the receiver took them; after a failed
    // send the link still works as before.
    if (ownPort && result == 1)
        if (G2* g2 = G2::GetActive())
            g2->Disconnect(0, 0);
    return result;
}

// Saves and closes only after a success. After a refusal neither branch runs, and the dialog stays
// open with its choices; after a failure the user can try again as long as there is a driver.
void CGPSDlgNMEA::OnOK()
{
    const int result = SendSettings();
    if (result == 1) {
        GnssServices::Get().SaveSettings();
        EndDialog(IDOK);
        return;
    }
    if (result == 0) {
        CPrompt prompt(GetTitle(), this, 0, 0);
        prompt.ShowOk(Text(IDS_SEND_FAILED), CString(), nullptr, 594, 628);
        // With the driver gone there is nothing left to send to.
        if (!Driver())
            EndDialog(IDCANCEL);
    }
}

BOOL CGPSDlgNMEA::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Notifications from the tree end here with the result 0. The combos are read only on OK, so a
    // change needs no reaction.
    if (static_cast<int>(wParam) == IDC_TREE) {
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGPSDlgNMEA::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RefreshMessage()) {
        // The message can arrive when the tree has no window, as when its creation failed.
        if (m_pTree->GetSafeHwnd())
            PostOptionTreeUpdate(m_pTree.get());
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CGPSDlgNMEA::OnPaint()
{
    if (m_nLayoutPending && m_pTree->GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        // The tree is inset by one pixel at the left, top and right and by two at the bottom.
        m_pTree->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 3);
    }
    CKWDialog::OnPaint();
}
