// The input layout of the GeoCOM reply targets: the first line is the
// awaited request, each further line a reply (at most 2100 bytes); a line
// starting with "=" changes the awaited request.
#pragma once

#include "T2.h"

#include <algorithm>
#include <string>

template <class OnReply>
void ForEachGeoComReply(T2& driver, const std::string& input, OnReply onReply)
{
    std::size_t from = 0;
    bool first = true;
    while (from <= input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(from, std::min<std::size_t>(end - from, 2100));
        from = end + 1;
        if (first || (!line.empty() && line[0] == '=')) {
            const std::string request = (first ? line : line.substr(1)) + "\r\n";
            driver.SetLastCommand(request.data(), static_cast<int>(request.size()));
            first = false;
            continue;
        }
        onReply(line);
    }
}
