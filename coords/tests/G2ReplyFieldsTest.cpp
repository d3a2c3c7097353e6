// The fields of a receiver's sentences and replies, and GPS time.
#include "G2ReplyFields.h"
#include "G2Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One text with its expected field count, then one lookup: n counts from 1, result is 1 for a
// field found and 0 for an empty or absent one.
struct ReplyFieldCase {
    const wchar_t* text;
    int count;
    int n;
    int result;
    const wchar_t* field;
};

TEST(G2ReplyFields, FieldsFollowSeparatorsBracesAndQuotes)
{
    // Braces and quotes both hide separators, but the outer braces are stripped while the quotes
    // stay. Inner braces stay too, as in x;{y,z}. An empty field counts towards the total although
    // reading it gives 0, and the asterisk separates, so a checksum is a field of its own.
    const ReplyFieldCase cases[] = {
        {L"a,b;c*d", 4, 3, 1, L"c"},
        {L"a,b;c*d", 4, 4, 1, L"d"},
        {L"{a,b},c", 2, 1, 1, L"a,b"},
        {L"{a,b},c", 2, 2, 1, L"c"},
        {L"\"x,y\",z", 2, 1, 1, L"\"x,y\""},
        {L"a,,c", 3, 2, 0, L"unchanged"},
        {L",b", 2, 1, 0, L"unchanged"},
        {L",b", 2, 2, 1, L"b"},
        {L"a,b", 2, 3, 0, L"unchanged"},
        {L"", 0, 1, 0, L"unchanged"},
        {L"{x;{y,z}};w", 2, 1, 1, L"x;{y,z}"},
        {L"$GPGGA,1*5B", 3, 3, 1, L"5B"},
    };
    for (const ReplyFieldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.text).GetString() << " field " << c.n);
        EXPECT_EQ(G2ReplyFields::CountFields(c.text), c.count);
        // The preset text shows that a lookup giving 0 leaves the output as it was.
        CString out = L"unchanged";
        EXPECT_EQ(G2ReplyFields::GetField(c.text, c.n, out), c.result);
        EXPECT_EQ(out, CString(c.field));
    }
}

// The one-pass list gives what the field calls give, field by field, on the
// texts above and on a sentence longer than its first reservation.
TEST(G2ReplyFields, TheFieldListAgreesWithTheFieldCalls)
{
    std::wstring longSentence = L"$GPGSV";
    // Mixes signs and decimals so that integer and floating reads differ: 5 gives "5.5", 15 gives
    // "-15.5".
    for (int i = 0; i < 40; ++i)
        longSentence += L"," + std::to_wstring(i % 3 == 0 ? -i : i) + (i % 5 == 0 ? L".5" : L"");
    longSentence += L",,{7,8},\"9,10\";x*4F";
    // The brace and the quote left open near the end check that both ways also agree on malformed
    // text.
    const wchar_t* texts[] = {L"a,b;c*d", L"{a,b},c", L"\"x,y\",z", L"a,,c", L",b", L"", L"{x;{y,z}};w",
                              L"$GPGGA,1*5B", L"1,{2", L"\"open,3", longSentence.c_str()};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::Message() << CStringA(text).GetString());
        const G2ReplyFieldList list(text);
        EXPECT_EQ(list.Count(), G2ReplyFields::CountFields(text));
        // Runs from 0 to one past the last field, so numbers out of range on both sides are
        // compared too.
        for (int n = 0; n <= list.Count() + 1; ++n) {
            // Equal starting values make the comparison hold when both calls leave their output
            // alone.
            int a = -99, b = -99;
            EXPECT_EQ(list.GetInt(n, a), G2ReplyFields::GetFieldInt(text, n, b)) << "field " << n;
            EXPECT_EQ(a, b) << "field " << n;
            double x = -99, y = -99;
            EXPECT_EQ(list.GetDouble(n, x), G2ReplyFields::GetFieldDouble(text, n, y)) << "field " << n;
            EXPECT_EQ(x, y) << "field " << n;
        }
    }
}

TEST(G2ReplyFields, TypedFieldsAndTheirBuffers)
{
    long long big = 0;
    // Thirteen digits exceed 32 bits, so the value has to be built in 64 bits throughout.
    EXPECT_EQ(G2ReplyFields::GetFieldInt64(L"x,1234567890123", 2, big), 1);
    EXPECT_EQ(big, 1234LL * 1000000000LL + 567890123LL);
    EXPECT_EQ(G2ReplyFields::GetFieldInt64(L"x,987654321", 2, big), 1);
    EXPECT_EQ(big, 987654321LL);

    int i = 7;
    // Reading stops at the first character that is not part of the number, and this still counts
    // as success.
    EXPECT_EQ(G2ReplyFields::GetFieldInt(L"x,-42abc", 2, i), 1);
    EXPECT_EQ(i, -42);
    EXPECT_EQ(G2ReplyFields::GetFieldInt(L"x,,", 2, i), 0);
    EXPECT_EQ(i, -42);
    unsigned u = 0;
    // 4000000000 lies above the largest signed 32-bit value, 2147483647, but fits unsigned.
    EXPECT_EQ(G2ReplyFields::GetFieldUInt(L"4000000000", 1, u), 1);
    EXPECT_EQ(u, 4000000000u);
    double d = 0;
    EXPECT_EQ(G2ReplyFields::GetFieldDouble(L"a,4807.038,N", 2, d), 1);
    EXPECT_DOUBLE_EQ(d, 4807.038);

    // The 8-bit field must fit with its terminator; a buffer one byte short
    // fails and stays untouched.
    char text[6];
    std::memset(text, 'z', sizeof text);
    EXPECT_EQ(G2ReplyFields::GetFieldText(L"ab,hello", 2, text, 5), 0);
    EXPECT_EQ(text[0], 'z');
    EXPECT_EQ(G2ReplyFields::GetFieldText(L"ab,hello", 2, text, 6), 1);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(G2ReplyFields::GetFieldText(L"ab,hello", 2, nullptr, 6), 0);
}

TEST(G2Time, GpsTime)
{
    const COleDateTime epoch(1980, 1, 6, 0, 0, 0);
    EXPECT_EQ(G2Time::GpsEpoch(), epoch);
    EXPECT_EQ(G2Time::GetGpsWeek(epoch), 0);
    EXPECT_EQ(G2Time::GetGpsSecondsOfWeek(epoch), 0.0);

    // Exactly 14336 days or 2048 weeks after the epoch. The week number runs on and does not
    // restart at 1024, and zero seconds show that no leap seconds are added here.
    const COleDateTime rollover(2019, 4, 7, 0, 0, 0);
    int week = -1;
    double seconds = -1;
    G2Time::DateTimeToGpsTime(rollover, week, seconds);
    EXPECT_EQ(week, 2048);
    EXPECT_EQ(seconds, 0.0);
    // One second earlier is the last of week 2047: 7 x 86400 - 1 = 604799.
    G2Time::DateTimeToGpsTime(COleDateTime(2019, 4, 6, 23, 59, 59), week, seconds);
    EXPECT_EQ(week, 2047);
    EXPECT_EQ(seconds, 604799.0);

    // 3661 seconds are one hour, one minute and one second.
    const COleDateTime back = G2Time::GpsTimeToDateTime(2048, 3661.0);
    EXPECT_EQ(back, COleDateTime(2019, 4, 7, 1, 1, 1));
}

} // namespace
