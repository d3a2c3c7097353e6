// The volume report: the heading, unit and factor lines, column headings and
// rows of 128 columns that the volume worker and grid_volume_report write to
// the engine log (cut after column 78 in layout 1) and, in report mode 'A',
// to the report file; and the report of a grid-only volume surface.
#pragma once

#include "Mesaform.h"

#include <cstdio>
#include <string>

namespace vl::surf {

// Columns (0-based) where the last character of each field falls.
struct ReportColumns {
    int net, plan, average, positive, negative;   // -1: not shown
};
MESAFORM_API ReportColumns report_columns(int layout);

// The value times the volume factor, "%.4g"; nothing for a null buffer.
MESAFORM_API void format_volume(double value, char* buffer, int unused);

// One report row of 128 columns (no newline): the label from column 0 (an
// area number right-aligned to column 3), the net volume, plan area times
// the area factor, average depth (net / plan, "-" without plan area) and the
// positive and negative volumes in the layout's columns.
MESAFORM_API std::string report_row(int layout, const std::string& label, bool numberLabel, double positive,
                                    double negative, double planArea);

// The writer of one report: to the engine log, and with a file to the file.
class MESAFORM_API VolumeReportWriter {
public:
    // Opens the report file in mode 'A'; ok() is false when it cannot be.
    VolumeReportWriter(char mode, const std::string& fileName, int layout);
    ~VolumeReportWriter();
    bool ok() const { return ok_; }
    bool toFile() const { return file_ != nullptr; }
    // Raw text to the console and/or file.
    void Text(const std::string& text, bool console, bool file);
    // A report line (128 columns) to the console (cut in layout 1) and/or
    // file, each followed by "\n".
    void Line(const std::string& line, bool console, bool file);
    // Title, unit and factor lines and description, as the volume worker
    // (grid = false) or grid_volume_report (grid = true) writes them.
    void Heading(bool grid, const std::string& description);
    void ColumnHeadings();
    void Row(const std::string& label, bool numberLabel, double positive, double negative, double planArea);
    // The closing line naming the file; closes it.
    void Finish();

private:
    FILE* file_ = nullptr;
    std::string fileName_;
    int layout_ = 1;
    bool ok_ = true;
};

// A blank report line of 128 columns with the text placed from column 0.
MESAFORM_API std::string report_text_line(const std::string& text);

// Reports the volume of the current surface's grid cell by cell (each cell
// split along its diagonal from node (r, c) to (r + 1, c + 1)); cells with
// a no-value node are left out.
MESAFORM_API void grid_volume_report();

} // namespace vl::surf
