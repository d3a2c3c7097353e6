// The volume report's lines and the report of a grid-only volume surface.
#include "DfVolumeReport.h"

#include "DfBuild.h"
#include "DfMessages.h"
#include "DfPrism.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "DfVolume.h"

#include <cstring>

namespace vl::surf {

namespace {

// Wide enough for the rightmost report column, 125. Lines are padded to this width so that numbers
// can be placed at fixed positions.
constexpr int kWidth = 128;

std::string Blank() { return std::string(kWidth, ' '); }

// Places the text so that its last character falls in `column`; a text
// wider than its gap overwrites the blanks to its left.
void PlaceRight(std::string& line, const std::string& text, int column)
{
    // A negative column marks a value the layout does not show.
    if (column < 0)
        return;
    // "12.5" for column 29 starts at 26 and fills 26 to 29.
    int at = column - static_cast<int>(text.size()) + 1;
    std::size_t skip = 0;
    if (at < 0) {
        // Text that would start left of the line loses its leading characters: 8 characters ending
        // at column 3 would start at -4, so the first 4 are skipped and the last 4 fill 0 to 3.
        skip = static_cast<std::size_t>(-at);
        at = 0;
    }
    for (std::size_t i = skip; i < text.size() && at + (i - skip) < kWidth; ++i)
        line[static_cast<std::size_t>(at) + i - skip] = text[i];
}

std::string G4(double v) { return FormatMessage("%.4g", v); }

std::string Volume(double v)
{
    char buffer[64];
    format_volume(v, buffer, 0);
    return buffer;
}

} // namespace

ReportColumns report_columns(int layout)
{
    // Each number is the position of a value's last character and matches the end of its heading
    // in ColumnHeadings, counted from 0: "Net Volume" ends at 29 in layout 1 and at 77 in the
    // other. Change headings and columns together.
    if (layout == 1)
        return {29, 53, 77, 101, 125};
    return {77, -1, -1, 29, 53};
}

void format_volume(double value, char* buffer, int /*unused*/)
{
    if (!buffer)
        return;
    // The buffer must hold 64 characters. The volume is scaled to the reported unit and given 4
    // significant digits, so with a factor of 1, 123456 prints as 1.235e+05.
    std::snprintf(buffer, 64, "%.4g", value * engine().settings.volumeFactor);
}

std::string report_text_line(const std::string& text)
{
    // Pads short text with blanks to the full width and cuts longer text there.
    std::string line = Blank();
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(kWidth); ++i)
        line[i] = text[i];
    return line;
}

std::string report_row(int layout, const std::string& label, bool numberLabel, double positive, double negative,
                       double planArea)
{
    const ReportColumns c = report_columns(layout);
    std::string line = Blank();
    // An area number is right-aligned in the first four columns, so "1" lands in column 3. A text
    // label starts at column 0, and values placed later overwrite it where they meet.
    if (numberLabel)
        PlaceRight(line, label.substr(0, 4), 3);
    else
        for (std::size_t i = 0; i < label.size() && i < static_cast<std::size_t>(kWidth); ++i)
            line[i] = label[i];
    // `negative` is 0 or less, so the sum is the net volume. The depth divides the unscaled volume
    // by the unscaled area, while the printed volumes and area carry their own factors.
    const double net = positive + negative;
    PlaceRight(line, Volume(net), c.net);
    PlaceRight(line, G4(planArea * engine().settings.areaFactor), c.plan);
    // No plan area: no depth to give.
    PlaceRight(line, planArea > 0.0 ? G4(net / planArea) : std::string("-"), c.average);
    PlaceRight(line, Volume(positive), c.positive);
    PlaceRight(line, Volume(negative), c.negative);
    return line;
}

VolumeReportWriter::VolumeReportWriter(char mode, const std::string& fileName, int layout)
    : fileName_(fileName), layout_(layout)
{
    // Only mode 'A' opens a file, replacing an existing one of that name. Callers must test ok()
    // before writing; in the other modes the same calls reach the console alone.
    if (mode == 'A') {
        file_ = std::fopen(fileName.c_str(), "w");
        ok_ = file_ != nullptr;
    }
}

VolumeReportWriter::~VolumeReportWriter()
{
    // Closes the file when a report ends early, without Finish.
    if (file_)
        std::fclose(file_);
}

void VolumeReportWriter::Text(const std::string& text, bool console, bool file)
{
    if (console)
        cad_printf("%s", text.c_str());
    if (file && file_)
        std::fputs(text.c_str(), file_);
}

void VolumeReportWriter::Line(const std::string& line, bool console, bool file)
{
    // Layout 1 is cut to 79 characters on the console. That keeps the columns up to the average at
    // 77 and leaves positive and negative volume, ending at 101 and 125, to the file.
    if (console)
        cad_printf("%s\n", (layout_ == 1 ? line.substr(0, 79) : line).c_str());
    if (file && file_)
        std::fprintf(file_, "%s\n", line.c_str());
}

void VolumeReportWriter::Heading(bool grid, const std::string& description)
{
    const VolumeState& v = volume_state();
    const EngineSettings& set = engine().settings;
    const bool one = layout_ == 1;
    const std::string title = message_text(20212, "\n\nVOLUMES:\n");
    Text(title + "\n", true, true);

    const std::string volumeFactor = FormatMessage("%.14g", set.volumeFactor);
    if (!v.volumeUnit.empty()) {
        const std::string unit = report_text_line(
            FormatMessage(one ? message_text(21601, "Volumes reported in %s").c_str()
                              : message_text(21263, "Reported in %s").c_str(),
                          v.volumeUnit.c_str()));
        if (grid) {
            Text("\n", false, true);
            Line(unit, false, true);
            Line(unit, true, false);
            Text("\n", true, false);
        } else {
            Text("\n", true, false);
            Line(unit, true, false);
        }
    } else if (!grid) {
        // A blank line takes the place of the unit line when no volume unit is named.
        Line(Blank(), true, false);
    }
    const std::string factor = report_text_line(
        v.volumeUnit.empty()
            ? FormatMessage(message_text(21307, "Using conversion factor of %s").c_str(), volumeFactor.c_str())
            : FormatMessage(message_text(21262, "Using %s cubic units/%s").c_str(), volumeFactor.c_str(),
                            v.volumeUnit.c_str()));
    Line(factor, true, true);
    Text("\n", true, true);

    // The area unit and factor are given in layout 1 alone, the other layout having no plan area
    // column.
    if (one) {
        const std::string areaFactor = FormatMessage("%.14g", set.areaFactor);
        const std::string unit =
            v.areaUnit.empty()
                ? Blank()
                : report_text_line(FormatMessage(message_text(21602, "Plan areas reported in %s").c_str(),
                                                 v.areaUnit.c_str()));
        if (grid && !v.areaUnit.empty()) {
            Text("\n", false, true);
            Line(unit, true, true);
            Text("\n", false, true);
        } else {
            Line(unit, true, true);
        }
        std::string factorLine;
        if (!v.areaUnit.empty())
            factorLine = report_text_line(FormatMessage(message_text(21607, "Using %s square units/%s").c_str(),
                                                        areaFactor.c_str(), v.areaUnit.c_str()));
        else if (grid)
            factorLine = report_text_line(
                FormatMessage(message_text(21307, "Using conversion factor of %s").c_str(), areaFactor.c_str()));
        else
            factorLine = Blank();
        Line(factorLine, true, true);
        Text("\n", true, true);
    }
    Text(description + "\n\n", true, true);
}

void VolumeReportWriter::ColumnHeadings()
{
    if (layout_ == 1) {
        // Console and file get different headings here because Line cuts the console rows after
        // the average column.
        Text(message_text(21605, "Area                Net Volume               Plan Area               Average Z\n") +
                 "----                ----------               ---------               ---------\n",
             true, false);
        Text(message_text(21603, "Area                Net Volume               Plan Area               Average Z   "
                                 "      Positive Volume         Negative Volume\n") +
                 "----                ----------               ---------               ---------         "
                 "---------------         ---------------\n",
             false, true);
    } else {
        Text(message_text(21248, "Area           Positive Volume         Negative Volume              Net Volume\n") +
                 "----           ---------------         ---------------              ----------\n",
             true, true);
    }
}

void VolumeReportWriter::Row(const std::string& label, bool numberLabel, double positive, double negative,
                             double planArea)
{
    Line(report_row(layout_, label, numberLabel, positive, negative, planArea), true, true);
}

void VolumeReportWriter::Finish()
{
    // Without an open file there is nothing to announce or close.
    if (!file_)
        return;
    cad_printf(message_text(21338, "\nVolumes are in file %s").c_str(), fileName_.c_str());
    std::fflush(file_);
    std::fclose(file_);
    // Cleared so that the destructor does not close the file a second time.
    file_ = nullptr;
}

void grid_volume_report()
{
    Engine& e = engine();
    const Surface& s = *e.current;
    const VolumeState& v = volume_state();
    VolumeReportWriter out(v.reportMode, v.reportFile, v.reportLayout);
    if (!out.ok())
        return;
    out.Heading(true, s.description);
    out.ColumnHeadings();
    if (!build_grid_node_cache()) {
        report_out_of_memory();
        return;
    }
    const double cx = s.grid_cell_x, cy = s.grid_cell_y;
    // A cell is two equal right triangles: for a 10 by 5 cell, 2 * 25 = 50.
    const double cell = 2.0 * triangle_plan_area({0, 0, 0}, {cx, 0, 0}, {0, cy, 0});
    const float none = no_value();
    const int nx = s.grid_nx, ny = s.grid_ny;
    const std::size_t stride = static_cast<std::size_t>(nx) + 1;
    // The loop reads ny + 1 rows of nx + 1 nodes, so a shorter grid would be read past its end.
    // The writer's destructor closes the file on this return.
    if (s.grid.size() < stride * (static_cast<std::size_t>(ny) + 1))
        return;
    double positive = 0.0, negative = 0.0;
    std::size_t cells = 0;
    // The bytes are compared as well, because a no-value that is a NaN would never equal itself.
    auto isNone = [none](float z) { return std::memcmp(&z, &none, sizeof z) == 0 || z == none; };
    for (int r = 0; r < ny; ++r) {
        const float* row = s.grid.data() + static_cast<std::size_t>(r) * stride;
        const float* up = row + stride;
        for (int c = 0; c < nx; ++c) {
            // The corners run round the cell from its lower left node. The last row and column of
            // nodes serve only as far corners, hence the limits nx and ny.
            const float z0 = row[c], z1 = row[c + 1], z2 = up[c + 1], z3 = up[c];
            if (isNone(z0) || isNone(z1) || isNone(z2) || isNone(z3))
                continue;
            double p = 0.0, n = 0.0;
            // Coordinates are relative to the cell's own corner, since its place in plan does not
            // change its volume.
            quad_cut_fill({0, 0, z0}, {cx, 0, z1}, {cx, cy, z2}, {0, cy, z3}, p, n);
            positive += p;
            negative += n;
            ++cells;
        }
    }
    // The plan area covers just the cells with four valid corners: 30 such cells of 50 give 1500.
    // The average depth is therefore taken over the same cells as the volume.
    out.Row("", false, positive, negative, static_cast<double>(cells) * cell);
    out.Finish();
}

} // namespace vl::surf
