// Checks a JPEG file with libjpeg-turbo's and jpeginfo's own readers: the
// file decodes without a warning and has the size asked.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

inline ::testing::AssertionResult IsSoundJpeg(const std::string& hostPath, int width, int height)
{
    bool ok = false;
    std::string info = vl::test::RunCommand("jpeginfo -c '" + hostPath + "' 2>&1", ok);
    // jpeginfo pads its columns: "<file>  640 x  480 24bit N JFIF  24109 OK".
    std::string words;
    for (char c : info)
        if (!(c == ' ' && !words.empty() && words.back() == ' '))
            words += c;
    const std::string size = " " + std::to_string(width) + " x " + std::to_string(height) + " ";
    if (!ok || words.find(size) == std::string::npos || words.find(" OK") == std::string::npos)
        return ::testing::AssertionFailure() << "jpeginfo: " << info;
    const std::string header = vl::test::RunCommand("djpeg -pnm '" + hostPath + "' 2>&1 | head -c 16", ok);
    const std::string want = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    if (header.compare(0, want.size(), want) != 0)
        return ::testing::AssertionFailure() << "djpeg: " << header;
    return ::testing::AssertionSuccess();
}
