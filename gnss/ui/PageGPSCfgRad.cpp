/*
 * Runs one dialog in two forms, a radio form and an L-band form, chosen in OnInitDialog from the
 * mode that Run stores. ExchangeRadio copies m_Radio into the driver, runs an operation and copies
 * the record back; the page calls it on opening to read and in OnOK to write. Populate fills the
 * lists and shows the rows of the form, with m_Filling raised so that OnCommand does not take the
 * changes for user input. A user's choice goes into m_Radio, the active profile or both at once,
 * and OnPaint places the visible rows one below the other after a refill.
 */
#include "PageGPSCfgRad.h"

#include "ComboEx.h"
#include "EditEx.h"
#include "G2.h"
#include "GPSConfig.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

enum : int { kCancelIcon = 595, kCancelDisabledIcon = 3153, kButtonsSecondOnly = 2, kButtonsFirstAndSecond = 3 };
// The position in this array links an id to its object in m_Combos: the constructor creates one
// combo per id, and OnInitDialog and Combo use the same index. Reordering is harmless, but the
// array is the one place where a list is added.
constexpr int kListIds[] = {CPageGPSCfgRad::IDC_CHANNEL, CPageGPSCfgRad::IDC_BEAM,    CPageGPSCfgRad::IDC_PROTOCOL,
                            CPageGPSCfgRad::IDC_SPACING, CPageGPSCfgRad::IDC_SCRAMBLING, CPageGPSCfgRad::IDC_POWER,
                            CPageGPSCfgRad::IDC_RATE};
// Controls of the template that neither form shows.
constexpr int kUnusedIds[] = {1243, 3119, 3120, 2780, 2781, 3009, 3010, 3212, 3213};
// The receiver model for which FillLBandForm leaves the beam list empty.
constexpr long long kNoBeamModel = 0x40004;

// A list text and the number kept as its item data. Selections are restored by the number, so the
// texts can change without touching stored settings.
struct Named {
    const wchar_t* text;
    int value;
};
// Offered for radio model 0x2000, and there only the rows whose value is among the protocol codes
// in the radio record.
constexpr Named kInternalProtocols[] = {{L"Simplex Rx", 1}, {L"Simplex Tx", 2}, {L"Trimble Rx", 7}, {L"Trimble Tx", 8},
                                        {L"Satel Rx", 14},  {L"Satel Tx", 15},  {L"Transprnt w/EOT Rx", 12},
                                        {L"Transprnt w/EOT Tx", 13}};
// Offered in full for radio model 0x20000, without looking at the reported codes.
constexpr Named kCaretProtocols[] = {{L"3AS", 48}, {L"4FSK", 49}, {L"GMSK", 50}, {L"TrimTalk", 51}};
// Values are in hertz, so 6.25kHz is stored as 6250.
constexpr Named kSpacings[] = {{L"6.25kHz", 6250}, {L"12.5kHz", 12500}, {L"20kHz", 20000}, {L"25kHz", 25000}};
// The frequency is a whole number of hertz so that an entry can be matched exactly. 1557.8450 MHz
// is 1557845000, which still fits the 32-bit long of Windows used as item data.
struct Beam {
    const wchar_t* text;
    long long hertz;
};
constexpr Beam kBeams[] = {{L"1557.8450 MHz (MSVEN)", 1557845000}, {L"1557.8350 MHz (MSVCN)", 1557835000},
                           {L"1557.8550 MHz (MSVWN)", 1557855000}, {L"1539.9325 MHz (ASAT)", 1539932500},
                           {L"1539.9225 MHz (PA-SAT)", 1539922500}, {L"1539.9125 MHz (ESAT)", 1539912500},
                           {L"1539.9625 MHz (AUSAT)", 1539962500}, {L"1539.9525 MHz (PORL)", 1539952500},
                           {L"1539.9725 MHz (AORE)", 1539972500}, {L"1535.1250 MHz (PORH)", 1535125000}};
constexpr int kDataRates[] = {300, 600, 1200, 2400, 4800};
// The most protocol codes FillRadioForm reads from the radio record, whatever count the record
// gives.
constexpr int kMaxProtocolCodes = 50;

// Without an application object the answer is false, so the template and the offsets of the other
// orientation are used.
bool RadioLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CString Formatted(LPCTSTR format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The list entry nearest to the value (the first of equally near ones).
int SelectNearest(CComboEx* combo, long value)
{
    // -1 means that nothing has been picked yet, so the first entry is taken whatever its
    // distance. An empty list keeps -1 and its selection is not touched.
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        const long distance = std::labs(static_cast<long>(combo->GetItemData(i)) - value);
        // The strict comparison keeps the earlier of two equally near entries: for 175 with
        // entries 100 and 250, both are 75 away and 100 stays.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0)
        combo->SetCurSel(best);
    return best;
}

} // namespace

// The template must be known before the window exists, so the orientation is read here. The
// control objects are created now but have no window until OnInitDialog attaches them.
CPageGPSCfgRad::CPageGPSCfgRad(CWnd* parent)
    : CKWDialog(RadioLandscape() ? IDD_LANDSCAPE : IDD, parent),
      m_Frequency(std::make_unique<CEditEx>()),
      m_Edit3119(std::make_unique<CEditEx>())
{
    for (std::size_t i = 0; i < std::size(kListIds); ++i)
        m_Combos.push_back(std::make_unique<CComboEx>());
}

// Defined here because destroying the unique_ptr members needs the complete CComboEx and CEditEx,
// which the header only declares.
CPageGPSCfgRad::~CPageGPSCfgRad() = default;

// Compares whole values and not bits, so a combined value such as 0x2020 is not a query radio.
bool CPageGPSCfgRad::IsQueryRadio(int model)
{
    return model == 0x20 || model == 0x2000 || model == 0x20000 || model == 0x200000;
}

// Known pairs of lowest and highest power get a fixed table. Other pairs get four values computed
// from the lowest power, followed by the highest.
std::vector<std::pair<CString, int>> CPageGPSCfgRad::PowerEntries(int m, int M)
{
    std::vector<std::pair<CString, int>> out;
    auto add = [&out](std::initializer_list<std::pair<const wchar_t*, int>> rows) {
        for (const auto& row : rows)
            out.emplace_back(CString(row.first), row.second);
    };
    // These pairs share the first four entries; 2 W is added only when the highest power is 2000
    // mW.
    if ((m == 30 || m == 100) && (M == 1000 || M == 2000)) {
        add({{L"100 mW", 100}, {L"250 mW", 250}, {L"500 mW", 500}, {L"1 W", 1000}});
        if (M == 2000)
            add({{L"2 W", 2000}});
    } else if (m == 320 && M == 35000) {
        add({{L"500 mW", 500}, {L"1 W", 1000}, {L"5 W", 5000}, {L"10 W", 10000}, {L"15 W", 15000}, {L"20 W", 20000},
             {L"35 W", 35000}});
    } else if (m == 10 && M == 1000) {
        add({{L"10 mW", 10}, {L"20 mW", 20}, {L"50 mW", 50}, {L"100 mW", 100}, {L"200 mW", 200}, {L"500 mW", 500},
             {L"1 W", 1000}});
    } else if (m == 1000 && M == 10000) {
        add({{L"1 W", 1000}, {L"2 W", 2000}, {L"5 W", 5000}, {L"10 W", 10000}});
    } else {
        const int step = (M - m) / 5;
        for (int i = 0; i < 4; ++i)
            out.emplace_back(Formatted(L"%d mW", m + i * step), m + i * step);
        // The highest power is added as given, so that the truncating division above cannot keep
        // it out of the list.
        out.emplace_back(Formatted(L"%d mW", M), M);
    }
    return out;
}

// The mode is stored before DoModal because OnInitDialog picks the form from it. A configuration
// set beforehand wins over that of the active G2. If neither exists, the dialog ends itself with
// IDCANCEL.
INT_PTR CPageGPSCfgRad::Run(int mode)
{
    m_PageMode = mode;
    if (!m_pConfig) {
        G2* g2 = G2::GetActive();
        m_pConfig = g2 ? g2->GetConfig() : nullptr;
    }
    return DoModal();
}

int CPageGPSCfgRad::ExchangeRadio(int linkMode)
{
    G2* g2 = G2::GetActive();
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    // OnInitDialog takes this 0 as a failed read and closes the page.
    if (!driver)
        return 0;
    // The record goes in before the operation runs, because in link mode 4 it carries the values
    // to be written.
    driver->GetRadioState() = m_Radio;
    driver->SetLinkSetupMode(linkMode, 0);
    const int result = driver->RunOperation(4, nullptr);
    // Copied back whatever the result, so after a failure the page's record holds what the driver
    // has.
    m_Radio = driver->GetRadioState();
    return result;
}

// Settles the form, the title, the buttons and the radio record first, then attaches the controls.
// Only a result of 1 lets the page open. A missing configuration, an unknown mode or a failed read
// gives another value and ends the dialog.
BOOL CPageGPSCfgRad::OnInitDialog()
{
    int result = 0;
    if (m_pConfig && m_PageMode == MODE_RADIO) {
        m_Form = 0;
        m_Title = CString(CLoadStr(IDS_RADIO_TITLE));
        m_RadioModel = m_pConfig->GetActiveProfile()->Radio.Model;
        if (IsQueryRadio(m_RadioModel)) {
            m_Query = 1;
            SetButtonMode(kButtonsFirstAndSecond);
            result = ExchangeRadio(3);
        } else {
            m_Query = 0;
            SetButtonMode(kButtonsSecondOnly);
            SetCancelButton(GetStockCaption26296(), kCancelIcon, kCancelDisabledIcon);
            // Nothing is read from the receiver for these models, so opening counts as successful
            // straight away.
            result = 1;
        }
    } else if (m_pConfig && m_PageMode == MODE_LBAND) {
        m_Form = 1;
        m_Title = CString(CLoadStr(IDS_LBAND_TITLE));
        m_RadioModel = m_pConfig->GetActiveProfile()->Radio.Model;
        // The L-band form exchanges its record with the receiver for every radio model;
        // IsQueryRadio plays no part here.
        m_Query = 1;
        SetButtonMode(kButtonsFirstAndSecond);
        result = ExchangeRadio(3);
    }
    SetTitle(m_Title);
    CKWDialog::OnInitDialog();
    for (std::size_t i = 0; i < std::size(kListIds); ++i)
        m_Combos[i]->SubclassDlgItem(kListIds[i], this);
    if (m_Frequency->SubclassDlgItem(IDC_FREQUENCY, this))
        m_Frequency->Init(EDK_TEXT);
    if (m_Edit3119->SubclassDlgItem(3119, this))
        m_Edit3119->Init(EDK_TEXT);
    for (int id : kUnusedIds)
        if (CWnd* unused = GetDlgItem(id))
            unused->ShowWindow(SW_HIDE);
    // EndDialog may be called during initialisation; DoModal then returns IDCANCEL to the caller
    // of Run.
    if (result == 1)
        Populate();
    else
        EndDialog(IDCANCEL);
    return TRUE;
}

// Null means that the id is not one of the lists. OnCommand uses this to recognise list
// notifications, and OnPaint to decide how a control is moved.
CComboEx* CPageGPSCfgRad::Combo(int id) const
{
    for (std::size_t i = 0; i < std::size(kListIds); ++i)
        if (kListIds[i] == id)
            return m_Combos[i].get();
    return nullptr;
}

// A label of 0 leaves labels alone, for rows without one or with a label that another row governs.
// Controls the template lacks are passed over.
void CPageGPSCfgRad::ShowRow(int id, int label, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (label != 0)
        if (CWnd* text = GetDlgItem(label))
            text->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Rebuilds the form from m_Radio and the active profile. It runs on opening and again after a new
// channel or frequency, so values not yet stored in either of them are lost.
void CPageGPSCfgRad::Populate()
{
    // While this is set, OnCommand leaves list, edit and option notifications to the base class,
    // so values written here do not come back as user choices.
    m_Filling = true;
    if (m_Form == 0)
        FillRadioForm();
    else
        FillLBandForm();
    // The control states from the page's values.
    if (m_pConfig) {
        // Bit 2 of the mode is the first option and bit 4 the second: mode 6 checks both, mode 2
        // only the first. This has to follow the fill above, since FillLBandForm may change the
        // mode.
        const int mode = m_pConfig->GetActiveProfile()->OmniSTAR.Mode;
        m_Option1 = (mode & 2) != 0;
        m_Option2 = (mode & 4) != 0;
    }
    CheckDlgButton(IDC_OPTION1, m_Option1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPTION2, m_Option2 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_FREQUENCY, m_FrequencyText);
    m_Filling = false;
    // OnPaint moves the rows only while this is set, so the new set of visible rows is arranged at
    // the next paint.
    m_nLayoutPending = 1;
    Invalidate();
    // OnCommand acts on the page's controls only from here on; notifications sent while the dialog
    // is being built go to the base class.
    m_Filled = 1;
}

// Empties the lists and hides the rows, then shows those that the radio model has. Nothing of an
// earlier fill remains, and without a configuration the form stays blank.
void CPageGPSCfgRad::FillRadioForm()
{
    for (std::size_t i = 0; i < std::size(kListIds); ++i)
        m_Combos[i]->ResetContent();
    const int rows[][2] = {{IDC_CHANNEL, IDC_CHANNEL_LABEL}, {IDC_FREQUENCY, IDC_FREQUENCY_LABEL}, {IDC_BEAM, 0},
                           {IDC_PROTOCOL, IDC_PROTOCOL_LABEL}, {IDC_SPACING, IDC_SPACING_LABEL},
                           {IDC_SCRAMBLING, IDC_SCRAMBLING_LABEL}, {IDC_POWER, IDC_POWER_LABEL},
                           {IDC_RATE, IDC_RATE_LABEL}, {IDC_OPTION1, 0}, {IDC_OPTION2, 0}};
    for (const auto& row : rows)
        ShowRow(row[0], row[1], false);
    if (!m_pConfig)
        return;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    const int m = m_RadioModel;
    const bool onSecondPort = p.Correction.Port.Port == 2;

    // Channel.
    CComboEx* channel = Combo(IDC_CHANNEL);
    // A last number below the first means that the model has no numbered channels. Models 4 and
    // 0x4000 offer 0 to 15, which is 16 entries, and model 0x40 offers -80 to 80, which is 161.
    int first = 0, last = -1;
    if (m == 4 || m == 0x4000)
        first = 0, last = 15;
    else if (m == 0x40)
        first = -80, last = 80;
    else if (m == 0x80)
        first = 1, last = 8;
    else if (m == 0x100)
        first = 1, last = 5;
    if (last >= first) {
        for (int n = first; n <= last; ++n)
            channel->AddStringWithData(Formatted(L"%d", n), n);
        channel->SelectByData(p.Radio.Channel);
        ShowRow(IDC_CHANNEL, IDC_CHANNEL_LABEL, true);
    } else if (m == 0x200000) {
        // The reported count is capped at kChannels, and a negative one adds no entries. The item
        // data is the index into Channels and not a channel number, which is why CurrentChannel
        // selects the entry.
        const int count = std::min(m_Radio.ChannelCount, InternalRadioSettings::kChannels);
        for (int i = 0; i < count; ++i)
            channel->AddStringWithData(m_Radio.Channels[i].Name, i);
        channel->SelectByData(m_Radio.CurrentChannel);
        ShowRow(IDC_CHANNEL, IDC_CHANNEL_LABEL, true);
    }

    // Frequency.
    m_FrequencyText.Empty();
    if (m == 0x10 || m == 0x200) {
        m_FrequencyText.Format(L"%.4lf MHz", p.Radio.Frequency);
        ShowRow(IDC_FREQUENCY, IDC_FREQUENCY_LABEL, true);
    } else if (m == 0x20000 || m == 0x20 || (m == 0x2000 && onSecondPort)) {
        // The radio record holds hertz, so 464500000 is shown as 464.5000 MHz; the profile's value
        // above is printed without scaling.
        m_FrequencyText.Format(L"%.4lf MHz", m_Radio.Frequency * 1e-6);
        ShowRow(IDC_FREQUENCY, IDC_FREQUENCY_LABEL, true);
    }

    // Protocol.
    CComboEx* protocol = Combo(IDC_PROTOCOL);
    if (m == 0x2000) {
        // Keeps the count between 0 and 50: a reported -1 becomes 0 and 80 becomes 50.
        const int count = std::max(0, std::min(ProtocolCount(m_Radio), kMaxProtocolCodes));
        // Running over the table on the outside gives the list the table's order, whatever order
        // the codes come in. Leaving the inner loop at the first match adds a code reported twice
        // only once, and codes without a row are not offered.
        for (const Named& row : kInternalProtocols)
            for (int i = 0; i < count; ++i)
                if (ProtocolCodes(m_Radio)[i] == row.value) {
                    protocol->AddStringWithData(row.text, row.value);
                    break;
                }
    } else if (m == 0x20000) {
        for (const Named& row : kCaretProtocols)
            protocol->AddStringWithData(row.text, row.value);
    }
    if (m == 0x2000 || m == 0x20000) {
        protocol->SelectByData(Protocol(m_Radio));
        ShowRow(IDC_PROTOCOL, IDC_PROTOCOL_LABEL, true);
    }

    // Channel spacing and scrambling code.
    if (m == 0x2000) {
        CComboEx* spacing = Combo(IDC_SPACING);
        for (const Named& row : kSpacings)
            spacing->AddStringWithData(row.text, row.value);
        spacing->SelectByData(ChannelSpacing(m_Radio));
        ShowRow(IDC_SPACING, IDC_SPACING_LABEL, true);
        CComboEx* scrambling = Combo(IDC_SCRAMBLING);
        // Off is stored as 0 and the codes 1 to 255 as themselves, so the list has 256 entries.
        scrambling->AddStringWithData(L"Off", 0);
        for (int n = 1; n <= 255; ++n)
            scrambling->AddStringWithData(Formatted(L"%d", n), n);
        scrambling->SelectByData(Scrambling(m_Radio));
        ShowRow(IDC_SCRAMBLING, IDC_SCRAMBLING_LABEL, true);
    }

    // Power.
    if (m == 0x20 || m == 0x2000) {
        CComboEx* power = Combo(IDC_POWER);
        // A limit of 0 counts as unknown: the list then stays empty, although the row is still
        // shown.
        if (m_Radio.MinPower != 0 && m_Radio.MaxPower != 0) {
            for (const auto& entry : PowerEntries(m_Radio.MinPower, m_Radio.MaxPower))
                power->AddStringWithData(entry.first, entry.second);
            // The current power need not be one of the entries. With a range of 100 to 1000 mW, a
            // current 300 mW selects 250 mW.
            SelectNearest(power, m_Radio.CurrentPower);
        }
        ShowRow(IDC_POWER, IDC_POWER_LABEL, true);
    }
}

// Shows the beam, the data rate and the service options that the receiver model allows. The lists
// are emptied first, so it can run repeatedly.
void CPageGPSCfgRad::FillLBandForm()
{
    for (std::size_t i = 0; i < std::size(kListIds); ++i)
        m_Combos[i]->ResetContent();
    const int hidden[][2] = {{IDC_CHANNEL, IDC_CHANNEL_LABEL}, {IDC_FREQUENCY, 0}, {IDC_PROTOCOL, IDC_PROTOCOL_LABEL},
                             {IDC_SPACING, IDC_SPACING_LABEL}, {IDC_SCRAMBLING, IDC_SCRAMBLING_LABEL},
                             {IDC_POWER, IDC_POWER_LABEL}};
    for (const auto& row : hidden)
        ShowRow(row[0], row[1], false);
    // The beam list borrows the label of the frequency row, whose own edit has just been hidden.
    ShowRow(IDC_BEAM, IDC_FREQUENCY_LABEL, true);
    m_FrequencyText.Empty();
    if (!m_pConfig)
        return;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    CComboEx* beam = Combo(IDC_BEAM);
    // The model is made unsigned before it is widened, so that a value with its top bit set is not
    // extended with its sign before the comparison.
    if (static_cast<long long>(static_cast<unsigned>(p.Model)) != kNoBeamModel) {
        for (const Beam& row : kBeams)
            beam->AddStringWithData(row.text, static_cast<long>(row.hertz));
        // Rounded to whole hertz, because the record holds a double and the entries are matched by
        // integers: 1557845000.2 finds 1557845000.
        beam->SelectByData(static_cast<long>(std::llround(m_Radio.Frequency)));
    }
    CComboEx* rate = Combo(IDC_RATE);
    for (int value : kDataRates)
        rate->AddStringWithData(Formatted(L"%d", value), value);
    rate->SelectByData(DataRate(m_Radio));
    ShowRow(IDC_RATE, IDC_RATE_LABEL, true);
    // The data rate is shown for information; a disabled list cannot be changed by the user.
    if (CWnd* control = GetDlgItem(IDC_RATE))
        control->EnableWindow(FALSE);

    // Bit 2 of the model's options shows the first check box and bit 4 the second.
    const int options = m_pConfig->GetActiveModel()->LBandOptions;
    ShowRow(IDC_OPTION1, 0, (options & 2) != 0);
    // Without bit 4 the first option is locked and the profile's mode becomes exactly 2. Populate
    // reads the mode afterwards and so shows the first option checked and the second clear.
    if ((options & 4) == 0) {
        if (CWnd* box = GetDlgItem(IDC_OPTION1))
            box->EnableWindow(FALSE);
        m_pConfig->ChangeActiveProfile([](structProfileG2& profile) { profile.OmniSTAR.Mode = 2; });
    }
    ShowRow(IDC_OPTION2, 0, (options & 4) != 0);
}

// Copies the chosen item's data into the radio record and, for channel, beam, protocol and rate,
// into the active profile too. Spacing, scrambling and power are kept in the record alone, so they
// reach the receiver only through ExchangeRadio in OnOK.
void CPageGPSCfgRad::OnListChosen(int id)
{
    CComboEx* combo = Combo(id);
    if (!combo || !m_pConfig || combo->GetCurSel() < 0)
        return;
    const long data = combo->GetSelectedData();
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    switch (id) {
    case IDC_CHANNEL:
        // The data is an index into Channels for model 0x200000 and the channel number itself for
        // the numbered models. This is the one list whose choice refills the page.
        m_Radio.CurrentChannel = static_cast<int>(data);
        p.Radio.Channel = static_cast<int>(data);
        Populate();
        break;
    case IDC_BEAM:
        m_Radio.Frequency = static_cast<double>(data);
        p.Radio.Frequency = static_cast<double>(data);
        break;
    case IDC_PROTOCOL:
        Protocol(m_Radio) = static_cast<int>(data);
        p.Radio.Protocol = static_cast<int>(data);
        break;
    case IDC_RATE:
        DataRate(m_Radio) = static_cast<int>(data);
        p.Radio.Rate = static_cast<int>(data);
        break;
    case IDC_SPACING: ChannelSpacing(m_Radio) = static_cast<int>(data); break;
    case IDC_SCRAMBLING: Scrambling(m_Radio) = static_cast<int>(data); break;
    case IDC_POWER: m_Radio.CurrentPower = static_cast<int>(data); break;
    default: break;
    }
}

void CPageGPSCfgRad::OnFrequencyLeft()
{
    CString text;
    GetDlgItemText(IDC_FREQUENCY, text);
    // The comparison is with the text Populate wrote, unit included. Leaving the edit untouched
    // therefore does not replace the stored frequency with its value rounded to four decimals.
    if (text == m_FrequencyText || !m_pConfig)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    double megahertz = 0.0;
    if (util) {
        megahertz = util->ParseNumber(text);
    } else {
        // strtod needs narrow text. It reads the leading number, stops at the unit and gives 0
        // when there is no number.
        const CStringA narrow(text);
        megahertz = std::strtod(narrow.GetString(), nullptr);
    }
    // Infinity and NaN become 0, so that neither gets into the record or the profile.
    if (!std::isfinite(megahertz))
        megahertz = 0.0;
    // The record takes hertz and the profile megahertz: 464.5 is stored as 464500000 and as 464.5.
    // Populate then rewrites the text, which becomes the new text to compare with.
    m_Radio.Frequency = megahertz * 1e6;
    m_pConfig->GetActiveProfile()->Radio.Frequency = megahertz;
    Populate();
}

// Handles lists, the frequency edit and the option boxes once the page is filled and no fill is
// running. Other commands, the dialog's buttons among them, go on to the base class.
BOOL CPageGPSCfgRad::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_Filled == 1 && !m_Filling) {
        if (code == CBN_SELCHANGE && Combo(id)) {
            OnListChosen(id);
            return TRUE;
        }
        if (code == EN_KILLFOCUS && id == IDC_FREQUENCY) {
            OnFrequencyLeft();
            return TRUE;
        }
        if (code == BN_CLICKED && (id == IDC_OPTION1 || id == IDC_OPTION2) && m_pConfig) {
            m_Option1 = IsDlgButtonChecked(IDC_OPTION1) == BST_CHECKED;
            m_Option2 = IsDlgButtonChecked(IDC_OPTION2) == BST_CHECKED;
            const int bit = id == IDC_OPTION1 ? 2 : 4;
            const bool on = id == IDC_OPTION1 ? m_Option1 : m_Option2;
            // Only the bit of the clicked option changes and the rest of the mode is kept:
            // clearing the second option in mode 6 gives 6 & ~4 = 2.
            m_pConfig->ChangeActiveProfile([bit, on](structProfileG2& p) {
                p.OmniSTAR.Mode = on ? (p.OmniSTAR.Mode | bit) : (p.OmniSTAR.Mode & ~bit);
            });
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Link mode 4 writes the record for forms that read it on opening. The dialog ends with IDOK
// whatever the operation returns; other radios have their values in the profile already.
void CPageGPSCfgRad::OnOK()
{
    if (m_Query)
        ExchangeRadio(4);
    EndDialog(IDOK);
}

// Arranges the visible rows in table order when a layout is pending, then leaves the painting to
// the base class.
void CPageGPSCfgRad::OnPaint()
{
    if (m_nLayoutPending) {
        const CHiDpi dpi = AppScaling();
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        const bool landscape = RadioLandscape();
        const int labelX = rc.left + dpi.ScaleX(landscape ? 10 : 5);
        const int controlX = rc.left + dpi.ScaleX(landscape ? 150 : 100);
        // Labels run 2 units below their controls and both advance by 30 for each visible row.
        // Before scaling, the third one has its label at 97 and its control at 95.
        int labelY = dpi.ScaleY(37), controlY = dpi.ScaleY(35);
        // Frequency and beam name the same label. That works because each form hides one of the
        // two, so the label is placed for one row at most.
        const int rows[][2] = {{IDC_CHANNEL, IDC_CHANNEL_LABEL}, {IDC_FREQUENCY, IDC_FREQUENCY_LABEL},
                               {IDC_BEAM, IDC_FREQUENCY_LABEL}, {IDC_PROTOCOL, IDC_PROTOCOL_LABEL},
                               {IDC_SPACING, IDC_SPACING_LABEL}, {IDC_SCRAMBLING, IDC_SCRAMBLING_LABEL},
                               {IDC_POWER, IDC_POWER_LABEL}, {IDC_RATE, IDC_RATE_LABEL}, {IDC_OPTION1, 0},
                               {IDC_OPTION2, 0}};
        for (const auto& row : rows) {
            CWnd* control = GetDlgItem(row[0]);
            // The style bit is tested because IsWindowVisible also depends on the parent, which
            // may still be hidden. A skipped row does not advance the position, so no gap is left.
            if (!control || (control->GetStyle() & WS_VISIBLE) == 0)
                continue;
            CRect r;
            control->GetWindowRect(&r);
            // A row without a label is a check box with its own text, so it starts in the label
            // column.
            if (row[1] == 0) {
                control->MoveWindow(labelX, labelY, r.Width(), r.Height());
            } else {
                // The window rectangle of a drop-down list gives its closed height, while the
                // height passed to MoveWindow also sets the dropped part. Lists are therefore
                // moved by their own call.
                if (CComboEx* combo = Combo(row[0]))
                    combo->MoveWithDropHeight(nullptr, controlX, controlY, r.Width(), r.Height(),
                                              SWP_NOZORDER | SWP_NOACTIVATE);
                else
                    control->MoveWindow(controlX, controlY, r.Width(), r.Height());
                if (CWnd* label = GetDlgItem(row[1])) {
                    CRect l;
                    label->GetWindowRect(&l);
                    label->MoveWindow(labelX, labelY, l.Width(), l.Height());
                }
            }
            labelY += dpi.ScaleY(30);
            controlY += dpi.ScaleY(30);
        }
    }
    CKWDialog::OnPaint();
}
