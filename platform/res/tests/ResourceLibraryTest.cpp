/*
 * Runs the built resource compiler as a child process on small sources written into a device root,
 * then opens the library it produced and compares each kind of entry, error text and dependency
 * list with what the source said. Compile writes the sources and hands their quoted paths to
 * RunVlrc; the resulting file is opened through ResourceLibrary. The damage cases patch bytes of a
 * good file directly, using the container's little-endian fields, and recompute the checksum when
 * the fault under test lies behind it. The menu depth test skips the compiler and passes an
 * in-memory library through Serialize and Deserialize.
 */
#include "Encoding.h"
#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>

using namespace vl::res;
namespace fs = std::filesystem;

namespace {

// An exit code of -1 means that the compiler could not be started or did not exit normally. It
// differs from 0 and 1, so tests that expect success or a compile error both fail on it.
struct RunResult {
    int exitCode = -1;
    std::string output;   // stdout and stderr together
};

// Runs the built resource compiler with the given arguments (already quoted).
RunResult RunVlrc(const std::string& args)
{
    RunResult r;
    // popen captures only standard output, while the compiler prints its errors to standard error.
    // The redirection joins the two so that tests can search the messages.
    const std::string cmd = std::string("'") + VLRC_PATH + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    // fread returns 0 at the end of the stream, which ends the loop. Reading everything before
    // pclose also keeps a child with much output from blocking on a full pipe.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.output.append(buf, n);
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code itself. WEXITSTATUS has a meaning only after
    // a normal exit, so a child ended by a signal is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes keep the shell from splitting or expanding the argument, as the spaces and
// parentheses in "2.5.1 (build 7)" require. The text must not contain a single quote, which would
// end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Root(const std::string& rel) { return vl::test::DeviceRoot() + "/" + rel; }

std::string TestData(const std::string& name)
{
    return vl::test::ReadHostFile(std::string(VL_RES_TEST_DATA) + "/" + name);
}

// Writes sources (relative name -> text) into the device root and compiles
// them into Root(out).
RunResult Compile(const std::vector<std::pair<std::string, std::string>>& sources, const std::string& out,
                  const std::string& version = "1.0.0")
{
    // Sources are passed in the order given. The order matters for duplicates, because the error
    // names the later definition and points back to the first one.
    std::string args = "--version " + Quote(version) + " -o " + Quote(Root(out));
    for (const auto& [name, text] : sources) {
        vl::test::WriteHostFile(Root(name), text);
        args += " " + Quote(Root(name));
    }
    return RunVlrc(args);
}

std::unique_ptr<ResourceLibrary> MustLoad(const std::string& rel)
{
    std::wstring error;
    auto lib = ResourceLibrary::LoadHost(Root(rel), &error);
    // The check does not stop the test, since gtest's fatal assertions cannot be used in a
    // function that returns a value. Callers have to test the returned pointer before using it.
    EXPECT_TRUE(lib) << vl::enc::ToUtf8(error);
    return lib;
}

std::uint32_t U32At(const std::string& b, std::size_t at)
{
    // Little-endian read from the highest byte down, so the bytes 07 00 00 00 give 7. The cast to
    // unsigned char stops a byte of 0x80 or more from being sign-extended over the bits already
    // collected.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

void PutU32(std::string& b, std::size_t at, std::uint32_t v)
{
    // The inverse of U32At: byte i receives bits 8i to 8i+7, and the cast drops the higher ones.
    // The string must already reach to at + 4, because nothing is appended.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// Offset of a section's bytes, from the directory.
std::size_t SectionOffset(const std::string& b, SectionKind kind)
{
    // The section count is stored at byte 24 of the header. Directory entries of 12 bytes follow
    // the header, each starting with the kind and then the offset, so the offset of entry 1 lies
    // at kHeaderSize + 16.
    const std::uint32_t count = U32At(b, 24);
    for (std::uint32_t i = 0; i < count; ++i)
        if (U32At(b, kHeaderSize + 12 * i) == static_cast<std::uint32_t>(kind))
            return U32At(b, kHeaderSize + 12 * i + 4);
    // The failure is recorded but the caller goes on, with 0 as the offset of the missing section.
    ADD_FAILURE() << "section missing";
    return 0;
}

// The checksum at byte 20 covers what follows the header. Damage to the payload therefore needs
// resealing to get past the checksum, while edits to the magic or the version in the header do not
// affect it.
void Reseal(std::string& b) { PutU32(b, 20, Crc32(std::string_view(b).substr(kHeaderSize))); }

// A raw string, so the backslash escapes reach the compiler unprocessed. The source mixes
// statements with and without the closing semicolon, gives an empty text, and uses control number
// -1 twice, which must not count as a duplicate.
const char* kFullSource = R"(# Texts, literal UTF-8 and escapes
text 60001 "Messpunkt Überprüfung 45°"
text 60002 "Line 1\nLine 2\t\"quoted\" back\\slash \u00B5 \U0001F600 \uD83D\uDE00"
text 7 ""

image 594 "images/warning.png"
sound 3 "sounds/click.wav"
binary tsmodels 3118 "tsmodels.bin"

menu 200 {
    item 32771 "&Open" checked
    separator
    popup "More" {
        item 32772 "&Delete" grayed ;
        popup "Deeper" { item 32773 "Deep" flags 0x100 }
    }
}

template 105 "Range" font "Tahoma" 9 size 480 600 style 0x80000000|0x00C00000 {
    control 1 button "OK" 10 560 100 32 style 0x1
    control 2808 edit "" 10 40 200 24 style 0x80 exstyle 0x200 ;
    control -1 static "Range:" 10 10 100 20
    control -1 static "Other" 10 70 100 20
    control 3000 custom "MFCGridCtrl" "" 0 100 480 300
}
)";

} // namespace

TEST(ResourceLibrary, CompilesSourcesAndReadsEveryKindBack)
{
    // The source names these files relative to its own folder, so they have to exist under src
    // before the compiler runs.
    vl::test::WriteHostFile(Root("src/images/warning.png"), TestData("warning.png"));
    vl::test::WriteHostFile(Root("src/sounds/click.wav"), TestData("click.wav"));
    vl::test::WriteHostFile(Root("src/tsmodels.bin"), TestData("tsmodels.bin"));
    const RunResult r = Compile({{"src/full.vlr", kFullSource}}, "Programs/Lib.dll", "2.5.1 (build 7)");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // By device path, with the case of the names differing from the host.
    std::wstring error;
    // The lookup finds Programs/Lib.dll although the case differs. FileName keeps the spelling
    // that was asked for, while HostPath reports the name as it is on the host.
    auto lib = ResourceLibrary::Load(L"\\programs\\LIB.DLL", &error);
    ASSERT_TRUE(lib) << vl::enc::ToUtf8(error);
    EXPECT_EQ(lib->VersionText(), L"2.5.1 (build 7)");
    EXPECT_EQ(lib->FileName(), L"\\programs\\LIB.DLL");
    EXPECT_EQ(fs::path(lib->HostPath()), fs::path(Root("Programs/Lib.dll")));

    EXPECT_EQ(lib->TextCount(), 3u);
    ASSERT_TRUE(lib->Text(60001));
    EXPECT_EQ(*lib->Text(60001), L"Messpunkt \u00DCberpr\u00FCfung 45\u00B0");
    // The last two characters are the same one written in two ways. The pair D83D DE00 combines to
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    EXPECT_EQ(*lib->Text(60002), L"Line 1\nLine 2\t\"quoted\" back\\slash \u00B5 \U0001F600 \U0001F600");
    // An empty text still counts as present: the lookup gives a pointer to an empty string, while
    // the undefined number 60003 gives null.
    ASSERT_TRUE(lib->Text(7));
    EXPECT_EQ(*lib->Text(7), L"");
    EXPECT_EQ(lib->Text(60003), nullptr);

    ASSERT_TRUE(lib->Image(594));
    EXPECT_EQ(*lib->Image(594), TestData("warning.png"));
    ASSERT_TRUE(lib->Sound(3));
    EXPECT_EQ(*lib->Sound(3), TestData("click.wav"));
    // Number 3 belongs to a sound. Each kind has its own numbering, so the image lookup must not
    // find it.
    EXPECT_EQ(lib->Image(3), nullptr);
    // Binary type names match without regard to case.
    ASSERT_TRUE(lib->Binary(L"TSMODELS", 3118));
    EXPECT_EQ(*lib->Binary(L"TSMODELS", 3118), TestData("tsmodels.bin"));
    EXPECT_TRUE(lib->Binary(L"TsModels", 3118));
    EXPECT_EQ(lib->Binary(L"BINARY", 3118), nullptr);
    // Seen in place: the same bytes, without a copy; out is kept when there
    // is no such resource.
    std::string_view inPlace;
    ASSERT_TRUE(lib->BinaryBytes(L"tsmodels", 3118, inPlace));
    EXPECT_EQ(inPlace, TestData("tsmodels.bin"));
    // The view must refer to other storage than the string that Binary hands out, which shows that
    // BinaryBytes does not go through the decoded copy.
    EXPECT_NE(inPlace.data(), lib->Binary(L"TSMODELS", 3118)->data());
    EXPECT_FALSE(lib->BinaryBytes(L"BINARY", 3118, inPlace));
    EXPECT_EQ(inPlace.size(), TestData("tsmodels.bin").size());

    const Menu* menu = lib->GetMenu(200);
    ASSERT_TRUE(menu);
    // Popups and separators have no number in the source and come back with 0. The flag 0x100 has
    // no keyword in this source and has to pass through unchanged.
    const Menu expectedMenu{
        200,
        {MenuItem{32771, L"&Open", kMenuChecked, {}},
         MenuItem{0, L"", kMenuSeparator, {}},
         MenuItem{0, L"More", kMenuPopup,
                  {MenuItem{32772, L"&Delete", kMenuGrayed, {}},
                   MenuItem{0, L"Deeper", kMenuPopup, {MenuItem{32773, L"Deep", 0x100, {}}}}}}}};
    EXPECT_EQ(*menu, expectedMenu);
    EXPECT_EQ(lib->GetMenu(201), nullptr);

    const DialogTemplate* t = lib->Template(105);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, L"Range");
    EXPECT_EQ(t->fontName, L"Tahoma");
    EXPECT_EQ(t->fontSize, 9);
    // The two style values in the source are joined by a bar: 0x80000000 | 0x00C00000 =
    // 0x80C00000.
    EXPECT_EQ(t->style, 0x80C00000u);
    EXPECT_EQ(t->width, 480);
    EXPECT_EQ(t->height, 600);
    // The values are number, kind, class name, style, extended style, text, then position and
    // size. Only the custom control carries a class name, and both controls numbered -1 are kept
    // in source order.
    const std::vector<DialogControl> expectedControls{
        {1, ControlKind::Button, L"", 0x1, 0, L"OK", 10, 560, 100, 32},
        {2808, ControlKind::Edit, L"", 0x80, 0x200, L"", 10, 40, 200, 24},
        {-1, ControlKind::Static, L"", 0, 0, L"Range:", 10, 10, 100, 20},
        {-1, ControlKind::Static, L"", 0, 0, L"Other", 10, 70, 100, 20},
        {3000, ControlKind::Custom, L"MFCGridCtrl", 0, 0, L"", 0, 100, 480, 300},
    };
    EXPECT_EQ(t->controls, expectedControls);
    ASSERT_TRUE(t->Control(2808));
    EXPECT_EQ(t->Control(2808)->kind, ControlKind::Edit);
    EXPECT_EQ(lib->Template(106), nullptr);
}

TEST(ResourceLibrary, CompileErrorsNameFileAndLine)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> sources;
        std::string expected;   // with "<root>" standing for the device root
    };
    // Line numbers count from 1 and blank lines are included, which is why some sources begin with
    // newlines. The value 4294967296 is 2^32, the first that no longer fits 32 bits. The case of
    // an image that is no PNG names the source file itself as the image.
    const std::vector<Case> cases = {
        {"duplicate text across files",
         {{"a.vlr", "text 1 \"x\"\ntext 5 \"first\"\n"}, {"b.vlr", "\n\ntext 5 \"second\"\n"}},
         "<root>/b.vlr:3: text 5 is defined twice (first at <root>/a.vlr:2)"},
        {"duplicate template",
         {{"a.vlr", "template 9 \"A\" { }\n\ntemplate 9 \"B\" { }\n"}},
         "<root>/a.vlr:3: template 9 is defined twice (first at <root>/a.vlr:1)"},
        {"duplicate control id",
         {{"a.vlr", "template 9 \"A\" {\n control 4 edit \"\" 0 0 1 1\n control 4 button \"\" 0 0 1 1\n}\n"}},
         "<root>/a.vlr:3: control 4 of template 9 is defined twice (first at <root>/a.vlr:2)"},
        {"bad escape", {{"a.vlr", "text 1 \"ok\"\ntext 2 \"a\\qb\"\n"}}, "<root>/a.vlr:2: bad escape '\\q'"},
        {"short unicode escape", {{"a.vlr", "text 2 \"\\u12\"\n"}}, "<root>/a.vlr:1: bad escape"},
        {"lone surrogate", {{"a.vlr", "\ntext 2 \"\\uD800x\"\n"}}, "<root>/a.vlr:2: bad escape: unpaired surrogate"},
        {"unterminated text", {{"a.vlr", "text 2 \"abc\ntext 3 \"d\"\n"}}, "<root>/a.vlr:1: unterminated quoted text"},
        {"missing image", {{"a.vlr", "\n\nimage 4 \"nothere.png\"\n"}}, "<root>/a.vlr:3: cannot read image file \"nothere.png\""},
        {"image that is no PNG",
         {{"a.vlr", "image 4 \"a.vlr\"\n"}},
         "<root>/a.vlr:1: image file \"a.vlr\" is not a PNG file"},
        {"unknown control kind",
         {{"a.vlr", "template 9 \"A\" {\n control 4 knob \"\" 0 0 1 1\n}\n"}},
         "<root>/a.vlr:2: unknown control kind 'knob'"},
        {"unknown statement", {{"a.vlr", "txt 1 \"a\"\n"}}, "<root>/a.vlr:1: unknown statement 'txt'"},
        {"number too large", {{"a.vlr", "text 4294967296 \"a\"\n"}}, "<root>/a.vlr:1: number too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A library from an earlier, good build must not survive a failed one.
        vl::test::WriteHostFile(Root("out.dll"), "stale");
        const RunResult r = Compile(c.sources, "out.dll");
        // Exit code 1 stands for errors in the sources; wrong command-line usage ends with 2 and
        // would fail here.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        std::string expected = c.expected;
        // Each pass replaces one six-character marker, and the loop ends when none is left. An
        // error about a duplicate holds two markers, one for each position.
        for (std::size_t at; (at = expected.find("<root>")) != std::string::npos;)
            expected.replace(at, 6, vl::test::DeviceRoot());
        // A substring search, because the output also holds the compiler's closing line with the
        // error count.
        EXPECT_NE(r.output.find(expected), std::string::npos) << "output:\n" << r.output;
        EXPECT_FALSE(fs::exists(Root("out.dll")));
    }
}

TEST(ResourceLibrary, RefusesDamagedContainersWithAClearReason)
{
    ASSERT_EQ(Compile({{"a.vlr", "text 7 \"abc\"\ntext 8 \"def\"\n"}}, "good.dll").exitCode, 0);
    const std::string good = vl::test::ReadHostFile(Root("good.dll"));
    // The damage below writes into the second 12-byte directory entry, so the file has to reach
    // past two entries.
    ASSERT_GT(good.size(), kHeaderSize + 24);

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"truncated", [](std::string& b) { b.resize(b.size() - 5); }, "file is truncated"},
        {"shorter than a header", [](std::string& b) { b.resize(20); }, "file is truncated"},
        {"flipped payload byte", [](std::string& b) { b[b.size() - 2] ^= 0x20; }, "checksum mismatch"},
        {"bad magic", [](std::string& b) { b[0] = 'X'; }, "not a resource library (bad magic)"},
        {"future format version", [](std::string& b) { PutU32(b, 8, 2); }, "unknown format version 2"},
        {"text length past the end",
         [](std::string& b) {
             // texts section: count, id, length of the first text.
             PutU32(b, SectionOffset(b, SectionKind::Texts) + 8, 0x7FFFFFF0);
             // With a matching checksum the loader gets as far as the texts section, where its own
             // length check must refuse the value. 0x7FFFFFF0 is the 2147483632 in the expected
             // message.
             Reseal(b);
         },
         "texts section: text length 2147483632"},
        {"section outside the file",
         [](std::string& b) {
             // Overwrites the offset field of the second directory entry. A section starting two
             // bytes before the end of the file runs past it as soon as it is longer than two
             // bytes.
             PutU32(b, kHeaderSize + 12 + 4, static_cast<std::uint32_t>(b.size()) - 2);
             Reseal(b);
         },
         "section (offset"},
        {"repeated text number",
         [](std::string& b) {
             const std::size_t texts = SectionOffset(b, SectionKind::Texts);
             // Skips the count, the first number, the first length and the three bytes of "abc": 4
             // + 4 + 4 + 3 = 15. The second number changes from 8 to 7, so the numbers no longer
             // rise.
             PutU32(b, texts + 4 + 4 + 4 + 3, 7);   // second entry's id := first's
             Reseal(b);
         },
         "number 7 is out of order or repeated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so that no fault carries over into the next case.
        std::string bytes = good;
        c.damage(bytes);
        vl::test::WriteHostFile(Root("bad.dll"), bytes);
        std::wstring error;
        EXPECT_EQ(ResourceLibrary::LoadHost(Root("bad.dll"), &error), nullptr);
        const std::string text = vl::enc::ToUtf8(error);
        // The message has to name the file in quotes as well as the reason, so that a user can
        // tell which library is damaged.
        EXPECT_NE(text.find("\"" + Root("bad.dll") + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }

    std::wstring error;
    EXPECT_EQ(ResourceLibrary::Load(L"\\Programs\\Veltrano\\missing.dll", &error), nullptr);
    EXPECT_NE(error.find(L"missing.dll"), std::wstring::npos);
    EXPECT_NE(error.find(L"no such file"), std::wstring::npos) << vl::enc::ToUtf8(error);
}

TEST(ResourceLibrary, RefusesMenusNestedBeyondTheLimit)
{
    LibraryContents deep;
    deep.version = L"1";
    MenuItem item{1, L"leaf", 0, {}};
    // Each pass wraps the previous item in another popup, so the leaf ends up under kMaxMenuDepth
    // + 1 of them, one more than the reader accepts. Building the tree in memory tests the
    // reader's limit without involving the compiler.
    for (int i = 0; i < kMaxMenuDepth + 1; ++i)
        item = MenuItem{0, L"p", kMenuPopup, {item}};
    deep.menus[1] = Menu{1, {item}};
    LibraryContents out;
    std::wstring error;
    EXPECT_FALSE(Deserialize(Serialize(deep), "deep.dll", out, &error));
    EXPECT_NE(error.find(L"nested deeper"), std::wstring::npos) << vl::enc::ToUtf8(error);

    // One level less is fine.
    deep.menus[1].items = {item.items[0]};
    // Taking the outermost popup's only child leaves exactly kMaxMenuDepth popups around the leaf.
    // That must load, and the menus must compare equal after the round trip.
    EXPECT_TRUE(Deserialize(Serialize(deep), "deep.dll", out, &error)) << vl::enc::ToUtf8(error);
    EXPECT_EQ(out.menus, deep.menus);
}

TEST(ResourceLibrary, TextsFallBackFromLanguageToBaseLibrary)
{
    ASSERT_EQ(Compile({{"base.vlr", "text 1 \"Station\"\ntext 2 \"Backsight\"\n"}}, "base.dll").exitCode, 0);
    ASSERT_EQ(Compile({{"deu.vlr", "text 1 \"Standpunkt\"\ntext 3 \"Nur Deutsch\"\n"}}, "deu.dll").exitCode, 0);
    auto base = MustLoad("base.dll");
    auto deu = MustLoad("deu.dll");
    ASSERT_TRUE(base && deu);

    // The libraries stay owned by the two local pointers. The assertion before this line leaves
    // the test on a failed load, so neither setter is reached with a null library.
    SetBase(base.get());
    SetCurrent(deu.get());
    // Text 1 exists in both libraries and the language one wins. Text 2 is only in the base, text
    // 3 only in the language library, and text 4 in neither, which gives an empty string.
    EXPECT_EQ(LoadText(1), L"Standpunkt");
    EXPECT_EQ(LoadText(2), L"Backsight");
    EXPECT_EQ(LoadText(3), L"Nur Deutsch");
    EXPECT_EQ(LoadText(4), L"");

    // English only: the base library is also the current one.
    SetCurrent(base.get());
    EXPECT_EQ(LoadText(1), L"Station");
    EXPECT_EQ(LoadText(3), L"");

    // Both settings are cleared before the local pointers release the libraries, so later tests do
    // not meet pointers to destroyed objects.
    SetBase(nullptr);
    SetCurrent(nullptr);
    EXPECT_EQ(LoadText(1), L"");
}

// Files named by a source are found beside it first, then in the -I folders
// in order (images drawn at build time); the depfile names the file used.
TEST(ResourceLibrary, FindsNamedFilesInSearchFolders)
{
    // The eight signature bytes and some padding are enough for the compiler to take this as a
    // PNG. The word appended to each file tells the test which one was picked.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(24, '\0');
    vl::test::WriteHostFile(Root("drawn/a/ok.png"), png + "first");
    vl::test::WriteHostFile(Root("drawn/b/ok.png"), png + "second");
    vl::test::WriteHostFile(Root("drawn/b/cancel.png"), png + "cancel");
    vl::test::WriteHostFile(Root("src/beside.png"), png + "beside");
    vl::test::WriteHostFile(Root("src/images.vlr"),
                            "image 594 \"ok.png\"\nimage 595 \"cancel.png\"\nimage 596 \"beside.png\"\n");

    const std::string common = "--version 1 -o " + Quote(Root("out/images.dll")) + " -d " + Quote(Root("out/images.d"));
    const RunResult missing = RunVlrc(common + " " + Quote(Root("src/images.vlr")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("images.vlr:1:"), std::string::npos) << missing.output;

    // The option is given once with its folder as a separate argument and once attached, so both
    // spellings are covered. The file ok.png exists in both folders and must come from the first;
    // cancel.png exists only in the second.
    const RunResult r = RunVlrc(common + " -I " + Quote(Root("drawn/a")) + " -I" + Root("drawn/b") + " " +
                                Quote(Root("src/images.vlr")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::wstring error;
    auto lib = ResourceLibrary::LoadHost(Root("out/images.dll"), &error);
    ASSERT_TRUE(lib) << vl::enc::ToUtf8(error);
    ASSERT_TRUE(lib->Image(594) && lib->Image(595) && lib->Image(596));
    EXPECT_EQ(*lib->Image(594), png + "first");
    EXPECT_EQ(*lib->Image(595), png + "cancel");
    EXPECT_EQ(*lib->Image(596), png + "beside");
    const std::string dep = vl::test::ReadHostFile(Root("out/images.d"));
    EXPECT_NE(dep.find("drawn/a/ok.png"), std::string::npos) << dep;
    // The file of the same name in the later folder was not used, so a change to it must not cause
    // a rebuild.
    EXPECT_EQ(dep.find("drawn/b/ok.png"), std::string::npos) << dep;
}

// Entries are decoded on first use: every lookup of an entry, from any
// thread, gets the same object, and a library keeps reading its own file
// after a new build of it has been renamed over the name (the language menu
// loads the new file while the old library is still in use).
TEST(ResourceLibrary, LookupsShareOneDecodedEntryAndOutliveAReplacedFile)
{
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(24, '\0');
    vl::test::WriteHostFile(Root("swap/a.png"), png + "old");
    vl::test::WriteHostFile(Root("swap/b.png"), png + "new");
    const std::string source = "text 1 \"%s one\"\ntext 2 \"%s two\"\nimage 3 \"%s.png\"\n"
                               "menu 4 { item 5 \"%s item\" }\n"
                               "template 6 \"%s dialog\" { control 7 edit \"%s edit\" 0 0 1 1 }\n";
    // Puts the word in place of each %s, including the image's file name, so "a" selects a.png and
    // "b" selects b.png. The word must not contain the marker itself, or the loop would not end.
    auto fill = [&](const std::string& word) {
        std::string s = source;
        for (std::size_t at; (at = s.find("%s")) != std::string::npos;)
            s.replace(at, 2, word);
        return s;
    };
    ASSERT_EQ(Compile({{"swap/lib.vlr", fill("a")}}, "swap/lib.dll").exitCode, 0);
    auto old = MustLoad("swap/lib.dll");
    ASSERT_TRUE(old);

    // Eight threads ask for texts 1 and 2, four for each, before anything has been decoded, so
    // that first lookups can overlap. Each thread writes only its own slot and the vector keeps
    // its size, so the slots need no lock until the joins.
    std::vector<const std::wstring*> seen(8, nullptr);
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] { seen[i] = old->Text(1 + i % 2); });
        for (std::thread& t : threads)
            t.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_TRUE(seen[i]);
        // Compares addresses, not contents: the later lookup must return the very object that the
        // threads received.
        EXPECT_EQ(seen[i], old->Text(1 + i % 2));
        EXPECT_EQ(*seen[i], i % 2 ? L"a two" : L"a one");
    }

    // The compiler writes a new file and renames it over the old one.
    ASSERT_EQ(Compile({{"swap/lib.vlr", fill("b")}}, "swap/lib.dll").exitCode, 0);
    auto fresh = MustLoad("swap/lib.dll");
    ASSERT_TRUE(fresh);
    struct Expect {
        const ResourceLibrary* lib;
        const char* word;
        std::string image;
    };
    for (const Expect& e : {Expect{old.get(), "a", png + "old"}, Expect{fresh.get(), "b", png + "new"}}) {
        SCOPED_TRACE(e.word);
        const std::wstring w = vl::enc::FromUtf8(e.word);
        // The old library has decoded only its texts so far. Its image, menu and template are
        // first read here, after the new file took over the name, and must still come from the old
        // file.
        ASSERT_TRUE(e.lib->Text(2) && e.lib->Image(3) && e.lib->GetMenu(4) && e.lib->Template(6));
        EXPECT_EQ(*e.lib->Text(2), w + L" two");
        EXPECT_EQ(*e.lib->Image(3), e.image);
        EXPECT_EQ(e.lib->GetMenu(4)->items.at(0).text, w + L" item");
        EXPECT_EQ(e.lib->Template(6)->title, w + L" dialog");
        ASSERT_TRUE(e.lib->Template(6)->Control(7));
        EXPECT_EQ(e.lib->Template(6)->Control(7)->text, w + L" edit");
    }
}
