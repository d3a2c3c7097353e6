// Test support for files past the input limits: a file written a piece at a
// time (the test never holds it whole), made as large as wanted by a sparse
// end, and the check that the one prompt shown names the file and what was
// wrong.
#pragma once

#include "Encoding.h"
#include "Prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace vl::test {

// One hostile file of a table: what it is, how it is written (see
// WriteHostileFile) and the text the message must hold besides its name.
struct HostileFile {
    const char* name;
    std::function<void(std::ofstream&)> write;
    std::uintmax_t sparseSize;
    const wchar_t* told;
};

// ASCII text as UTF-16LE without a byte-order mark.
inline std::string Utf16WithoutMark(const std::string& ascii)
{
    std::string wide;
    for (const char c : ascii)
        wide += std::string{c, '\0'};
    return wide;
}

// Writes the file through `write`, then extends it to `sparseSize` bytes of
// NUL (0: as written) without writing them.
inline void WriteHostileFile(const std::string& host, const std::function<void(std::ofstream&)>& write,
                             std::uintmax_t sparseSize = 0)
{
    {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        write(out);
    }
    if (sparseSize)
        std::filesystem::resize_file(host, sparseSize);
}

// Exactly one prompt was shown since the last reset, and its message holds
// the file's path and the text telling what was wrong.
inline void ExpectOnePromptNaming(const wchar_t* path, const wchar_t* told)
{
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CString message = CPrompt::Shown()[0].message;
    EXPECT_GE(message.Find(path), 0) << vl::enc::ToUtf8(message.GetString());
    EXPECT_GE(message.Find(told), 0) << vl::enc::ToUtf8(message.GetString());
}

} // namespace vl::test
