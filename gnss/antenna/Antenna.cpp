// The antenna catalogue and the reading of its built-in table.
#include "Antenna.h"

#include "ResourceLibrary.h"
#include "WinNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace {

struct TablePoint {
    CString Description;
    double Vertical = 0.0, Radius = 0.0;
};

struct TableRow {
    int Id = 0;
    CString Name;
    double L1 = 0.0, L2 = 0.0;
    int Editable = 0, Kind = 0, FromReceiver = 0;
    CString Record, Note;
    std::vector<TablePoint> Points;
};

std::vector<std::string_view> SplitBar(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

bool ReadNumber(std::string_view text, double& out)
{
    size_t used = 0;
    return !text.empty() && vl::num::ParseDouble(text, out, &used) && used == text.size() && std::isfinite(out) &&
           std::fabs(out) < 100000.0;
}

bool ReadFlag(std::string_view text, int lowest, int highest, int& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= lowest &&
           out <= highest;
}

// Every row of the table, checked field by field.
bool ParseRows(std::string_view table, std::vector<TableRow>& rows, std::string& error)
{
    rows.clear();
    std::set<int> ids;
    int lineNumber = 0;
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string_view::npos)
            end = table.size();
        std::string_view line = table.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            rows.clear();
            return false;
        };
        const std::vector<std::string_view> f = SplitBar(line);
        if (f.size() < 13 || (f.size() - 10) % 3 != 0 || f.size() > 22)
            return fail("wrong number of fields");
        TableRow row;
        if (!ReadFlag(f[0], AntennaList::kFirstId, AntennaList::kFirstId + AntennaList::kRowCount - 1, row.Id))
            return fail("id");
        if (!ids.insert(row.Id).second)
            return fail("id repeated");
        row.Name = CString::FromUtf8(f[1]);
        if (!ReadNumber(f[2], row.L1) || !ReadNumber(f[3], row.L2))
            return fail("offsets");
        if (!ReadFlag(f[4], 0, 1, row.Editable) || !ReadFlag(f[5], 0, 2, row.Kind) ||
            !ReadFlag(f[6], 0, 1, row.FromReceiver))
            return fail("flags");
        if (f[7].size() > static_cast<size_t>(AntennaList::kNgsRecordLength))
            return fail("calibration record longer than 80 characters");
        row.Record = CString::FromUtf8(f[7]);
        if (!row.Record.IsEmpty())
            while (row.Record.GetLength() < AntennaList::kNgsRecordLength)
                row.Record += L' ';
        row.Note = CString::FromUtf8(f[8]);
        const std::string_view origin = f[9];
        if (origin != "given" && origin != "open" && origin.rfind("ours ", 0) != 0)
            return fail("origin");
        for (size_t i = 10; i < f.size(); i += 3) {
            TablePoint point;
            point.Description = CString::FromUtf8(f[i]);
            if (!ReadNumber(f[i + 1], point.Vertical) || !ReadNumber(f[i + 2], point.Radius) || point.Radius < 0.0)
                return fail("measuring point " + std::to_string((i - 10) / 3 + 1));
            if (i > 10 && point.Description.IsEmpty())
                return fail("measuring point without description");
            row.Points.push_back(point);
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() != static_cast<size_t>(AntennaList::kRowCount)) {
        error = "the table holds " + std::to_string(rows.size()) + " antennas, not " +
                std::to_string(AntennaList::kRowCount);
        rows.clear();
        return false;
    }
    return true;
}

}   // namespace

// ---- Antenna ----

void Antenna::AddOffset(LPCTSTR description, double vertical, double radius)
{
    MeasuringPoints.push_back(std::make_unique<AntennaOffset>(description, vertical, radius));
}

AntennaOffset* Antenna::GetOffsetAt(int index) const
{
    return index >= 0 && index < GetOffsetCount() ? MeasuringPoints[static_cast<size_t>(index)].get() : nullptr;
}

void Antenna::SetOffsetAt(int index, LPCTSTR description, double vertical, double radius)
{
    if (AntennaOffset* point = GetOffsetAt(index)) {
        point->PointDescription = description ? description : L"";
        point->VerticalToArp = vertical;
        point->RadiusFromAxis = radius;
    }
}

// ---- AntennaList ----

AntennaList::AntennaList()
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    const std::string* table = base ? base->Binary(L"BINARY", kTableResource) : nullptr;
    if (!table) {
        m_LoadError = "the antenna table is missing from the base library";
        return;
    }
    Load(*table);
}

AntennaList::AntennaList(std::string_view table) { Load(table); }

AntennaList::~AntennaList() = default;

bool AntennaList::CheckTable(std::string_view table, std::string& error)
{
    std::vector<TableRow> rows;
    return ParseRows(table, rows, error);
}

bool AntennaList::Load(std::string_view table)
{
    std::vector<TableRow> rows;
    if (!ParseRows(table, rows, m_LoadError))
        return false;
    m_Antennas.reserve(rows.size());
    m_Ids.reserve(rows.size());
    for (const TableRow& r : rows) {
        Antenna* antenna = AddAntenna(r.Id, r.Name, r.L1, r.L2, r.Editable, r.Kind, r.FromReceiver, r.Record, r.Note,
                                      r.Points[0].Description, r.Points[0].Vertical, r.Points[0].Radius);
        for (size_t i = 1; i < r.Points.size(); ++i)
            antenna->AddOffset(r.Points[i].Description, r.Points[i].Vertical, r.Points[i].Radius);
    }
    IsValid();
    return true;
}

Antenna* AntennaList::AddAntenna(int id, LPCTSTR name, double l1Offset, double l2Offset, int editable,
                                 int calibrationKind, int fromReceiver, LPCTSTR ngsRecord, LPCTSTR note,
                                 LPCTSTR description1, double vertical1, double radius1, LPCTSTR description2,
                                 double vertical2, double radius2, LPCTSTR description3, double vertical3,
                                 double radius3, LPCTSTR description4, double vertical4, double radius4)
{
    auto antenna = std::make_unique<Antenna>();
    antenna->AntennaId = id;
    antenna->DisplayName = name ? name : L"";
    antenna->L1Offset = l1Offset;
    antenna->L2Offset = l2Offset;
    antenna->UserEditable = editable;
    antenna->CalibrationKind = calibrationKind;
    antenna->FromReceiver = fromReceiver;
    antenna->NgsRecord = ngsRecord ? ngsRecord : L"";
    antenna->NoteText = note ? note : L"";
    antenna->AddOffset(description1, vertical1, radius1);
    const LPCTSTR more[3] = {description2, description3, description4};
    const double verticals[3] = {vertical2, vertical3, vertical4};
    const double radii[3] = {radius2, radius3, radius4};
    for (int i = 0; i < 3 && more[i] && *more[i]; ++i)
        antenna->AddOffset(more[i], verticals[i], radii[i]);
    Antenna* added = antenna.get();
    auto guard = Lock();
    m_Antennas.push_back(std::move(antenna));
    m_Ids.push_back(id);
    return added;
}

Antenna* AntennaList::FindById(int id) const
{
    const auto found = std::find(m_Ids.begin(), m_Ids.end(), id);
    return found == m_Ids.end() ? nullptr : m_Antennas[static_cast<size_t>(found - m_Ids.begin())].get();
}

Antenna* AntennaList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Antennas[static_cast<size_t>(index)].get() : nullptr;
}

Antenna* AntennaList::GetAntenna(int id, double userOffset, LPCTSTR userDescription, double userVertical,
                                 double userRadius)
{
    Antenna* antenna = FindById(id);
    if (antenna && antenna->UserEditable == 1) {
        auto guard = Lock();
        antenna->L1Offset = userOffset;
        antenna->L2Offset = userOffset;
        antenna->SetOffsetAt(0, userDescription, userVertical, userRadius);
    }
    return antenna;
}

int AntennaList::IsValid() const
{
    std::set<int> seen;
    for (int id : m_Ids)
        if (id < kFirstId || !seen.insert(id).second)
            return 0;
    return 1;
}
