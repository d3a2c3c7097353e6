/*
 * Checks the Windows-style file functions against the bytes that reach the disk: text modes and
 * encodings, stream positions, file system calls with their error codes, and saving through a
 * temporary file and a rename. Tests prepare and inspect files by host path, while the functions
 * under test get device paths, so the two sides check each other. An error code is read straight
 * after the call that set it, before another call can replace it. The later tests cover what a
 * failed or killed save leaves behind and the sweeps that finish or remove it.
 */
#include "DevicePath.h"
#include "Encoding.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vl::test::DeviceRoot;
using vl::test::ReadHostFile;
using vl::test::WriteHostFile;

namespace {

std::string FileHostPath(const std::string& rel) { return DeviceRoot() + "/" + rel; }

// The length is given because UTF-16 text is full of zero bytes, and a string built from the
// pointer alone would end at the first one.
std::string Bytes(const char* s, size_t n) { return std::string(s, n); }

// Every line of a stream read with the wide line reader.
std::vector<std::wstring> Lines(const wchar_t* path, const wchar_t* mode)
{
    std::vector<std::wstring> out;
    FILE* f = _tfopen(path, mode);
    // A file that cannot be opened gives the same empty list as an empty file; callers notice it
    // because they expect lines.
    if (!f) return out;
    std::wstring line;
    while (vl::file::ReadLine(f, line))
        out.push_back(line);
    std::fclose(f);
    return out;
}

// Collects the names in a set, since a folder is listed in no fixed order. It also checks that the
// listing ended because there were no more files and not through another error. A pattern without
// a match gives an empty set.
std::set<std::wstring> Find(const wchar_t* pattern)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATA d;
    HANDLE h = FindFirstFile(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        names.insert(d.cFileName);
    while (FindNextFile(h, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

} // namespace

// ---------------------------------------------------------------------------
// Text and binary modes

TEST(File, TextModeWritesCrLfAndReadsItBack)
{
    FILE* f = _tfopen(L"\\a.txt", L"w");
    ASSERT_NE(f, nullptr);
    std::fputs("one\ntwo\r\nthree", f);
    ASSERT_EQ(std::fclose(f), 0);
    // An explicit CR stays and gets a second one before the LF, as on the device.
    EXPECT_EQ(ReadHostFile(FileHostPath("a.txt")), "one\r\ntwo\r\r\nthree");

    // Reading drops just the CR next to the LF, so "two\r\r\n" on disk comes back as "two\r\n",
    // which is what was written.
    f = _tfopen(L"\\A.TXT", L"rt");
    ASSERT_NE(f, nullptr);
    char buf[64];
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "one\n");
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "two\r\n");
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "three");
    EXPECT_EQ(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);

    f = _tfopen(L"\\a.txt", L"rb");
    ASSERT_NE(f, nullptr);
    size_t n = std::fread(buf, 1, sizeof buf, f);
    EXPECT_EQ(std::string(buf, n), "one\r\ntwo\r\r\nthree");
    std::fclose(f);
}

TEST(File, BinaryModeIgnoresTheEncodingSuffixOnDisk)
{
    // Bytes written to a binary stream stay as they are: no mark, no CR.
    FILE* f = _tfopen(L"\\sima.txt", L"wb+c,ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    std::fwrite("\x82\xA0\n", 1, 3, f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(ReadHostFile(FileHostPath("sima.txt")), "\x82\xA0\n");

    // The suffix still chooses what the wide functions write.
    f = _tfopen(L"\\w16.bin", L"wb,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    _fputts(L"a\u20AC\n", f);
    std::fclose(f);
    // Six bytes for three characters: the wide text is UTF-16LE, yet there is no mark in front and
    // no CR before the LF, because the stream is binary.
    EXPECT_EQ(ReadHostFile(FileHostPath("w16.bin")), Bytes("a\0\xAC\x20\n\0", 6));

    WriteHostFile(FileHostPath("marked.txt"), "\xEF\xBB\xBFz");
    f = _tfopen(L"\\marked.txt", L"rb,ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    // A binary stream does not skip the mark either; its first byte is the first thing read.
    EXPECT_EQ(std::fgetc(f), 0xEF);
    std::fclose(f);
}

TEST(File, ModesAreCheckedLikeTheRuntime)
{
    WriteHostFile(FileHostPath("m.txt"), "x");
    // Each mode breaks one rule: empty, an unknown letter, two main letters, text and binary
    // together, a second plus, an unknown encoding, a misspelt key, and "x" without "w".
    for (const wchar_t* bad : {L"", L"z", L"rw", L"rbt", L"r++", L"r,ccs=UTF-7", L"r,css=UTF-8", L"rx"}) {
        errno = 0;
        EXPECT_EQ(_tfopen(L"\\m.txt", bad), nullptr) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
    }
    // Blanks around the comma and the equals sign are accepted, and so is the encoding's name in
    // small letters. The "w" modes empty m.txt but leave it in place for the checks that follow.
    for (const wchar_t* good : {L"r", L"rb", L"r+t", L"r, ccs = utf-8", L"a+c,ccs=UNICODE", L"w+c,ccs=UTF-8",
                                L"wb+c,ccs=UTF-8"}) {
        FILE* f = _tfopen(L"\\m.txt", good);
        EXPECT_NE(f, nullptr) << good;
        if (f) std::fclose(f);
    }
    // m.txt exists, so a mode that must create a new file has to fail.
    EXPECT_EQ(_tfopen(L"\\m.txt", L"wx"), nullptr);
    EXPECT_EQ(_tfopen(L"\\missing.txt", L"r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // A missing file in an existing folder and a missing folder both fail, but with different
    // codes, and callers can tell them apart by these.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(_tfopen(L"\\no folder\\x.txt", L"w"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    fs::create_directory(FileHostPath("dir"));
    EXPECT_EQ(_tfopen(L"\\dir", L"r"), nullptr);
}

// ---------------------------------------------------------------------------
// Unicode text (ccs)

TEST(File, UnicodeModesWriteTheMarkAndCrLf)
{
    // The UTF-16 rows are 16 bytes: mark 2, "A" 2, U+00E9 2, the euro sign 2, the surrogate pair
    // 4, CR 2 and LF 2. UNICODE writes the same bytes as UTF-16LE.
    struct Case {
        const wchar_t* mode;
        std::string bytes;
    } cases[] = {
        {L"w,ccs=UTF-8", "\xEF\xBB\xBF" "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"},
        {L"w+,ccs=UTF-16LE", Bytes("\xFF\xFE" "A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 16)},
        {L"wc,ccs=UNICODE", Bytes("\xFF\xFE" "A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 16)},
    };
    const std::wstring text = L"A\u00E9\u20AC\U0001F600\n";
    for (const Case& c : cases) {
        FILE* f = _tfopen(L"\\u.txt", c.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(_fputts(text.c_str(), f), 0);
        ASSERT_EQ(std::fclose(f), 0);
        EXPECT_EQ(ReadHostFile(FileHostPath("u.txt")), c.bytes) << c.mode;

        // Read back: the mark and CR are gone.
        f = _tfopen(L"\\u.txt", L"r,ccs=UTF-8");
        // The UTF-8 suffix opens the UTF-16 files as well, because the mark found in the file
        // outranks it.
        ASSERT_NE(f, nullptr);
        wchar_t buf[16];
        ASSERT_NE(_fgetts(buf, 16, f), nullptr);
        EXPECT_EQ(std::wstring(buf), text);
        EXPECT_EQ(_fgettc(f), WEOF);
        std::fclose(f);
    }

    // An empty file opened for writing gets its mark at once.
    FILE* f = _tfopen(L"\\empty.txt", L"w,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(ReadHostFile(FileHostPath("empty.txt")), "\xFF\xFE");
}

TEST(File, MarkDecidesTheEncodingWhenReading)
{
    const std::string utf16 = Bytes("h\0\xE9\0\r\0\n\0", 8);
    struct Case {
        std::string bytes;
        const wchar_t* mode;
    } cases[] = {
        // A mark wins over the suffix.
        {"\xFF\xFE" + utf16, L"r,ccs=UTF-8"},
        {"\xEF\xBB\xBFh\xC3\xA9\r\n", L"r,ccs=UTF-16LE"},
        {"\xEF\xBB\xBFh\xC3\xA9\r\n", L"r+,ccs=UNICODE"},
        // Without a mark the suffix decides; UNICODE means the 8-bit code page.
        {"h\xC3\xA9\r\n", L"r,ccs=UTF-8"},
        {utf16, L"r,ccs=UTF-16LE"},
        {"h\xE9\r\n", L"r,ccs=UNICODE"},
        // No suffix at all: the 8-bit code page.
        {"h\xE9\r\n", L"r"},
    };
    for (const Case& c : cases) {
        WriteHostFile(FileHostPath("in.txt"), c.bytes);
        std::vector<std::wstring> lines = Lines(L"\\in.txt", c.mode);
        ASSERT_EQ(lines.size(), 1u) << c.mode;
        EXPECT_EQ(lines[0], L"h\u00E9") << c.mode;
    }
}

TEST(File, AppendingKeepsTheFilesOwnEncoding)
{
    WriteHostFile(FileHostPath("log.txt"), Bytes("\xFF\xFE" "a\0\r\0\n\0", 8));
    // The second pass asks for UTF-8 but finds a UTF-16LE mark and has to follow it. Each pass
    // adds 6 bytes (the letter, CR and LF), so the file grows from 8 to 20. LOG.txt must find
    // log.txt and not start a second file.
    for (const wchar_t* mode : {L"a+,ccs=UTF-16LE", L"a,ccs=UTF-8"}) {
        FILE* f = _tfopen(L"\\LOG.txt", mode);
        ASSERT_NE(f, nullptr);
        _fputts(L"\u00E9\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(ReadHostFile(FileHostPath("log.txt")), Bytes("\xFF\xFE" "a\0\r\0\n\0\xE9\0\r\0\n\0\xE9\0\r\0\n\0", 20));

    // "a+" reads from the start of the text and still appends at the end.
    FILE* f = _tfopen(L"\\log.txt", L"a+,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fgettc(f), static_cast<wint_t>(L'a'));
    _fputts(L"z", f);
    // An update stream needs a repositioning between writing and reading; this one also sends the
    // "z" out and returns to the start of the text.
    std::rewind(f);
    std::wstring line;
    std::vector<std::wstring> lines;
    while (vl::file::ReadLine(f, line))
        lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"a", L"\u00E9", L"\u00E9", L"z"}));

    // A new or empty file gets the mark.
    WriteHostFile(FileHostPath("zero.txt"), "");
    for (const wchar_t* p : {L"\\zero.txt", L"\\new.txt"}) {
        FILE* nf = _tfopen(p, L"a,ccs=UTF-8");
        ASSERT_NE(nf, nullptr);
        _fputts(L"x", nf);
        std::fclose(nf);
    }
    EXPECT_EQ(ReadHostFile(FileHostPath("zero.txt")), "\xEF\xBB\xBFx");
    EXPECT_EQ(ReadHostFile(FileHostPath("new.txt")), "\xEF\xBB\xBFx");

    // Without a mark an existing file is appended in the suffix's encoding.
    WriteHostFile(FileHostPath("plain.txt"), "p");
    FILE* pf = _tfopen(L"\\plain.txt", L"a,ccs=UTF-16LE");
    ASSERT_NE(pf, nullptr);
    _fputts(L"q", pf);
    std::fclose(pf);
    // One byte for the old "p", two for the new "q". No mark is put in, as it would land in the
    // middle of the text.
    EXPECT_EQ(ReadHostFile(FileHostPath("plain.txt")), Bytes("pq\0", 3));
}

TEST(File, NarrowFunctionsSeeUtf8OnUnicodeStreams)
{
    FILE* f = _tfopen(L"\\n.txt", L"w,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    // "é" split between two writes that reach the file separately.
    std::fputs("x\xC3", f);
    // The flush pushes the first half of the character out by itself. It has to be held back until
    // its second byte arrives; converted at once, it would become a replacement character.
    std::fflush(f);
    std::fputs("\xA9\n", f);
    std::fprintf(f, "%d\n", 42);
    ASSERT_EQ(std::fclose(f), 0);
    // The mark, "x", the joined letter, CR LF, "42" and CR LF make nine units, or 18 bytes. The
    // literal is split before the digits because "\0" followed by "4" or "2" would be read as one
    // octal escape.
    EXPECT_EQ(ReadHostFile(FileHostPath("n.txt")), Bytes("\xFF\xFEx\0\xE9\0\r\0\n\0" "4\0" "2\0\r\0\n\0", 18));

    f = _tfopen(L"\\n.txt", L"r,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    char buf[16];
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "x\xC3\xA9\n");
    std::fclose(f);
}

TEST(File, PlainTextWideFunctionsUseTheCodePage)
{
    FILE* f = _tfopen(L"\\cp.txt", L"w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fputtc(L'\u20AC', f), static_cast<wint_t>(L'\u20AC'));
    _fputts(L"\u00E9\u4E2D\n", f);   // no code page form: '?'
    // The result counts the characters printed, four with the LF, and not the five bytes that
    // reach the disk with the added CR.
    EXPECT_EQ(_ftprintf(f, L"%s=%d\n", L"\u00FC", 7), 4);
    std::fclose(f);
    EXPECT_EQ(ReadHostFile(FileHostPath("cp.txt")), "\x80\xE9?\r\n\xFC=7\r\n");
    // The character without a code page form was lost when it was written: it reads back as a real
    // question mark.
    EXPECT_EQ(Lines(L"\\cp.txt", L"r"), (std::vector<std::wstring>{L"\u20AC\u00E9?", L"\u00FC=7"}));
}

TEST(File, WideReadersKeepTheRuntimesLimits)
{
    WriteHostFile(FileHostPath("g.txt"), "abcdef\r\ng");
    FILE* f = _tfopen(L"\\g.txt", L"r");
    ASSERT_NE(f, nullptr);
    // Room for three characters and the closing zero, so "abcdef" comes in two pieces and its line
    // end in a third read of its own.
    wchar_t buf[4];
    ASSERT_NE(_fgetts(buf, 4, f), nullptr);
    EXPECT_EQ(std::wstring(buf), L"abc");
    ASSERT_NE(_fgetts(buf, 4, f), nullptr);
    EXPECT_EQ(std::wstring(buf), L"def");
    ASSERT_NE(_fgetts(buf, 4, f), nullptr);
    EXPECT_EQ(std::wstring(buf), L"\n");
    ASSERT_NE(_fgetts(buf, 4, f), nullptr);
    EXPECT_EQ(std::wstring(buf), L"g");
    EXPECT_EQ(_fgetts(buf, 4, f), nullptr);
    std::fclose(f);

    // ReadLine has no limit and reports an empty last line only when there is one.
    const std::wstring longLine(100000, L'\u00E9');
    f = _tfopen(L"\\long.txt", L"w,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    _fputts((longLine + L"\n\nend").c_str(), f);
    std::fclose(f);
    // The empty line in the middle is kept and the last line needs no LF to count. The 100000
    // characters come back as one line, whatever buffer the reader uses inside.
    EXPECT_EQ(Lines(L"\\long.txt", L"r,ccs=UTF-16LE"), (std::vector<std::wstring>{longLine, L"", L"end"}));
}

TEST(File, PositionsOnTextStreamsAreExact)
{
    // A UTF-16LE file larger than the remembered-point step, so that seeking
    // back goes through them.
    FILE* f = _tfopen(L"\\pos.txt", L"w+,ccs=UTF-16LE");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 20000; ++i)
        _ftprintf(f, L"l\u00EFne %d\n", i);
    std::rewind(f);
    std::vector<long> starts;
    char buf[64];
    for (;;) {
        // The position is taken before each read, so starts[i] is where line i begins.
        long pos = std::ftell(f);
        if (!std::fgets(buf, sizeof buf, f)) break;
        starts.push_back(pos);
    }
    ASSERT_EQ(starts.size(), 20000u);
    // "lïne N\n" in UTF-8: 'ï' is two bytes.
    EXPECT_EQ(starts[1], static_cast<long>(std::strlen("l\xC3\xAFne 0\n")));
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    long end = std::ftell(f);
    // The order jumps far back and forward, so a seek cannot succeed just by reading on from where
    // the last one ended.
    for (int i : {19999, 5, 12345, 0, 7000}) {
        ASSERT_EQ(std::fseek(f, starts[static_cast<size_t>(i)], SEEK_SET), 0);
        ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
        EXPECT_EQ(std::string(buf), "l\xC3\xAFne " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(end, starts.back() + static_cast<long>(std::strlen("l\xC3\xAFne 19999\n")));
    std::fclose(f);

    // The plain code page, CR LF on disk and a lone CR inside some lines:
    // the positions, the lines read back after seeking through the
    // remembered points, and the wide line reader.
    f = _tfopen(L"\\pos8.txt", L"w+");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 20000; ++i)
        _ftprintf(f, i % 7 == 3 ? L"l\u00EFne\r%d\n" : L"l\u00EFne %d\n", i);
    std::rewind(f);
    const auto plain = [](int i) { return std::string("l\xEFne") + (i % 7 == 3 ? "\r" : " ") + std::to_string(i) + "\n"; };
    starts.clear();
    for (;;) {
        long pos = std::ftell(f);
        if (!std::fgets(buf, sizeof buf, f)) break;
        EXPECT_EQ(std::string(buf), plain(static_cast<int>(starts.size())));
        starts.push_back(pos);
    }
    ASSERT_EQ(starts.size(), 20000u);
    // Seven, with the line end counted as one byte, though the line takes eight on disk with its
    // CR.
    EXPECT_EQ(starts[1], static_cast<long>(plain(0).size()));
    // Of these lines only 10 has the lone CR (10 % 7 is 3), so it is the one that tests a seek to
    // such a line.
    for (int i : {19999, 5, 12345, 0, 7000, 10}) {
        ASSERT_EQ(std::fseek(f, starts[static_cast<size_t>(i)], SEEK_SET), 0);
        ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
        EXPECT_EQ(std::string(buf), plain(i));
        std::wstring line;
        bool tooLong = false;
        if (i == 19999) {
            EXPECT_FALSE(vl::file::ReadLine(f, line, 100, tooLong));
            continue;
        }
        ASSERT_TRUE(vl::file::ReadLine(f, line, 100, tooLong));
        // The wide reader continues with the following line from where the narrow one stopped. It
        // gives the text without its LF, so the last character of the expected line is cut off
        // before the comparison.
        EXPECT_EQ(line, vl::enc::FromCp1252(plain(i + 1).substr(0, plain(i + 1).size() - 1)));
    }
    std::fclose(f);
    EXPECT_EQ(ReadHostFile(FileHostPath("pos8.txt")).substr(0, 16), "l\xEFne 0\r\nl\xEFne 1\r\n");

    // Binary streams: file offsets.
    WriteHostFile(FileHostPath("b.bin"), "0123456789");
    f = _tfopen(L"\\b.bin", L"rb+");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 4, SEEK_SET);
    EXPECT_EQ(std::fgetc(f), '4');
    EXPECT_EQ(std::ftell(f), 5);
    // Two before the end of ten bytes is offset 8, so the "x" replaces the "8". The seek also
    // makes the change from reading to writing on this stream allowed.
    std::fseek(f, -2, SEEK_END);
    std::fputc('x', f);
    std::fclose(f);
    EXPECT_EQ(ReadHostFile(FileHostPath("b.bin")), "01234567x9");
}

TEST(File, ByteOrderMarkAndWholeFileHelpers)
{
    WriteHostFile(FileHostPath("u8.txt"), "\xEF\xBB\xBFl1\r\nl\xC3\xA9");
    WriteHostFile(FileHostPath("u16.txt"), Bytes("\xFF\xFE" "a\0\r\0\n\0", 8));
    WriteHostFile(FileHostPath("ansi.txt"), "caf\xE9");
    WriteHostFile(FileHostPath("utf8-nomark.txt"), "caf\xC3\xA9");
    // The codes are 1 for no mark, 2 for UTF-8 and 3 for UTF-16LE. The last two files have no
    // mark: "caf\xC3\xA9" is valid UTF-8 and read as such, while the single \xE9 is not and falls
    // back to the code page.
    struct Case {
        const wchar_t* path;
        int bom;
        std::wstring text;
    } cases[] = {
        {L"\\U8.TXT", 2, L"l1\nl\u00E9"},
        {L"\\u16.txt", 3, L"a\n"},
        {L"\\ansi.txt", 1, L"caf\u00E9"},
        {L"\\utf8-nomark.txt", 1, L"caf\u00E9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vl::file::CheckBOM(c.path), c.bom);
        std::wstring text;
        EXPECT_TRUE(vl::file::ReadAllText(c.path, text));
        EXPECT_EQ(text, c.text);
    }
    // A missing file gives the same 1 as a file without a mark, so this result does not tell
    // whether the file exists.
    EXPECT_EQ(vl::file::CheckBOM(L"\\missing.txt"), 1);
    std::wstring text;
    EXPECT_FALSE(vl::file::ReadAllText(L"\\missing.txt", text));
    std::string bytes;
    EXPECT_TRUE(vl::file::ReadAllBytes(L"\\u16.txt", bytes));
    // All eight bytes, with the mark and the CR that the text reader takes out.
    EXPECT_EQ(bytes.size(), 8u);
}

TEST(File, StreamsOfSeveralThreadsKeepTheirOwnEncoding)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run. The threads
        // only count failures in the shared atomic, and the one check follows after all of them
        // are joined.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                const std::wstring path = L"\\t" + std::to_wstring(t) + L"_" + std::to_wstring(i) + L".txt";
                // Odd threads write UTF-16LE and even ones the code page, all at the same time. If
                // one stream picked up another's encoding, the line read back would differ.
                FILE* f = _tfopen(path.c_str(), t % 2 ? L"w,ccs=UTF-16LE" : L"w");
                if (!f) {
                    ++failures;
                    continue;
                }
                _ftprintf(f, L"\u00E9 %d %d\n", t, i);
                std::fclose(f);
                std::vector<std::wstring> lines = Lines(path.c_str(), t % 2 ? L"r,ccs=UTF-8" : L"r");
                if (lines != std::vector<std::wstring>{L"\u00E9 " + std::to_wstring(t) + L" " + std::to_wstring(i)})
                    ++failures;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

// ---------------------------------------------------------------------------
// File system operations

TEST(File, AttributesAndInfo)
{
    WriteHostFile(FileHostPath("Data/f.txt"), "12345");
    EXPECT_EQ(GetFileAttributes(L"\\data"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes(L"\\data\\F.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(SetFileAttributes(L"\\data\\f.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(L"\\data\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    // Setting the normal attribute takes the read-only flag away again.
    EXPECT_TRUE(SetFileAttributes(L"\\data\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(L"\\data\\missing"), static_cast<DWORD>(INVALID_FILE_ATTRIBUTES));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributes(L"\\nodir\\missing"), static_cast<DWORD>(INVALID_FILE_ATTRIBUTES));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // 2023-11-14 22:13:20 UTC.
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, FileHostPath("Data/f.txt").c_str(), times, 0), 0);
    vl::file::FileInfo info;
    ASSERT_TRUE(vl::file::GetInfo(L"\\DATA\\f.txt", info));
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.isFolder);
    // The count is in steps of 100 ns since 1601. That start lies 11644473600 s before 1970, so
    // the sum is 13344473600 s, or 133444736000000000 steps, and the 500 ns add 5.
    EXPECT_EQ(vl::file::FileTimeToU64(info.lastWrite), 133444736000000005ull);
    std::uint64_t size = 0;
    EXPECT_TRUE(vl::file::GetSize(L"\\data\\f.txt", size));
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(vl::file::GetInfo(L"\\data", info));
    EXPECT_TRUE(info.isFolder);
    // A folder has information but no size, so this fails where GetInfo succeeded.
    EXPECT_FALSE(vl::file::GetSize(L"\\data", size));
}

TEST(File, CopyAndMove)
{
    WriteHostFile(FileHostPath("src.txt"), "source");
    WriteHostFile(FileHostPath("dst.txt"), "old");
    fs::create_directory(FileHostPath("Sub"));

    // TRUE means that an existing target is an error. DST.txt counts as existing because the
    // target too is looked up without regard to case.
    EXPECT_FALSE(CopyFile(L"\\src.txt", L"\\DST.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadHostFile(FileHostPath("dst.txt")), "old");
    EXPECT_TRUE(CopyFile(L"\\SRC.txt", L"\\dst.txt", FALSE));
    EXPECT_EQ(ReadHostFile(FileHostPath("dst.txt")), "source");
    EXPECT_TRUE(CopyFile(L"\\src.txt", L"\\sub\\copy.txt", TRUE));
    EXPECT_EQ(ReadHostFile(FileHostPath("Sub/copy.txt")), "source");
    // A copy keeps the time of the last write and does not get the time of copying.
    EXPECT_EQ(fs::last_write_time(FileHostPath("Sub/copy.txt")), fs::last_write_time(FileHostPath("src.txt")));
    EXPECT_FALSE(CopyFile(L"\\nothing.txt", L"\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Unlike the copy, a move has no way to allow replacing: an existing target is refused and
    // keeps its content.
    EXPECT_FALSE(MoveFile(L"\\src.txt", L"\\dst.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadHostFile(FileHostPath("dst.txt")), "source");
    EXPECT_TRUE(MoveFile(L"\\src.txt", L"\\SUB\\moved.txt"));
    EXPECT_FALSE(fs::exists(FileHostPath("src.txt")));
    EXPECT_EQ(ReadHostFile(FileHostPath("Sub/moved.txt")), "source");
    // A folder moves too, and a name may change only its letter case.
    EXPECT_TRUE(MoveFile(L"\\sub", L"\\Folder"));
    EXPECT_TRUE(fs::is_directory(FileHostPath("Folder")));
    // Looked up without regard to case, the new name finds the source file itself. That must not
    // count as a target in the way, or changing only the case would be impossible.
    EXPECT_TRUE(MoveFile(L"\\folder\\moved.txt", L"\\folder\\MOVED.txt"));
    EXPECT_TRUE(fs::exists(FileHostPath("Folder/MOVED.txt")));
    EXPECT_FALSE(fs::exists(FileHostPath("Folder/moved.txt")));
    EXPECT_FALSE(MoveFile(L"\\nothing", L"\\x"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(File, CreateAndRemoveFolders)
{
    EXPECT_TRUE(CreateDirectory(L"\\Jobs", nullptr));
    EXPECT_FALSE(CreateDirectory(L"\\JOBS", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory(L"\\missing\\child", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The existing Jobs is found under its other spelling and the three levels are made inside it;
    // no second folder "jobs" appears beside it.
    EXPECT_TRUE(vl::file::CreateDirectories(L"\\jobs\\a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(FileHostPath("Jobs/a/b/c")));
    // It is a success when the whole path is there already, where CreateDirectory reports an
    // error.
    EXPECT_TRUE(vl::file::CreateDirectories(L"\\jobs\\a"));

    WriteHostFile(FileHostPath("Jobs/a/f.txt"), "x");
    EXPECT_FALSE(RemoveDirectory(L"\\jobs\\a"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // A folder is not deleted as a file. The refusal is by access and not "not found", so the
    // caller learns that the name is taken.
    EXPECT_FALSE(DeleteFile(L"\\jobs\\a"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFile(L"\\jobs\\a\\F.txt"));
    EXPECT_FALSE(DeleteFile(L"\\jobs\\a\\F.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectory(L"\\jobs\\a\\b\\c"));
    EXPECT_FALSE(fs::exists(FileHostPath("Jobs/a/b/c")));
    // The root folder cannot be removed, not even by its own name.
    EXPECT_FALSE(RemoveDirectory(L"\\"));
}

TEST(File, FindMatchesWildcardsWithoutRegardToCase)
{
    // Every file gets two bytes; the size check further down relies on it.
    for (const char* n : {"job1.ini", "Job2.INI", "readme", "notes.txt", "a.b.c"})
        WriteHostFile(FileHostPath(std::string("VL Projects/") + n), "12");
    fs::create_directory(FileHostPath("VL Projects/Sub"));

    using Names = std::set<std::wstring>;
    EXPECT_EQ(Find(L"\\VL Projects\\*.INI"), (Names{L"job1.ini", L"Job2.INI"}));
    // "*.*" takes in names without a dot, such as readme and Sub. The entries "." and ".." do not
    // show up in any of these listings.
    EXPECT_EQ(Find(L"\\vl projects\\*.*"), (Names{L"job1.ini", L"Job2.INI", L"readme", L"notes.txt", L"a.b.c", L"Sub"}));
    EXPECT_EQ(Find(L"/VL PROJECTS/*"), (Names{L"job1.ini", L"Job2.INI", L"readme", L"notes.txt", L"a.b.c", L"Sub"}));
    EXPECT_EQ(Find(L"\\VL Projects\\J?B*"), (Names{L"job1.ini", L"Job2.INI"}));
    EXPECT_EQ(Find(L"\\VL Projects\\readme.*"), (Names{L"readme"}));
    // A pattern ending in a dot matches just the names that have no extension.
    EXPECT_EQ(Find(L"\\VL Projects\\*."), (Names{L"readme", L"Sub"}));
    EXPECT_EQ(Find(L"\\VL Projects\\*.c"), (Names{L"a.b.c"}));
    EXPECT_EQ(Find(L"\\VL Projects\\NOTES.TXT"), (Names{L"notes.txt"}));
    EXPECT_EQ(Find(L"\\*"), (Names{L"VL Projects"}));

    WIN32_FIND_DATA d;
    // "s*" finds Sub alone, so the first step forward already reports the end.
    HANDLE h = FindFirstFile(L"\\vl projects\\s*", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(d.cFileName), L"Sub");
    EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(FindNextFile(h, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(h);
    h = FindFirstFile(L"\\vl projects\\notes.txt", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.nFileSizeLow, 2u);
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    EXPECT_GT(vl::file::FileTimeToU64(d.ftLastWriteTime), 133444736000000000ull);   // after 2023
    FindClose(h);

    // No match in an existing folder, a missing folder and a path out of the root each give a code
    // of their own.
    EXPECT_EQ(FindFirstFile(L"\\VL Projects\\*.xyz", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFile(L"\\No Such Folder\\*.*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFile(L"\\..\\*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(File, DeleteTreeNeverFollowsLinks)
{
    std::string tmpl = (fs::temp_directory_path() / "vloutside-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string outside = tmpl;
    WriteHostFile(outside + "/keep.txt", "keep");
    WriteHostFile(outside + "/sub/deep.txt", "deep");

    WriteHostFile(FileHostPath("Job/data/a.txt"), "a");
    WriteHostFile(FileHostPath("Job/b.txt"), "b");
    fs::create_symlink(outside, FileHostPath("Job/data/link-to-folder"));
    fs::create_symlink(outside + "/keep.txt", FileHostPath("Job/link-to-file"));
    // This link lies outside the deleted tree and points into it. It has to stay, although its
    // target goes.
    fs::create_symlink(FileHostPath("Job/b.txt"), FileHostPath("other-link"));

    EXPECT_TRUE(vl::file::DeleteTree(L"\\JOB"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(FileHostPath("Job"))));
    EXPECT_EQ(ReadHostFile(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadHostFile(outside + "/sub/deep.txt"), "deep");
    EXPECT_TRUE(fs::is_symlink(FileHostPath("other-link")));

    // The device root is refused outright, while a tree that is already gone is merely not found.
    EXPECT_FALSE(vl::file::DeleteTree(L"\\"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(vl::file::DeleteTree(L"\\job"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(fs::exists(DeviceRoot()));
    // The outside folder does not lie in the device root, so it does not go with it and has to be
    // removed here.
    fs::remove_all(outside);
}

// ---------------------------------------------------------------------------
// Replace-by-rename writing

TEST(File, AtomicFileReplacesOnlyOnCommit)
{
    WriteHostFile(FileHostPath("Programs/settings.ini"), "old");
    // Counts everything in the folder: one entry means the target alone, and a temporary file left
    // behind would make it two.
    auto folderEntries = [] {
        return std::distance(fs::directory_iterator(FileHostPath("Programs")), fs::directory_iterator());
    };

    {
        vl::file::AtomicFile file;
        FILE* f = file.Open(L"\\programs\\SETTINGS.ini", L"w,ccs=UTF-8");
        ASSERT_NE(f, nullptr);
        _fputts(L"half", f);
        file.Abort();
    }
    {
        vl::file::AtomicFile file;
        FILE* f = file.Open(L"\\programs\\settings.ini", L"w");
        ASSERT_NE(f, nullptr);
        _fputts(L"dropped by the destructor", f);
    }
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/settings.ini")), "old");
    EXPECT_EQ(folderEntries(), 1);

    {
        // The temporary file disappears before the commit: the rename fails
        // and the old file stays.
        vl::file::AtomicFile file;
        FILE* f = file.Open(L"\\programs\\settings.ini", L"wb");
        ASSERT_NE(f, nullptr);
        // The name of the temporary is not known here, but it is the only other file, so
        // everything except the target is removed.
        for (const auto& e : fs::directory_iterator(FileHostPath("Programs")))
            if (e.path().filename() != "settings.ini") fs::remove(e.path());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/settings.ini")), "old");

    // The rename puts a new file in place of the old one, so these permissions last only if the
    // commit carries them over.
    chmod(FileHostPath("Programs/settings.ini").c_str(), 0640);
    vl::file::AtomicFile file;
    FILE* f = file.Open(L"\\programs\\settings.ini", L"w,ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    _fputts(L"[A]\nk=\u00E9\n", f);
    // Until the commit, other readers still find the complete old text under the name.
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/settings.ini")), "old");
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/settings.ini")), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
    EXPECT_EQ(fs::status(FileHostPath("Programs/settings.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderEntries(), 1);

    EXPECT_TRUE(vl::file::WriteFileAtomically(L"\\Programs\\new.bin", std::string("\0\1\n", 3)));
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/new.bin")), std::string("\0\1\n", 3));
    EXPECT_FALSE(vl::file::WriteFileAtomically(L"\\no folder\\x.bin", "x"));
    EXPECT_FALSE(vl::file::WriteFileAtomically(L"\\..\\x.bin", "x"));
}

// A save of what the file already holds leaves the file itself in place (no
// rename: same inode); a save of anything else, even of the same length,
// replaces it.
TEST(File, AtomicFileLeavesAnUnchangedFileAlone)
{
    const std::string host = FileHostPath("Programs/same.ini");
    WriteHostFile(host, "k=1\n");
    // Gives 0 when the file cannot be found. The same number before and after a save shows that no
    // rename took place.
    auto inode = [&] {
        struct stat st {};
        return ::stat(host.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0ul;
    };
    auto save = [](const char* text) {
        vl::file::AtomicFile file;
        FILE* f = file.Open(L"\\Programs\\same.ini", L"wb");
        if (!f)
            return false;
        std::fputs(text, f);
        return file.Commit();
    };
    const unsigned long before = inode();
    EXPECT_TRUE(save("k=1\n"));
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(FileHostPath("Programs")), fs::directory_iterator()), 1);
    EXPECT_TRUE(save("k=2\n"));
    // The new file is written while the old one still exists, so the two cannot have the same
    // number.
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadHostFile(host), "k=2\n");
    EXPECT_TRUE(save("k=22\n"));
    EXPECT_EQ(ReadHostFile(host), "k=22\n");
}

// The bytes a file holds are found by reading it, so a write of them makes
// no temporary file at all; anything else (another length, other bytes of
// the same length, a folder, a missing file) does not count as held.
TEST(File, AtomicWriteOfTheBytesTheFileHoldsMakesNoTemporary)
{
    const std::string host = FileHostPath("Programs/held.bin");
    WriteHostFile(host, "k=1\r\n");
    fs::create_directories(FileHostPath("Programs/folder.bin"));
    // The rows with empty bytes matter most: a folder or a missing file must not pass for an empty
    // file, or writing an empty file for the first time would be skipped.
    const struct {
        const wchar_t* path;
        const char* bytes;
        bool held;
    } cases[] = {
        {L"\\Programs\\held.bin", "k=1\r\n", true},
        {L"\\Programs\\held.bin", "k=2\r\n", false},
        {L"\\Programs\\held.bin", "k=1\n", false},
        {L"\\Programs\\held.bin", "k=1\r\nk=2", false},
        {L"\\Programs\\folder.bin", "", false},
        {L"\\Programs\\missing.bin", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vl::file::HoldsBytes(c.path, c.bytes), c.held) << c.bytes;

    // The watch starts after the files are laid out, so it reports only what the writes below
    // create.
    vl::test::FolderCreations made(FileHostPath("Programs"));
    struct stat before {}, after {};
    ::stat(host.c_str(), &before);
    EXPECT_TRUE(vl::file::WriteFileAtomically(L"\\Programs\\held.bin", "k=1\r\n"));
    EXPECT_TRUE(made.Made().empty());
    ::stat(host.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(vl::file::WriteFileAtomically(L"\\Programs\\held.bin", "k=2\r\n"));
    // One creation, the temporary file. Its rename onto the target is a move to the kernel and is
    // not reported as a creation.
    EXPECT_EQ(made.Made().size(), 1u);
    EXPECT_EQ(ReadHostFile(host), "k=2\r\n");
}

TEST(File, FailedSavesLeaveNoTemporaryFilesOfTheirTarget)
{
    // The pattern of a temporary: a dot, the target's name, a dot, sixteen small hex digits and
    // ".tmp". Each of the other names misses it in one point: no digits, another target, capital
    // digits or too few of them.
    const std::string stale = "Programs/.settings.ini.0123456789abcdef.tmp";
    const std::set<std::string> others = {"settings.ini", ".settings.ini.tmp", ".other.ini.0123456789abcdef.tmp",
                                          ".settings.ini.0123456789ABCDEF.tmp", ".settings.ini.0123.tmp"};
    for (const std::string& name : others)
        WriteHostFile(FileHostPath("Programs/" + name), "old");
    auto entries = [] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(FileHostPath("Programs")))
            names.insert(e.path().filename().string());
        return names;
    };

    // The byte-order mark cannot be written: nothing of the new file stays,
    // and neither does an older save's leftover.
    WriteHostFile(FileHostPath(stale), "password");
    {
        // With a limit of 0 no file can grow by a single byte, as on a full disk. It is declared
        // before the file and so outlives it: the clean-up has to work while the disk is still
        // full.
        vl::test::FileSizeLimit full(0);
        vl::file::AtomicFile file;
        EXPECT_EQ(file.Open(L"\\Programs\\settings.ini", L"w,ccs=UTF-8"), nullptr);
    }
    EXPECT_EQ(entries(), others);

    // The text cannot be written at the commit.
    WriteHostFile(FileHostPath(stale), "password");
    {
        vl::file::AtomicFile file;
        FILE* f = file.Open(L"\\Programs\\settings.ini", L"wb");
        ASSERT_NE(f, nullptr);
        // This succeeds because the eight bytes only reach the stream's buffer. The limit set next
        // lets the failure come when the commit writes them out.
        ASSERT_EQ(std::fwrite("new text", 1, 8, f), 8u);
        vl::test::FileSizeLimit full(0);
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(entries(), others);
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/settings.ini")), "old");

    // Start-up's sweep: our own pattern only.
    WriteHostFile(FileHostPath(stale), "password");
    // The result is the number of files removed, and the target may be given in another case.
    EXPECT_EQ(vl::file::RemoveStaleTemporaries(L"\\Programs\\Settings.ini"), 1);
    EXPECT_EQ(entries(), others);
}

// The sweep of a folder by the ending of the names (exports, whose names the
// program does not keep): any name with that ending, in any case, and
// nothing but AtomicFile's pattern.
TEST(File, StaleTemporariesAreSweptByTheEndingOfTheirNames)
{
    // Each name but the first, which is an ordinary export, misses the pattern in one point: no
    // digits, capital digits, another ending, no name before the ending, or no dot in front.
    const std::set<std::string> kept = {"a.xml",
                                        ".a.xml.tmp",
                                        ".a.xml.0123456789ABCDEF.tmp",
                                        ".a.txt.0123456789abcdef.tmp",
                                        ".xml.0123456789abcdef.tmp",
                                        "a.xml.0123456789abcdef.tmp"};
    const std::set<std::string> stale = {".a.xml.0123456789abcdef.tmp", ".B.XML.fedcba9876543210.tmp",
                                         ".a.xml.bak.00000000000000ff.tmp"};
    for (const std::set<std::string>* names : {&kept, &stale})
        for (const std::string& name : *names)
            WriteHostFile(FileHostPath("VL Projects/Job1/" + name), "x");
    // A folder of that name is not ours to remove.
    std::filesystem::create_directories(FileHostPath("VL Projects/Job1/.c.xml.0123456789abcdef.tmp"));
    // Two go: the ones for a.xml and B.XML. The third is a temporary of a.xml.bak, whose name does
    // not end in .xml, so it takes the sweep for its own ending.
    EXPECT_EQ(vl::file::RemoveStaleTemporariesOfType(L"\\VL Projects\\job1", L".xml"), 2);
    EXPECT_EQ(vl::file::RemoveStaleTemporariesOfType(L"\\VL Projects\\job1", L".XML.bak"), 1);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FileHostPath("VL Projects/Job1")))
        names.insert(e.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert(".c.xml.0123456789abcdef.tmp");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(vl::file::RemoveStaleTemporariesOfType(L"\\VL Projects\\Missing", L".xml"), 0);
}

// A set of files replaced together: written beside the targets, then put in
// their place as one; a missing member keeps the old set; a target made
// meanwhile is refused by a commit that must not replace one.
TEST(File, AtomicSetsReplaceTheirMembersTogether)
{
    const std::string folder = FileHostPath("VL Projects/Set") + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each entry is "name=content", so one comparison shows both leftover temporaries and files
    // that hold the wrong version.
    const auto entries = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.insert(e.path().filename().string() + "=" + ReadHostFile(e.path().string()));
        return names;
    };
    for (const char* name : {"a.shp", "a.shx", "a.dbf"})
        WriteHostFile(folder + name, "old");
    {
        vl::file::AtomicFileSet set;
        for (const wchar_t* name : {L"\\VL Projects\\Set\\a.shp", L"\\VL Projects\\Set\\a.shx"}) {
            // Add returns the host path of the temporary, which the caller fills itself; an empty
            // string means the member was refused.
            const std::string temp = set.Add(name);
            ASSERT_FALSE(temp.empty());
            WriteHostFile(temp, "new");
        }
        // A member of another folder is refused.
        EXPECT_TRUE(set.Add(L"\\VL Projects\\a.dbf").empty());
        // A member never written fails the commit.
        ASSERT_FALSE(set.Add(L"\\VL Projects\\Set\\a.dbf").empty());
        // Two members are complete, but the third has no file behind its name. Nothing may be
        // renamed then, or the folder would hold a mixture of old and new.
        EXPECT_FALSE(set.Commit());
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"a.dbf=old", "a.shp=old", "a.shx=old"}));
    {
        vl::file::AtomicFileSet set;
        for (const wchar_t* name :
             {L"\\VL Projects\\Set\\a.shp", L"\\VL Projects\\Set\\a.shx", L"\\VL Projects\\Set\\a.dbf"})
            WriteHostFile(set.Add(name), "new");
        EXPECT_TRUE(set.Commit());
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"a.dbf=new", "a.shp=new", "a.shx=new"}));
    // Abandoned without a commit: nothing changes.
    {
        vl::file::AtomicFileSet set;
        WriteHostFile(set.Add(L"\\VL Projects\\Set\\a.shp"), "newer");
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"a.dbf=new", "a.shp=new", "a.shx=new"}));

    vl::file::AtomicFile file;
    FILE* f = file.Open(L"\\VL Projects\\Set\\b.cr5", L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    // Someone else creates the target between the opening and the commit. CommitNew has to notice
    // this at the end, as the name was still free when the file was opened.
    WriteHostFile(folder + "b.cr5", "theirs");
    EXPECT_FALSE(file.CommitNew());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // The same object can be opened again after a refused commit. The listing below also shows
    // that the refused text left no temporary.
    f = file.Open(L"\\VL Projects\\Set\\c.cr5", L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    EXPECT_TRUE(file.CommitNew());
    EXPECT_EQ(entries(),
              (std::set<std::string>{"a.dbf=new", "a.shp=new", "a.shx=new", "b.cr5=theirs", "c.cr5=mine"}));
}

// What a set replacement that was killed leaves, as a sweep of the folder
// finds it: once its marker was written whole the set is finished (the
// members still unrenamed are renamed, the marker goes); a marker cut short,
// or naming anything but a file of the folder, goes with its temporaries and
// the old set stays. A sweep for any kind of file finishes the sets first.
TEST(File, SweepsFinishDecidedSetsAndDropUndecidedOnes)
{
    const std::string folder = FileHostPath("VL Projects/Sets") + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The sixteen digits tie a marker to the temporaries of the same save.
    const std::string decided = "00000000000000aa", cut = "00000000000000bb", hostile = "00000000000000cc";
    // Killed after its first rename.
    WriteHostFile(folder + "a.shp", "new");
    WriteHostFile(folder + "a.shx", "old");
    WriteHostFile(folder + "a.dbf", "old");
    WriteHostFile(folder + ".a.shx." + decided + ".tmp", "new");
    WriteHostFile(folder + ".a.dbf." + decided + ".tmp", "new");
    // A marker lists one member on each line and ends with a line holding a single dot. a.shp has
    // no temporary any more, because its rename is done, so finishing the set has to accept that.
    WriteHostFile(folder + ".a.shp." + decided + ".set", "a.shp\na.shx\na.dbf\n.\n");
    // Killed while its marker was written.
    for (const char* name : {"b.shp", "b.shx", "b.dbf"}) {
        WriteHostFile(folder + name, "old");
        WriteHostFile(folder + "." + name + "." + cut + ".tmp", "new");
    }
    // The closing dot is missing and the last name is cut off, so the list cannot be relied on and
    // the old files have to stay.
    WriteHostFile(folder + ".b.shp." + cut + ".set", "b.shp\nb.shx\nb.d");
    // A marker that would move a file out of the folder.
    std::filesystem::create_directories(folder + "sub");
    WriteHostFile(folder + "sub/.x." + hostile + ".tmp", "moved");
    // The name leads into a subfolder. A sweep that obeyed it would move a file the set does not
    // own.
    WriteHostFile(folder + ".c.shp." + hostile + ".set", "sub/.x\n.\n");

    // The first sweep also finishes the "a" set, but its renames and the markers are not counted.
    // Each of the three sweeps reports one file: the temporary of its own kind from the set that
    // was cut short.
    EXPECT_EQ(vl::file::RemoveStaleTemporariesOfType(L"\\VL Projects\\Sets", L".shp"), 1);
    EXPECT_EQ(vl::file::RemoveStaleTemporariesOfType(L"\\VL Projects\\Sets", L".shx"), 1);
    EXPECT_EQ(vl::file::RemoveStaleTemporaries(L"\\VL Projects\\Sets\\b.dbf"), 1);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            names.insert(e.path().filename().string() + "=" + ReadHostFile(e.path().string()));
    // No name begins with a dot, so all markers and temporaries are gone. The "a" files are all
    // new and the "b" files all old.
    EXPECT_EQ(names, (std::set<std::string>{"a.dbf=new", "a.shp=new", "a.shx=new", "b.dbf=old", "b.shp=old",
                                            "b.shx=old"}));
    EXPECT_EQ(ReadHostFile(folder + "sub/.x." + hostile + ".tmp"), "moved");
}

TEST(File, TruncateFileCutsAndNeverExtends)
{
    WriteHostFile(FileHostPath("Programs/cut.bin"), "0123456789");
    EXPECT_TRUE(vl::file::TruncateFile(L"\\programs\\CUT.bin", 4));
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/cut.bin")), "0123");
    // The file has four bytes now, so five would make it longer. That is refused and the content
    // stays as it is.
    EXPECT_FALSE(vl::file::TruncateFile(L"\\Programs\\cut.bin", 5));
    EXPECT_EQ(ReadHostFile(FileHostPath("Programs/cut.bin")), "0123");
    // A missing file is an error even for length 0; it is not created empty.
    EXPECT_FALSE(vl::file::TruncateFile(L"\\Programs\\missing.bin", 0));
    EXPECT_FALSE(vl::file::TruncateFile(L"\\..\\outside.bin", 0));
}
