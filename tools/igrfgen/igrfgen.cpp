// igrfgen: turns an IGRF coefficient file (the SHC text form) into the C++
// coefficient table of the geomagnetic model (gnss/config/MagneticModel.h).
//
//   igrfgen <input.shc> <output.cpp> <variable> <name>
//
// An SHC file holds, after '#' comment lines, a header line (minimum and
// maximum degree, number of epochs, spline order, step, first and last
// epoch), the line of epochs, and one line per coefficient: degree n, order
// m (negative for an h coefficient) and its value at every epoch. In an IGRF
// file the last column is the predictive field: the last definitive epoch's
// value plus five years of secular variation. The table takes the epoch of
// the next-to-last column with its value, and the secular variation as the
// difference of the last two columns over their years. IGRF publishes the
// secular variation to 0.1 nT per year, so the difference is rounded to
// that. IGRF-14's file gives the published values exactly; IGRF-13's
// predictive column was rounded on its own, so its differences lie up to
// 0.04 from a tenth and six of them round to a tenth beside the published
// value (the model's tests show what that does). A file whose differences
// are not within 0.045 of a tenth, or whose order differs from the model's,
// is refused.
//
// The file's comment lines go into the table's comment, so the generated
// source names where its numbers came from.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDegree = 13;
constexpr int kSvMaxDegree = 8;
// Secular variation is published in tenths of nT per year.
constexpr double kSvPerNt = 10.0;
constexpr double kSvTolerance = 0.045;

bool ParseNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

std::vector<std::string> Split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

std::string Shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

int Fail(const std::string& input, const std::string& message)
{
    std::cerr << "igrfgen: " << input << ": " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: igrfgen <input.shc> <output.cpp> <variable> <name>\n";
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream in(input);
    if (!in)
        return Fail(input, "cannot be read");

    std::vector<std::string> comments;
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '#') {
            comments.push_back(line);
            continue;
        }
        std::vector<std::string> fields = Split(line);
        if (!fields.empty())
            lines.push_back(std::move(fields));
    }
    if (lines.size() < 2)
        return Fail(input, "no header");
    const std::vector<std::string>& header = lines[0];
    double maxDegree = 0.0;
    double epochCount = 0.0;
    if (header.size() < 7 || !ParseNumber(header[1], maxDegree) || !ParseNumber(header[2], epochCount) ||
        maxDegree != kMaxDegree || epochCount < 2)
        return Fail(input, "header is not of a degree-13 model");
    const std::size_t epochs = static_cast<std::size_t>(epochCount);
    if (lines[1].size() != epochs)
        return Fail(input, "the epoch line does not list every epoch");
    double epoch = 0.0;
    double end = 0.0;
    if (!ParseNumber(lines[1][epochs - 2], epoch) || !ParseNumber(lines[1][epochs - 1], end) ||
        epoch != std::floor(epoch) || end != std::floor(end) || end <= epoch)
        return Fail(input, "the last two epochs are not whole years in order");

    std::ostringstream table;
    int count = 0;
    std::size_t row = 2;
    for (int n = 1; n <= kMaxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            for (int part = 0; part < (m == 0 ? 1 : 2); ++part) {
                const int signedOrder = part == 0 ? m : -m;
                if (row >= lines.size())
                    return Fail(input, "ends before degree 13 is complete");
                const std::vector<std::string>& fields = lines[row++];
                double fn = 0.0;
                double fm = 0.0;
                double value = 0.0;
                double predicted = 0.0;
                if (fields.size() != epochs + 2 || !ParseNumber(fields[0], fn) || !ParseNumber(fields[1], fm) ||
                    !ParseNumber(fields[epochs], value) || !ParseNumber(fields[epochs + 1], predicted))
                    return Fail(input, "line " + std::to_string(row) + " is not a coefficient line");
                if (fn != n || fm != signedOrder)
                    return Fail(input, "line " + std::to_string(row) + " holds (" + fields[0] + ", " + fields[1] +
                                           "), expected (" + std::to_string(n) + ", " +
                                           std::to_string(signedOrder) + ")");
                const double exact = (predicted - value) / (end - epoch);
                const double sv = std::round(exact * kSvPerNt) / kSvPerNt;
                if (std::fabs(exact - sv) > kSvTolerance)
                    return Fail(input, "line " + std::to_string(row) + ": secular variation " + Shortest(exact) +
                                           " is no multiple of 0.1 nT per year");
                if (n > kSvMaxDegree && sv != 0.0)
                    return Fail(input, "line " + std::to_string(row) + ": secular variation above degree 8");
                table << "        {" << n << ", " << m << ", " << Shortest(value) << ", " << Shortest(sv == 0.0 ? 0.0 : sv)
                      << "},\n";
                ++count;
            }
        }
    }
    if (row != lines.size())
        return Fail(input, "holds coefficients beyond degree 13");

    std::ostringstream source;
    const std::size_t slash = input.find_last_of('/');
    source << "// Generated by tools/igrfgen from " << input.substr(slash == std::string::npos ? 0 : slash + 1)
           << "; do not edit.\n";
    source << "// The file's own lines:\n";
    for (const std::string& comment : comments)
        source << "// " << comment << "\n";
    source << "// Epoch " << static_cast<int>(epoch) << ".0, secular variation to " << static_cast<int>(end)
           << ".0; " << count << " coefficients.\n";
    source << "#include \"MagneticModel.h\"\n\n";
    source << "const MagneticCoefficientSet " << argv[3] << " = {\n";
    source << "    \"" << argv[4] << "\",\n";
    source << "    " << static_cast<int>(epoch) << ",\n";
    source << "    " << static_cast<int>(end) << ",\n";
    source << "    {\n" << table.str() << "    },\n};\n";

    // Written whole under a temporary name, then renamed: an interrupted
    // build never leaves half a table behind.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source.str();
        out.close();
        if (!out)
            return Fail(output, "cannot be written");
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0)
        return Fail(output, "cannot be renamed into place");
    return 0;
}
