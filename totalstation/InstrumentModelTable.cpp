#include "InstrumentModelTable.h"

#include "Encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <charconv>
#include <cmath>
#include <bitset>
#include <map>
#include <set>
#include <utility>
#include <variant>

namespace {

using Record = InstrumentModelRecord;

struct IntField {
    int Record::*Member;
    int Min, Max;
};
struct DoubleField {
    double Record::*Member;
    double Min, Max;
};
struct SlotField {
    CommandSlot Record::*Member;
};
using Field = std::variant<IntField, DoubleField, SlotField>;
struct NamedField {
    std::string_view Name;
    Field Value;
};

// Places for marking the fields a model record gave: the fields of the list
// below by their place in it, then the three character fields read
// apart.
enum : std::size_t { kSeparatorPlace = 100, kPauseMarkerPlace, kTerminatorsPlace, kPlaceCount };

constexpr NamedField kFieldList[] = {
    {"BaudRate", IntField {&Record::BaudRate, 300, 115200}},
    {"DataBits", IntField {&Record::DataBits, 7, 8}},
    {"StopBits", IntField {&Record::StopBits, 1, 2}},
    {"Parity", IntField {&Record::Parity, 0, 2}},
    {"IsRangefinder", IntField {&Record::IsRangefinder, 0, 1}},
    {"FrameMode", IntField {&Record::FrameMode, 0, 13}},
    {"ReadIntervalTimeout", IntField {&Record::ReadIntervalTimeout, -1, 60000}},
    {"PostWriteDelay", DoubleField {&Record::PostWriteDelay, 0.0, 10.0}},
    {"ReplyTimeout", IntField {&Record::ReplyTimeout, 1, 60}},
    {"SendAttempts", IntField {&Record::SendAttempts, 0, 10}},
    {"PauseMs", IntField {&Record::PauseMs, 0, 60000}},
    {"WakeCommand", SlotField {&Record::WakeCommand}},
    {"WakeDelay", IntField {&Record::WakeDelay, 0, 60}},
    {"WakeAttempts", IntField {&Record::WakeAttempts, 0, 10}},
    {"WakePulse", IntField {&Record::WakePulse, 0, 60}},
    {"WakeCommand2", SlotField {&Record::WakeCommand2}},
    {"WakeDelay2", IntField {&Record::WakeDelay2, 0, 60}},
    {"WakeAttempts2", IntField {&Record::WakeAttempts2, 0, 10}},
    {"WakePulse2", IntField {&Record::WakePulse2, 0, 60}},
    {"SetupCommand", SlotField {&Record::SetupCommand}},
    {"SetupCommand2", SlotField {&Record::SetupCommand2}},
    {"LevelSingleCommand", SlotField {&Record::LevelSingleCommand}},
    {"LevelSingleTimeout", IntField {&Record::LevelSingleTimeout, 0, 600}},
    {"LevelReadCommand", SlotField {&Record::LevelReadCommand}},
    {"LevelStartCommand", SlotField {&Record::LevelStartCommand}},
    {"LevelStopCommand", SlotField {&Record::LevelStopCommand}},
    {"AnglesForTracking", IntField {&Record::AnglesForTracking, 0, 1}},
    {"AnglesCommand", SlotField {&Record::AnglesCommand}},
    {"AnglesTimeout", IntField {&Record::AnglesTimeout, 0, 600}},
    {"DistanceStartCommand", SlotField {&Record::DistanceStartCommand}},
    {"DistanceCommand", SlotField {&Record::DistanceCommand}},
    {"DistanceTimeout", IntField {&Record::DistanceTimeout, 0, 600}},
    {"DistanceResend", IntField {&Record::DistanceResend, 0, 1}},
    {"DistanceDelay", DoubleField {&Record::DistanceDelay, 0.0, 10.0}},
    {"ClearCommand", SlotField {&Record::ClearCommand}},
    {"MeasureCommand", SlotField {&Record::MeasureCommand}},
    {"MeasureTimeout", IntField {&Record::MeasureTimeout, 0, 600}},
    {"LaserPointerOffCommand", SlotField {&Record::LaserPointerOffCommand}},
    {"LaserPointerOnCommand", SlotField {&Record::LaserPointerOnCommand}},
    {"GuideLightCommand0", SlotField {&Record::GuideLightCommand0}},
    {"GuideLightCommand1", SlotField {&Record::GuideLightCommand1}},
    {"GuideLightCommand2", SlotField {&Record::GuideLightCommand2}},
    {"GuideLightCommand3", SlotField {&Record::GuideLightCommand3}},
    {"SearchSetupCommand", SlotField {&Record::SearchSetupCommand}},
    {"SearchCommand", SlotField {&Record::SearchCommand}},
    {"SearchTimeout", IntField {&Record::SearchTimeout, 0, 600}},
    {"SearchResend", IntField {&Record::SearchResend, 0, 1}},
    {"StopCommand", SlotField {&Record::StopCommand}},
    {"SearchWindowCommand", SlotField {&Record::SearchWindowCommand}},
    {"SearchRangeCommand", SlotField {&Record::SearchRangeCommand}},
    {"SearchOptions", IntField {&Record::SearchOptions, 0, 0xFFFF}},
    {"LockOffCommand", SlotField {&Record::LockOffCommand}},
    {"LockOnCommand", SlotField {&Record::LockOnCommand}},
    {"LockTimeout", IntField {&Record::LockTimeout, 0, 600}},
    {"LockStatusCommand", SlotField {&Record::LockStatusCommand}},
    {"AtrOffCommand", SlotField {&Record::AtrOffCommand}},
    {"AtrOnCommand", SlotField {&Record::AtrOnCommand}},
    {"AtrStatusCommand", SlotField {&Record::AtrStatusCommand}},
    {"FineAdjustCommand", SlotField {&Record::FineAdjustCommand}},
    {"TurnCommand", SlotField {&Record::TurnCommand}},
    {"TurnTimeout", IntField {&Record::TurnTimeout, 0, 600}},
    {"TurnResend", IntField {&Record::TurnResend, 0, 1}},
    {"SetAngleCommand", SlotField {&Record::SetAngleCommand}},
    {"SingleModeCommand", SlotField {&Record::SingleModeCommand}},
    {"ContinuousModeCommand", SlotField {&Record::ContinuousModeCommand}},
    {"TrackMeasureCommand", SlotField {&Record::TrackMeasureCommand}},
    {"TrackPollCommand", SlotField {&Record::TrackPollCommand}},
    {"EdmModeAlwaysSend", IntField {&Record::EdmModeAlwaysSend, 0, 1}},
    {"PrismTargetCommand", SlotField {&Record::PrismTargetCommand}},
    {"ReflectorlessTargetCommand", SlotField {&Record::ReflectorlessTargetCommand}},
    {"PrismConstantCommand", SlotField {&Record::PrismConstantCommand}},
    {"PrismConstantDelay", DoubleField {&Record::PrismConstantDelay, 0.0, 10.0}},
    {"PrismConstantOnRequestOnly", IntField {&Record::PrismConstantOnRequestOnly, 0, 1}},
    {"ReportsTilt", IntField {&Record::ReportsTilt, 0, 1}},
    {"IsRobotic", IntField {&Record::IsRobotic, 0, 1}},
    {"IdentityCommand", SlotField {&Record::IdentityCommand}},
    {"IdentityTimeout", IntField {&Record::IdentityTimeout, 0, 600}},
    {"SyncSettingsOnConnect", IntField {&Record::SyncSettingsOnConnect, 0, 1}},
    {"CloseCommand", SlotField {&Record::CloseCommand}},
    {"CloseCommand2", SlotField {&Record::CloseCommand2}},
    {"CompensatorOffCommand", SlotField {&Record::CompensatorOffCommand}},
    {"CompensatorOnCommand", SlotField {&Record::CompensatorOnCommand}},
    {"InstrumentHeightCommand", SlotField {&Record::InstrumentHeightCommand}},
    {"InstrumentHeightQueryCommand", SlotField {&Record::InstrumentHeightQueryCommand}},
};
static_assert(std::size(kFieldList) <= kSeparatorPlace, "every field has a place");

// The fields by a hash of their names, in a table several times their
// number: a look-up probes from the name's slot until it meets the name or an
// empty slot, mostly one comparison. A slot holds a field's place in
// kFieldList, or -1.
constexpr std::size_t kNameSlots = 512;
static_assert(std::size(kFieldList) * 4 <= kNameSlots, "the name table stays mostly empty");

std::size_t NameSlot(std::string_view name)
{
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    return (name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1)) % kNameSlots;
}

const std::array<int, kNameSlots>& FieldSlots()
{
    static const std::array<int, kNameSlots> slots = [] {
        std::array<int, kNameSlots> t;
        t.fill(-1);
        for (std::size_t i = 0; i < std::size(kFieldList); ++i) {
            std::size_t slot = NameSlot(kFieldList[i].Name);
            while (t[slot] >= 0)
                slot = (slot + 1) % kNameSlots;
            t[slot] = static_cast<int>(i);
        }
        return t;
    }();
    return slots;
}

// The field of that name, or null.
const NamedField* FindField(std::string_view name)
{
    if (name.empty())
        return nullptr;
    const std::array<int, kNameSlots>& slots = FieldSlots();
    for (std::size_t slot = NameSlot(name); slots[slot] >= 0; slot = (slot + 1) % kNameSlots)
        if (kFieldList[slots[slot]].Name == name)
            return &kFieldList[slots[slot]];
    return nullptr;
}

std::size_t PlaceOf(const NamedField& field)
{
    return static_cast<std::size_t>(&field - kFieldList);
}

// Fields every record must state.
constexpr std::string_view kRequired[] = {"BaudRate", "DataBits", "StopBits", "Parity", "FrameMode",
                                          "ReplyTerminators", "ReplyTimeout", "CommandSeparator"};

// The place of a field name a model record may give, the character fields
// included; false for an unknown name.
bool PlaceOf(std::string_view name, std::size_t& place)
{
    if (name == "CommandSeparator")
        place = kSeparatorPlace;
    else if (name == "PauseMarker")
        place = kPauseMarkerPlace;
    else if (name == "ReplyTerminators")
        place = kTerminatorsPlace;
    else if (const NamedField* field = FindField(name))
        place = PlaceOf(*field);
    else
        return false;
    return true;
}

// A line cut into tokens: words, and quoted texts with their escapes read.
// A token's text is seen in the line, or, for a quoted text with escapes, in
// the buffer Tokenize reads escapes into.
struct Token {
    std::string_view Text;
    bool Quoted = false;
};

bool IsTokenEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '#'; }

// unescaped: room for the texts with escapes; it holds as many bytes as the
// line, so the tokens seen in it stay where they are while the line is cut.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& unescaped, std::string& why)
{
    unescaped.clear();
    unescaped.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token token;
        if (c != '"') {
            std::size_t end = i;
            while (end < line.size() && !IsTokenEnd(line[end]))
                ++end;
            token.Text = line.substr(i, end - i);
            i = end;
            tokens.push_back(token);
            continue;
        }
        token.Quoted = true;
        ++i;
        // A text without escapes is seen where it stands.
        std::size_t close = i;
        while (close < line.size() && line[close] != '"' && line[close] != '\\')
            ++close;
        if (close < line.size() && line[close] == '"') {
            token.Text = line.substr(i, close - i);
            i = close + 1;
            tokens.push_back(token);
            continue;
        }
        const std::size_t from = unescaped.size();
        for (;;) {
            if (i >= line.size()) {
                why = "a quoted text is not closed";
                return false;
            }
            const char q = line[i++];
            if (q == '"')
                break;
            if (q != '\\') {
                unescaped += q;
                continue;
            }
            if (i >= line.size()) {
                why = "a quoted text ends in an escape";
                return false;
            }
            const char e = line[i++];
            switch (e) {
            case 'r': unescaped += '\r'; break;
            case 'n': unescaped += '\n'; break;
            case 't': unescaped += '\t'; break;
            case '"': unescaped += '"'; break;
            case '\\': unescaped += '\\'; break;
            case 'x': {
                unsigned value = 0;
                const auto r = i + 2 <= line.size() ? std::from_chars(line.data() + i, line.data() + i + 2, value, 16)
                                                    : std::from_chars_result {nullptr, std::errc::invalid_argument};
                if (r.ec != std::errc() || r.ptr != line.data() + i + 2) {
                    why = "\\x needs two hexadecimal digits";
                    return false;
                }
                unescaped += static_cast<char>(value);
                i += 2;
                break;
            }
            default:
                why = std::string("unknown escape \\") + e;
                return false;
            }
        }
        token.Text = std::string_view(unescaped).substr(from);
        tokens.push_back(token);
    }
    return true;
}

bool ParseNumber(std::string_view text, long long& value)
{
    int base = 10;
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return !digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size();
}

bool ParseReal(std::string_view text, double& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

bool ParseChar(const Token& token, char& out)
{
    if (token.Quoted) {
        if (token.Text.size() != 1)
            return false;
        out = token.Text[0];
        return true;
    }
    static const std::map<std::string_view, char> names = {{"NUL", 0},    {"CR", '\r'},   {"LF", '\n'},
                                                           {"ETX", 0x03}, {"STX", 0x02},  {"ACK", 0x06},
                                                           {"NAK", 0x15}, {"EOT", 0x04}, {"SOH", 0x01}};
    const auto it = names.find(token.Text);
    if (it == names.end())
        return false;
    out = it->second;
    return true;
}

// A name into a fixed wide buffer with its terminating zero; false when it
// does not fit.
bool CopyName(std::string_view utf8, wchar_t (&out)[kModelNameSize])
{
    // ASCII is widened as it stands; other text is read as UTF-8.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (utf8.size() >= kModelNameSize)
            return false;
        std::fill(std::copy(utf8.begin(), utf8.end(), out), std::end(out), L'\0');
        return true;
    }
    const std::wstring wide = vl::enc::FromUtf8(utf8);
    if (wide.size() >= kModelNameSize)
        return false;
    std::fill(std::begin(out), std::end(out), L'\0');
    std::copy(wide.begin(), wide.end(), out);
    return true;
}

class Parser {
public:
    // keep false: every line is read and checked, no record is kept; rows:
    // where each record begins is noted there. one: the text begins at a
    // record of a checked table, and that record alone is read.
    explicit Parser(bool keep, std::vector<InstrumentTableRow>* rows = nullptr, bool one = false)
        : m_keep(keep), m_one(one), m_rows(rows)
    {
    }
    bool Run(std::string_view text, InstrumentModelTable& table, std::string& error);

private:
    bool Fail(const std::string& why)
    {
        m_error = "line " + std::to_string(m_line) + ": " + why;
        return false;
    }
    bool ModelLine(std::vector<Token>& tokens);
    bool LaserLine(std::vector<Token>& tokens);
    bool EdmLine(std::vector<Token>& tokens);
    bool SlotValue(std::string_view name, std::vector<Token>& tokens, CommandSlot& slot);
    bool EndRecord();

    InstrumentModelTable m_table;
    bool m_keep;
    bool m_one;
    std::vector<InstrumentTableRow>* m_rows;
    std::size_t m_models = 0, m_lasers = 0;
    enum class In { Nothing, Model, Laser } m_in = In::Nothing;
    Record m_record;
    LaserDeviceRecord m_laser;
    // What the current record gave: its fields by place, its EDM modes and
    // a laser device's Flags.
    std::bitset<kPlaceCount> m_given;
    std::bitset<kEdmModeCount> m_givenEdm;
    bool m_givenFlags = false;
    std::set<std::uint32_t> m_ids;
    int m_line = 0;
    std::string m_error;
};

bool Parser::SlotValue(std::string_view field, std::vector<Token>& tokens, CommandSlot& slot)
{
    // name "text" | name none | name built | name "text" built | name "text" <length 0>
    if (tokens.size() < 2 || tokens.size() > 3)
        return Fail(std::string(field) + " needs a text, none or built");
    slot.Clear();
    if (!tokens[1].Quoted) {
        if (tokens.size() != 2)
            return Fail(std::string(field) + ": unexpected \"" + std::string(tokens[2].Text) + "\"");
        if (tokens[1].Text == "built")
            slot.Length = -1;
        else if (tokens[1].Text != "none")
            return Fail(std::string(field) + " needs a text, none or built");
        return true;
    }
    if (tokens[1].Text.size() > kCommandTextMax)
        return Fail(std::string(field) + ": the text is longer than " + std::to_string(kCommandTextMax) + " bytes");
    slot.Set(tokens[1].Text.data(), static_cast<int>(tokens[1].Text.size()));
    if (tokens.size() == 3) {
        if (tokens[2].Text == "built")
            slot.Length = -1;
        else if (tokens[2].Text == "0" && !tokens[2].Quoted)
            slot.Length = 0;
        else
            return Fail(std::string(field) + ": after the text only built or 0 may follow");
    } else if (tokens[1].Text.empty())
        return Fail(std::string(field) + ": an empty text (write none)");
    return true;
}

bool Parser::EdmLine(std::vector<Token>& tokens)
{
    if (tokens.size() == 2 && !tokens[1].Quoted && tokens[1].Text == "none")
        return true;
    long long index = -1;
    if (tokens.size() < 5 || tokens.size() > 6 || !ParseNumber(tokens[1].Text, index) || index < 0
        || index >= kEdmModeCount || !tokens[2].Quoted || !tokens[3].Quoted)
        return Fail("Edm needs an index 0-14, a long name, a short name and a command or built");
    if (m_givenEdm.test(static_cast<std::size_t>(index)))
        return Fail("EDM mode " + std::to_string(index) + " given twice");
    m_givenEdm.set(static_cast<std::size_t>(index));
    EdmModeEntry& entry = m_record.EdmModes[static_cast<std::size_t>(index)];
    if (!CopyName(tokens[2].Text, entry.LongName) || tokens[2].Text.empty() || !CopyName(tokens[3].Text, entry.ShortName))
        return Fail("an EDM mode name must have 1 to 149 characters");
    if (tokens[4].Quoted) {
        if (tokens[4].Text.empty() || tokens[4].Text.size() > kCommandTextMax)
            return Fail("an EDM mode command must have 1 to " + std::to_string(kCommandTextMax) + " bytes");
        entry.Command.Set(tokens[4].Text.data(), static_cast<int>(tokens[4].Text.size()));
    } else if (tokens[4].Text == "built")
        entry.Command.Length = -1;
    else
        return Fail("an EDM mode needs a command or built");
    if (tokens.size() == 6) {
        if (tokens[5].Quoted || tokens[5].Text != "reflectorless")
            return Fail("unexpected \"" + std::string(tokens[5].Text) + "\" after the EDM mode");
        entry.IsReflectorless = 1;
    }
    return true;
}

bool Parser::ModelLine(std::vector<Token>& tokens)
{
    const std::string_view fieldName = tokens[0].Text;
    if (fieldName == "Edm")
        return EdmLine(tokens);
    std::size_t place = 0;
    if (!PlaceOf(fieldName, place))
        return Fail("unknown field \"" + std::string(fieldName) + "\"");
    if (m_given.test(place))
        return Fail(std::string(fieldName) + " given twice");
    m_given.set(place);
    if (place == kSeparatorPlace || place == kPauseMarkerPlace) {
        char& target = place == kSeparatorPlace ? m_record.CommandSeparator : m_record.PauseMarker;
        if (tokens.size() != 2 || !ParseChar(tokens[1], target))
            return Fail(std::string(fieldName) + " needs one character (NUL, CR, LF, ETX, ... or a quoted one)");
        return true;
    }
    if (place == kTerminatorsPlace) {
        if (tokens.size() < 2 || tokens.size() > 4)
            return Fail("ReplyTerminators needs one to three characters");
        for (std::size_t i = 1; i < tokens.size(); ++i)
            if (!ParseChar(tokens[i], m_record.ReplyTerminators[i - 1]))
                return Fail("ReplyTerminators: \"" + std::string(tokens[i].Text) + "\" is not a character");
        return true;
    }
    const Field& kind = kFieldList[place].Value;
    if (const auto* slot = std::get_if<SlotField>(&kind))
        return SlotValue(fieldName, tokens, m_record.*(slot->Member));
    if (tokens.size() != 2 || tokens[1].Quoted)
        return Fail(std::string(fieldName) + " needs one number");
    if (const auto* field = std::get_if<IntField>(&kind)) {
        long long value = 0;
        if (!ParseNumber(tokens[1].Text, value) || value < field->Min || value > field->Max)
            return Fail(std::string(fieldName) + " must be a whole number from " + std::to_string(field->Min) + " to "
                        + std::to_string(field->Max));
        m_record.*(field->Member) = static_cast<int>(value);
        return true;
    }
    const auto& field = std::get<DoubleField>(kind);
    double value = 0;
    if (!ParseReal(tokens[1].Text, value) || value < field.Min || value > field.Max)
        return Fail(std::string(fieldName) + " must be a number from " + std::to_string(field.Min) + " to " + std::to_string(field.Max));
    m_record.*(field.Member) = value;
    return true;
}

bool Parser::LaserLine(std::vector<Token>& tokens)
{
    if (tokens[0].Text != "Flags" || tokens.size() != 5 || std::exchange(m_givenFlags, true))
        return Fail("a laser device record holds one line \"Flags a b c d\"");
    for (int i = 0; i < 4; ++i) {
        long long v = 0;
        if (!ParseNumber(tokens[static_cast<std::size_t>(i) + 1].Text, v) || v < 0 || v > 1)
            return Fail("Flags are 0 or 1");
        m_laser.Flags[i] = static_cast<int>(v);
    }
    return true;
}

bool Parser::EndRecord()
{
    if (m_in == In::Model) {
        static const std::array<std::size_t, std::size(kRequired)> requiredPlaces = [] {
            std::array<std::size_t, std::size(kRequired)> places {};
            for (std::size_t i = 0; i < places.size(); ++i)
                PlaceOf(kRequired[i], places[i]);
            return places;
        }();
        for (std::size_t i = 0; i < requiredPlaces.size(); ++i)
            if (const std::string_view required = kRequired[i]; !m_given.test(requiredPlaces[i]))
                return Fail("the record of 0x" + [&] {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%08X", m_record.ModelId);
                    return std::string(hex);
                }() + " lacks " + std::string(required));
        if ((m_record.FrameMode == 2 || m_record.FrameMode == 4) && m_record.ReplyTerminators[0] == 0)
            return Fail("a model framed by terminators needs at least one");
        if (m_keep)
            m_table.Models.push_back(m_record);
        ++m_models;
    } else {
        if (!m_givenFlags)
            return Fail("a laser device record needs its Flags");
        if (m_keep)
            m_table.Lasers.push_back(m_laser);
        ++m_lasers;
    }
    m_in = In::Nothing;
    return true;
}

bool Parser::Run(std::string_view text, InstrumentModelTable& table, std::string& error)
{
    // The records are large: made once in place rather than moved at each
    // growth of the tables.
    if (m_keep) {
        m_table.Models.reserve(kModelRecordCount);
        m_table.Lasers.reserve(kLaserRecordCount);
    }
    std::size_t start = 0;
    bool ok = true;
    // One token list and one escape buffer for all lines: their room is
    // kept from line to line.
    std::vector<Token> tokens;
    std::string unescaped;
    while (ok && start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                                         : end - start);
        const std::size_t lineAt = start;
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++m_line;
        tokens.clear();
        std::string why;
        if (!Tokenize(line, tokens, unescaped, why)) {
            ok = Fail(why);
            break;
        }
        // "open" marks a value to be confirmed; it does not change it.
        if (!tokens.empty() && !tokens.back().Quoted && tokens.back().Text == "open")
            tokens.pop_back();
        if (tokens.empty())
            continue;
        const std::string_view head = tokens[0].Text;
        if (tokens[0].Quoted) {
            ok = Fail("a line must begin with a field name");
        } else if (head == "model" || head == "laser") {
            long long id = 0;
            if (m_in != In::Nothing)
                ok = Fail("\"" + std::string(head) + "\" before the \"end\" of the previous record");
            else if (tokens.size() != 3 || !ParseNumber(tokens[1].Text, id) || id < 0 || id > 0xFFFFFFFFLL
                     || !tokens[2].Quoted || tokens[2].Text.empty())
                ok = Fail(std::string(head) + " needs an id and a quoted name of 1 to 149 characters");
            else if (!m_ids.insert(static_cast<std::uint32_t>(id)).second)
                ok = Fail("model id " + std::string(tokens[1].Text) + " appears twice");
            else {
                m_given.reset();
                m_givenEdm.reset();
                m_givenFlags = false;
                if (head == "model") {
                    m_in = In::Model;
                    // A record that is kept starts empty; while the table is
                    // only checked, the record is only written, but for the
                    // terminators the framing check reads.
                    if (m_keep)
                        m_record = Record {};
                    else
                        std::fill(std::begin(m_record.ReplyTerminators), std::end(m_record.ReplyTerminators), '\0');
                    m_record.ModelId = static_cast<std::uint32_t>(id);
                    if (!CopyName(tokens[2].Text, m_record.ModelName))
                        ok = Fail("a model name must have 1 to 149 characters");
                    else if (m_rows)
                        m_rows->push_back({m_record.ModelId, false, lineAt, m_record.ModelName});
                } else {
                    m_in = In::Laser;
                    m_laser = LaserDeviceRecord {};
                    m_laser.ModelId = static_cast<std::uint32_t>(id);
                    if (!CopyName(tokens[2].Text, m_laser.ModelName))
                        ok = Fail("a model name must have 1 to 149 characters");
                    else if (m_rows)
                        m_rows->push_back({m_laser.ModelId, true, lineAt, m_laser.ModelName});
                }
            }
        } else if (head == "end") {
            ok = m_in == In::Nothing ? Fail("\"end\" without a record") : tokens.size() == 1 ? EndRecord()
                                                                                              : Fail("\"end\" stands alone");
            if (ok && m_one) {
                table = std::move(m_table);
                return true;
            }
        } else if (m_in == In::Model) {
            ok = ModelLine(tokens);
        } else if (m_in == In::Laser) {
            ok = LaserLine(tokens);
        } else {
            ok = Fail("\"" + std::string(head) + "\" outside a record");
        }
    }
    if (ok && m_in != In::Nothing)
        ok = Fail("the last record has no \"end\"");
    if (ok && (m_models != kModelRecordCount || m_lasers != kLaserRecordCount))
        ok = Fail("the table holds " + std::to_string(m_models) + " models and "
                  + std::to_string(m_lasers) + " laser devices, not "
                  + std::to_string(kModelRecordCount) + " and " + std::to_string(kLaserRecordCount));
    if (!ok) {
        error = m_error;
        return false;
    }
    table = std::move(m_table);
    return true;
}

} // namespace

bool ParseInstrumentModelTable(std::string_view text, InstrumentModelTable& table, std::string& error)
{
    Parser parser(true);
    return parser.Run(text, table, error);
}

bool CheckInstrumentModelTable(std::string_view text, std::string& error, std::vector<InstrumentTableRow>* rows)
{
    InstrumentModelTable none;
    std::vector<InstrumentTableRow> found;
    Parser parser(false, rows ? &found : nullptr);
    if (!parser.Run(text, none, error))
        return false;
    if (rows)
        *rows = std::move(found);
    return true;
}

bool ReadInstrumentTableRecord(std::string_view text, const InstrumentTableRow& row, InstrumentModelRecord* model,
                               LaserDeviceRecord* laser)
{
    if (row.At > text.size())
        return false;
    InstrumentModelTable one;
    std::string error;
    Parser parser(true, nullptr, true);
    if (!parser.Run(text.substr(row.At), one, error))
        return false;
    if (!row.Laser && one.Models.size() == 1 && one.Models[0].ModelId == row.ModelId) {
        if (model)
            *model = one.Models[0];
        return true;
    }
    if (row.Laser && one.Lasers.size() == 1 && one.Lasers[0].ModelId == row.ModelId) {
        if (laser)
            *laser = one.Lasers[0];
        return true;
    }
    return false;
}

const CommandSlot* FindCommandSlot(const InstrumentModelRecord& record, std::string_view name)
{
    const NamedField* field = FindField(name);
    if (!field)
        return nullptr;
    const auto* slot = std::get_if<SlotField>(&field->Value);
    return slot ? &(record.*(slot->Member)) : nullptr;
}

bool IsDistoProfileModelId(std::uint32_t id)
{
    switch (id) {
    case 0x1000001: case 0x1000002: case 0x1000004: case 0x1000008: case 0x1000010:
    case 0x20000002: case 0x20000004: case 0x20000008:
        return true;
    default:
        return false;
    }
}

bool IsDisto3DModelId(std::uint32_t id)
{
    return id == 0x20000004 || id == 0x20000008;
}
