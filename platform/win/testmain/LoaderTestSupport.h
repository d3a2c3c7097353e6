// Checks of a loader of a library loaded on first use (LibraryEntries.h):
// the real library loads with every entry of its table found; a library that
// is not there, and one without the entries (the C library), are refused
// with a text naming the library and what to do.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vl::test {

// Whether every entry of a loaded table (a struct of function pointers) is
// set; the entries are not named, so a redirect of their names to the table
// cannot reach this check.
template <class Functions>
bool EveryEntryFound(const Functions& table)
{
    static_assert(sizeof(Functions) % sizeof(void (*)()) == 0, "a table of function pointers");
    const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
    for (std::size_t at = 0; at < sizeof(Functions); at += sizeof(void (*)())) {
        void (*entry)() = nullptr;
        std::memcpy(&entry, bytes + at, sizeof entry);
        if (!entry)
            return false;
    }
    return true;
}

// loadFrom(library, table, &error) is the loader's one attempt; package is
// what the text says to install, firstEntry the first entry of its table.
template <class Functions, class LoadFrom>
void ExpectLoaderNamesWhatIsMissing(LoadFrom loadFrom, const char* library, const char* package,
                                    const char* firstEntry)
{
    struct Case {
        const char* library;
        bool loads;
        std::string says;
    };
    const Case cases[] = {
        {library, true, ""},
        {"libno-such-library.so.0", false, std::string("cannot be loaded")},
        {"libc.so.6", false, std::string("has no ") + firstEntry + ","},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        Functions table{};
        std::string error;
        EXPECT_EQ(loadFrom(c.library, table, &error), c.loads);
        EXPECT_EQ(EveryEntryFound(table), c.loads);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        if (!c.loads)
            EXPECT_NE(error.find(c.library), std::string::npos) << error;
    }
    // The one that is not there says what to install.
    Functions table{};
    std::string error;
    loadFrom(cases[1].library, table, &error);
    EXPECT_NE(error.find(std::string("(the package ") + package + ")"), std::string::npos) << error;
}

} // namespace vl::test
