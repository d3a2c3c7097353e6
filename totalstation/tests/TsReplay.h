// Transcripts of instrument dialogues (testdata/ts/<family>/*.ts) replayed
// through the driver's dispatch: the test, the fuzz targets and the
// benchmark share this reader. A transcript is lines of:
//   # comment
//   model 0x00040001        select the model (from the real model table)
//   unit feet | metres      the project's length unit
//   set <word> <n>          CtDistanceUnit, TiltOutOfRange, RoboticDistanceUnit,
//                           AwaitingDistance, Window (1: a window waits), Profile
//                           prism flag (PrismApply)
//   > <request>             the awaited command part (nothing after ">": none)
//   < <reply>               a frame handed to T2::Dispatch
//   = <n>                   what the last dispatch returned
//   ? <field> <value>       a driver field after the replies ("unset", a
//                           number, or "text" in quotes)
// Control characters are written <CR>, <LF> and <XX> (hex), as the
// simulator writes its transcripts.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vl::t2::replay {

inline std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            if (end != std::string::npos) {
                const std::string name = text.substr(i + 1, end - i - 1);
                if (name == "CR") {
                    out.push_back('\r');
                    i = end;
                    continue;
                }
                if (name == "LF") {
                    out.push_back('\n');
                    i = end;
                    continue;
                }
                if (name.size() == 2 && std::strchr("0123456789ABCDEF", name[0]) &&
                    std::strchr("0123456789ABCDEF", name[1])) {
                    out.push_back(static_cast<char>(std::strtol(name.c_str(), nullptr, 16)));
                    i = end;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

struct Step {
    char Kind = '#';        // 'M' model, 'U' unit, 'S' set, '>' await, '<' reply, '=' result, '?' check
    std::string Name;       // model id text, unit, word or field
    std::string Bytes;      // request or reply bytes, expected value text
    int Line = 0;
};

// Every line that is not blank or a comment becomes a step; unknown lines
// are kept as comments so that a fuzzed transcript still replays.
inline std::vector<Step> ParseTranscript(const std::string& text)
{
    std::vector<Step> steps;
    std::size_t from = 0;
    int line = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string row = text.substr(from, end - from);
        from = end + 1;
        ++line;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (row.empty() || row[0] == '#')
            continue;
        Step step;
        step.Line = line;
        auto rest = [&](std::size_t at) { return at < row.size() ? row.substr(at) : std::string(); };
        if (row[0] == '>' || row[0] == '<') {
            step.Kind = row[0];
            step.Bytes = Unescape(rest(row.size() > 1 && row[1] == ' ' ? 2 : 1));
        } else if (row[0] == '=') {
            step.Kind = '=';
            step.Bytes = rest(2);
        } else if (row[0] == '?') {
            step.Kind = '?';
            const std::string body = rest(2);
            const std::size_t space = body.find(' ');
            step.Name = body.substr(0, space);
            step.Bytes = space == std::string::npos ? std::string() : body.substr(space + 1);
        } else if (row.compare(0, 6, "model ") == 0) {
            step.Kind = 'M';
            step.Name = row.substr(6);
        } else if (row.compare(0, 5, "unit ") == 0) {
            step.Kind = 'U';
            step.Name = row.substr(5);
        } else if (row.compare(0, 4, "set ") == 0) {
            step.Kind = 'S';
            const std::string body = row.substr(4);
            const std::size_t space = body.find(' ');
            step.Name = body.substr(0, space);
            step.Bytes = space == std::string::npos ? std::string() : body.substr(space + 1);
        } else {
            continue;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

} // namespace vl::t2::replay
