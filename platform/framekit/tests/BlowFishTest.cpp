// The raw file's Blowfish cipher: a known vector, records enciphered on
// their own, the zero fill, and text as UTF-8 with Windows-1252 read back
// for bytes that are not UTF-8; mbedtls' three libraries loaded on first use.
#include "BlowFish.h"
#include "LoaderTestSupport.h"
#include "MbedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(BlowFish, KnownVectorAndRecordsOnTheirOwn)
{
    // Blowfish test vector (key 0123456789ABCDEF hex): with a zero chaining
    // block, the first CBC block is the plain block enciphered.
    const unsigned char key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    CBlowFish cipher(key, 8, 0, 0);
    ASSERT_TRUE(cipher.IsValid());
    unsigned char block[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    ASSERT_TRUE(cipher.Encrypt(block, 8, 0));
    const unsigned char expected[8] = {0x61, 0xF9, 0xC3, 0x80, 0x22, 0x81, 0xB0, 0x96};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);

    // The chaining block restarts for every call: the same record enciphers
    // the same way twice, and deciphers on its own.
    unsigned char a[16], b[16];
    std::memcpy(a, "0123456789abcdef", 16);
    std::memcpy(b, a, 16);
    ASSERT_TRUE(cipher.Encrypt(a, 16, 0));
    ASSERT_TRUE(cipher.Encrypt(b, 16, 0));
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_NE(std::memcmp(a, a + 8, 8), 0);   // chained: equal blocks differ
    ASSERT_TRUE(cipher.Decrypt(a, 16, 0));
    EXPECT_EQ(std::memcmp(a, "0123456789abcdef", 16), 0);
    EXPECT_FALSE(cipher.Encrypt(a, 12, 0));   // not a whole block
    EXPECT_FALSE(cipher.Encrypt(a, 16, 1));   // no other mode
}

TEST(BlowFish, FillAndText)
{
    unsigned char buffer[32];
    const int n = CBlowFish::Convert2(L"Grüße €", buffer, 32);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(CBlowFish::Pad(buffer, n), 16);
    EXPECT_EQ(buffer[15], 0);
    EXPECT_EQ(CBlowFish::PadRemove(buffer, 16), 11);
    EXPECT_EQ(CBlowFish::Convert1(buffer, 11), std::wstring(L"Grüße €"));
    EXPECT_EQ(CBlowFish::Convert2(L"ää", buffer, 3), 2);   // cut at a character boundary
    const unsigned char ansi[] = {'S', 't', 'r', 'a', 0xDF, 'e', 0x80};
    EXPECT_EQ(CBlowFish::Convert1(ansi, 7), std::wstring(L"Straße€"));
}

// Each of mbedtls' libraries loads with its entries or is refused with what
// is missing; the cipher's and the connections' loads take them together.
TEST(MbedLibrary, LoadsEachLibraryAndNamesWhatIsMissing)
{
    using namespace vl::mbed;
    vl::test::ExpectLoaderNamesWhatIsMissing<CryptoFunctions>(MbedCryptoLoadFrom, kCryptoLibrary, "libmbedcrypto7",
                                                              "mbedtls_blowfish_crypt_cbc");
    vl::test::ExpectLoaderNamesWhatIsMissing<X509Functions>(MbedX509LoadFrom, kX509Library, "libmbedx509-1",
                                                            "mbedtls_x509_crt_free");
    vl::test::ExpectLoaderNamesWhatIsMissing<SslFunctions>(MbedSslLoadFrom, kSslLibrary, "libmbedtls14",
                                                           "mbedtls_ssl_close_notify");
    ASSERT_TRUE(MbedTlsLoad()) << MbedTlsLoadError();
    EXPECT_TRUE(MbedCryptoLoad());
    EXPECT_TRUE(MbedTlsLoadError().empty());
    EXPECT_TRUE(vl::test::EveryEntryFound(MbedCrypto()));
    EXPECT_TRUE(vl::test::EveryEntryFound(MbedX509()));
    EXPECT_TRUE(vl::test::EveryEntryFound(MbedSsl()));
    EXPECT_TRUE(CBlowFish::Available());
}

} // namespace
