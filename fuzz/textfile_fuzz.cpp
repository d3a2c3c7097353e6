// The text-file decoding layer: the input is a file that the program opens
// with each of the text and Unicode modes it uses, reads narrow (fread), wide
// by character (_fgettc), by bounded buffers (_fgetts) and by lines
// (vl::file::ReadLine), and seeks in; vl::file::ReadAllText reads it whole.
//
// Promises checked: an existing file opens in every mode; the three wide
// readers give the same text; on a stream that decodes UTF-8 the wide text
// is the UTF-8 reading of what fread gives; ftell after reading everything
// is the length of the stream's text, a seek to any position followed by a
// read gives exactly the rest of that text, also from the end, and a position
// taken between wide reads leads back to the same place.
#include "FuzzSupport.h"

#include "Encoding.h"
#include "WinFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kPath[] = L"\\VL Projects\\fuzz.txt";

std::string ReadNarrow(FILE* f)
{
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    VL_FUZZ_CHECK(!std::ferror(f));
    return out;
}

FILE* Open(const wchar_t* mode)
{
    FILE* f = _wfopen(kPath, mode);
    VL_FUZZ_CHECK(f != nullptr);
    return f;
}

// The wide text of the file in one mode, read in three ways that must agree.
std::wstring ReadWide(const wchar_t* mode, int bufferSize, std::size_t limit)
{
    std::wstring byChar;
    FILE* f = Open(mode);
    for (wint_t c; byChar.size() <= limit && (c = _fgettc(f)) != WEOF;)
        byChar.push_back(static_cast<wchar_t>(c));
    std::fclose(f);

    std::wstring byBuffer;
    std::vector<wchar_t> buf(static_cast<std::size_t>(bufferSize));
    f = Open(mode);
    while (byBuffer.size() <= limit && _fgetts(buf.data(), bufferSize, f)) {
        const std::wstring_view got(buf.data());
        // A zero character in the file ends the text that _fgetts shows.
        VL_FUZZ_CHECK(!got.empty() || byChar.find(L'\0', byBuffer.size()) != std::wstring::npos);
        byBuffer.append(got);
        if (got.empty())
            break;
    }
    std::fclose(f);

    std::wstring byLine;
    f = Open(mode);
    std::wstring line;
    bool first = true;
    while (byLine.size() <= limit && vl::file::ReadLine(f, line)) {
        if (!first)
            byLine += L'\n';
        byLine += line;
        first = false;
    }
    std::fclose(f);

    if (byChar.size() <= limit) {
        std::wstring expectedLines = byChar;
        if (!expectedLines.empty() && expectedLines.back() == L'\n')
            expectedLines.pop_back();
        VL_FUZZ_CHECK(byLine == expectedLines);
        if (byChar.find(L'\0') == std::wstring::npos)
            VL_FUZZ_CHECK(byBuffer == byChar);
    }
    return byChar;
}

void CheckSeeks(const wchar_t* mode, std::size_t seekAt)
{
    FILE* f = Open(mode);
    const std::string all = ReadNarrow(f);
    VL_FUZZ_CHECK(std::ftell(f) == static_cast<long>(all.size()));

    const std::size_t at = all.empty() ? 0 : seekAt % (all.size() + 1);
    VL_FUZZ_CHECK(std::fseek(f, static_cast<long>(at), SEEK_SET) == 0);
    VL_FUZZ_CHECK(std::ftell(f) == static_cast<long>(at));
    VL_FUZZ_CHECK(ReadNarrow(f) == all.substr(at));

    // Back from the end, and forward from the current place.
    const long back = static_cast<long>((seekAt / 7) % (all.size() + 1));
    VL_FUZZ_CHECK(std::fseek(f, -back, SEEK_END) == 0);
    VL_FUZZ_CHECK(ReadNarrow(f) == all.substr(all.size() - static_cast<std::size_t>(back)));
    VL_FUZZ_CHECK(std::fseek(f, 0, SEEK_SET) == 0);
    const std::size_t half = at / 2;
    std::string head(half, '\0');
    VL_FUZZ_CHECK(std::fread(head.data(), 1, half, f) == half);
    VL_FUZZ_CHECK(std::fseek(f, static_cast<long>(at - half), SEEK_CUR) == 0);
    VL_FUZZ_CHECK(ReadNarrow(f) == all.substr(at));
    std::rewind(f);
    VL_FUZZ_CHECK(ReadNarrow(f) == all);
    std::fclose(f);
}

// A position taken with ftell between wide reads leads back to the same
// place: reading on from there gives the same characters.
void CheckWideSeek(const wchar_t* mode, std::size_t skip, std::size_t limit)
{
    FILE* f = Open(mode);
    std::size_t n = 0;
    while (n < skip && _fgettc(f) != WEOF)
        ++n;
    const long at = std::ftell(f);
    VL_FUZZ_CHECK(at >= 0);
    std::wstring first;
    for (wint_t c; first.size() <= limit && (c = _fgettc(f)) != WEOF;)
        first.push_back(static_cast<wchar_t>(c));
    VL_FUZZ_CHECK(std::fseek(f, at, SEEK_SET) == 0);
    VL_FUZZ_CHECK(std::ftell(f) == at);
    std::wstring again;
    for (wint_t c; again.size() <= limit && (c = _fgettc(f)) != WEOF;)
        again.push_back(static_cast<wchar_t>(c));
    VL_FUZZ_CHECK(first == again);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(kPath, bytes);

    // The buffer size and seek position come from the input, so that the
    // fuzzer varies them with the text.
    std::size_t hash = 0;
    for (char c : bytes)
        hash = hash * 31 + static_cast<unsigned char>(c);
    const int bufferSize = 2 + static_cast<int>(hash % 9);

    // The program's text modes; UTF-16LE in binary mode only changes the
    // wide functions.
    const struct {
        const wchar_t* mode;
        bool utf8Stream;   // the stream shows UTF-8 text to the program
    } modes[] = {
        {L"r,ccs=UTF-8", true},
        {L"r,ccs=UTF-16LE", true},
        {L"r,ccs=UNICODE", false},
        {L"rt", false},
        {L"rb", false},
        {L"rb,ccs=UTF-16LE", false},
    };
    for (const auto& m : modes) {
        const std::wstring wide = ReadWide(m.mode, bufferSize, 4 * size + 16);
        FILE* f = Open(m.mode);
        const std::string narrow = ReadNarrow(f);
        std::fclose(f);
        if (m.utf8Stream)
            VL_FUZZ_CHECK(wide == vl::enc::FromUtf8(narrow));
        CheckSeeks(m.mode, hash / 16);
        CheckWideSeek(m.mode, (hash / 4096) % (size + 1), 4 * size + 16);
    }

    std::wstring text;
    VL_FUZZ_CHECK(vl::file::ReadAllText(kPath, text));
    VL_FUZZ_CHECK(vl::file::CheckBOM(kPath) >= 1 && vl::file::CheckBOM(kPath) <= 3);
    return 0;
}
