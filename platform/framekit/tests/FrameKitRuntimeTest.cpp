// Text to number in the C locale, file opening on device paths, the
// byte-order-mark test and texts by number.
#include "FrameKitRuntime.h"

#include "DevicePath.h"
#include "FrameKitTestSupport.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class FrameKitRuntimeTest : public vl::test::FrameKitLocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, FrameKitRuntimeTest, ::testing::Values("C", vl::test::kFrameKitCommaLocale));

std::string RuntimeHostPath(const wchar_t* devicePath)
{
    return vl::path::ToHost(devicePath);
}

TEST_P(FrameKitRuntimeTest, TatofReadsTheCLocale)
{
    EXPECT_EQ(tatof(L"1.5"), 1.5);
    EXPECT_EQ(tatof(L"  -12.25m"), -12.25);
    EXPECT_EQ(tatof(L"1,5"), 1.0);
    EXPECT_EQ(tatof(L"abc"), 0.0);
    EXPECT_EQ(tatof(nullptr), 0.0);
}

TEST(FrameKitFilesTest, TfopenAndCheckBOM)
{
    // Written through tfopen as UTF-8 text: a mark, then the text.
    FILE* f = tfopen(L"\\VL Projects\\Job1\\CogoCalcs.txt", L"w+c,ccs=UTF-8");
    ASSERT_EQ(f, nullptr);   // the folder does not exist yet
    vl::test::WriteHostFile(RuntimeHostPath(L"\\VL Projects\\Job1\\keep"), "");
    f = tfopen(L"\\vl projects\\job1\\CogoCalcs.txt", L"w+c,ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    ASSERT_GE(_fputts(L"\u00E9t\u00E9\n", f), 0);
    fclose(f);
    EXPECT_EQ(vl::test::ReadHostFile(RuntimeHostPath(L"\\VL Projects\\Job1\\CogoCalcs.txt")),
              "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(tfopen(nullptr, L"r"), nullptr);

    const struct {
        const char* bytes;
        int expected;
    } cases[] = {
        {"plain", 1},
        {"\xEF\xBB\xBFutf8", 2},
        {"\xFF\xFEu\0", 3},
        {"", 1},
    };
    for (const auto& c : cases) {
        vl::test::WriteHostFile(RuntimeHostPath(L"\\bom.txt"), std::string(c.bytes, c.expected == 3 ? 4 : std::strlen(c.bytes)));
        EXPECT_EQ(CProjectFiles::CheckBOM(L"\\bom.txt"), c.expected) << c.bytes;
    }
    EXPECT_EQ(CProjectFiles::CheckBOM(L"\\missing.txt"), 1);
    EXPECT_EQ(CProjectFiles::CheckBOM(nullptr), 1);
}

TEST(FrameKitTextsTest, LoadStrServesAsTextAndPointer)
{
    vl::res::LibraryContents contents;
    contents.version = L"test";
    contents.texts[25072] = L"Point Not Found";
    const std::string path = vl::test::DeviceRoot() + "/texts.dll";
    vl::test::WriteHostFile(path, vl::res::Serialize(contents));
    std::wstring error;
    std::unique_ptr<vl::res::ResourceLibrary> library = vl::res::ResourceLibrary::LoadHost(path, &error);
    ASSERT_TRUE(library) << CString(error).ToUtf8();
    vl::res::SetCurrent(library.get());

    CString title = CLoadStr(25072);
    EXPECT_EQ(title, CString(L"Point Not Found"));
    title = CLoadStr(25072);   // assignment picks the text, not the pointer
    EXPECT_EQ(title, CString(L"Point Not Found"));
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(CLoadStr(25072))), L"Point Not Found");
    EXPECT_TRUE(CString(CLoadStr(1)).IsEmpty());   // unknown number: empty
    vl::res::SetCurrent(nullptr);
}

} // namespace

// The current application object is the newest living one, whatever order
// they go in: one freed before a newer one never comes back as current.
TEST(FrameKitAppTest, CurrentApplicationIsTheNewestLivingOne)
{
    auto first = std::make_unique<CVLBaseApp>();
    auto second = std::make_unique<CVLBaseApp>();
    EXPECT_EQ(GetVLBaseApp(), second.get());
    first.reset();
    EXPECT_EQ(GetVLBaseApp(), second.get());
    second.reset();
    EXPECT_EQ(GetVLBaseApp(), nullptr);

    first = std::make_unique<CVLBaseApp>();
    second = std::make_unique<CVLBaseApp>();
    second.reset();
    EXPECT_EQ(GetVLBaseApp(), first.get());
    first.reset();
    EXPECT_EQ(GetVLBaseApp(), nullptr);
}
