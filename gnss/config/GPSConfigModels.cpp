// The GNSS configuration's use of the receiver model catalogue: choosing the
// active model record, the make, model and correction format lists.
#include "GPSConfig.h"

#include "ControlsList.h"
#include "LoadStr.h"
#include "GnssServices.h"

namespace {

// SelectReceiverModel returns this when the catalogue gives no record for the id and kinds asked
// for.
constexpr std::uint32_t kNoModel = 0xFFFFFFFFu;
constexpr std::uint32_t kNmeaMake = 0x00400000u;
constexpr int kNmeaReferenceModes = 20;
enum : UINT { IDS_FORMAT_AUTOMATIC = 27169 };

// The data goes to the index AddString returns, because a sorted list may insert the text
// anywhere. A negative index means the insert failed, and no data is set.
void AddEntry(CComboBox* combo, LPCTSTR text, DWORD_PTR data)
{
    const int index = combo->AddString(text);
    if (index >= 0)
        combo->SetItemData(index, data);
}

} // namespace

GNSSModelRecord CGPSConfig::LookupModel(unsigned model)
{
    // A configuration is made at start: its one record is found without
    // the whole catalogue being read.
    GNSSModelRecord record;
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    if (!ReceiverCatalogue::ProgramModel(model, 0, record)) {
        // After a failed lookup the caller still gets the id it asked for, with the other fields
        // at their defaults.
        record = GNSSModelRecord();
        record.ModelId = model;
    }
    return record;
}

int CGPSConfig::IsMakeAvailable(int kindMask, std::uint32_t make)
{
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    return ReceiverCatalogue::Program().IsMakeAvailable(kindMask, make);
}

std::uint32_t CGPSConfig::SelectReceiverModel(std::uint32_t id, int kindMask)
{
    // The active record's lock first, then the catalogue's, as everywhere.
    auto active = LockActive();
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    // The lookup fills a local record, so an unknown id leaves m_ActiveModel as it was.
    GNSSModelRecord chosen;
    if (!ReceiverCatalogue::ProgramModel(id, kindMask, chosen))
        return kNoModel;
    m_ActiveModel = chosen;
    if (GetReceiverMake(m_ActiveModel.ModelId) == kNmeaMake && GnssServices::Get().GetViewDebug() != 0) {
        // The debug rule changes the catalogue's row, so the rows are read.
        ReceiverCatalogue& catalogue = ReceiverCatalogue::Program();
        catalogue.SetModes(catalogue.Find(id, kindMask), kNmeaReferenceModes);
    }
    return m_ActiveModel.ModelId;
}

void CGPSConfig::FillManufacturerList(CComboBox* combo)
{
    if (!combo)
        return;
    combo->ResetContent();
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    const ReceiverCatalogue& catalogue = ReceiverCatalogue::Program();
    for (const GNSSMake& make : catalogue.Makes())
        if (catalogue.IsMakeAvailable(m_ActiveProfile.Mode, make.Code))
            AddEntry(combo, make.Text.c_str(), make.Code);
}

// Both sides pass through GetReceiverMake, so a full model id also serves as make. A row needs all
// bits of kindMask: with mask 3, Modes 1 is left out and Modes 7 is listed.
void CGPSConfig::FillModelList(CComboBox* combo, int kindMask, std::uint32_t make)
{
    if (!combo)
        return;
    combo->ResetContent();
    {
        // The inner scope releases the catalogue lock before SelectReceiverModel takes the same
        // mutex, which is not recursive; still holding it there would deadlock.
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        for (const GNSSModelRecord& m : ReceiverCatalogue::Program().Models())
            if (GetReceiverMake(m.ModelId) == GetReceiverMake(make) && (m.Modes & kindMask) == kindMask)
                AddEntry(combo, m.Name, m.ModelId);
    }
    m_ActiveProfile.Model = SelectReceiverModel(m_ActiveProfile.Model, kindMask);
    // The entry is found by its data, since its position depends on the list. When nothing
    // matches, the list stays without a selection.
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<std::uint32_t>(combo->GetItemData(i)) == m_ActiveProfile.Model) {
            combo->SetCurSel(i);
            break;
        }
}

void CGPSConfig::FillCorrectionFormats(CComboBox* combo)
{
    if (!combo)
        return;
    const int f = m_ActiveModel.CorrectionFormats;
    // Mode 4 merges related formats into one entry; other modes list one entry per bit. The
    // entry's data is a format bit in both cases.
    if (m_ActiveProfile.Mode == 4) {
        if (f & 0x800)
            AddEntry(combo, CString(CLoadStr(IDS_FORMAT_AUTOMATIC)), 2048);
        if (f & 1)
            AddEntry(combo, L"RTCM 2", 1);
        // With f = 0x2020 this adds one entry with data 2, while the other branch adds two, with
        // data 0x2000 and 0x20.
        if (f & (2 | 0x2000 | 0x20 | 0x40))
            AddEntry(combo, L"RTCM 3", 2);
        // Bit 0x1000 only changes the label here: f = 0x1004 gives the longer text with data 4,
        // and f = 0x1000 alone gives no entry.
        if (f & (4 | 8))
            AddEntry(combo, (f & 0x1000) ? L"CMR/CMR+/sCMRx" : L"CMR/CMR+", 4);
    } else {
        static const struct {
            int bit;
            const wchar_t* text;
        } variants[] = {{1, L"RTCM 2"}, {2, L"RTCM 3"},  {0x2000, L"RTCM 3 (MSM)"}, {0x20, L"RTCM 3 (MSM4)"},
                        {0x40, L"RTCM 3 (MSM5)"}, {4, L"CMR"}, {8, L"CMR+"}, {0x1000, L"sCMRx"}};
        for (const auto& v : variants)
            if (f & v.bit)
                AddEntry(combo, v.text, static_cast<DWORD_PTR>(v.bit));
    }
    static const struct {
        int bit;
        const wchar_t* text;
    } own[] = {{0x10, L"Leica"}, {0x200, L"Leica 4G"}, {0x80, L"Orvent VRX"}, {0x400, L"Hemisphere ROX"},
               {0x4000, L"Novatel X"}};
    for (const auto& o : own)
        if (f & o.bit)
            AddEntry(combo, o.text, static_cast<DWORD_PTR>(o.bit));
    if (f & 0x8000)
        AddEntry(combo, m_ActiveModel.CustomFormatName, 0x8000);
}

// Index 0 gives 2, index 3 gives 16 and index 9 gives 1024; an index outside 0 to 9 gives 1.
int CGPSConfig::FormatBitFromIndex(int index)
{
    return index >= 0 && index <= 9 ? 2 << index : 1;
}
