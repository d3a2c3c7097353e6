// Finds mbedtls' entries in its three libraries at run time (see
// MbedLibrary.h). Each library is opened by its own name and its entries
// are looked up in its own handle: libmbedtls' dependencies are the same
// objects once loaded, whichever opens them first.
#define VL_MBED_LOADER
#include "MbedLibrary.h"

#include "LibraryEntries.h"
#include "LoadedOnce.h"

#include <cstdio>
#include <mutex>

namespace vl::mbed {
namespace {

// One holder for each library, so the cryptography entries can be loaded and used even when the
// certificate or TLS library is not available.
vl::lib::LoadedOnce<CryptoFunctions> g_Crypto;
vl::lib::LoadedOnce<X509Functions> g_X509;
vl::lib::LoadedOnce<SslFunctions> g_Ssl;

const vl::lib::LibraryText kCryptoText = {
    "The cryptography library",
    "enciphered raw files, the administrator access word and encrypted internet connections cannot be used",
    "mbedtls", "libmbedcrypto7"};
const vl::lib::LibraryText kX509Text = {"The certificate library", "no encrypted internet connection can be made",
                                        "mbedtls", "libmbedx509-1"};
const vl::lib::LibraryText kSslText = {"The TLS library", "no encrypted internet connection can be made", "mbedtls",
                                       "libmbedtls14"};

} // namespace

// The function lists apply this to each entry. The one name serves as table member and, turned
// into text, as the symbol to look up, so the two cannot differ. It relies on the lambdas below
// calling their parameters finder and table.
#define VL_MBED_FIND(name) finder.Find(table.name, #name);

// Fills the caller's table from the library named by the caller and leaves the shared holder
// g_Crypto alone; MbedCryptoLoad passes the holder's own table.
bool MbedCryptoLoadFrom(const char* library, CryptoFunctions& out, std::string* error)
{
    return vl::lib::LoadEntries(library, kCryptoText, out, error,
                                [](vl::lib::EntryFinder& finder, CryptoFunctions& table) {
                                    VL_MBED_CRYPTO_FUNCTIONS(VL_MBED_FIND)
                                });
}

bool MbedX509LoadFrom(const char* library, X509Functions& out, std::string* error)
{
    return vl::lib::LoadEntries(library, kX509Text, out, error, [](vl::lib::EntryFinder& finder, X509Functions& table) {
        VL_MBED_X509_FUNCTIONS(VL_MBED_FIND)
    });
}

bool MbedSslLoadFrom(const char* library, SslFunctions& out, std::string* error)
{
    return vl::lib::LoadEntries(library, kSslText, out, error, [](vl::lib::EntryFinder& finder, SslFunctions& table) {
        VL_MBED_SSL_FUNCTIONS(VL_MBED_FIND)
    });
}

#undef VL_MBED_FIND

bool MbedCryptoLoad()
{
    return g_Crypto.Get(
        [](CryptoFunctions& f, std::string& error) { return MbedCryptoLoadFrom(kCryptoLibrary, f, &error); });
}

std::string MbedCryptoLoadError()
{
    return g_Crypto.Error();
}

// For callers that have no way to report the failure themselves: the reason goes to stderr once in
// a run, however often and from however many threads this is asked.
bool MbedCryptoReady()
{
    if (MbedCryptoLoad())
        return true;
    static std::once_flag told;
    std::call_once(told, [] { std::fprintf(stderr, "%s\n", MbedCryptoLoadError().c_str()); });
    return false;
}

bool MbedTlsLoad()
{
    // In the order they depend on each other: the cryptography library first.
    return MbedCryptoLoad() &&
           g_X509.Get([](X509Functions& f, std::string& error) { return MbedX509LoadFrom(kX509Library, f, &error); }) &&
           g_Ssl.Get([](SslFunctions& f, std::string& error) { return MbedSslLoadFrom(kSslLibrary, f, &error); });
}

std::string MbedTlsLoadError()
{
    // Checked in loading order, so the library that stopped MbedTlsLoad is the one reported. Empty
    // when none has recorded an error.
    for (std::string error : {g_Crypto.Error(), g_X509.Error(), g_Ssl.Error()})
        if (!error.empty())
            return error;
    return std::string();
}

// Call MbedCryptoLoad or MbedCryptoReady first and go on only if it returned true: this accessor
// has no way to report a failure. The same holds for the two below, with MbedTlsLoad.
const CryptoFunctions& MbedCrypto()
{
    return g_Crypto.Table();
}

const X509Functions& MbedX509()
{
    return g_X509.Table();
}

const SslFunctions& MbedSsl()
{
    return g_Ssl.Table();
}

} // namespace vl::mbed
