// The input layout of the reply-parser targets: a selector byte, the
// command awaiting its reply (up to `maxCommand` bytes, ended early by a
// 0xFF byte), then reply frames separated by 0xFE bytes.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct ReplyFrames {
    unsigned char Selector = 0;
    std::string Command;
    std::vector<std::string> Frames;   // at most 200, each at most 2000 bytes
};

inline ReplyFrames SplitReplyFrames(const std::string& input, std::size_t maxCommand)
{
    ReplyFrames out;
    if (input.empty())
        return out;
    out.Selector = static_cast<unsigned char>(input[0]);
    std::size_t end = input.find('\xFF', 1);
    if (end == std::string::npos || end - 1 > maxCommand)
        end = std::min<std::size_t>(input.size(), 1 + maxCommand);
    out.Command = input.substr(1, end - 1);
    for (std::size_t at = end + 1; at < input.size() && out.Frames.size() < 200;) {
        std::size_t cut = input.find('\xFE', at);
        if (cut == std::string::npos)
            cut = input.size();
        out.Frames.push_back(input.substr(at, std::min<std::size_t>(cut - at, 2000)));
        at = cut + 1;
    }
    return out;
}
