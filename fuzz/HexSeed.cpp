// Build-time tool: writes a binary fuzz seed from its text form, so that the
// repository holds only text. The input is hexadecimal byte pairs separated
// by blanks; '#' starts a comment to the end of the line.
//
//   vl_hexseed <in.hex> <out>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
            bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "vl_hexseed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
