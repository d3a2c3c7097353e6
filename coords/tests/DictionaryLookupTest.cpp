// Opening a folder checks the dictionaries' headers; a look-up then reads
// only the records it needs from the file until something needs them all.
// These run on fresh opens (two folders taken in turn, so that no open finds
// the dictionaries already in memory).
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSystemRecord = 824;

std::string LookupFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The system's key as its record holds it; empty when not found.
std::string SystemKeyOf(const char* key)
{
    cs_Csdef_* cs = CS_csdef(key);
    if (!cs)
        return std::string();
    char text[geoframe::KEY_SIZE + 1];
    const std::string found = geoframe::GetText(cs->bytes, geoframe::CS_KEY, geoframe::KEY_SIZE, text);
    CS_free(cs);
    return found;
}

class DictionaryLookupTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_First = vl::test::InstallDictionaries(L"\\LookupFirst", false);
        m_Second = vl::test::InstallDictionaries(L"\\LookupSecond", false);
    }
    void TearDown() override
    {
        CGeoCoordSys::ReloadUserDictionary();
        LangbaseTest::TearDown();
    }
    // Opens the folder other than the one open now.
    void OpenFresh()
    {
        m_Current = m_Current == m_First ? m_Second : m_First;
        ASSERT_EQ(CS_altdr(m_Current.c_str()), 0);
    }
    std::string m_First, m_Second, m_Current;
};

TEST_F(DictionaryLookupTest, FreshOpenFindsTheFilesEndsAnyCaseAndRefusesAMissingKey)
{
    const std::string bytes = LookupFileBytes(m_First + "/Map3_Systems");
    ASSERT_GT(bytes.size(), 16 + 2 * kSystemRecord);
    const std::string first = bytes.c_str() + 16;
    const std::string last = bytes.c_str() + bytes.size() - kSystemRecord;
    std::string lower = "utm84-32n";
    struct Case {
        std::string asked, found;
    };
    const Case cases[] = {{first, first}, {last, last}, {lower, "UTM84-32N"}, {"EPSG:2056", "EPSG:2056"}};
    for (const Case& c : cases) {
        OpenFresh();
        EXPECT_EQ(SystemKeyOf(c.asked.c_str()), c.found) << c.asked;
    }
    OpenFresh();
    cs_Dtdef_* datum = CS_dtdef("wgs84");
    cs_Eldef_* ellipsoid = CS_eldef("WGS84");
    EXPECT_NE(datum, nullptr);
    EXPECT_NE(ellipsoid, nullptr);
    CS_free(datum);
    CS_free(ellipsoid);
    OpenFresh();
    EXPECT_EQ(SystemKeyOf("NOSUCH-SYS"), "");
    EXPECT_EQ(CS_errnum(), cs_CS_NOT_FND);
    // The refusal leaves the folder as it was: the next look-up finds.
    EXPECT_EQ(SystemKeyOf(last.c_str()), last);
}

// A file whose records are not in key order (not one this program writes)
// is still searched whole; a file replaced after the open is read as it is
// now, not as it was.
TEST_F(DictionaryLookupTest, UnorderedOrReplacedFilesAreReadWhole)
{
    const std::string path = m_First + "/Map3_Systems";
    const std::string bytes = LookupFileBytes(path);
    std::vector<std::string> records;
    for (std::size_t at = 16; at + kSystemRecord <= bytes.size(); at += kSystemRecord)
        records.push_back(bytes.substr(at, kSystemRecord));
    ASSERT_GT(records.size(), 100u);
    std::reverse(records.begin(), records.end());
    std::string reversed = bytes.substr(0, 16);
    for (const std::string& r : records)
        reversed += r;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << reversed;
    m_Current = m_Second;
    OpenFresh();
    const std::string first = bytes.c_str() + 16;
    EXPECT_EQ(SystemKeyOf(first.c_str()), first);
    EXPECT_EQ(SystemKeyOf("UTM84-31N"), "UTM84-31N");

    // The second folder opened, then its systems cut down to the small set.
    OpenFresh();
    vl::test::CopyDictionaries(vl::test::BuildDir() + "/bin/mapping", m_Current, true);
    EXPECT_EQ(SystemKeyOf("UTM84-31N"), "");
    EXPECT_EQ(SystemKeyOf("EPSG:2056"), "EPSG:2056");
}

} // namespace
