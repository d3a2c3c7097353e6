// Helpers of the framekit tests: running a case under a comma-decimal locale.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace vl::test {

inline constexpr const char* kFrameKitCommaLocale = "de_DE.UTF-8";

// Fixture base for cases that run once per locale (the test parameter).
class FrameKitLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << "locale " << GetParam() << " is not installed on this machine";
        if (std::string(GetParam()) == kFrameKitCommaLocale) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%.1f", 1.5);
            ASSERT_STREQ(buf, "1,5");
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, m_old.c_str()); }

private:
    std::string m_old;
};

} // namespace vl::test
