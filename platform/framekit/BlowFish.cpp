/*
 * Enciphers and deciphers byte buffers in place with Blowfish in CBC mode, and converts between
 * wide text and the bytes such buffers hold. The steps mirror each other: Convert2, Pad and
 * Encrypt on the way in, Decrypt, PadRemove and Convert1 on the way out. The text and padding
 * helpers are static and need no key. Encrypt and Decrypt refuse to work unless the constructor
 * got the library and had its key accepted, which m_valid records.
 */
#include "BlowFish.h"

#include "Encoding.h"
#include "MbedLibrary.h"

#include <cstdint>
#include <cstring>

// Ties the mbedtls context's init and free to this object's lifetime. Its constructor already
// calls into the library, so it is made only after Available() has returned true.
struct CBlowFish::Impl {
    mbedtls_blowfish_context ctx;
    Impl() { mbedtls_blowfish_init(&ctx); }
    ~Impl() { mbedtls_blowfish_free(&ctx); }
};

bool CBlowFish::Available()
{
    return vl::mbed::MbedCryptoReady();
}

CBlowFish::CBlowFish(const unsigned char* key, int keyLength, unsigned int chain0, unsigned int chain1)
    : m_impl(Available() ? std::make_unique<Impl>() : nullptr)
{
    // The chaining block's two words, high byte first as Blowfish takes them.
    for (int i = 0; i < 4; ++i) {
        m_iv[i] = static_cast<unsigned char>(chain0 >> (24 - 8 * i));
        m_iv[4 + i] = static_cast<unsigned char>(chain1 >> (24 - 8 * i));
    }
    // Tested left to right, so setkey runs only with a context and a non-empty key. It wants the
    // length in bits: a 16-byte key is passed as 128.
    m_valid = m_impl && key && keyLength > 0 &&
              mbedtls_blowfish_setkey(&m_impl->ctx, key, static_cast<unsigned int>(keyLength) * 8) == 0;
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
CBlowFish::~CBlowFish() = default;

bool CBlowFish::Encrypt(unsigned char* buffer, int length, int mode)
{
    if (!m_valid || mode != 0 || length < 0 || length % kBlock != 0)
        return false;
    if (length == 0)
        return true;
    // mbedtls overwrites the IV while chaining, so it gets a copy and m_iv stays as constructed
    // for the next call.
    unsigned char iv[kBlock];
    std::memcpy(iv, m_iv, kBlock);
    return mbedtls_blowfish_crypt_cbc(&m_impl->ctx, MBEDTLS_BLOWFISH_ENCRYPT, static_cast<size_t>(length), iv,
                                      buffer, buffer) == 0;
}

bool CBlowFish::Decrypt(unsigned char* buffer, int length, int mode)
{
    if (!m_valid || mode != 0 || length < 0 || length % kBlock != 0)
        return false;
    if (length == 0)
        return true;
    unsigned char iv[kBlock];
    std::memcpy(iv, m_iv, kBlock);
    return mbedtls_blowfish_crypt_cbc(&m_impl->ctx, MBEDTLS_BLOWFISH_DECRYPT, static_cast<size_t>(length), iv,
                                      buffer, buffer) == 0;
}

int CBlowFish::Pad(unsigned char* buffer, int n)
{
    // Rounds up to whole blocks: n = 13 gives (13 + 7) / 8 * 8 = 16, so three zeros are added; n =
    // 16 or n = 0 adds none.
    const int length = (n + kBlock - 1) / kBlock * kBlock;
    if (length > n)
        std::memset(buffer + n, 0, static_cast<size_t>(length - n));
    return length;
}

int CBlowFish::PadRemove(const unsigned char* buffer, int length)
{
    while (length > 0 && buffer[length - 1] == 0)
        --length;
    return length;
}

int CBlowFish::Convert2(std::wstring_view text, unsigned char* buffer, int capacity)
{
    int used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // A surrogate pair is one character; a lone surrogate becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra ++i then skips
            // the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        unsigned char bytes[4];
        int n;
        if (c < 0x80) {
            bytes[0] = static_cast<unsigned char>(c);
            n = 1;
        } else if (c < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 4;
        }
        if (used + n > capacity)
            break;
        std::memcpy(buffer + used, bytes, static_cast<size_t>(n));
        used += n;
    }
    return used;
}

std::wstring CBlowFish::Convert1(const unsigned char* buffer, int length)
{
    const std::string_view bytes(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    return vl::enc::IsValidUtf8(bytes) ? vl::enc::FromUtf8(bytes) : vl::enc::FromCp1252(bytes);
}
