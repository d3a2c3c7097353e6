// The administrator lock: one flag of the application that opens a few
// configuration entries (the program-settings button of the administrator
// dialog, controls of the instrument profile dialog, entries of the GNSS
// profile menu). It starts off for every run and turns on when the user
// types the access word; nothing turns it off again.
//
// The access word is not kept in the program as text: the application holds
// "<salt>:<hash>" in hexadecimal, the hash being SHA-256 over the salt bytes
// followed by the UTF-8 bytes of the lower-cased word, so that the word is
// compared without regard to letter case. The default is the hash of the
// word the program has always shipped with; SetAdminWord replaces it with a
// freshly salted hash of another word.
#include "VeltranoApp.h"

#include "LoadStr.h"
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

// Salt and digest of a stored value; false when it cannot be read.
bool SplitStored(const CString& stored, std::string* salt, std::string* digest)
{
    const std::string text = stored.ToUtf8();
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string digestBytes;
    if (!FromHex(text.substr(0, colon), salt) || !FromHex(text.substr(colon + 1), &digestBytes) ||
        digestBytes.size() != SHA256_DIGEST_LENGTH)
        return false;
    *digest = text.substr(colon + 1);
    for (char& c : *digest)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return true;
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
    std::string salt;
    std::string digest;
    // A stored value that cannot be read falls back to the default word
    // rather than locking the administrator out for good.
    if (!SplitStored(m_AdminWordHash, &salt, &digest) &&
        !SplitStored(CString(kDefaultAdminWordHash), &salt, &digest))
        return m_AdminMode;
    if (text && *text && SameDigest(HashWord(salt, text), digest))
        m_AdminMode = 1;
    return m_AdminMode;
}

void CVeltranoApp::SetAdminWord(LPCTSTR word)
{
    std::random_device random;
    std::uint8_t salt[16];
    for (std::uint8_t& b : salt)
        b = static_cast<std::uint8_t>(random() & 0xFF);
    const std::string saltBytes(reinterpret_cast<const char*>(salt), sizeof salt);
    m_AdminWordHash = CString((ToHex(salt, sizeof salt) + ":" + HashWord(saltBytes, word)).c_str());
}
