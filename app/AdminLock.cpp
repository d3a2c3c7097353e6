// The administrator lock: one flag of the application that opens a few
// configuration entries (the program-settings button of the administrator
// dialog, controls of the instrument profile dialog, entries of the GNSS
// profile menu). It starts off for every run and turns on when the user
// types the access word; nothing turns it off again.
//
// The access word is not kept in the program as text. SetAdminWord stores
// "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in hexadecimal):
// PBKDF2-HMAC-SHA-256 over the UTF-8 bytes of the lower-cased word, so that
// the word is compared without regard to letter case, slow enough that a
// copied "Tessar.ini" does not give the word away cheaply. Older files hold
// "<salt>:<hash>", the hash being one SHA-256 over the salt bytes followed by
// the word; such a value (the built-in default is one) is still accepted, and
// replaced by the slow form on the next correct entry.
#include "VeltranoApp.h"

#include "LoadStr.h"
#include "MbedLibrary.h"
#include "Prompt.h"

#include <sha2.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Prompt of a locked entry: title is the product name.
enum : UINT { IDS_ADMIN_LOCKED = 15029 };
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kQuestionSound = 4;

std::string ToHex(const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

bool FromHex(const std::string& text, std::string* bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes->clear();
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]);
        const int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Hex SHA-256 of the salt followed by the lower-cased word in UTF-8.
std::string HashWord(const std::string& salt, LPCTSTR word)
{
    CString lower(word ? word : L"");
    lower.MakeLower();
    const std::string utf8 = lower.ToUtf8();
    SHA2_CTX context;
    SHA256Init(&context);
    SHA256Update(&context, reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size());
    SHA256Update(&context, reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256Final(digest, &context);
    return ToHex(digest, sizeof digest);
}

const char kPbkdf2Tag[] = "pbkdf2-sha256";
constexpr unsigned kPbkdf2Iterations = 120000;
// A stored count outside this range is a damaged value, not work to do.
constexpr unsigned long kPbkdf2MinIterations = 1000;
constexpr unsigned long kPbkdf2MaxIterations = 10000000;
constexpr std::size_t kKeyLength = 32;

// Hex PBKDF2-HMAC-SHA-256 key of the lower-cased word; empty on failure
// (also when mbedtls cannot be loaded: the word then does not unlock).
std::string DeriveKey(const std::string& salt, LPCTSTR word, unsigned iterations)
{
    if (!vl::mbed::MbedCryptoReady())
        return std::string();
    CString lower(word ? word : L"");
    lower.MakeLower();
    const std::string utf8 = lower.ToUtf8();
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    std::uint8_t key[kKeyLength];
    int rc = mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), 1);
    if (rc == 0)
        rc = mbedtls_pkcs5_pbkdf2_hmac(&md, reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(),
                                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), iterations,
                                       static_cast<std::uint32_t>(sizeof key), key);
    mbedtls_md_free(&md);
    return rc == 0 ? ToHex(key, sizeof key) : std::string();
}

// A stored word in the slow form: salt, iterations, hex key.
struct Stored {
    bool slow = false;
    std::string salt;
    unsigned iterations = 0;
    std::string digest;
};

std::string LowerHex(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Constant-time comparison of two hex digests of equal length.
bool SameDigest(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Reads a stored value in either form; false when it cannot be read.
bool SplitStored(const CString& stored, Stored* out)
{
    const std::string text = stored.ToUtf8();
    std::string digestBytes;
    const std::string tag = std::string(kPbkdf2Tag) + "$";
    if (text.compare(0, tag.size(), tag) == 0) {
        const std::size_t a = tag.size();
        const std::size_t b = text.find('$', a);
        const std::size_t c = b == std::string::npos ? b : text.find('$', b + 1);
        if (c == std::string::npos || b == a)
            return false;
        const std::string count = text.substr(a, b - a);
        if (count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long iterations = std::stoul(count);
        if (iterations < kPbkdf2MinIterations || iterations > kPbkdf2MaxIterations)
            return false;
        if (!FromHex(text.substr(b + 1, c - b - 1), &out->salt) || !FromHex(text.substr(c + 1), &digestBytes) ||
            digestBytes.size() != kKeyLength)
            return false;
        out->slow = true;
        out->iterations = static_cast<unsigned>(iterations);
        out->digest = LowerHex(text.substr(c + 1));
        return true;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    if (!FromHex(text.substr(0, colon), &out->salt) || !FromHex(text.substr(colon + 1), &digestBytes) ||
        digestBytes.size() != SHA256_DIGEST_LENGTH)
        return false;
    out->slow = false;
    out->digest = LowerHex(text.substr(colon + 1));
    return true;
}

std::string NewSalt()
{
    std::random_device random;
    std::string salt(16, '\0');
    for (char& b : salt)
        b = static_cast<char>(random() & 0xFF);
    return salt;
}

// The slow form of a word with a fresh salt; empty when the key cannot be
// derived.
CString SlowHash(LPCTSTR word)
{
    const std::string salt = NewSalt();
    const std::string key = DeriveKey(salt, word, kPbkdf2Iterations);
    if (key.empty())
        return CString();
    const std::string text = std::string(kPbkdf2Tag) + "$" + std::to_string(kPbkdf2Iterations) + "$" +
                             ToHex(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()) + "$" + key;
    return CString(text.c_str());
}

} // namespace

const wchar_t* const CVeltranoApp::kDefaultAdminWordHash =
    L"5a1d7e03c94b2f68d0e6a4b1937c8f25:d5ac6eb8f9b02341374c3dd4dd7ee4503c4f2b11040de3a4880a1d8744ba86be";

int CVeltranoApp::IsAdminMode(int ask)
{
    if (m_AdminMode == 0 && ask == 1) {
        CPrompt prompt(GetProductName(), nullptr, kQuestionSound, 0);
        prompt.ShowSingleButton(CLoadStr(IDS_ADMIN_LOCKED), L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
    }
    return m_AdminMode;
}

int CVeltranoApp::CheckAdminPassword(LPCTSTR text)
{
    Stored stored;
    // A stored value that cannot be read falls back to the default word
    // rather than locking the administrator out for good (start-up says so).
    if (!SplitStored(m_AdminWordHash, &stored) && !SplitStored(CString(kDefaultAdminWordHash), &stored))
        return m_AdminMode;
    if (!text || !*text)
        return m_AdminMode;
    const std::string digest =
        stored.slow ? DeriveKey(stored.salt, text, stored.iterations) : HashWord(stored.salt, text);
    if (!digest.empty() && SameDigest(digest, stored.digest)) {
        m_AdminMode = 1;
        // An older fast hash is replaced by the slow form of the same word
        // (kept when the slow form cannot be made).
        if (!stored.slow)
            if (const CString slow = SlowHash(text); !slow.IsEmpty())
                m_AdminWordHash = slow;
    }
    return m_AdminMode;
}

void CVeltranoApp::SetAdminWord(LPCTSTR word)
{
    // The word in force stays when the new one cannot be hashed.
    if (const CString slow = SlowHash(word); !slow.IsEmpty())
        m_AdminWordHash = slow;
}

bool CVeltranoApp::IsReadableAdminWordHash(const CString& stored)
{
    Stored parts;
    return SplitStored(stored, &parts);
}
