// The instrument model table as the base library carries it: every record
// checked against the line settings of its protocol family and the command
// texts the protocol descriptions give, and the loader's refusals.
#include "InstrumentModelTable.h"

#include "Encoding.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>

namespace {

// These are plain chars so that a braced list such as {CR, ACK, NAK} builds a three-character
// std::string in the family table below, and so that ETX can be appended to the command texts.
constexpr char CR = '\r', LF = '\n', ETX = 0x03, ACK = 0x06, NAK = 0x15;

// The table is parsed on the first call and then shared, so the tests must treat it as read-only.
// A load failure is reported once, in whichever test happens to call this first.
const InstrumentModelTable& Table()
{
    // The lambda returns a value, so a fatal ASSERT_ macro could not be used inside it.
    // ADD_FAILURE records the problem and lets the initialisation finish.
    static const InstrumentModelTable table = [] {
        std::wstring why;
        auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &why);
        InstrumentModelTable t;
        // The pointer stays null when the library did not load, and it is read only while the
        // library object is still in scope.
        const std::string* data = library ? library->Binary(L"BINARY", 3118) : nullptr;
        std::string error;
        // The null test comes first, so the parser never sees a null pointer. The message follows
        // the same split: the parser's error when there was data, otherwise the loader's reason
        // converted to UTF-8.
        if (!data || !ParseInstrumentModelTable(*data, t, error))
            ADD_FAILURE() << "model table: " << (data ? error : vl::enc::ToUtf8(why));
        return t;
    }();
    return table;
}

// Scans the shared table in order and returns a pointer into it, which stays valid because the
// table is static. An id that is not in the table gives null, which the test for absent models
// relies on.
const InstrumentModelRecord* Find(std::uint32_t id)
{
    for (const auto& r : Table().Models)
        if (r.ModelId == id)
            return &r;
    return nullptr;
}

// Gives an empty string for Length 0 and for Length -1 alike. A test that must tell "no command"
// from "composed when sent" has to look at Length itself.
std::string SlotText(const CommandSlot& slot)
{
    // The text is cut by Length and not at a NUL, so control bytes are compared exactly as they
    // are stored.
    return slot.Length > 0 ? std::string(slot.Text, static_cast<std::size_t>(slot.Length)) : std::string();
}

using Ids = std::initializer_list<std::uint32_t>;

// Copying an Ids copies only a view of the numbers. These lists therefore live at namespace scope,
// where the arrays behind them last as long as the rows that refer to them.
const Ids kGeoComMotorised = {0x10001, 0x10020, 0x10080, 0x10100, 0x10000002, 0x10000008, 0x10000020, 0x10000040};
// Holds the eight motorised ids above and five more: 0x10008, 0x10010, 0x10040, 0x10200 and
// 0x10000001. An id added to the motorised list has to be added here as well.
const Ids kGeoCom = {0x10001, 0x10008, 0x10010, 0x10020, 0x10040, 0x10080, 0x10100,
                     0x10200, 0x10000001, 0x10000002, 0x10000008, 0x10000020, 0x10000040};
// Used both for the line settings and for the command texts, so an id added here must satisfy both
// tests. The same ten ids are written out again in the sync set of ImpliedFlags.
const Ids kSlash = {0x100004, 0x100008, 0x80010002, 0x4000001, 0x4000008,
                    0x4000020, 0x40000002, 0x40000008, 0x80020002, 0x80040002};
// Only the family test uses this list. The command test spells out its own subsets, because these
// models share their framing but not all of their commands.
const Ids kTwoLetter = {0x40001, 0x40002, 0x40004, 0x40010, 0x40020, 0x20010, 0x20020,
                        0x80000001, 0x4000004, 0x80200001, 0x40000001, 0x40000004, 0x80020001};

// Pins the table's size, the uniqueness of its ids and the order of its records, so a record that
// was added, dropped or moved shows up here before the tests that look models up by id.
TEST(ModelTable, HoldsEveryModelOnceInTableOrder)
{
    const auto& t = Table();
    // Fatal, because the checks below read the first and last model and both laser records.
    ASSERT_EQ(t.Models.size(), 70u);
    ASSERT_EQ(t.Lasers.size(), 2u);
    std::set<std::uint32_t> ids;
    // insert() reports false for an id already in the set, so a repeated id fails and is printed
    // in hex.
    for (const auto& r : t.Models)
        EXPECT_TRUE(ids.insert(r.ModelId).second) << std::hex << r.ModelId;
    EXPECT_EQ(t.Models.front().ModelId, 0x1u);
    EXPECT_EQ(t.Models.back().ModelId, 0x80100001u);
    // The makes follow one another in the table's order, with the 2D laser
    // device between the Leica GSI models and the next make, and the
    // disabled record right after its make's model.
    const std::uint32_t makes[] = {0x0000, 0x0004, 0x0001, 0x2000, 0x0010, 0x8001, 0x0002, 0x0200, 0x8008, 0x8000,
                                   0x0040, 0x0080, 0x8888, 0x0100, 0x0400, 0x8020, 0x0800, 0x1000, 0x4000, 0x8002,
                                   0x8004, 0x8009, 0x8010};
    // Reduces the table to one entry per run of equal upper id halves: 0x40001 and 0x40002 both
    // shift to 0x0004 and give a single entry. A make split over two places would appear twice and
    // fail the comparison.
    std::vector<std::uint32_t> order;
    for (const auto& r : t.Models)
        if (order.empty() || order.back() != r.ModelId >> 16)
            order.push_back(r.ModelId >> 16);
    EXPECT_EQ(order, std::vector<std::uint32_t>(std::begin(makes), std::end(makes)));
    // Absent models keep their code branches but are not in the table.
    for (std::uint32_t absent : {0x10400u, 0x4000010u, 0x100002u})
        EXPECT_EQ(Find(absent), nullptr) << std::hex << absent;
    EXPECT_EQ(t.Lasers[0].ModelId, 0x20000004u);
    EXPECT_EQ(t.Lasers[1].ModelId, 0x20000008u);
    // The extra parentheses around the expected vector are needed because the preprocessor would
    // otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(std::vector<int>(t.Lasers[0].Flags, t.Lasers[0].Flags + 4), (std::vector<int> {1, 1, 1, 0}));
    EXPECT_EQ(std::vector<int>(t.Lasers[1].Flags, t.Lasers[1].Flags + 4), (std::vector<int> {0, 0, 0, 1}));
    EXPECT_STREQ(Find(0x1)->ModelName, L"Total Station Demo");
}

// Each row states what the models of one protocol have in common. Values that differ inside a
// family are entered as 0 and skipped, while frame mode, separator and terminators are compared
// for every row.
TEST(ModelTable, LineSettingsAndFramingPerProtocolFamily)
{
    struct Family {
        const char* name;
        Ids models;
        int baud, dataBits, stopBits, parity;   // baud 0: not fixed by the family
        int frameMode;
        char separator;
        std::string terminators;
        int replyTimeout;                       // 0: not fixed by the family
    };
    // An id belongs in exactly one row. The rows list 68 ids together, and the count after the
    // loop depends on none of them being repeated.
    const Family families[] = {
        {"GeoCOM", kGeoCom, 19200, 8, 1, 0, 2, LF, {CR}, 7},
        {"GSI Online", {0x10002, 0x80080004}, 9600, 8, 1, 0, 2, LF, {CR}, 4},
        {"GSI-8", {0x10004}, 2400, 7, 1, 2, 2, 0, {CR}, 1},
        {"code, ETX", {0x20002, 0x20004, 0x4000002, 0x8000001}, 0, 0, 0, 0, 2, ETX, {ETX}, 1},
        {"code, motorised", {0x20001}, 0, 0, 0, 0, 2, ETX, {ETX}, 4},
        {"code, motorised fast", {0x20008}, 0, 0, 0, 0, 2, ETX, {ETX}, 1},
        {"code, line replies", {0x2000001, 0x80080001, 0x80080002, 0x80000002, 0x10000010, 0x80090002, 0x80100001},
         0, 0, 0, 0, 2, LF, {LF}, 0},
        {"code, newer replies", {0x2000002}, 9600, 0, 0, 0, 2, LF, {LF}, 3},
        {"two-letter", kTwoLetter, 0, 0, 0, 0, 4, LF, {CR, ACK, NAK}, 2},
        {"streamed", {0x40008, 0x1000001, 0x80040001}, 0, 0, 0, 0, 2, 0, {CR}, 0},
        {"slash", kSlash, 0, 0, 0, 0, 4, LF, {CR, ACK, NAK}, 2},
        {"five-digit code", {0x100001, 0x80010001}, 1200, 0, 0, 0, 4, 0, {CR}, 1},
        {"CT-framed", {0x400001, 0x400002, 0x80090001}, 4800, 0, 0, 0, 2, LF, {LF}, 0},
        {"K protocol", {0x800001}, 1200, 7, 2, 1, 2, LF, {LF}, 4},
        {"path text", {0x10000004}, 19200, 0, 0, 0, 2, LF, {CR}, 7},
        {"rangefinders", {0x1000002, 0x1000004, 0x1000008}, 4800, 0, 0, 0, 2, 0, {CR}, 0},
        {"rangefinder with encoder", {0x1000010}, 4800, 0, 0, 0, 2, LF, {CR}, 0},
        {"2D laser device", {0x20000002}, 9600, 0, 0, 0, 2, 0, {CR}, 0},
    };
    // A set, so an id entered in two families counts once and leaves the total short of 68.
    std::set<std::uint32_t> covered;
    for (const Family& f : families) {
        for (std::uint32_t id : f.models) {
            SCOPED_TRACE(testing::Message() << f.name << " 0x" << std::hex << id);
            const InstrumentModelRecord* r = Find(id);
            // Fatal, since the record is dereferenced below; one missing model therefore ends the
            // whole test at this point.
            ASSERT_NE(r, nullptr);
            covered.insert(id);
            if (f.baud) {
                EXPECT_EQ(r->BaudRate, f.baud);
            }
            // The data bits decide for all three settings because a parity of 0 is a real value
            // and cannot mark itself as "not fixed". The row with 7, 2, 1 is checked in full; a
            // row with 0, 0, 0 is not checked at all.
            if (f.dataBits) {
                EXPECT_EQ(r->DataBits, f.dataBits);
                EXPECT_EQ(r->StopBits, f.stopBits);
                EXPECT_EQ(r->Parity, f.parity);
            }
            EXPECT_EQ(r->FrameMode, f.frameMode);
            EXPECT_EQ(r->CommandSeparator, f.separator);
            // The length is bounded at 3 because CR, ACK and NAK together fill three characters,
            // and the comparison must not depend on a NUL following them.
            EXPECT_EQ(std::string(r->ReplyTerminators, strnlen(r->ReplyTerminators, 3)), f.terminators);
            if (f.replyTimeout) {
                EXPECT_EQ(r->ReplyTimeout, f.replyTimeout);
            }
            // This value and the pause marker below are the same for all 68 listed models, so they
            // are not columns of the table.
            EXPECT_EQ(r->ReadIntervalTimeout, -1);
            EXPECT_EQ(r->PauseMarker, 0);
        }
    }
    // Every model but the demo and the disabled record belongs to a family.
    EXPECT_EQ(covered.size(), 68u);
    // Separators over the whole table: LF for 52 models, ETX for 6, none for 12.
    std::map<char, int> separators;
    // Counts the whole table, including the two records outside the families. The family rows give
    // 52 with LF, 6 with ETX and 10 with none; those two records bring the last figure to 12.
    for (const auto& r : Table().Models)
        ++separators[r.CommandSeparator];
    EXPECT_EQ(separators[LF], 52);
    EXPECT_EQ(separators[ETX], 6);
    EXPECT_EQ(separators[0], 12);
    EXPECT_EQ(Find(0x20008)->SendAttempts, 5);
    for (std::uint32_t id : {0x1000002u, 0x1000004u, 0x1000008u, 0x1000010u})
        EXPECT_EQ(Find(id)->IsRangefinder, 1) << std::hex << id;
    // Shares its upper id half with the four rangefinders above but is not one of them, so the
    // flag cannot be derived from that half of the id.
    EXPECT_EQ(Find(0x1000001)->IsRangefinder, 0);
}

// Checks one record in depth: its command texts, timeouts and distance modes. The tests that
// follow cover the other models more broadly but with fewer fields each.
TEST(ModelTable, TheMotorisedGeoComRecord)
{
    const InstrumentModelRecord& r = *Find(0x10001);
    EXPECT_EQ(r.BaudRate, 19200);
    EXPECT_EQ(r.WakeDelay, 1);
    // One slot may hold several commands, each ended by its own CR LF, as the four in WakeCommand
    // show. StopCommand is a single "c" with no line end, so a line end cannot be assumed for
    // every slot.
    const std::map<std::string, std::string> slots = {
        {"WakeCommand", "%R1Q,111,111:1\r\n%R1Q,0,0:\r\n%R1Q,2024,2024:0\r\n%R1Q,5004,5004:\r\n"},
        {"SetupCommand", "%R1Q,109,109:0\r\n%R1Q,5004,5004:\r\n%R1Q,5035,5035:\r\n%R1Q,5003,5003:\r\n"},
        {"LevelReadCommand", "%R1Q,2003,2003:1\r\n"},
        {"AnglesCommand", "%R1Q,2107,2107:1\r\n"},
        {"DistanceStartCommand", "%R1Q,2008,2008:1,1\r\n"},
        {"MeasureCommand", "%R1Q,2108,2108:30000,1\r\n"},
        {"LaserPointerOffCommand", "%R1Q,1004,1004:0\r\n"},
        {"LaserPointerOnCommand", "%R1Q,1004,1004:1\r\n"},
        {"GuideLightCommand0", "%R1Q,1059,1059:0\r\n"},
        {"GuideLightCommand3", "%R1Q,1059,1059:3\r\n"},
        {"StopCommand", "c"},
        {"LockOffCommand", "%R1Q,18007,18007:0\r\n"},
        {"LockOnCommand", "%R1Q,18007,18007:1\r\n%R1Q,9037,9037:0.00,0.00,0\r\n%R1Q,9013,9013:\r\n"},
        {"LockStatusCommand", "%R1Q,6021,6021:\r\n"},
        {"AtrOffCommand", "%R1Q,18005,18005:0\r\n"},
        {"AtrOnCommand", "%R1Q,18005,18005:1\r\n"},
        {"AtrStatusCommand", "%R1Q,18006,18006:\r\n"},
        {"FineAdjustCommand", "%R1Q,9037,9037:0.07,0.07,0\r\n"},
        {"SingleModeCommand", "%R1Q,2008,2008:0,1\r\n"},
        {"TrackMeasureCommand", "%R1Q,2117,2117:\r\n"},
        {"TrackPollCommand", "%R1Q,2108,2108:0,1\r\n"},
        {"IdentityCommand",
         "%R1Q,5004,5004:\r\n%R1Q,5003,5003:\r\n%R1Q,110,110:\r\n%R1Q,5034,5034:\r\n%R1Q,5039,5039:\r\n"},
        {"CompensatorOffCommand", "%R1Q,2006,2006:0\r\n"},
        {"InstrumentHeightCommand", "%R1Q,30451,30451:\r\n"},
        {"InstrumentHeightQueryCommand", "%R1Q,5140,5140:33\r\n"},
    };
    // Slots are looked up by field name and dereferenced at once, so each key must be spelled
    // exactly like a slot the lookup knows.
    for (const auto& [name, text] : slots)
        EXPECT_EQ(SlotText(*FindCommandSlot(r, name)), text) << name;
    // Length -1 marks a command that is composed when it is sent. It differs from the 0 expected
    // below for CompensatorOnCommand, which means that the model has no such command.
    for (const char* built : {"SearchCommand", "TurnCommand", "SetAngleCommand"})
        EXPECT_EQ(FindCommandSlot(r, built)->Length, -1) << built;
    EXPECT_EQ(r.CompensatorOnCommand.Length, 0);
    EXPECT_EQ(r.ReplyTimeout, 7);
    EXPECT_EQ(r.AnglesTimeout, 6);
    EXPECT_EQ(r.MeasureTimeout, 10);
    EXPECT_EQ(r.SearchTimeout, 180);
    EXPECT_EQ(r.TurnTimeout, 30);
    EXPECT_EQ(r.LockTimeout, 5);
    EXPECT_EQ(r.IdentityTimeout, 2);
    EXPECT_EQ(r.IsRobotic, 1);
    EXPECT_EQ(r.SearchOptions, 352);
    struct Edm {
        const wchar_t* name;
        const char* command;   // null: built at run time
        int reflectorless;
    };
    // The position in this list is the mode's index in the record, so the order matters. Both RL
    // entries begin with the same text as LockOffCommand and only then select their mode.
    const Edm edms[] = {{L"IR Standard", "%R1Q,2020,2020:2\r\n", 0},
                        {L"IR Standard Long", "%R1Q,2020,2020:4\r\n", 0},
                        {L"IR Fast", "%R1Q,2020,2020:3\r\n", 0},
                        {L"IR Tape", "%R1Q,2020,2020:1\r\n", 0},
                        {L"IR Tracking", nullptr, 0},
                        {L"RL Standard", "%R1Q,18007,18007:0\r\n%R1Q,2020,2020:5\r\n", 1},
                        {L"RL Tracking", "%R1Q,18007,18007:0\r\n%R1Q,2020,2020:8\r\n", 1}};
    for (std::size_t i = 0; i < std::size(edms); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(r.EdmModes[i].LongName, edms[i].name);
        if (edms[i].command)
            EXPECT_EQ(SlotText(r.EdmModes[i].Command), edms[i].command);
        else
            EXPECT_EQ(r.EdmModes[i].Command.Length, -1);
        // Compared for the run-time built mode too, because the flag does not depend on whether a
        // command text is stored.
        EXPECT_EQ(r.EdmModes[i].IsReflectorless, edms[i].reflectorless);
    }
    // The seven modes above take indexes 0 to 6. The remaining entries must have Length 0, not -1,
    // or they would read as modes whose command is built at run time.
    for (int i = 7; i < kEdmModeCount; ++i)
        EXPECT_EQ(r.EdmModes[i].Command.Length, 0) << i;
}

// Checks slot by slot that models which share a command carry the same text. A model left out of a
// row is simply not checked for that slot.
TEST(ModelTable, CommandTextsOfTheOtherModels)
{
    // An empty text stands for Length -1, so a row cannot express "no command". Those cases are
    // checked one by one after the loop.
    struct Row {
        const char* slot;
        Ids models;
        std::string text;   // empty: Length -1 (composed when sent)
    };
    const std::string crlf = "\r\n", etx(1, ETX);
    // Some literals are split because a C++ hex escape takes in every hex digit that follows it:
    // "\x06" "006" is four characters, while the unsplit form would be read as one oversized
    // escape. The same holds for "\x01" before "CT" and "\x03" before "9".
    const Row rows[] = {
        {"DistanceStartCommand", kGeoCom, "%R1Q,2008,2008:1,1\r\n"},
        {"DistanceStartCommand", kSlash, "Ee\r\n"},
        {"DistanceStartCommand", {0x2000001, 0x80080002, 0x80000002, 0x10000010, 0x80090002, 0x80100001},
         "Z34093" + etx + crlf},
        {"DistanceCommand", {0x10010, 0x10040, 0x10200, 0x10000001}, "%R1Q,2108,2108:30000,1\r\n"},
        {"DistanceCommand", {0x10002, 0x80080004}, "SET/160/0\r\nGET/M/WI31\r\n"},
        {"DistanceCommand", {0x20001, 0x20008}, "C10066" + etx},
        {"DistanceCommand", {0x20002, 0x20004, 0x4000002}, "C067" + etx},
        {"DistanceCommand", {0x1000001}, "\x11"},
        {"DistanceCommand", {0x400001, 0x80090001}, ""},
        {"MeasureCommand", {0x10001, 0x10008, 0x10020, 0x10080, 0x10100, 0x10000002, 0x10000008, 0x10000020, 0x10000040},
         "%R1Q,2108,2108:30000,1\r\n"},
        {"MeasureCommand", {0x40001, 0x40002, 0x40004, 0x40010, 0x40020, 0x20010, 0x20020, 0x80000001, 0x4000001,
                            0x4000004, 0x4000008, 0x4000020, 0x80200001, 0x40000001, 0x40000002, 0x40000004,
                            0x40000008, 0x80020001, 0x80020002},
         "Ea\r\n"},
        {"MeasureCommand", {0x40008, 0x80040001}, "\x11"},
        {"MeasureCommand", {0x100004, 0x100008, 0x80040002, 0x80010002}, "Ef\r\n"},
        {"MeasureCommand", {0x100001, 0x80010001}, "a\r\n"},
        {"MeasureCommand", {0x800001}, "FMS\r\n"},
        {"MeasureCommand", {0x1000010}, "$GO,1\r\n"},
        {"MeasureCommand", {0x10000004}, "meas/all\r\n"},
        {"ClearCommand", {0x20001, 0x20008}, "ZB21027" + etx},
        {"ClearCommand", {0x20002, 0x20004, 0x4000002}, "Z12089" + etx},
        {"ClearCommand", {0x2000001, 0x80080002, 0x80000002, 0x10000010, 0x80090002, 0x80100001},
         "\x06" "006" + etx + crlf},
        {"ClearCommand", {0x400001, 0x400002, 0x80090001}, "\x01" "CT\x02$DOF\x03" "9\x04\r\n"},
        {"ClearCommand", {0x40008, 0x1000001, 0x100004}, "\x12"},
        {"LaserPointerOnCommand", kGeoCom, "%R1Q,1004,1004:1\r\n"},
        {"LaserPointerOnCommand", {0x10002, 0x80080004}, "SET/36/1\r\n"},
        {"LaserPointerOnCommand", kSlash, "/Dn 4,0\r\n"},
        {"LaserPointerOffCommand", kSlash, "/Dn 4,1\r\n"},
        {"LaserPointerOnCommand", {0x2000002}, "I]11" + etx + crlf},
        {"LaserPointerOnCommand", {0x10000010}, "ZA0044" + etx + crlf},
        {"LaserPointerOnCommand", {0x10000004}, "set/laser_pointer/1\r\n"},
        {"LaserPointerOnCommand", {0x40001, 0x40002}, "*ST0\r\n*/PF 2,1\r\n*GLON\r\n*ST1\r\n"},
        {"GuideLightCommand0", {0x10002, 0x80080004}, "SET/80/0\r\nSET/35/0\r\n"},
        {"GuideLightCommand2", {0x10002, 0x80080004}, "SET/80/1\r\nSET/81/1\r\nSET/35/2\r\n"},
        {"GuideLightCommand0", {0x20001, 0x20008}, "ZD50027" + etx},
        {"GuideLightCommand3", {0x20001, 0x20008}, "ZD51026" + etx},
        {"GuideLightCommand0", {0x4000001, 0x4000008, 0x40000002, 0x40000008, 0x80020002}, "/Dn 2,0\r\n"},
        {"GuideLightCommand3", {0x4000020}, "/Dn 2,3\r\n"},
        {"GuideLightCommand0", {0x40010, 0x40020, 0x40004, 0x20010, 0x20020, 0x4000004, 0x80200001, 0x80020001},
         "*GLOFF\r\n"},
        {"GuideLightCommand0", {0x40001, 0x40002}, "*ST0\r\n*/PF 1,3\r\n*GLOFF\r\n*ST1\r\n"},
        {"LevelReadCommand", kGeoCom, "%R1Q,2003,2003:1\r\n"},
        {"LevelReadCommand", {0x10002, 0x80080004}, "GET/I/WI61\r\nGET/I/WI62\r\n"},
        {"LevelReadCommand", {0x40001, 0x40000001, 0x80000001, 0x100004}, "Ee\r\n"},
        {"LevelReadCommand", {0x20001, 0x20008}, "C32066" + etx},
        {"LevelReadCommand", {0x10000004}, "meas/tilt_all\r\n"},
        {"LevelStartCommand", {0x10001, 0x10008, 0x10010, 0x10020, 0x10080, 0x10100, 0x10000008, 0x10000020, 0x10000040},
         "%R1Q,5043,5043:1\r\n"},
        {"LevelStopCommand", {0x10002, 0x80080004}, "SET/102/0\r\n"},
        {"LevelStartCommand", kSlash, "/Dn 1,1\r\n"},
        {"LevelStartCommand", {0x10000004}, "set/laser_plumb/1\r\n"},
        {"LevelStopCommand", {0x40001, 0x40002, 0x40000001, 0x40000004}, "*ST1\r\n"},
        {"CompensatorOnCommand", {0x10008, 0x10020, 0x10040, 0x10080, 0x10100, 0x10200, 0x10000002}, "%R1Q,2006,2006:1\r\n"},
        {"CompensatorOffCommand", kGeoCom, "%R1Q,2006,2006:0\r\n"},
        {"AtrOnCommand", kGeoComMotorised, "%R1Q,18005,18005:1\r\n"},
        {"AtrOffCommand", {0x10002, 0x80080004}, "SET/158/0\r\n"},
        {"AtrOnCommand", {0x40001, 0x40002}, "*ST0\r\n*/PA 1,0,1.3000,1.3000\r\n*ST1\r\n"},
        {"LockOnCommand", {0x40001, 0x40002}, "*ST0\r\n*TBON\r\n*ST1\r\n"},
        {"LockOffCommand", kGeoComMotorised, "%R1Q,18007,18007:0\r\n"},
        {"LockOffCommand", {0x40001, 0x40002}, "*ST0\r\n*TBSP\r\n*R\r\n*ST1\r\n"},
        {"LockOffCommand", {0x20001, 0x20008}, "T30087" + etx},
        {"LockStatusCommand", kGeoComMotorised, "%R1Q,6021,6021:\r\n"},
        {"LockStatusCommand", {0x10200}, "%R1Q,2003,2003:1\r\n"},
        {"LockStatusCommand", {0x20001, 0x20008}, "C12064" + etx},
        {"LockStatusCommand", {0x40001, 0x40002}, ""},
        {"StopCommand", {0x10001, 0x10020, 0x10080, 0x10000002, 0x10000008, 0x10000020, 0x10000040}, "c"},
        {"StopCommand", {0x40001, 0x40002}, "*R\r\n*ST1\r\n"},
        {"StopCommand", {0x20001}, "T1C+000+000038" + etx},
        {"StopCommand", {0x20008}, "T30087" + etx + "T1C+000+000038" + etx + "ZB52031" + etx},
        {"SearchRangeCommand", {0x20001}, "\x02Kn87\x03"},
        {"SingleModeCommand", {0x40001, 0x40002}, "*ST0\r\nXa\r\n*ST1\r\n"},
        {"ContinuousModeCommand", {0x40001, 0x40002}, "*ST0\r\nXd\r\n*ST3\r\n"},
        {"SingleModeCommand", kGeoComMotorised, "%R1Q,2008,2008:0,1\r\n"},
        {"ContinuousModeCommand", {0x10100}, "%R1Q,2008,2008:1,1\r\n"},
        {"SingleModeCommand", {0x20001, 0x20008}, ""},
        {"PrismConstantCommand", {0x10002, 0x80080004}, "PUT/58...8+00000000 \r\n"},
        {"PrismConstantCommand", kSlash, "/Do 1,0\r\n"},
        {"PrismConstantCommand", {0x20001, 0x20008}, "ZP1+00016" + etx},
        {"PrismConstantCommand", {0x800001}, "!KA    |           0.035 m   \r\n"},
        {"InstrumentHeightCommand", {0x10010, 0x10080}, "%R1Q,30451,30451:\r\n"},
        {"InstrumentHeightQueryCommand", {0x10010, 0x10080}, "%R1Q,5140,5140:33\r\n"},
        {"SearchCommand", {0x10001, 0x10000002, 0x10000008, 0x10000020, 0x10000040, 0x10002, 0x80080004, 0x40001,
                           0x40002, 0x20001, 0x20008},
         ""},
        {"TurnCommand", {0x10001, 0x10100, 0x10002, 0x40001, 0x20002, 0x20001, 0x20008}, ""},
        {"SetAngleCommand", {0x10008, 0x10000004, 0x4000020, 0x2000002, 0x20004, 0x8000001, 0x800001, 0x400001}, ""},
    };
    for (const Row& row : rows) {
        for (std::uint32_t id : row.models) {
            SCOPED_TRACE(testing::Message() << row.slot << " of 0x" << std::hex << id);
            const InstrumentModelRecord* r = Find(id);
            ASSERT_NE(r, nullptr);
            const CommandSlot* slot = FindCommandSlot(*r, row.slot);
            // Catches a misspelt slot name in the rows, for which the lookup is expected to give
            // null, before the slot is read.
            ASSERT_NE(slot, nullptr);
            // Length is compared instead of the text because SlotText gives an empty string for a
            // missing slot as well, which would then pass as a composed one.
            if (row.text.empty())
                EXPECT_EQ(slot->Length, -1);
            else
                EXPECT_EQ(SlotText(*slot), row.text);
        }
    }
    // Models without a slot have Length 0, and the timeouts the texts give.
    EXPECT_EQ(Find(0x10008)->GuideLightCommand0.Length, 0);
    // This model does have GuideLightCommand3, "/Dn 2,3", so one guide light command being present
    // does not mean that the others are.
    EXPECT_EQ(Find(0x4000020)->GuideLightCommand0.Length, 0);
    EXPECT_EQ(Find(0x10001)->CompensatorOnCommand.Length, 0);
    // The model counts as robotic in ImpliedFlags and yet has no search command, so the flag alone
    // does not say that a search can be sent.
    EXPECT_EQ(Find(0x10020)->SearchCommand.Length, 0);
    // This model and the next send the same "Ef" measure command but wait 30 and 60 for it, so the
    // timeout belongs to the model and not to the command.
    EXPECT_EQ(Find(0x100004)->MeasureTimeout, 30);
    EXPECT_EQ(Find(0x80010002)->MeasureTimeout, 60);
    EXPECT_DOUBLE_EQ(Find(0x10002)->PrismConstantDelay, 0.4);
    // The rows above expect Length -1 for this same slot. A composed command may thus still carry
    // a text, and Length has to be read before Text.
    EXPECT_STREQ(Find(0x400001)->DistanceCommand.Text, "DISTANCE");
}

// Walks the whole table and expects exactly 0 or 1, so a flag set on a model outside the lists
// fails just like one missing from a listed model.
TEST(ModelTable, ImpliedFlags)
{
    // Motorised: every model the search or the turn composes commands for.
    const std::set<std::uint32_t> robotic = {0x10001, 0x10020, 0x10080, 0x10100, 0x10000002, 0x10000008,
                                             0x10000020, 0x10000040, 0x10002, 0x80080004, 0x40001, 0x40002,
                                             0x20001, 0x20002, 0x20008};
    // Settings read at connect: the models whose settings the driver mirrors.
    const std::set<std::uint32_t> sync = {0x100004, 0x100008, 0x4000001, 0x4000008, 0x4000020, 0x40000002,
                                          0x40000008, 0x80010002, 0x80020002, 0x80040002, 0x10000004};
    for (const auto& r : Table().Models) {
        EXPECT_EQ(r.IsRobotic, robotic.count(r.ModelId) ? 1 : 0) << std::hex << r.ModelId;
        EXPECT_EQ(r.SyncSettingsOnConnect, sync.count(r.ModelId) ? 1 : 0) << std::hex << r.ModelId;
    }
}

// Feeds broken tables to the reader and to the checker and expects the same message, line number
// included, from both. Changing a message or the line it is reported for means changing the rows
// here.
TEST(ModelTable, RefusesATableThatDoesNotCheck)
{
    // A complete record of ten lines that passes every check on a single record, so it can be
    // refused only for what a row does with it: using it alone, doubling it or cutting a line out.
    const std::string good = R"(model 0x1 "Demo"
  BaudRate 9600
  DataBits 8
  StopBits 1
  Parity 0
  FrameMode 2
  CommandSeparator NUL
  ReplyTerminators CR
  ReplyTimeout 2  open
end
)";
    const struct {
        std::string text;
        const char* error;
    } rows[] = {
        {good, "line 11: the table holds 1 models and 0 laser devices, not 70 and 2"},
        {good + good, "line 11: model id 0x1 appears twice"},
        {"model 0x2 \"A\"\n  BaudRate 9600\n  Baudrate 4800\nend\n", "line 3: unknown field \"Baudrate\""},
        {"model 0x2 \"A\"\n  BaudRate 9600\n  BaudRate 4800\nend\n", "line 3: BaudRate given twice"},
        {"model 0x2 \"A\"\n  DataBits 6\nend\n", "line 2: DataBits must be a whole number from 7 to 8"},
        {"model 0x2 \"A\"\n  BaudRate 96o0\nend\n", "line 2: BaudRate must be a whole number from 300 to 115200"},
        {"model 0x2 \"A\"\n  WakeCommand \"" + std::string(152, 'x') + "\"\nend\n",
         "line 2: WakeCommand: the text is longer than 151 bytes"},
        {"model 0x2 \"A\"\n  WakeCommand \"ab\\q\"\nend\n", "line 2: unknown escape \\q"},
        {"model 0x2 \"A\"\n  WakeCommand \"ab\nend\n", "line 2: a quoted text is not closed"},
        {"model 0x2 \"A\"\n  Edm 15 \"X\" \"X\" built\nend\n",
         "line 2: Edm needs an index 0-14, a long name, a short name and a command or built"},
        {"model 0x2 \"A\"\n  BaudRate 9600\nend\n", "line 3: the record of 0x00000002 lacks DataBits"},
        {"model 0x2 \"A\"\n", "line 2: the last record has no \"end\""},
        {"  BaudRate 9600\n", "line 1: \"BaudRate\" outside a record"},
        {"model 0x2 \"A\"\n  CommandSeparator NUL\n  CommandSeparator CR\nend\n",
         "line 3: CommandSeparator given twice"},
        {"model 0x2 \"A\"\n  Edm 1 \"X\" \"X\" built\n  Edm 1 \"Y\" \"Y\" built\nend\n",
         "line 3: EDM mode 1 given twice"},
        {"laser 0x3 \"L\"\n  Flags 0 1 0 1\n  Flags 0 1 0 1\nend\n",
         "line 3: a laser device record holds one line \"Flags a b c d\""},
        {"laser 0x3 \"L\"\nend\n", "line 2: a laser device record needs its Flags"},
        {good.substr(0, good.find("  ReplyTerminators")) + good.substr(good.find("  ReplyTimeout")),
         "line 9: the record of 0x00000001 lacks ReplyTerminators"},
        {"model 0x2 \"A\"\n  BaudRate \"9600\"\nend\n", "line 2: BaudRate needs one number"},
    };
    for (const auto& row : rows) {
        InstrumentModelTable table;
        // Three empty records serve as a marker. A reader that cleared the table or added to it
        // before failing would leave a size other than 3.
        table.Models.resize(3);
        std::string error;
        EXPECT_FALSE(ParseInstrumentModelTable(row.text, table, error)) << row.text;
        EXPECT_EQ(error, row.error) << row.text;
        EXPECT_EQ(table.Models.size(), 3u) << "a refused table changes nothing";
        std::string checked;
        // Called without the optional list of rows, which a later test passes in to learn where
        // the records are.
        EXPECT_FALSE(CheckInstrumentModelTable(row.text, checked)) << row.text;
        EXPECT_EQ(checked, row.error) << "the check refuses as the reader does";
    }
}

// Several texts with escapes on one line each keep their own bytes, read
// whole and read as the one record of a checked table.
TEST(ModelTable, EscapedTextsOnOneLineKeepTheirOwnBytes)
{
    std::wstring why;
    auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &why);
    ASSERT_TRUE(library);
    const std::string* data = library->Binary(L"BINARY", 3118);
    ASSERT_TRUE(data);
    // A copy, because the test adds a line to the text before parsing it.
    std::string text = *data;
    // Searching for the line break together with "end" finds the word only at the start of a line,
    // not inside a field. The added 1 steps over the break, so the new line goes in directly
    // before "end".
    const auto demoEnd = text.find("\nend", text.find("model 0x00000001")) + 1;
    // The table receives \x02C\r as written, and its reader must take just two hex digits: the
    // result is the three bytes 02, 43 and 0D. The bytes C2 B5 are the UTF-8 form of U+00B5. Index
    // 14 must be unused in the demo record, since a mode given twice is refused.
    text.insert(demoEnd, "  Edm 14 \"L\\\"ong\" \"S\\\\h \xC2\xB5\" \"\\x02C\\r\" reflectorless\n");
    InstrumentModelTable table;
    std::string error;
    ASSERT_TRUE(ParseInstrumentModelTable(text, table, error)) << error;
    // The demo model is the first record of the table, so index 0 is the one the line was added
    // to.
    const EdmModeEntry& mode = table.Models[0].EdmModes[14];
    EXPECT_STREQ(mode.LongName, L"L\"ong");
    EXPECT_STREQ(mode.ShortName, L"S\\h \u00B5");
    // The expected literal is split after \x02 because C is a hex digit, and C++ would otherwise
    // read \x02C as a single escape.
    EXPECT_STREQ(mode.Command.Text, "\x02" "C\r");
    EXPECT_EQ(mode.Command.Length, 3);

    std::vector<InstrumentTableRow> rows;
    ASSERT_TRUE(CheckInstrumentModelTable(text, error, &rows)) << error;
    // Laser records get a row as well, so the total is the sum of both counts. The check is fatal
    // because rows[0] is used next.
    ASSERT_EQ(rows.size(), kModelRecordCount + kLaserRecordCount);
    InstrumentModelRecord one;
    // Reads only the demo record, through its row and the same text the rows were made from. The
    // result is compared with the full parse, so the two ways of reading must decode escapes
    // alike.
    ASSERT_TRUE(ReadInstrumentTableRecord(text, rows[0], &one, nullptr));
    EXPECT_STREQ(one.EdmModes[14].LongName, mode.LongName);
    EXPECT_STREQ(one.EdmModes[14].ShortName, mode.ShortName);
    EXPECT_STREQ(one.EdmModes[14].Command.Text, mode.Command.Text);
}

// A number after a quoted text sets Length apart from the text itself. The test shows that an
// explicit 0 leaves the stored bytes in place instead of emptying the slot.
TEST(ModelTable, TextWithLengthZeroIsKept)
{
    std::string text;
    const std::string* data = nullptr;
    std::wstring why;
    auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &why);
    ASSERT_TRUE(library);
    data = library->Binary(L"BINARY", 3118);
    ASSERT_TRUE(data);
    // The demo record gains a clear command whose text is kept with Length 0.
    text = *data;
    // The position found is the "e" of "end", so the inserted line comes before it and "end" keeps
    // its own line. The record must not already hold a ClearCommand, as a repeated field is
    // refused.
    const auto demoEnd = text.find("end", text.find("model 0x00000001"));
    text.insert(demoEnd, "  ClearCommand \"\\x12\" 0\n");
    InstrumentModelTable table;
    std::string error;
    ASSERT_TRUE(ParseInstrumentModelTable(text, table, error)) << error;
    EXPECT_EQ(table.Models[0].ClearCommand.Length, 0);
    // Text is read directly here because SlotText goes by Length and would return an empty string
    // for this slot.
    EXPECT_STREQ(table.Models[0].ClearCommand.Text, "\x12");
}

} // namespace
