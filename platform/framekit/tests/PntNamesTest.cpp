// Point-name order, id ranges and id steps.
#include "PntNames.h"

#include <gtest/gtest.h>

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(PntNamesTest, CompareNames)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } cases[] = {
        {L"1", L"1", 0},
        {L"2", L"10", -1},               // numbers by value, not by text
        {L"100", L"99", 1},
        {L"A2", L"A10", -1},
        {L"a5", L"A5", 1},               // same id apart from case: only a fixed tie-break
        {L"cp1", L"CP2", -1},            // letters without regard to case
        {L"7", L"007", -1},              // equal value: the shorter first
        {L"10", L"A", -1},               // digits before letters
        {L"A", L"A1", -1},               // a prefix first
        {L"", L"1", -1},
        {L"123456789012345678901", L"123456789012345678902", -1},   // longer than any integer
        {L"1.5", L"1.10", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CPntNames::CompareNames(c.a, c.b)), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(Sign(CPntNames::CompareNames(c.b, c.a)), -c.expected) << c.b << " " << c.a;
    }
    EXPECT_EQ(CPntNames::CompareNames(nullptr, L""), 0);
}

TEST(PntNamesTest, IsInRangeAndIsInList)
{
    const struct {
        const wchar_t* id;
        const wchar_t* range;
        int expected;
    } cases[] = {
        {L"150", L"100-199", 1},
        {L"100", L"100-199", 1},
        {L"199", L"100-199", 1},
        {L"200", L"100-199", 0},
        {L"99", L"100-199", 0},
        {L"7", L"1, 5, 7", 1},
        {L"6", L"1, 5, 7", 0},
        {L"CP3", L"cp1-cp5; 900-", 1},
        {L"1200", L"cp1-cp5; 900-", 1},
        {L"800", L"cp1-cp5; 900-", 0},
        {L"-10", L"-10", 1},             // an item starting with "-" is one id
        {L"5", L"-10", 0},
        {L"1", L"", 0},                  // an empty range holds nothing
        {L"", L"1-100", 0},
        {L"  42 ", L"40-45", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPntNames::IsInRange(c.id, c.range), c.expected) << c.id << " in " << c.range;

    EXPECT_EQ(CPntNames::IsInList(L"15", L"10", L"20"), 1);
    EXPECT_EQ(CPntNames::IsInList(L"25", L"10", L"20"), 0);
    EXPECT_EQ(CPntNames::IsInList(L"25", L"10", L""), 1);
    EXPECT_EQ(CPntNames::IsInList(L"5", L"", L"20"), 1);
}

TEST(PntNamesTest, IncrementName)
{
    const struct {
        const wchar_t* id;
        int step;
        const wchar_t* expected;
        int result;
    } cases[] = {
        {L"1", 1, L"2", 1},
        {L"99", 1, L"100", 1},
        {L"A12", 1, L"A13", 1},
        {L"P009", 1, L"P010", 1},        // leading zeros keep the width
        {L"P999", 1, L"P1000", 1},
        {L"P010", -1, L"P009", 1},
        {L"10", -1, L"9", 1},
        {L"1000", 10, L"1010", 1},
        {L"5", -5, L"0", 1},
        {L"5", -6, L"11", 1},            // would go below 0: taken forwards
        {L"B2C", 100000, L"B2C100000", 1},
        {L"ABC", -1, L"ABC1", 1},
        {L"", 1, L"1", 1},
        {L"7", 0, L"8", 1},              // never the same id
        {L"99999999999999999999", 1, L"100000000000000000000", 1},
    };
    for (const auto& c : cases) {
        CString id(c.id);
        EXPECT_EQ(CPntNames::IncrementName(id, c.step), c.result) << c.id;
        EXPECT_EQ(id, CString(c.expected)) << c.id << " + " << c.step;
    }
}

} // namespace
