// Shared by every fuzz target: a private device root for the run, the
// program's language texts, writing the input into it, reading parameters from the input, and the check that stops
// the run when the code under test breaks a promise.
//
// Each target defines LLVMFuzzerTestOneInput. LLVMFuzzerInitialize (in
// FuzzSupport.cpp) makes the device root before the first input, both under
// libFuzzer and under the replay driver (ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vl::fuzz {

// Host folder of the device root made for this run (empty before
// LLVMFuzzerInitialize).
const std::string& Root();

// Loads the English texts ("langbase.dll" of the build, or the file named by
// $VL_FUZZ_LANGBASE) as the program's base and current library, as the
// program does at start-up, so that the code under test meets the texts a
// surveyor's program has. LLVMFuzzerInitialize calls it; a library that
// cannot be loaded ends the run.
void LoadLanguageTexts();

// Writes the bytes to a device path ("\VL Projects\a.ini"), making missing
// folders; aborts when the file cannot be written, since every later step
// would then test nothing.
void WriteDeviceFile(const wchar_t* devicePath, std::string_view bytes);
// The same for a host path, which must lie below the device root.
void WriteHostFile(const std::string& hostPath, std::string_view bytes);

// Removes the copies the settings readers keep of damaged files
// ("<name>.damaged-<time>.<ext>") from a device folder, so that a long run
// does not fill the disk with them.
void RemoveDamagedCopies(const wchar_t* deviceFolder);

// Prints the message and aborts: the fuzzer records the input as a crash.
[[noreturn]] void Fail(const char* file, int line, const char* what);

// Reads parameters from the front of the input; past its end every value is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }
    // A value in [lo, hi] from one byte.
    int Pick(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
    bool Flag() { return (Byte() & 1) != 0; }
    // The bytes not yet taken.
    std::string_view Rest() const
    {
        return {reinterpret_cast<const char*>(m_data) + m_pos, m_size - m_pos};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace vl::fuzz

// A promise of the code under test; a broken one fails the input.
#define VL_FUZZ_CHECK(cond)                                      \
    do {                                                         \
        if (!(cond))                                             \
            ::vl::fuzz::Fail(__FILE__, __LINE__, #cond);         \
    } while (0)
