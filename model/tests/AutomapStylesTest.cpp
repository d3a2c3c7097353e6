// Feature-code display styles: records and their fields, codes refused,
// style segments and their numbers, the drawing attributes with their limits,
// edits that rewrite the automap file (read back by the file's loader), and
// points drawn in the style of their code.
#include "AutomapCollectionVL.h"

#include "AutomapFile.h"
#include "CgPointsVL.h"
#include "LXDocVL.h"
#include "ModelServices.h"
#include "ModelTestApp.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr wchar_t kFile[] = L"\\VL Projects\\Job1\\Job1_automap.csv";

CString Commas(int n)
{
    return CString(std::wstring(static_cast<std::size_t>(n), L',').c_str());
}

class AutomapStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Job1"));
        ASSERT_EQ(CEdFcfDoc::CreateHeaderFile(kFile), 1);
        m_features.SetAutomapSource([this] { return &m_automap; });
        ASSERT_EQ(m_features.LoadFile(kFile), 1);
        m_automap.SetFeatureDoc(&m_features);
    }
    static HSegment* Style(const AutomapObjectVL* entry) { return rh::FindSegment(entry->GetStylePath().c_str()); }
    static std::string Read()
    {
        std::string bytes;
        EXPECT_TRUE(vl::file::ReadAllBytes(kFile, bytes));
        return bytes;
    }

    ModelTestApp m_app;
    AutomapCollectionVL m_automap;
    CEdFcfDoc m_features;
};

TEST(AutomapRecord, FieldsOfTheRecord)
{
    AutomapObjectVL entry;
    entry.SetRecord(L"TREE");
    EXPECT_EQ(entry.GetRecord(), L"TREE" + Commas(31));
    EXPECT_EQ(entry.CountFields(), 32);
    ASSERT_TRUE(entry.SetFieldText(13, L"VEG"));
    EXPECT_EQ(entry.GetRecord(), L"TREE" + Commas(12) + L"VEG" + Commas(19));
    // A record read with 40 fields keeps them all; a line end goes.
    entry.SetRecord(L"POLE" + Commas(39) + L"\r\n");
    EXPECT_EQ(entry.CountFields(), 40);
    EXPECT_EQ(entry.GetRecord(), L"POLE" + Commas(39));
    ASSERT_TRUE(entry.SetFieldFloat(22, 1.5));
    EXPECT_EQ(entry.GetField(22), L"1.500000");
    EXPECT_EQ(entry.CountFields(), 40);
}

TEST_F(AutomapStylesTest, CodesThatWouldBreakTheRecordAreRefused)
{
    for (const wchar_t* code : {L"", L"A,B", L"A\"B", L"A\nB", L"A\rB"}) {
        BOOL created = FALSE;
        EXPECT_EQ(m_automap.GetOrAddCode(code, &created), nullptr) << CString(code).GetString();
        EXPECT_FALSE(created);
    }
    EXPECT_EQ(m_automap.GetCount(), 0);
    EXPECT_EQ(m_features.FindFeatNotDefault(L"A,B"), nullptr);

    BOOL created = FALSE;
    AutomapObjectVL* tree = m_automap.GetOrAddCode(L"TREE", &created);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(tree->GetFeature(), m_features.FindFeatNotDefault(L"TREE"));
    EXPECT_EQ(tree->GetRecord(), L"TREE" + Commas(31));
    EXPECT_EQ(tree->getName(), L"TREE");
    // A code already there: the same entry, the flag never cleared.
    EXPECT_EQ(m_automap.GetOrAddCode(L"TREE", &created), tree);
    EXPECT_TRUE(created);
    created = FALSE;
    EXPECT_EQ(m_automap.GetOrAddCode(L"TREE", &created), tree);
    EXPECT_FALSE(created);
}

// Each code given to a point tells that the code list may have changed (the
// topo bar refreshes its list); a refused code tells nothing.
TEST_F(AutomapStylesTest, CodesGivenOutTellThatTheCodeListChanged)
{
    class CodeListWatch : public CModelServices {
    public:
        void OnCodeListChanged() override { ++changes; }
        int changes = 0;
    } watch;
    ScopedServices<CModelServices> installed(&watch);
    EXPECT_EQ(m_automap.GetOrAddCode(L"A,B"), nullptr);
    EXPECT_EQ(watch.changes, 0);
    ASSERT_NE(m_automap.GetOrAddCode(L"TREE"), nullptr);
    EXPECT_EQ(watch.changes, 1);
    ASSERT_NE(m_automap.GetOrAddCode(L"TREE"), nullptr);
    EXPECT_EQ(watch.changes, 2);
}

TEST_F(AutomapStylesTest, StyleSegmentsAndTheirNumbers)
{
    const int next = AutomapObjectVL::PeekNextStyleNumber();
    EXPECT_GE(next, 1);
    AutomapObjectVL* a = m_automap.GetOrAddCode(L"A");
    AutomapObjectVL* b = m_automap.GetOrAddCode(L"B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetStyleNumber(), next);
    EXPECT_EQ(b->GetStyleNumber(), next + 1);
    EXPECT_EQ(a->GetStylePath(), "?style library/featurecodes/csvrec" + std::to_string(next));
    HSegment* style = Style(a);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Options().at("text alignment"), "**|");
    EXPECT_EQ(a->GetFeature()->m_lStyleKey, style->Key());
    EXPECT_EQ(a->GetFeature()->m_nStyleNumber, next);
    // Made again: the number stays.
    a->InitStyle();
    EXPECT_EQ(a->GetStyleNumber(), next);
    EXPECT_EQ(AutomapObjectVL::PeekNextStyleNumber(), next + 2);
    // Unloading deletes the style segments.
    const HC_KEY key = style->Key();
    m_automap.CacheUnload();
    EXPECT_EQ(HFindSegmentByKey(key), nullptr);
    EXPECT_EQ(m_automap.GetCount(), 0);
}

TEST_F(AutomapStylesTest, DrawingAttributesAndTheirLimits)
{
    AutomapObjectVL* e = m_automap.GetOrAddCode(L"TREE");
    ASSERT_NE(e, nullptr);
    FeatureControl* f = e->GetFeature();
    struct SizeCase {
        float size;
        bool accepted;
    };
    const SizeCase sizes[] = {{9.99f, true},
                              {10.0f, false},
                              {-0.01f, false},
                              {0.0f, true},
                              {std::numeric_limits<float>::quiet_NaN(), false},
                              {std::numeric_limits<float>::infinity(), false},
                              {1.25f, true}};
    for (const SizeCase& c : sizes) {
        const float before = f->m_fMarkerSize;
        EXPECT_EQ(e->SetMarkerSize(c.size), c.accepted) << c.size;
        EXPECT_EQ(f->m_fMarkerSize, c.accepted ? c.size : before) << c.size;
    }
    // The segment's size: the library draws size 1 as 14 pixels.
    EXPECT_DOUBLE_EQ(*Style(e)->Attributes().markerSize, 1.25 * 14.0);

    // Symbols outside 0-26 draw as "[]".
    for (int index : {27, -1, 10}) {
        EXPECT_TRUE(e->SetMarkerSymbol(index));
        EXPECT_EQ(Style(e)->Options().at("marker symbol"), "[]");
        EXPECT_EQ(f->m_nMarkerSymbol, 10);
    }
    EXPECT_TRUE(e->SetMarkerSymbol(1));
    EXPECT_EQ(Style(e)->Options().at("marker symbol"), "X");
    EXPECT_STREQ(AutomapObjectVL::SymbolGlyph(26), "\\*/");

    EXPECT_FALSE(e->SetMarkerColour(256));
    EXPECT_FALSE(e->SetMarkerColour(-1));
    EXPECT_FALSE(e->SetLineColour(256));
    EXPECT_TRUE(e->SetMarkerColour(1));
    EXPECT_EQ(f->m_nMarkerColour, 1);
    EXPECT_EQ(*Style(e)->Attributes().lineColour, rh::PaletteColour(1));
    EXPECT_TRUE(e->SetLineColour(5));
    EXPECT_EQ(f->m_nLineColour, 5);

    // The record follows the feature entry.
    f->m_cConnect = L'Y';
    f->m_strLineLayer = L"FENCES";
    f->m_nDtmExclude = 1;
    e->UpdateFromFeature();
    EXPECT_EQ(e->GetField(22), L"1.250000");
    EXPECT_EQ(e->GetField(21), L"1");
    EXPECT_EQ(e->GetField(23), L"1");
    EXPECT_EQ(e->GetField(15), L"5");
    EXPECT_EQ(e->GetField(12), L"1");
    EXPECT_EQ(e->GetField(13), L"FENCES");
    EXPECT_EQ(e->GetField(24), L"1");
    EXPECT_EQ(e->CountFields(), 32);
}

TEST_F(AutomapStylesTest, EditsRewriteTheFileAndRefuseWhatWouldBreakIt)
{
    m_automap.SetHeader(CString(std::string(CEdFcfDoc::kHeader).c_str()));
    m_automap.SetFilePath(kFile);
    AutomapObjectVL* e = m_automap.GetOrAddCode(L"TREE");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(m_automap.WriteFile());
    const std::string written = Read();

    // Refused: the file stays as it was.
    EXPECT_FALSE(e->EditDescription(L"12\" pipe"));
    EXPECT_FALSE(e->EditDescription(L"Oak\nlarge"));
    EXPECT_FALSE(e->EditLineLayer(L"A\nB"));
    EXPECT_FALSE(e->EditLineLayer(L"A,B"));
    EXPECT_FALSE(e->EditMarkerSize(std::nanf("")));
    EXPECT_FALSE(e->EditMarkerSize(10.0f));
    EXPECT_FALSE(e->EditMarkerColour(300));
    EXPECT_EQ(Read(), written);
    EXPECT_EQ(e->CountFields(), 32);

    // A description's commas go into the record as U+0080, so that no
    // column moves.
    EXPECT_TRUE(e->EditDescription(L"Oak, large"));
    EXPECT_TRUE(e->EditLineLayer(L"VEG"));
    EXPECT_TRUE(e->EditMarkerSize(2.5f));
    EXPECT_TRUE(e->EditMarkerSymbol(27));   // the field keeps the index given
    EXPECT_TRUE(e->EditMarkerColour(3));
    EXPECT_TRUE(e->EditLineColour(4));
    EXPECT_TRUE(e->EditConnect(true));
    EXPECT_TRUE(e->EditDtmExclude(true));
    EXPECT_EQ(e->GetRecord(), L"TREE,Oak\x80 large" + Commas(10) + L"1,VEG,,4" + Commas(6) + L"27,2.500000,3,1" +
                                  Commas(8));

    // The rewritten file reads back.
    AutomapCollectionVL readBack;
    CEdFcfDoc again;
    again.SetAutomapSource([&] { return &readBack; });
    ASSERT_EQ(again.LoadFile(kFile), 1);
    const FeatureControl* f = again.FindFeatNotDefault(L"TREE");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_strDescription, L"Oak, large");
    EXPECT_EQ(f->m_strLineLayer, L"VEG");
    EXPECT_FLOAT_EQ(f->m_fMarkerSize, 2.5f);
    EXPECT_EQ(f->m_nMarkerColour, 3);
    EXPECT_EQ(f->m_nLineColour, 4);
    EXPECT_TRUE(f->IsConnected());
    EXPECT_EQ(f->m_nDtmExclude, 1);
    ASSERT_NE(readBack.Lookup(L"TREE"), nullptr);
    EXPECT_EQ(readBack.Lookup(L"TREE")->GetRecord(), e->GetRecord());
    // The loaded entry has its own style.
    EXPECT_GT(readBack.Lookup(L"TREE")->GetStyleNumber(), e->GetStyleNumber());
}

TEST_F(AutomapStylesTest, PointsOfACodeDrawInItsStyleAndFollowItsEdits)
{
    LXDocVL doc;
    ASSERT_TRUE(doc.BuildSegmentTree(0, false));
    CgPointsVL* set = doc.AdoptPoints(new CgPointsVL(&doc));
    set->CreateSegment(L"Job1");
    AutomapObjectVL* e = m_automap.GetOrAddCode(L"TREE");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->SetMarkerColour(1));
    auto point = std::make_unique<CgPoint>(L"1", 10.0, 20.0, 5.0);
    point->setCode(L"TREE");
    point->setFeatureControl(e->GetFeature());
    CgPoint* p = set->AddPoint(std::move(point));
    set->DrawPoint(p);
    HSegment* owner = HFindItemOwner(p->GetSegmentKey());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Name(), "csvrec" + std::to_string(e->GetStyleNumber()));
    EXPECT_EQ(owner->Parent()->Key(), set->GetSegmentKey());
    EXPECT_EQ(*owner->Attributes().lineColour, rh::PaletteColour(1));
    EXPECT_EQ(set->FindPointBySegment(p->GetSegmentKey()), p);
    // A change of the style reaches the points drawn with it.
    ASSERT_TRUE(e->SetMarkerColour(5));
    EXPECT_EQ(*owner->Attributes().lineColour, rh::PaletteColour(5));
    // A point without a style stays in the set's own segment.
    CgPoint* plain = set->AddPoint(std::make_unique<CgPoint>(L"2", 11.0, 21.0, 5.0));
    EXPECT_EQ(HFindItemOwner(plain->GetSegmentKey())->Key(), set->GetSegmentKey());
}

} // namespace

namespace {

// The map's colour scheme as the settings give it: scheme 1 (black
// background, foreground 255) or 2 (white background, foreground 0).
class SchemeModelServices : public CModelServices {
public:
    int GetMapColour() override { return scheme; }
    int GetMapBackgroundLevel() override { return scheme == 1 ? 0 : 255; }
    int GetMapForegroundLevel() override { return scheme == 1 ? 255 : 0; }
    int scheme = 1;
};

// The default entry's style "nocode", and colours that would vanish into the
// map's background drawn in its foreground, again when the scheme changes.
TEST_F(AutomapStylesTest, DefaultStyleAndColoursFollowTheScheme)
{
    SchemeModelServices services;
    ScopedServices<CModelServices> installed(&services);
    ASSERT_TRUE(vl::file::WriteFileAtomically(
        kFile, std::string(CEdFcfDoc::kHeader) + "BLACK,,,,,,,,,,,1,L,,0,,,,,,1,0.5,0\nWHITE,,,,,,,,,,,1,L,,7,,,,,,1,0.5,7\n"));
    ASSERT_EQ(m_features.LoadFile(kFile), 1);

    const FeatureControl* fallback = m_features.GetDefaultFeature();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(AutomapCollectionVL::StylePathOf(fallback), "?style library/featurecodes/nocode");
    HSegment* nocode = rh::FindSegment("?style library/featurecodes/nocode");
    ASSERT_NE(nocode, nullptr);
    EXPECT_EQ(nocode->Options().at("marker symbol"), "+");
    EXPECT_EQ(*nocode->Attributes().lineColour, rh::PaletteColour(255));
    EXPECT_EQ(*nocode->Attributes().fillColour, rh::PaletteColour(127));
    EXPECT_EQ(fallback->m_nMarkerColour, 255);
    EXPECT_EQ(fallback->m_cConnect, L'N');

    // Scheme 1: black (0) is the background; white (7) stays.
    AutomapObjectVL* black = m_automap.Lookup(L"BLACK");
    AutomapObjectVL* white = m_automap.Lookup(L"WHITE");
    ASSERT_NE(black, nullptr);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(*Style(black)->Attributes().lineColour, rh::PaletteColour(255));
    EXPECT_EQ(*Style(white)->Attributes().lineColour, rh::PaletteColour(7));

    // Scheme 2: white is drawn black, black stays black; the stored colour
    // indices do not change.
    services.scheme = 2;
    m_automap.RecolourStyles();
    EXPECT_EQ(*Style(black)->Attributes().lineColour, rh::PaletteColour(0));
    EXPECT_EQ(*Style(white)->Attributes().lineColour, rh::PaletteColour(0));
    EXPECT_EQ(*nocode->Attributes().lineColour, rh::PaletteColour(0));
    EXPECT_EQ(white->GetFeature()->m_nLineColour, 7);
    EXPECT_EQ(black->GetFeature()->m_nMarkerColour, 0);
}

} // namespace
