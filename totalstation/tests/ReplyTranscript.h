// Reply transcripts (testdata/ts/<family>/*.txt): the awaited command
// parts, the instrument's replies with whether each answers, and checks of
// the driver's fields, read into steps that the replay test and the fuzz
// targets hand to T2::Dispatch.
#pragma once

#include <cstdint>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace vl::t2::transcript {

struct Step {
    char Kind = '#';       // '>' awaited part, '<' answering reply, '.' reply answering nothing, '=' check
    std::string Text;      // unescaped bytes ('>', '<', '.'), the field name ('=')
    double Value = 0.0;    // '='
};

struct Transcript {
    std::uint32_t ModelId = 0;
    std::vector<Step> Steps;
};

// "<CR>", "<LF>" and "<XX>" (two hexadecimal digits) become their bytes.
inline std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && text.compare(i, 4, "<CR>") == 0) {
            out.push_back('\r');
            i += 3;
        } else if (text[i] == '<' && text.compare(i, 4, "<LF>") == 0) {
            out.push_back('\n');
            i += 3;
        } else if (text[i] == '<' && i + 3 < text.size() && text[i + 3] == '>' &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Reads the transcript text; lines it does not know are skipped.
inline Transcript Parse(const std::string& text)
{
    Transcript t;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.rfind("model ", 0) == 0) {
            t.ModelId = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 6, nullptr, 0));
            continue;
        }
        if (line.empty() || (line[0] != '>' && line[0] != '<' && line[0] != '.' && line[0] != '='))
            continue;
        Step step;
        step.Kind = line[0];
        const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        if (step.Kind == '=') {
            const std::size_t space = rest.find(' ');
            step.Text = rest.substr(0, space);
            if (space != std::string::npos)
                std::from_chars(rest.data() + space + 1, rest.data() + rest.size(), step.Value);
        } else {
            step.Text = Unescape(rest);
        }
        t.Steps.push_back(std::move(step));
    }
    return t;
}

} // namespace vl::t2::transcript
