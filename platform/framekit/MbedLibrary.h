// mbedtls is loaded when it is first needed, not when the program starts: its
// three libraries are used only by the raw file's cipher, the administrator
// access word and encrypted internet connections, which a usual start does
// not reach.
//
// Included in place of mbedtls' headers by those users: each mbedtls
// function they call is then a name for the entry found in the loaded
// library. The cryptography library (libmbedcrypto) serves the cipher and the
// access word: callers ask MbedCryptoLoad() first. An encrypted connection
// needs all three (libmbedtls needs libmbedx509 and libmbedcrypto, and
// brings them when it is opened): callers ask MbedTlsLoad(). Either is false,
// with its ...LoadError() saying why, when a library cannot be loaded.
#pragma once

#include <mbedtls/blowfish.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <string>

// Every entry of libmbedcrypto the program reaches.
#define VL_MBED_CRYPTO_FUNCTIONS(X)                                                                                   \
    X(mbedtls_blowfish_crypt_cbc)                                                                                     \
    X(mbedtls_blowfish_free)                                                                                          \
    X(mbedtls_blowfish_init)                                                                                          \
    X(mbedtls_blowfish_setkey)                                                                                        \
    X(mbedtls_ctr_drbg_free)                                                                                          \
    X(mbedtls_ctr_drbg_init)                                                                                          \
    X(mbedtls_ctr_drbg_random)                                                                                        \
    X(mbedtls_ctr_drbg_seed)                                                                                          \
    X(mbedtls_entropy_free)                                                                                           \
    X(mbedtls_entropy_func)                                                                                           \
    X(mbedtls_entropy_init)                                                                                           \
    X(mbedtls_md_free)                                                                                                \
    X(mbedtls_md_info_from_type)                                                                                      \
    X(mbedtls_md_init)                                                                                                \
    X(mbedtls_md_setup)                                                                                               \
    X(mbedtls_pkcs5_pbkdf2_hmac)

// Every entry of libmbedx509.
#define VL_MBED_X509_FUNCTIONS(X)                                                                                     \
    X(mbedtls_x509_crt_free)                                                                                          \
    X(mbedtls_x509_crt_init)                                                                                          \
    X(mbedtls_x509_crt_parse_file)

// Every entry of libmbedtls.
#define VL_MBED_SSL_FUNCTIONS(X)                                                                                      \
    X(mbedtls_ssl_close_notify)                                                                                       \
    X(mbedtls_ssl_conf_authmode)                                                                                      \
    X(mbedtls_ssl_conf_ca_chain)                                                                                      \
    X(mbedtls_ssl_conf_rng)                                                                                           \
    X(mbedtls_ssl_config_defaults)                                                                                    \
    X(mbedtls_ssl_config_free)                                                                                        \
    X(mbedtls_ssl_config_init)                                                                                        \
    X(mbedtls_ssl_free)                                                                                               \
    X(mbedtls_ssl_get_bytes_avail)                                                                                    \
    X(mbedtls_ssl_get_peer_cert)                                                                                      \
    X(mbedtls_ssl_handshake)                                                                                          \
    X(mbedtls_ssl_init)                                                                                               \
    X(mbedtls_ssl_read)                                                                                               \
    X(mbedtls_ssl_set_bio)                                                                                            \
    X(mbedtls_ssl_set_hostname)                                                                                       \
    X(mbedtls_ssl_setup)                                                                                              \
    X(mbedtls_ssl_write)

namespace vl::mbed {

#define VL_MBED_MEMBER(name) decltype(&::name) name;
struct CryptoFunctions {
    VL_MBED_CRYPTO_FUNCTIONS(VL_MBED_MEMBER)
};
struct X509Functions {
    VL_MBED_X509_FUNCTIONS(VL_MBED_MEMBER)
};
struct SslFunctions {
    VL_MBED_SSL_FUNCTIONS(VL_MBED_MEMBER)
};
#undef VL_MBED_MEMBER

inline constexpr const char* kCryptoLibrary = "libmbedcrypto.so.7";
inline constexpr const char* kX509Library = "libmbedx509.so.1";
inline constexpr const char* kSslLibrary = "libmbedtls.so.14";

// Loads libmbedcrypto and finds its entries, once; false, with
// MbedCryptoLoadError set, when the library or an entry is missing (tried
// again on the next call).
bool MbedCryptoLoad();
std::string MbedCryptoLoadError();
// MbedCryptoLoad for users with no message of their own to show: the first
// time the library cannot be loaded, why is said on the standard error.
bool MbedCryptoReady();
// The same for all three libraries; the error is that of the first library
// that could not be loaded.
bool MbedTlsLoad();
std::string MbedTlsLoadError();

// The entries; only after the load that covers them gave true.
const CryptoFunctions& MbedCrypto();
const X509Functions& MbedX509();
const SslFunctions& MbedSsl();

// One attempt with the named library, kept by the caller on success; false
// with *error saying what is missing and how to install it.
bool MbedCryptoLoadFrom(const char* library, CryptoFunctions& out, std::string* error);
bool MbedX509LoadFrom(const char* library, X509Functions& out, std::string* error);
bool MbedSslLoadFrom(const char* library, SslFunctions& out, std::string* error);

} // namespace vl::mbed

#ifndef VL_MBED_LOADER
#define VL_MBED_CRYPTO(name) (::vl::mbed::MbedCrypto().name)
#define mbedtls_blowfish_crypt_cbc VL_MBED_CRYPTO(mbedtls_blowfish_crypt_cbc)
#define mbedtls_blowfish_free VL_MBED_CRYPTO(mbedtls_blowfish_free)
#define mbedtls_blowfish_init VL_MBED_CRYPTO(mbedtls_blowfish_init)
#define mbedtls_blowfish_setkey VL_MBED_CRYPTO(mbedtls_blowfish_setkey)
#define mbedtls_ctr_drbg_free VL_MBED_CRYPTO(mbedtls_ctr_drbg_free)
#define mbedtls_ctr_drbg_init VL_MBED_CRYPTO(mbedtls_ctr_drbg_init)
#define mbedtls_ctr_drbg_random VL_MBED_CRYPTO(mbedtls_ctr_drbg_random)
#define mbedtls_ctr_drbg_seed VL_MBED_CRYPTO(mbedtls_ctr_drbg_seed)
#define mbedtls_entropy_free VL_MBED_CRYPTO(mbedtls_entropy_free)
#define mbedtls_entropy_func VL_MBED_CRYPTO(mbedtls_entropy_func)
#define mbedtls_entropy_init VL_MBED_CRYPTO(mbedtls_entropy_init)
#define mbedtls_md_free VL_MBED_CRYPTO(mbedtls_md_free)
#define mbedtls_md_info_from_type VL_MBED_CRYPTO(mbedtls_md_info_from_type)
#define mbedtls_md_init VL_MBED_CRYPTO(mbedtls_md_init)
#define mbedtls_md_setup VL_MBED_CRYPTO(mbedtls_md_setup)
#define mbedtls_pkcs5_pbkdf2_hmac VL_MBED_CRYPTO(mbedtls_pkcs5_pbkdf2_hmac)
#define VL_MBED_X509(name) (::vl::mbed::MbedX509().name)
#define mbedtls_x509_crt_free VL_MBED_X509(mbedtls_x509_crt_free)
#define mbedtls_x509_crt_init VL_MBED_X509(mbedtls_x509_crt_init)
#define mbedtls_x509_crt_parse_file VL_MBED_X509(mbedtls_x509_crt_parse_file)
#define VL_MBED_SSL(name) (::vl::mbed::MbedSsl().name)
#define mbedtls_ssl_close_notify VL_MBED_SSL(mbedtls_ssl_close_notify)
#define mbedtls_ssl_conf_authmode VL_MBED_SSL(mbedtls_ssl_conf_authmode)
#define mbedtls_ssl_conf_ca_chain VL_MBED_SSL(mbedtls_ssl_conf_ca_chain)
#define mbedtls_ssl_conf_rng VL_MBED_SSL(mbedtls_ssl_conf_rng)
#define mbedtls_ssl_config_defaults VL_MBED_SSL(mbedtls_ssl_config_defaults)
#define mbedtls_ssl_config_free VL_MBED_SSL(mbedtls_ssl_config_free)
#define mbedtls_ssl_config_init VL_MBED_SSL(mbedtls_ssl_config_init)
#define mbedtls_ssl_free VL_MBED_SSL(mbedtls_ssl_free)
#define mbedtls_ssl_get_bytes_avail VL_MBED_SSL(mbedtls_ssl_get_bytes_avail)
#define mbedtls_ssl_get_peer_cert VL_MBED_SSL(mbedtls_ssl_get_peer_cert)
#define mbedtls_ssl_handshake VL_MBED_SSL(mbedtls_ssl_handshake)
#define mbedtls_ssl_init VL_MBED_SSL(mbedtls_ssl_init)
#define mbedtls_ssl_read VL_MBED_SSL(mbedtls_ssl_read)
#define mbedtls_ssl_set_bio VL_MBED_SSL(mbedtls_ssl_set_bio)
#define mbedtls_ssl_set_hostname VL_MBED_SSL(mbedtls_ssl_set_hostname)
#define mbedtls_ssl_setup VL_MBED_SSL(mbedtls_ssl_setup)
#define mbedtls_ssl_write VL_MBED_SSL(mbedtls_ssl_write)
#endif
