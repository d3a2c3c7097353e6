// Blowfish cipher of the raw file's enciphered records, over mbedtls (loaded
// when a cipher is first made, MbedLibrary.h). Records are enciphered in CBC
// mode with a chaining block that starts at zero for every call, so each
// record deciphers on its own. Text travels as UTF-8; bytes that are not
// valid UTF-8 read back as Windows-1252.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

class CBlowFish {
public:
    static constexpr int kBlock = 8;
    // Blowfish takes keys of 4 to 56 bytes.
    static constexpr int kMinKeyBytes = 4;
    static constexpr int kMaxKeyBytes = 56;

    // The key's bytes (4 to 56) and a chaining block of two 32-bit words
    // (the raw file gives zeros).
    CBlowFish(const unsigned char* key, int keyLength, unsigned int chain0 = 0, unsigned int chain1 = 0);
    ~CBlowFish();
    CBlowFish(const CBlowFish&) = delete;
    CBlowFish& operator=(const CBlowFish&) = delete;

    // False when the key could not be taken (wrong length) or the cipher's
    // library cannot be loaded.
    bool IsValid() const { return m_valid; }

    // Whether the cipher's library (mbedtls' libmbedcrypto) is loaded or
    // can be; the first time it cannot, why is said on the standard error.
    static bool Available();

    // Enciphers or deciphers length bytes in place (length a multiple of
    // 8). Mode 0 is CBC from the chaining block given at construction; the
    // block restarts for every call. False for a bad length or key.
    bool Encrypt(unsigned char* buffer, int length, int mode);
    bool Decrypt(unsigned char* buffer, int length, int mode);

    // Fills buffer[n .. L) with zeros up to the next multiple of 8 and
    // returns L (n itself when it is one). The buffer must hold L bytes.
    static int Pad(unsigned char* buffer, int n);
    // Length without the trailing zero fill: undoes Pad for text without NUL.
    static int PadRemove(const unsigned char* buffer, int length);

    // Wide text to UTF-8 into at most capacity bytes, cut at a character
    // boundary; the number of bytes written.
    static int Convert2(std::wstring_view text, unsigned char* buffer, int capacity);
    // UTF-8 bytes to wide text; bytes that are not valid UTF-8 are read as
    // Windows-1252.
    static std::wstring Convert1(const unsigned char* buffer, int length);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    unsigned char m_iv[kBlock] = {};
    bool m_valid = false;
};
