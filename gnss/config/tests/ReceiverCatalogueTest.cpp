// The receiver model catalogue: the built-in table as the program reads it,
// choosing the active model record, the make and format lists, and the
// checks that refuse a broken table.
#include "G2.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ServiceSlot.h"

#include "ControlsList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>

namespace {

std::string CatalogueSource()
{
    std::ifstream in(vl::test::SourceDir() + "/res/langbase/gnssmodels.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::pair<CString, DWORD_PTR>> ComboEntries(const CComboBox& combo)
{
    std::vector<std::pair<CString, DWORD_PTR>> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.emplace_back(text, combo.GetItemData(i));
    }
    return entries;
}

// A drop-down list on a window of its own, as the profile pages have them.
class HostedCombo {
public:
    HostedCombo()
    {
        m_host.CreateEx(0, L"CatalogueComboHost", L"", WS_POPUP, CRect(0, 0, 480, 640), nullptr, 0);
        m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200), &m_host, 1246);
    }
    CComboBox* operator&() { return &m_combo; }
    CComboBox* operator->() { return &m_combo; }
    const CComboBox& combo() const { return m_combo; }

private:
    CWnd m_host;
    CComboBox m_combo;
};

std::vector<std::pair<CString, DWORD_PTR>> ComboEntries(const HostedCombo& hosted)
{
    return ComboEntries(hosted.combo());
}

class ViewDebugServices : public CGnssServices {
public:
    int GetViewDebug() override { return 1; }
};

// The program's catalogue, read from the built base library; each test
// starts from the table as built (a test may have changed its rows).
class CatalogueTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        const std::string* table = m_library->Binary(L"BINARY", ReceiverCatalogue::kTableResource);
        ASSERT_NE(table, nullptr);
        std::string error;
        ASSERT_TRUE(ReceiverCatalogue::Program().Load(*table, error)) << error;
    }
    CGPSConfig m_config;
};

} // namespace

TEST_F(CatalogueTest, TheBuiltTableIsTheSourceTableWithTheMakesInListOrder)
{
    EXPECT_EQ(*m_library->Binary(L"BINARY", ReceiverCatalogue::kTableResource), CatalogueSource());
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    const ReceiverCatalogue& c = ReceiverCatalogue::Program();
    ASSERT_EQ(c.Makes().size(), 51u);
    EXPECT_EQ(c.Makes().front().Code, 0x00080000u);
    EXPECT_EQ(c.Makes().front().Text, L"Javad");
    EXPECT_EQ(c.Makes().back().Code, 0x81200000u);
    const auto slagen = std::find_if(c.Makes().begin(), c.Makes().end(),
                                     [](const GNSSMake& m) { return m.Code == 0x80800000u; });
    ASSERT_NE(slagen, c.Makes().end());
    EXPECT_EQ(slagen->Text, L"SLAGEN ");
    EXPECT_EQ(c.Makes()[13].Text, L"Wistrom");
    EXPECT_EQ(c.Makes()[47].Text, L"\u03b1-GEO");
}

TEST_F(CatalogueTest, TheTellingRowsHoldTheirGivenValues)
{
    const GNSSModelRecord basic = CGPSConfig::LookupModel(0x400001);
    EXPECT_STREQ(basic.Name, L"Basic");
    EXPECT_EQ(basic.Modes, 4);
    EXPECT_STREQ(basic.PortNames[0], L"Data Port");
    EXPECT_STREQ(basic.PortNames[1], L"");
    EXPECT_EQ(basic.Antennas[0], 100);
    EXPECT_EQ(basic.Antennas[1], 0);
    EXPECT_EQ(basic.LinkModes, 0x500);
    EXPECT_EQ(basic.CorrectionFormats, 0x800);
    EXPECT_EQ(basic.SolutionTypes, 0x8868);
    EXPECT_EQ(basic.LogFormats, 0);

    const GNSSModelRecord gs18 = CGPSConfig::LookupModel(0x101000);
    EXPECT_STREQ(gs18.Name, L"GS18");
    EXPECT_EQ(gs18.Modes, 0x14);
    EXPECT_STREQ(gs18.PortNames[1], L"Internal");
    EXPECT_EQ(gs18.Antennas[0], 254);
    EXPECT_EQ(gs18.Antennas[1], 100);
    EXPECT_EQ(gs18.UpdateRates, 7);
    EXPECT_EQ(gs18.SolutionTypes, 0xC028);

    const GNSSModelRecord promark = CGPSConfig::LookupModel(0x200001);
    EXPECT_STREQ(promark.PortNames[3], L"Internal Device");
    EXPECT_EQ(promark.LinkModes, 0x0E);

    const GNSSModelRecord propak = CGPSConfig::LookupModel(0x800008);
    EXPECT_STREQ(propak.PortNames[2], L"COM 3");
    EXPECT_EQ(propak.LinkModes, 0x26);
    EXPECT_EQ(propak.SolutionTypes, 0x8E68);
}

TEST_F(CatalogueTest, EveryModelTheDriverFactoryListsHasItsOwnRow)
{
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    const ReceiverCatalogue& c = ReceiverCatalogue::Program();
    const std::vector<unsigned> listed = G2::ListedModelIds();
    ASSERT_GT(listed.size(), 200u);
    for (unsigned id : listed) {
        const int index = c.Find(id, 0);
        ASSERT_GE(index, 0) << std::hex << id;
        EXPECT_EQ(c.Models()[static_cast<size_t>(index)].ModelId, id) << std::hex << id;
    }
    // Every make of the list has at least one row, so each can be chosen.
    for (const GNSSMake& make : c.Makes())
        EXPECT_EQ(c.IsMakeAvailable(4, make.Code), 1) << std::hex << make.Code;
}

TEST_F(CatalogueTest, SelectingAModelFallsBackWithinItsMakeOrKeepsTheRecord)
{
    const struct {
        std::uint32_t id;
        int kind;
        std::uint32_t chosen;
    } cases[] = {
        {0x400000, 4, 0x400001},        // make only: the make's first rover row
        {0x100040, 4, 0x100040},        // the row itself
        {0x100040, 0, 0x100040},
        {0x101000, 16, 0x101000},       // serves reference
        {0x200001, 16, 0xFFFFFFFFu},    // the make has no reference row
        {0x101000, 20, 0x101000},       // every kind bit must be served
        {0x100040, 0x14, 0x101000},     // the row does not serve reference: the make's first that does
        {0x12345678, 4, 0xFFFFFFFFu},   // no such make
    };
    for (const auto& c : cases) {
        m_config.SelectReceiverModel(0x800008, 0);
        EXPECT_EQ(m_config.SelectReceiverModel(c.id, c.kind), c.chosen) << std::hex << c.id << " " << c.kind;
        // A failed choice keeps the record as it was.
        EXPECT_EQ(m_config.GetActiveModel()->ModelId, c.chosen == 0xFFFFFFFFu ? 0x800008u : c.chosen);
    }
    EXPECT_STREQ(m_config.GetActiveModel()->Name, L"ProPak-LB");
}

// A configuration made before the catalogue is read (as at start) finds its
// one record in the table, the record the read catalogue gives, and leaves
// the catalogue unread.
TEST_F(CatalogueTest, AConfigurationMadeBeforeTheCatalogueIsReadLeavesItUnread)
{
    const std::uint32_t ids[] = {0x00400001, 0x100040, 0x400000, 0x12345678};
    std::vector<GNSSModelRecord> fromRead;
    for (std::uint32_t id : ids)
        fromRead.push_back(CGPSConfig::LookupModel(id));
    {
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        ReceiverCatalogue::Program() = ReceiverCatalogue();
    }
    const CGPSConfig fresh;
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const GNSSModelRecord found = CGPSConfig::LookupModel(ids[i]);
        EXPECT_EQ(std::memcmp(&found, &fromRead[i], sizeof found), 0) << std::hex << ids[i];
    }
    EXPECT_EQ(fresh.GetActiveModel()->ModelId, 0x00400001u);
    EXPECT_STREQ(fresh.GetActiveModel()->Name, fromRead[0].Name);
    EXPECT_EQ(fromRead[3].ModelId, 0x12345678u) << "no row: the id alone";
    // Without the base library the catalogue cannot be read now: it is empty
    // only if none of the above read it.
    vl::res::SetBase(nullptr);
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    EXPECT_FALSE(ReceiverCatalogue::Program().IsLoaded());
}

TEST_F(CatalogueTest, ViewDebugOpensTheChosenNmeaModelToReferenceProfiles)
{
    m_config.GetActiveProfile()->Mode = 16;
    HostedCombo makes;
    m_config.FillManufacturerList(&makes);
    const auto nmeaListed = [&] {
        for (const auto& e : ComboEntries(makes))
            if (e.second == 0x400000u)
                return true;
        return false;
    };
    EXPECT_FALSE(nmeaListed());
    EXPECT_EQ(m_config.SelectReceiverModel(0x400001, 4), 0x400001u);   // without ViewDebug: no change
    m_config.FillManufacturerList(&makes);
    EXPECT_FALSE(nmeaListed());

    ViewDebugServices services;
    ScopedServices<CGnssServices> scope(&services);
    EXPECT_EQ(m_config.SelectReceiverModel(0x400001, 4), 0x400001u);
    m_config.FillManufacturerList(&makes);
    EXPECT_TRUE(nmeaListed());
    EXPECT_EQ(m_config.SelectReceiverModel(0x400001, 16), 0x400001u);
    EXPECT_EQ(m_config.GetActiveModel()->Modes, 20);
}

TEST_F(CatalogueTest, MakeAndModelListsFollowTheProfileKind)
{
    HostedCombo makes;
    m_config.GetActiveProfile()->Mode = 16;
    m_config.FillManufacturerList(&makes);
    const auto entries = ComboEntries(makes);
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries)
        EXPECT_EQ(CGPSConfig::IsMakeAvailable(16, static_cast<std::uint32_t>(e.second)), 1);
    EXPECT_EQ(CGPSConfig::IsMakeAvailable(16, 0x00400000), 0);
    EXPECT_EQ(CGPSConfig::IsMakeAvailable(4, 0x00400000), 1);

    HostedCombo models;
    m_config.GetActiveProfile()->Model = 0x400000;   // a make alone
    m_config.FillModelList(&models, 4, 0x400000);
    EXPECT_EQ(ComboEntries(models), (std::vector<std::pair<CString, DWORD_PTR>>{{L"Basic", 0x400001}}));
    EXPECT_EQ(m_config.GetActiveProfile()->Model, 0x400001u);
    EXPECT_EQ(models->GetCurSel(), 0);

    // A rover-only model asked for a reference profile: the make's first
    // reference model is chosen and selected among the make's reference
    // models.
    m_config.GetActiveProfile()->Model = 0x100040;
    m_config.FillModelList(&models, 16, 0x100000);
    const auto leica = ComboEntries(models);
    ASSERT_GE(leica.size(), 2u);
    for (const auto& e : leica) {
        EXPECT_EQ(CGPSConfig::LookupModel(static_cast<unsigned>(e.second)).Modes & 16, 16);
        EXPECT_NE(e.second, DWORD_PTR(0x100040));
    }
    EXPECT_EQ(leica[0].first, L"GS18");
    EXPECT_EQ(m_config.GetActiveProfile()->Model, 0x101000u);
    EXPECT_EQ(models->GetCurSel(), 0);

    m_config.GetActiveProfile()->Model = 0x200001;
    m_config.FillModelList(&models, 16, 0x200000);
    EXPECT_EQ(models->GetCount(), 0);
    EXPECT_EQ(m_config.GetActiveProfile()->Model, 0xFFFFFFFFu);
}

TEST_F(CatalogueTest, CorrectionFormatListsJoinVariantsForRoversOnly)
{
    GNSSModelRecord& model = *m_config.GetActiveModel();
    model.CorrectionFormats = 0x800 | 1 | 2 | 0x2000 | 0x20 | 0x40 | 8 | 0x1000 | 0x10 | 0x8000;
    CopyModelText(model.CustomFormatName, L"House format");
    const std::vector<std::pair<CString, DWORD_PTR>> own = {
        {L"Leica", 0x10}, {L"House format", 0x8000}};

    HostedCombo rover;
    m_config.GetActiveProfile()->Mode = 4;
    m_config.FillCorrectionFormats(&rover);
    std::vector<std::pair<CString, DWORD_PTR>> expected = {
        {CString(CLoadStr(27169)), 2048}, {L"RTCM 2", 1}, {L"RTCM 3", 2}, {L"CMR/CMR+/sCMRx", 4}};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(ComboEntries(rover), expected);
    EXPECT_FALSE(CString(CLoadStr(27169)).IsEmpty());

    HostedCombo reference;
    m_config.GetActiveProfile()->Mode = 16;
    m_config.FillCorrectionFormats(&reference);
    expected = {{L"RTCM 2", 1},        {L"RTCM 3", 2},        {L"RTCM 3 (MSM)", 0x2000},
                {L"RTCM 3 (MSM4)", 0x20}, {L"RTCM 3 (MSM5)", 0x40}, {L"CMR+", 8}, {L"sCMRx", 0x1000}};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(ComboEntries(reference), expected);

    HostedCombo cmr;
    model.CorrectionFormats = 4;
    m_config.GetActiveProfile()->Mode = 4;
    m_config.FillCorrectionFormats(&cmr);
    EXPECT_EQ(ComboEntries(cmr), (std::vector<std::pair<CString, DWORD_PTR>>{{L"CMR/CMR+", 4}}));
}

TEST(ReceiverCatalogue, FormatBitFromIndex)
{
    const std::pair<int, int> cases[] = {{0, 2}, {1, 4}, {9, 1024}, {10, 1}, {-1, 1}, {1000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CGPSConfig::FormatBitFromIndex(c.first), c.second) << c.first;
}

TEST(ReceiverCatalogue, ABrokenTableIsRefusedWholeAndTheOldRowsStay)
{
    const std::string source = CatalogueSource();
    ReceiverCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(source, error)) << error;
    const size_t rows = catalogue.Models().size();

    const std::string basic = "model 0x00400001 \"Basic\"\n";
    const size_t at = source.find(basic);
    ASSERT_NE(at, std::string::npos);
    const auto withBasicLine = [&](const std::string& from, const std::string& to) {
        std::string text = source;
        const size_t line = text.find(from, at);
        text.replace(line, from.size(), to);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"open value that is not the default", withBasicLine("NmeaSentences 0 open", "NmeaSentences 2 open"),
         "not the conservative default"},
        {"a text one character too long",
         withBasicLine("PortNames \"Data Port\"", "PortNames \"" + std::string(20, 'x') + "\""), "PortNames"},
        {"a field every row names left out", withBasicLine("LinkModes 0x500\n", ""), "without LinkModes"},
        {"an unknown field", withBasicLine("LogFormats 0\n", "LogFormats 0\nLogFormat 1\n"), "unknown field"},
        {"too many values", withBasicLine("Antennas 100", "Antennas 100 1 2 3 4"), "Antennas"},
        // The antenna catalogue's ids run from 100 to 341.
        {"an antenna below the antenna catalogue", withBasicLine("Antennas 100", "Antennas 55"),
         "antenna catalogue"},
        {"a second antenna past the antenna catalogue", withBasicLine("Antennas 100", "Antennas 100 342"),
         "antenna catalogue"},
        {"a field twice", withBasicLine("LogFormats 0\n", "LogFormats 0\nLogFormats 0\n"), "twice"},
        {"a repeated id", source + basic + "end\n", "repeated"},
        {"a model of no listed make", source + "model 0x70000001 \"x\"\nend\n", "make not listed"},
        {"a make too many", "make 0x7F000000 \"Extra\"\n" + source, "makes"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(catalogue.Load(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(catalogue.Models().size(), rows) << c.what;
        GNSSModelRecord one;
        EXPECT_FALSE(ReceiverCatalogue::FindInTable(c.text, 0x00400001, 0, one)) << c.what;
    }
    // The catalogue's last antenna is one a row may name.
    ASSERT_TRUE(catalogue.Load(withBasicLine("Antennas 100", "Antennas 100 341"), error)) << error;
    // The longest text that fits is kept whole.
    ASSERT_TRUE(catalogue.Load(withBasicLine("PortNames \"Data Port\"", "PortNames \"" + std::string(19, 'y') + "\""),
                               error))
        << error;
    EXPECT_EQ(std::wstring(catalogue.Models()[0].PortNames[0]), std::wstring(19, L'y'));
}

// Finding one row in the table text chooses as Find does on the read rows,
// for each kind: rows, make-only ids and rows that do not serve a kind.
TEST(ReceiverCatalogue, FindingOneRowInTheTableGivesTheRowTheReadCatalogueChooses)
{
    static_assert(std::has_unique_object_representations_v<GNSSModelRecord>, "records compare as bytes");
    const std::string source = CatalogueSource();
    ReceiverCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(source, error)) << error;
    // Every make, the first row of each and every seventh row (each look-up
    // reads the whole table).
    std::set<std::uint32_t> ids = {0x12345678, 0x00400000, 0x0040FFFF};
    for (std::size_t i = 0; i < catalogue.Models().size(); ++i) {
        const std::uint32_t id = catalogue.Models()[i].ModelId;
        if (ids.insert(GetReceiverMake(id)).second || i % 7 == 0)
            ids.insert(id);
    }
    int chosen = 0, none = 0;
    for (std::uint32_t id : ids)
        for (int kind : {0, ReceiverCatalogue::kKindRover, ReceiverCatalogue::kKindReference, 20}) {
            const int index = catalogue.Find(id, kind);
            GNSSModelRecord found;
            const bool any = ReceiverCatalogue::FindInTable(source, id, kind, found);
            ASSERT_EQ(any, index >= 0) << std::hex << id << " " << kind;
            if (!any) {
                ++none;
                continue;
            }
            ++chosen;
            EXPECT_EQ(std::memcmp(&found, &catalogue.Models()[static_cast<std::size_t>(index)], sizeof found), 0)
                << std::hex << id << " " << kind;
        }
    EXPECT_GT(chosen, 0);
    EXPECT_GT(none, 0);
}

// A configuration made at start finds its row in the unread table: for every
// row of the table, each kind and each make alone, the record is the one the
// full read of the table holds, and the catalogue stays unread.
TEST_F(CatalogueTest, EveryRowFoundInTheUnreadTableIsTheRowOfTheFullRead)
{
    ReceiverCatalogue full;
    std::string error;
    ASSERT_TRUE(full.Load(CatalogueSource(), error)) << error;
    std::set<std::uint32_t> ids = {0x12345678};
    for (const GNSSModelRecord& m : full.Models()) {
        ids.insert(m.ModelId);
        ids.insert(GetReceiverMake(m.ModelId));
    }
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    ReceiverCatalogue::Program() = ReceiverCatalogue();
    int chosen = 0;
    for (std::uint32_t id : ids)
        for (int kind : {0, ReceiverCatalogue::kKindRover, ReceiverCatalogue::kKindReference, 20}) {
            const int index = full.Find(id, kind);
            GNSSModelRecord found;
            ASSERT_EQ(ReceiverCatalogue::ProgramModel(id, kind, found), index >= 0) << std::hex << id << " " << kind;
            if (index < 0)
                continue;
            ++chosen;
            EXPECT_EQ(std::memcmp(&found, &full.Models()[static_cast<std::size_t>(index)], sizeof found), 0)
                << std::hex << id << " " << kind;
        }
    EXPECT_GE(chosen, static_cast<int>(full.Models().size()));
    // Without the base library the catalogue cannot be read now: it is empty
    // only if none of the above read it.
    vl::res::SetBase(nullptr);
    EXPECT_FALSE(ReceiverCatalogue::Program().IsLoaded());
}

// Texts with escapes or letters outside ASCII are read as UTF-8 and measured
// in characters, alike when the table is read whole and when one row is
// found in it.
TEST(ReceiverCatalogue, TextsWithEscapesAndOtherLettersReadAlikeWholeAndByRow)
{
    const std::string source = CatalogueSource();
    const std::string basic = "model 0x00400001 \"Basic\"";
    const std::size_t at = source.find(basic);
    ASSERT_NE(at, std::string::npos);
    const auto line = std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    std::string e99, e100;
    for (int i = 0; i < 99; ++i)
        e99 += "\xC3\xA9";
    e100 = e99 + "\xC3\xA9";
    const struct {
        std::string name;     // as written between the quotes
        const wchar_t* read;  // null: refused
    } cases[] = {
        {"Say \\\"hi\\\" \\\\ ok", L"Say \"hi\" \\ ok"},
        {"\xCE\xB1-GEO \xE2\x82\xAC", L"\u03b1-GEO \u20ac"},
        {e99, nullptr},       // 99 letters of two bytes each fit
        {e100, nullptr},      // 100 do not
        {"bad \\n escape", nullptr},
    };
    for (const auto& c : cases) {
        std::string text = source;
        text.replace(at, basic.size(), "model 0x00400001 \"" + c.name + "\"");
        ReceiverCatalogue catalogue;
        std::string error;
        const bool fits = c.read != nullptr || c.name == e99;
        ASSERT_EQ(catalogue.Load(text, error), fits) << c.name << ": " << error;
        GNSSModelRecord one;
        ASSERT_EQ(ReceiverCatalogue::FindInTable(text, 0x00400001, 0, one), fits) << c.name;
        if (!fits) {
            EXPECT_EQ(error, "line " + std::to_string(line) + ": model id or name") << c.name;
            continue;
        }
        EXPECT_EQ(std::memcmp(&one, &catalogue.Models()[0], sizeof one), 0) << c.name;
        EXPECT_EQ(std::wstring(one.Name), c.read ? std::wstring(c.read) : std::wstring(99, L'\u00e9')) << c.name;
    }
}
