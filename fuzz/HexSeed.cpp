// Build-time tool: writes a binary fuzz seed from its text form, so that the
// repository holds only text. The input is hexadecimal byte pairs separated
// by blanks; '#' starts a comment to the end of the line. A line
// "repeat <count>: <bytes>" writes its bytes <count> times (a long line, a
// long attribute), up to 64 MB in all.
//
//   vl_hexseed <in.hex> <out>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {
constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vl_hexseed <in.hex> <out>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "vl_hexseed: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string bytes;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = line.substr(0, line.find('#'));
        unsigned long repeat = 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 7, "repeat ") == 0) {
            char* end = nullptr;
            repeat = std::strtoul(line.c_str() + first + 7, &end, 10);
            if (!end || *end != ':' || repeat == 0) {
                std::fprintf(stderr, "%s:%d: expected \"repeat <count>: <bytes>\"\n", argv[1], lineNo);
                return 1;
            }
            line = end + 1;
        }
        std::string lineBytes;
        std::size_t i = 0;
        while (i < line.size()) {
            if (std::isspace(static_cast<unsigned char>(line[i]))) {
                ++i;
                continue;
            }
            if (i + 1 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i])) ||
                !std::isxdigit(static_cast<unsigned char>(line[i + 1])) ||
                (i + 2 < line.size() && !std::isspace(static_cast<unsigned char>(line[i + 2])))) {
                std::fprintf(stderr, "%s:%d: expected a byte as two hexadecimal digits\n", argv[1], lineNo);
                return 1;
            }
            lineBytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
            i += 2;
        }
        if (!lineBytes.empty() && repeat > (kMaxBytes - bytes.size()) / lineBytes.size()) {
            std::fprintf(stderr, "%s:%d: the seed would be larger than 64 MB\n", argv[1], lineNo);
            return 1;
        }
        for (unsigned long k = 0; k < repeat; ++k)
            bytes += lineBytes;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "vl_hexseed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
