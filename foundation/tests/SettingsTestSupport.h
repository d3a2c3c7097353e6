// Helpers of the settings-store and XML-file tests: running a case under a
// comma-decimal locale, host paths of device files, and xmllint.
#pragma once

#include "DevicePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace vl::test {

// Locales the numeric cases run under: the C locale and one that writes
// "1,5" for 1.5.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Sets the process locale for the life of the object and restores it after.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// Fixture base for cases that run once per locale (the test parameter).
class LocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_locale = std::make_unique<ScopedLocale>(GetParam());
        if (!m_locale->ok())
            GTEST_SKIP() << "locale " << GetParam() << " is not installed on this machine";
        // The point of the comma locale: printf would write a comma here.
        if (std::string(GetParam()) == kCommaLocale) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%.1f", 1.5);
            ASSERT_STREQ(buf, "1,5");
        }
    }
    void TearDown() override { m_locale.reset(); }

private:
    std::unique_ptr<ScopedLocale> m_locale;
};

inline std::string LocaleName(const ::testing::TestParamInfo<const char*>& info)
{
    return std::string(info.param) == "C" ? "CLocale" : "CommaLocale";
}

inline std::string Host(const wchar_t* devicePath)
{
    return vl::path::ToHost(devicePath);
}

inline void WriteDeviceFile(const wchar_t* devicePath, const std::string& bytes)
{
    WriteHostFile(Host(devicePath), bytes);
}

inline std::string ReadDeviceFile(const wchar_t* devicePath)
{
    return ReadHostFile(Host(devicePath));
}

// Runs "xmllint --noout" on a host file. Gives its messages (empty when the
// file is well-formed); sets *missing when the tool is not installed.
inline std::string XmlLint(const std::string& hostPath, bool* missing)
{
    *missing = std::system("command -v xmllint >/dev/null 2>&1") != 0;
    if (*missing)
        return {};
    const std::string command = "xmllint --noout '" + hostPath + "' 2>&1; echo \"rc=$?\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    char buf[512];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
        out += buf;
    return out == "rc=0\n" ? std::string() : out;
}

#define VL_EXPECT_XMLLINT_OK(hostPath)                                                  \
    do {                                                                                \
        bool missing_ = false;                                                          \
        const std::string lint_ = vl::test::XmlLint(hostPath, &missing_);               \
        if (missing_)                                                                   \
            GTEST_SKIP() << "xmllint is not installed (scripts/setup installs libxml2-utils)"; \
        EXPECT_EQ(lint_, "") << "xmllint rejects " << (hostPath);                      \
    } while (0)

// The document's first element parsed from text (the test keeps the document).
inline TiXmlElement* ParseElement(TiXmlDocument& doc, const char* xml)
{
    doc.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
    return doc.RootElement();
}

// An element printed as TinyXML writes it, without indentation.
inline std::string PrintCompact(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

} // namespace vl::test
