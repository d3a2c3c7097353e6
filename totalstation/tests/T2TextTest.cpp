// The driver's text helpers, block checks and composed commands; its error
// texts; its target kinds; and the radio choice of a profile.
#include "T2TestSupport.h"

#include "LRBTConfig.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <clocale>

using vl::t2::test::RecordingT2Host;

// Field numbers start at 0, and a separator at the end opens one more, empty field: "a,b," has
// fields 0 to 2. Reading an empty field as text succeeds, but reading it as a number is refused.
TEST(T2Text, FieldsAndNumbers)
{
    EXPECT_EQ(T2::CountFields("", ','), 0);
    EXPECT_EQ(T2::CountFields("a,b,", ','), 3);
    // A text of 2000 characters without a separator counts as 0 fields, not 1, so over-long input
    // gives the same answer as empty input.
    EXPECT_EQ(T2::CountFields(std::string(2000, 'x').c_str(), ','), 0);
    std::string field = "stale";
    EXPECT_EQ(T2::GetField("a,b,", ',', 2, &field), 1);
    EXPECT_EQ(field, "");
    EXPECT_EQ(T2::GetField("a,b,", ',', 3, &field), 0);
    double value = 0;
    EXPECT_EQ(T2::GetFieldDouble("a,b,", ',', 2, &value), 0);

    struct Row {
        const char* field;
        int ok;
        double value;
    };
    // The number grammar is stricter than strtod: one optional sign, digits and at most one point,
    // filling the whole field. Exponents, "inf", leading blanks and trailing letters are refused,
    // although strtod would accept them or stop part-way.
    const Row rows[] = {
        {"1.5", 1, 1.5}, {"+2", 1, 2.0},  {"-0.25", 1, -0.25}, {".5", 1, 0.5}, {"1-2", 0, 0},
        {"1.2.3", 0, 0}, {"+-1", 0, 0},   {"--1", 0, 0},       {"-", 0, 0},    {"1e5", 0, 0},
        {"inf", 0, 0},   {" 1", 0, 0},    {"12a", 0, 0},       {"++1", 0, 0},
    };
    for (const Row& r : rows) {
        double got = -7;
        EXPECT_EQ(T2::GetFieldDouble(r.field, ',', 0, &got), r.ok) << r.field;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(got, r.value) << r.field;
        }
    }
    int whole = 0;
    // The fraction is cut off, not rounded, so 42.9 gives 42. A value beyond the range of a 32-bit
    // int is refused instead of wrapping.
    EXPECT_EQ(T2::GetFieldInt("x,42.9", ',', 1, &whole), 1);
    EXPECT_EQ(whole, 42);
    EXPECT_EQ(T2::GetFieldInt("x,99999999999", ',', 1, &whole), 0);
}

TEST(T2Text, FieldsAppendedToTextsAndHostTextsKept)
{
    // The starting text "F:" shows that the field is added behind what is there. The byte E9
    // becomes the single character U+00E9, and a missing field leaves the text as it was.
    CString field = L"F:";
    EXPECT_EQ(T2::AppendField(&field, "a,b c,\xE9", ',', 1), 1);
    EXPECT_EQ(field, L"F:b c");
    EXPECT_EQ(T2::AppendField(&field, "a,b c,\xE9", ',', 2), 1);
    EXPECT_EQ(field, L"F:b c\u00E9");
    EXPECT_EQ(T2::AppendField(&field, "a,b", ',', 2), 0);
    EXPECT_EQ(field, L"F:b c\u00E9");

    // A text by number is loaded once and kept until the language changes.
    RecordingT2Host host;
    host.formats[35518] = L"Serial %d";
    CString text = L"stale";
    host.CopyText(35518, text);
    EXPECT_EQ(text, L"Serial %d");
    // Changing the host's text after the first load must not show yet. Setting the current
    // language again, even to the same one, is enough to drop the kept text.
    host.formats[35518] = L"Number %d";
    host.CopyText(35518, text);
    EXPECT_EQ(text, L"Serial %d");
    vl::res::SetCurrent(vl::res::Current());
    host.CopyText(35518, text);
    EXPECT_EQ(text, L"Number %d");
}

TEST(T2Text, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    double value = 0;
    // German writes a decimal comma, so a locale-bound strtod would stop at the point and read 1,
    // and a locale-bound printf would send "0,500000", whose comma GeoCOM takes as a parameter
    // separator.
    EXPECT_EQ(T2::GetFieldDouble("1.25", ',', 0, &value), 1);
    EXPECT_DOUBLE_EQ(value, 1.25);
    std::string command;
    EXPECT_TRUE(T2::ComposeCommand(&command, 40, "%%R1Q,9027,9027:%.6f", 0.5));
    EXPECT_EQ(command, "%R1Q,9027,9027:0.500000");
    std::setlocale(LC_ALL, previous ? previous : "C");
}

TEST(T2Text, ColumnsChecksumsAndReplacements)
{
    std::string part;
    // Both positions are zero-based and inclusive, so 1 to 3 takes three characters. A negative
    // start, an end before the start and an end past the last character (6 where the last is 5)
    // are refused.
    EXPECT_EQ(T2::Substring("abcdef", 1, 3, &part), 1);
    EXPECT_EQ(part, "bcd");
    EXPECT_EQ(T2::Substring("abcdef", -1, 3, &part), 0);
    EXPECT_EQ(T2::Substring("abcdef", 3, 2, &part), 0);
    EXPECT_EQ(T2::Substring("abcdef", 2, 6, &part), 0);
    double value = 0;
    EXPECT_EQ(T2::SubstringDouble("xx12.5yy", 2, 5, &value), 1);
    EXPECT_DOUBLE_EQ(value, 12.5);

    // The bytes of "abc" are 97, 98 and 99. Their sum is 294, whose low byte is 38; their
    // exclusive or is 96, written with three digits as "096". Both checksums are decimal text
    // followed by the byte 03.
    std::string sum = "abc";
    T2::AppendSumChecksum(&sum);
    EXPECT_EQ(sum, std::string("abc38\x03"));
    std::string xorText = "abc";
    T2::AppendXorChecksum(&xorText);
    EXPECT_EQ(xorText, std::string("abc096\x03"));

    double metres = 10.0;
    // The unit is converted in place: 10 feet become 3.048 metres, and a value marked M stays
    // unchanged. An unknown unit letter is refused.
    EXPECT_EQ(T2::ConvertUnitValue("00F", &metres), 1);
    EXPECT_DOUBLE_EQ(metres, 3.048);
    EXPECT_EQ(T2::ConvertUnitValue("00M", &metres), 1);
    EXPECT_DOUBLE_EQ(metres, 3.048);
    EXPECT_EQ(T2::ConvertUnitValue("00G", &metres), 0);

    // One call replaces the first match and leaves the later one alone. A replacement of another
    // length is refused.
    std::string text = "*ST1 */PA *ST1";
    EXPECT_EQ(T2::ReplaceSameLength(&text, "*ST1", "*ST3"), 1);
    EXPECT_EQ(text, "*ST3 */PA *ST1");
    EXPECT_EQ(T2::ReplaceSameLength(&text, "*ST1", "*ST10"), 0);
}

TEST(T2Text, ACommandThatDoesNotFitIsRefusedNotCut)
{
    // With %f, 1e300 needs 301 digits before the point, more than either limit. On refusal a
    // string is emptied, while a slot keeps its previous text and length.
    std::string command = "old";
    EXPECT_FALSE(T2::ComposeCommand(&command, 280, "%%R1Q,9027,9027:%f,%f", 1e300, 0.0));
    EXPECT_TRUE(command.empty());
    CommandSlot slot;
    slot.Set("%R1Q,9027,9027:0,0\r\n");
    EXPECT_FALSE(T2::ComposeSlot(&slot, "%%R1Q,9027,9027:%f,%f\r\n", 1e300, 0.0));
    EXPECT_STREQ(slot.Text, "%R1Q,9027,9027:0,0\r\n");
    EXPECT_EQ(slot.Length, 20);
    EXPECT_TRUE(T2::ComposeSlot(&slot, "%%R1Q,9027,9027:%.4f,%.4f\r\n", 1.5, 0.25));
    EXPECT_STREQ(slot.Text, "%R1Q,9027,9027:1.5000,0.2500\r\n");
    EXPECT_EQ(slot.Length, 30);
    // Exactly the slot's 152 bytes fit; one more does not.
    EXPECT_TRUE(T2::ComposeSlot(&slot, "%s", std::string(152, 'x').c_str()));
    EXPECT_FALSE(T2::ComposeSlot(&slot, "%s", std::string(153, 'x').c_str()));
}

TEST(T2Errors, TextsByErrorStatusAndInstrumentCode)
{
    // The host installs itself on construction and puts the previous one back on destruction.
    // Declared before the driver, it is destroyed after it.
    RecordingT2Host host;
    T2 driver;
    driver.SetModelTable({vl::t2::test::GeoComRecord()});
    driver.SelectModel(0x10001, 0);
    struct Row {
        int error, status, code;
        int produced;
        const wchar_t* text;
        int sound;
    };
    // Status 2 with code 12 appears twice: alone it gives the GeoCOM text T14012, but error 0x8000
    // takes precedence and gives T15854. The sound starts at 10 and changes just for status
    // 0x4000.
    const Row rows[] = {
        {0, 0, 0, 0, L"", 10},
        {64, 0, 0, 1, L"T28450", 10},
        {0x8000, 2, 12, 1, L"T15854", 10},
        {0x10000, 512, 0, 1, L"An error occured while setting the instrument target.", 10},
        {0, 64, 0, 1, L"T28447", 10},
        {0, 0x4000, 0, 1, L"T15588", 11},
        {0, 2, 11, 1, L"T28453", 10},      // 11 has no GeoCOM text
        {0, 2, 12, 1, L"T14012", 10},
        {0, 2, 8723, 1, L"T14228", 10},
        {2, 0x40000, 0, 1, L"T16125", 10},
    };
    for (const Row& r : rows) {
        CString text;
        int sound = 10;
        EXPECT_EQ(driver.FormatErrorText(r.error, r.status, r.code, &text, &sound), r.produced) << r.error;
        EXPECT_EQ(text, CString(r.text)) << r.error << " " << r.status;
        EXPECT_EQ(sound, r.sound);
    }
    // Text numbers and codes do not run in step: 14012 is code 12, 14029 is 257, and 14228 returns
    // to 8723 after 14222 gave 12544. Unknown texts give -1 because 0 is a real code.
    EXPECT_EQ(T2::GeoComCodeOfText(14001), 0);
    EXPECT_EQ(T2::GeoComCodeOfText(14012), 12);
    EXPECT_EQ(T2::GeoComCodeOfText(14029), 257);
    EXPECT_EQ(T2::GeoComCodeOfText(14221), 8722);
    EXPECT_EQ(T2::GeoComCodeOfText(14222), 12544);
    EXPECT_EQ(T2::GeoComCodeOfText(14228), 8723);
    EXPECT_EQ(T2::GeoComCodeOfText(14229), -1);

    // The one model with codes of its own.
    CString text;
    EXPECT_EQ(driver.GetInstrumentErrorText(0x100002, 3, &text), 1);
    EXPECT_EQ(text, CString(L"T15852"));
    EXPECT_EQ(driver.GetInstrumentErrorText(0x100004, 3, &text), 0);

    driver.SetLastError(0, 0);
    EXPECT_EQ(driver.ReportLastError(0, CString()), 0);
    EXPECT_TRUE(host.prompts.empty());
    driver.SetLastError(0x10000, 0);
    EXPECT_EQ(driver.ReportLastError(0, CString()), 1);
    ASSERT_EQ(host.prompts.size(), 1u);
    int aux = -1;
    // Reporting an error does not clear it; it can still be read afterwards.
    EXPECT_EQ(driver.GetLastError(&aux), 0x10000);
    EXPECT_EQ(aux, 0);
}

TEST(T2State, TargetKindsHeightsAndLock)
{
    RecordingT2Host host;
    T2 driver;
    driver.RestoreTargetKind();
    EXPECT_EQ(driver.GetTargetKind(), 1);
    // Setting kind 3 twice must not make 3 the remembered kind, or restoring would give 3 instead
    // of 2.
    driver.SetTargetKind(2);
    driver.SetTargetKind(3);
    driver.SetTargetKind(3);
    driver.RestoreTargetKind();
    EXPECT_EQ(driver.GetTargetKind(), 2);

    driver.SetPrismHeight(1.6);
    driver.SetReflectorlessHeight(0.2);
    driver.SetTemporaryHeight(2.1);
    EXPECT_DOUBLE_EQ(driver.GetPrismHeight(), 1.6);
    EXPECT_DOUBLE_EQ(driver.GetReflectorlessHeight(), 0.2);
    EXPECT_DOUBLE_EQ(driver.GetTemporaryHeight(), 2.1);

    EXPECT_EQ(driver.WantsLongRangeReconnect(), 0);
    driver.SetLongRangeReconnect(1);
    EXPECT_EQ(driver.WantsLongRangeReconnect(), 1);

    // Locking on posts the map-tracking request once, only when one waits.
    driver.SetLockState(1);
    EXPECT_EQ(host.trackMapPosts.load(), 0);
    EXPECT_EQ(driver.GetLockState(), 1);
    EXPECT_EQ(driver.GetCurrentReading().m_Value1, kUnsetValue);
}

TEST(T2Radio, LinkTypeByKindAndModel)
{
    RecordingT2Host host;
    T2 driver;
    // The two records differ in their id alone, so the different link types for kind 0 (10 and 1)
    // come from the model id.
    driver.SetModelTable({vl::t2::test::GeoComRecord(0x10001), vl::t2::test::GeoComRecord(0x10008)});
    CRadio* radio = driver.GetRadio();
    struct Row {
        std::uint32_t model;
        int kind;
        int ps236;
        int linkType;
        int kindAfter;
    };
    // Kinds 8 and 9 fall back to 1 here when the PS236 radio is unavailable; with it available, 9
    // stays 9. Kind 0 is resolved to a link type without being rewritten.
    const Row rows[] = {
        {0x10001, 0, 0, 10, 0}, {0x10008, 0, 0, 1, 0}, {0x10001, 8, 0, 1, 1}, {0x10001, 9, 0, 1, 1},
        {0x10001, 9, 1, 9, 9},  {0x10001, 10, 0, 10, 10}, {0x10001, 6, 0, 6, 6}, {0x10001, 1, 0, 1, 1},
    };
    for (const Row& r : rows) {
        driver.SelectModel(static_cast<int>(r.model), 0);
        driver.ActivateRecord(0);
        driver.GetPs236Radio()->SetAvailable(r.ps236);
        radio->Kind = r.kind;
        // Asking for the link type can rewrite Kind, so this call has to come before the check of
        // Kind.
        EXPECT_EQ(radio->GetLinkType(), r.linkType) << r.kind;
        EXPECT_EQ(radio->Kind, r.kindAfter) << r.kind;
    }
    radio->SetKind(11);
    EXPECT_EQ(radio->GetKind(), 1);
    EXPECT_EQ(radio->Prepare(), 1);
}

TEST(T2Radio, LongRangeLinkWithoutDeviceOrAnswer)
{
    RecordingT2Host host;
    T2 driver;
    CRadio_LeicaLRBT* radio = driver.GetLongRangeRadio();
    // No pause after opening and a 50 ms wait for the answer keep the silent case short.
    radio->OpenPauseMs = 0;
    radio->TestWaitMs = 50;
    CString error;
    // No radio anywhere: no port handle.
    EXPECT_EQ(radio->Open(&error), 0);
    EXPECT_EQ(error, CString(L"T16312"));

    // A radio that never answers the test request: the handle stays open
    // until the driver closes its radios.
    vl::links::test::Pty pty(7);
    LRBT::LRBTConfiguratorC::SetDeviceForTests(ttyname(pty.slave), "LR radio");
    int handle = -1;
    EXPECT_EQ(radio->OpenAndTest(&handle, &error), 0);
    EXPECT_EQ(error, CString(L"T16311"));
    // After a failed test the caller's handle is untouched, while the radio still holds the open
    // port.
    EXPECT_EQ(handle, -1);
    EXPECT_GE(radio->GetHandle(), 0);
    driver.Disconnect(1);
    EXPECT_EQ(radio->GetHandle(), -1);

    // A radio that answers hands its handle over.
    pty.Send("%R1P,0,0:0\r\n");
    // The answer is queued before the test starts, so it is already there to be read. Success
    // moves ownership: the radio forgets the handle, and the caller must close it.
    EXPECT_EQ(radio->OpenAndTest(&handle, &error), 1);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(radio->GetHandle(), -1);
    ::close(handle);
    // The device setting is not tied to this radio object, so it is reset here for the tests that
    // follow.
    LRBT::LRBTConfiguratorC::SetDeviceForTests("", "");
}
