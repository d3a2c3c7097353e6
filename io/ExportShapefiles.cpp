#include "ExportShapefiles.h"

#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "EdFcfDocBase.h"
#include "Encoding.h"
#include "Figures.h"
#include "LoadStr.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "ShpLibrary.h"
#include "SvPnts.h"
#include "VLBaseApp.h"
#include "Vaultrec.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum : UINT { IDS_EXPORT_TITLE = 21898, IDS_EXPORT_DONE = 21899, IDS_EXPORT_FAILED = 21900 };
constexpr int kPromptSound = 4;
constexpr double kChordDegrees = 6.0;
constexpr const char* kPointsEntry = "CgPoints";
constexpr const wchar_t* kFiguresEntry = L"Figures";
constexpr const wchar_t* kExportFolder = L"Shapefile Export";

bool IsArcNode(const SegmentPnt* node)
{
    return node->nodeKind >= 1 && node->nodeKind <= 3;
}

// Straight and spline nodes are plain points of the polyline; so is an arc
// node at the figure's first or last node, where no arc can be formed.
bool IsPlainNode(const SegmentPnt* node)
{
    return node->nodeKind == 0 || node->nodeKind == 6 || (IsArcNode(node) && (!node->prev || !node->next));
}

double Azimuth(double fromE, double fromN, double toE, double toN)
{
    double a = std::atan2(toE - fromE, toN - fromN) * 180.0 / M_PI;
    if (a < 0.0)
        a += 360.0;
    return a;
}

// Shapefile output of one table: the shapes and their attribute rows. The
// ".shp", ".shx" and ".dbf" are written to temporaries beside the targets
// and replace the old three as one set (vl::file::AtomicFileSet), so that a
// kill or a full disk leaves the old set or the new one whole. shapelib is
// given the target names; its file hooks open each file's temporary in
// their place and remember a write that failed.
struct ShapeOutput {
    SHPHandle shp = nullptr;
    DBFHandle dbf = nullptr;
    vl::file::AtomicFileSet set;
    std::unordered_map<std::string, std::string> temporaries;   // target -> temporary (host paths)
    std::vector<std::string> removals;   // targets shapelib removes (a ".cpg" of the old set)
    bool failed = false;

    ShapeOutput() = default;
    ShapeOutput(const ShapeOutput&) = delete;
    ShapeOutput& operator=(const ShapeOutput&) = delete;
    ~ShapeOutput() { Close(); }

    // Closing writes the headers and the index.
    void Close();
    // Puts the whole set in the targets' place; false (the old set kept) when
    // a write failed.
    bool Commit()
    {
        Close();
        if (failed || !set.Commit())
            return false;
        for (const std::string& target : removals)
            std::remove(target.c_str());
        return true;
    }
};

// The output whose files shapelib opens or closes now: its hooks have no
// other way to reach it. The files are plain streams, as shapelib's own
// hooks use them; a failed write leaves the stream's error set, which the
// close finds.
thread_local ShapeOutput* t_output = nullptr;

struct UsingOutput {
    ShapeOutput* kept = t_output;
    explicit UsingOutput(ShapeOutput& out) { t_output = &out; }
    ~UsingOutput() { t_output = kept; }
    UsingOutput(const UsingOutput&) = delete;
    UsingOutput& operator=(const UsingOutput&) = delete;
};

SAFile HookOpen(const char* name, const char* access)
{
    ShapeOutput* owner = t_output;
    if (!owner || !name)
        return nullptr;
    const auto found = owner->temporaries.find(name);
    if (found == owner->temporaries.end())
        return nullptr;
    FILE* file = std::fopen(found->second.c_str(), access);
    if (!file)
        owner->failed = true;
    return reinterpret_cast<SAFile>(file);
}

int HookClose(SAFile f)
{
    FILE* file = reinterpret_cast<FILE*>(f);
    const bool error = std::ferror(file) != 0;
    const int rc = std::fclose(file);
    if ((rc != 0 || error) && t_output)
        t_output->failed = true;
    return rc;
}

// A member is removed as its temporary; any other file (the old set's
// ".cpg") once the new set is in place.
int HookRemove(const char* name)
{
    ShapeOutput* owner = t_output;
    if (!owner || !name)
        return -1;
    const auto found = owner->temporaries.find(name);
    if (found != owner->temporaries.end())
        return std::remove(found->second.c_str());
    owner->removals.emplace_back(name);
    return 0;
}

SAHooks* OutputHooks()
{
    static SAHooks hooks = [] {
        SAHooks h{};
        SASetupDefaultHooks(&h);
        h.FOpen = HookOpen;
        h.FClose = HookClose;
        h.Remove = HookRemove;
        return h;
    }();
    return &hooks;
}

void ShapeOutput::Close()
{
    UsingOutput current(*this);
    if (shp)
        SHPClose(shp);
    if (dbf)
        DBFClose(dbf);
    shp = nullptr;
    dbf = nullptr;
}

// Creates "<folder of the table>\Shapefile Export\<table base name>" for a
// table file's device path; the paths have no length limit.
bool CreateOutput(const char* tablePath, int shapeType, ShapeOutput& out)
{
    const std::wstring device = vl::enc::FromUtf8(tablePath ? tablePath : "");
    const std::size_t slash = device.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : device.substr(0, slash + 1);
    std::wstring base = slash == std::wstring::npos ? device : device.substr(slash + 1);
    if (const std::size_t dot = base.rfind(L'.'); dot != std::wstring::npos)
        base.erase(dot);
    const std::wstring outFolder = folder + kExportFolder;
    vl::file::CreateDirectories(outFolder.c_str());
    const std::wstring layer = outFolder + L"\\" + base;
    const std::string host = vl::path::ToHost(layer);
    if (host.empty() || !vl::shp::ShpLoad())
        return false;
    // shapelib names the files after the layer without what follows its
    // last dot; the set's members are named the same way.
    std::wstring stem = layer;
    if (const std::size_t dot = base.rfind(L'.'); dot != std::wstring::npos)
        stem.erase(layer.size() - base.size() + dot);
    for (const wchar_t* ending : {L".shp", L".shx", L".dbf"}) {
        const std::wstring target = stem + ending;
        const std::string temp = out.set.Add(target.c_str());
        if (temp.empty())
            return false;
        out.temporaries.emplace(vl::path::ToHost(target), temp);
    }
    UsingOutput current(out);
    out.shp = SHPCreateLL(host.c_str(), shapeType, OutputHooks());
    out.dbf = DBFCreateLL(host.c_str(), "LDID/87", OutputHooks());
    return out.shp && out.dbf && !out.failed;
}

// One attribute column of the output and the source column it is taken
// from, with what its writer needs to know of it.
struct OutputColumn {
    FIELD4* field = nullptr;
    char type = 'C';
    int decimals = 0;
};

// Declares the attribute columns of the source table's columns; builtInPoints
// leaves out the point database's own columns. The source columns in output
// order, or false for a type no shapefile column can hold.
bool DeclareColumns(DATA4* table, DBFHandle dbf, bool builtInPoints, std::vector<OutputColumn>& columns)
{
    for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (builtInPoints && CFeatureDB::IsPointTableField(f4name(field)))
            continue;
        DBFFieldType type = FTString;
        switch (f4type(field)) {
        case 'C': type = FTString; break;
        case 'L': type = FTLogical; break;
        case 'N':
        case 'F': type = f4decimals(field) > 0 ? FTDouble : FTInteger; break;
        case 'W': continue;
        default: return false;
        }
        if (DBFAddField(dbf, f4name(field), type, static_cast<int>(f4len(field)), f4decimals(field)) < 0)
            return false;
        columns.push_back(OutputColumn{field, static_cast<char>(f4type(field)), f4decimals(field)});
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the blanks around it, in out (reused from row to row:
// text columns are mostly padding).
void TrimInto(std::string_view text, std::string& out)
{
    std::size_t first = 0, last = text.size();
    while (last > 0 && IsBlank(text[last - 1]))
        --last;
    while (first < last && IsBlank(text[first]))
        ++first;
    out.assign(text.data() + first, last - first);
}

bool WriteValues(DBFHandle dbf, int row, const std::vector<OutputColumn>& columns, std::string& text)
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const OutputColumn& column = columns[c];
        const int col = static_cast<int>(c);
        int ok = 0;
        switch (column.type) {
        case 'N':
        case 'F':
            ok = column.decimals > 0
                     ? DBFWriteDoubleAttribute(dbf, row, col, f4double(column.field))
                     : DBFWriteIntegerAttribute(dbf, row, col, static_cast<int>(f4long(column.field)));
            break;
        default:
            TrimInto(f4view(column.field), text);
            ok = DBFWriteStringAttribute(dbf, row, col, text.c_str());
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Reads of a table walked from top to bottom come from 64 KB blocks for the
// walk; nothing writes the table meanwhile.
struct WalkReadAhead {
    DATA4* table;
    explicit WalkReadAhead(DATA4* t) : table(t) { d4readAhead(table, 1); }
    ~WalkReadAhead() { d4readAhead(table, 0); }
    WalkReadAhead(const WalkReadAhead&) = delete;
    WalkReadAhead& operator=(const WalkReadAhead&) = delete;
};

// The coordinate arrays of one shape, kept from shape to shape.
struct ShapeArrays {
    std::vector<double> x, y, z;
};

int WriteShape(ShapeOutput& out, int type, const Pnt* vertices, std::size_t count, ShapeArrays& arrays)
{
    arrays.x.resize(count);
    arrays.y.resize(count);
    arrays.z.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Pnt& p = vertices[i];
        arrays.x[i] = p.x;
        arrays.y[i] = p.y;
        arrays.z[i] = p.z == Pnt::kUnset ? 0.0 : p.z;
    }
    SHPObject* shape = SHPCreateSimpleObject(type, static_cast<int>(count), arrays.x.data(), arrays.y.data(),
                                             arrays.z.data());
    if (!shape)
        return -1;
    SHPComputeExtents(shape);
    const int row = SHPWriteObject(out.shp, -1, shape);
    SHPDestroyObject(shape);
    return row;
}

int WriteShape(ShapeOutput& out, int type, const std::vector<Pnt>& vertices, ShapeArrays& arrays)
{
    return WriteShape(out, type, vertices.data(), vertices.size(), arrays);
}

CSvPnts* Points()
{
    return GetVLBaseApp() ? GetVLBaseApp()->GetPnts() : nullptr;
}

} // namespace

// ---- Writers ----------------------------------------------------------------

int CFeatureDB::IsPointTableField(const char* name)
{
    static const char* const kOwn[] = {"DESC", "NORTH", "EAST", "ELEVATION", "STATE", "PNTREF", "PNTGEO", "DTMATTRIB",
                                       "ROLE", "ID", "SURVORDER", "PNTSURV", "ZONENUMBER", "SURVHORD", "SURVVORD"};
    for (const char* own : kOwn)
        if (name && std::strcmp(name, own) == 0)
            return 1;
    return 0;
}

int CFeatureDB::WriteFeatureShapefile(FeatureDef& feature, const CString& keyColumn)
{
    switch (feature.shapeType) {
    case vl::io::SHAPE_POINTS: return WritePointShapefile(feature, keyColumn);
    case vl::io::SHAPE_FIGURES:
        return feature.name == kFiguresEntry ? WriteFigureShapefile(feature) : WriteFigureFeatureShapefile(feature);
    default: return 0;
    }
}

int CFeatureDB::WritePointShapefile(FeatureDef& feature, const CString& keyColumn)
{
    const bool builtIn = feature.name == CString(kPointsEntry);
    ShapeOutput out;
    if (!feature.table || !CreateOutput(d4fileName(feature.table), SHPT_POINTZ, out))
        return 0;
    std::vector<OutputColumn> columns;
    if (!DeclareColumns(feature.table, out.dbf, builtIn, columns))
        return 0;
    FIELD4* key = d4field(feature.table, ToEngineText(keyColumn).c_str());
    CSvPnts* points = Points();
    CCgPointDB* db = points && points->GetCollection() ? points->GetCollection()->GetDatabase() : nullptr;
    if (!key || !points)
        return 0;
    // The name index is closed for the run and opened again on every way
    // out, so that a failed write never leaves the point database without it.
    struct IndexPause {
        CCgPointDB* db;
        explicit IndexPause(CCgPointDB* d) : db(d)
        {
            if (db)
                db->DBIndexClose();
        }
        ~IndexPause()
        {
            if (db)
                db->DBIndexOpen(1);
        }
    } pause(db);
    WalkReadAhead walk(feature.table);
    ShapeArrays arrays;
    std::string text;
    int ok = 1;
    for (int rc = d4top(feature.table); rc == r4success && ok; rc = d4skip(feature.table, 1)) {
        Pnt point;
        TrimInto(f4view(key), text);
        if (!points->GetPnt(point, FromEngineText(text)))
            continue;
        const int row = WriteShape(out, SHPT_POINTZ, &point, 1, arrays);
        ok = row >= 0 && WriteValues(out.dbf, row, columns, text);
    }
    return ok && out.Commit() ? 1 : 0;
}

int CFeatureDB::WriteFigureShapefile(FeatureDef& feature)
{
    CFigures* figures = ProjectFigures();
    ShapeOutput out;
    const std::string source = feature.table ? std::string(d4fileName(feature.table)) : ToEngineText(feature.tableName);
    if (!figures || source.empty() || !CreateOutput(source.c_str(), SHPT_ARCZ, out))
        return 0;
    DBFAddField(out.dbf, "FIG_NUM", FTInteger, 16, 0);
    DBFAddField(out.dbf, "CODE", FTString, 32, 0);
    std::vector<Pnt> vertices;
    ShapeArrays arrays;
    for (int i = 0; i < figures->GetFigureCount(); ++i) {
        const FigInfo* figure = figures->GetFigure(i);
        if (!figure || figure->Count() < 1)
            continue;
        const int whole = FigureVertices(*figure, vertices);
        const int row = WriteShape(out, SHPT_ARCZ, vertices, arrays);
        if (row < 0 || !whole)
            return 0;
        const CString code = CFigures::UnlistedCodeOf(figure).IsEmpty() && figure->feature
                                 ? figure->feature->m_strCode
                                 : CFigures::UnlistedCodeOf(figure);
        if (!DBFWriteIntegerAttribute(out.dbf, row, 0, figure->number) ||
            !DBFWriteStringAttribute(out.dbf, row, 1, ToEngineText(code).c_str()))
            return 0;
    }
    return out.Commit() ? 1 : 0;
}

int CFeatureDB::WriteFigureFeatureShapefile(FeatureDef& feature)
{
    CFigures* figures = ProjectFigures();
    ShapeOutput out;
    if (!feature.table || !figures || !CreateOutput(d4fileName(feature.table), SHPT_ARCZ, out))
        return 0;
    std::vector<OutputColumn> columns;
    if (!DeclareColumns(feature.table, out.dbf, false, columns))
        return 0;
    // The figures by number, the first of a number as FindFigure finds it,
    // so that each record's figure is found without a walk of the list.
    std::unordered_map<int, const FigInfo*> byNumber;
    byNumber.reserve(static_cast<std::size_t>(figures->GetFigureCount()));
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (const FigInfo* figure = figures->GetFigure(i); figure && figure->number != 0)
            byNumber.emplace(figure->number, figure);
    FIELD4* first = d4fieldJ(feature.table, 1);
    WalkReadAhead walk(feature.table);
    std::vector<Pnt> vertices;
    ShapeArrays arrays;
    std::string text;
    for (int rc = d4top(feature.table); rc == r4success; rc = d4skip(feature.table, 1)) {
        const FigInfo* figure = nullptr;
        if (first) {
            TrimInto(f4view(first), text);
            const auto found = byNumber.find(std::atoi(text.c_str()));
            figure = found == byNumber.end() ? nullptr : found->second;
        }
        if (!figure || figure->Count() < 1)
            continue;
        const int whole = FigureVertices(*figure, vertices);
        const int row = WriteShape(out, SHPT_ARCZ, vertices, arrays);
        if (row < 0 || !whole || !WriteValues(out.dbf, row, columns, text))
            return 0;
    }
    return out.Commit() ? 1 : 0;
}

// ---- Figure vertices --------------------------------------------------------

int CFeatureDB::ArcChordCount(const FigInfo& figure, int index)
{
    const SegmentPnt* node = figure.First();
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    if (!node || !node->prev || !node->next)
        return 0;
    const Pnt& start = node->prev->point;
    const Pnt& end = node->next->point;
    double ce = node->point.x, cn = node->point.y;
    int direction = 1;
    if (node->nodeKind == 3) {
        // Three-point arc: the centre is the circumcentre, the direction the
        // side the middle point turns to.
        const double ax = start.x, ay = start.y, bx = node->point.x, by = node->point.y, cx = end.x, cy = end.y;
        const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        if (d == 0.0)
            return 0;
        const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        ce = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
        cn = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        // Clockwise in easting/northing is increasing azimuth.
        const double cross = (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
        direction = cross < 0.0 ? 1 : -1;
    }
    m_ArcCentreE = ce;
    m_ArcCentreN = cn;
    m_ArcStartE = start.x;
    m_ArcStartN = start.y;
    m_ArcStartZ = start.z == Pnt::kUnset ? 0.0 : start.z;
    m_ArcEndZ = end.z == Pnt::kUnset ? 0.0 : end.z;
    m_ArcStartAzimuth = Azimuth(ce, cn, start.x, start.y);
    m_ArcEndAzimuth = Azimuth(ce, cn, end.x, end.y);
    auto sweepOf = [&](int dir) {
        double s = dir > 0 ? m_ArcEndAzimuth - m_ArcStartAzimuth : m_ArcStartAzimuth - m_ArcEndAzimuth;
        if (s <= 0.0)
            s += 360.0;
        return s;
    };
    if (node->nodeKind == 1 || node->nodeKind == 2) {
        // Kind 1 turns the shorter way about the centre, kind 2 the longer.
        const bool shortPositive = sweepOf(1) <= 180.0;
        direction = (node->nodeKind == 1) == shortPositive ? 1 : -1;
    }
    m_ArcDirection = direction;
    m_ArcSweep = sweepOf(direction);
    const double chords = m_ArcSweep / kChordDegrees;
    return std::max(1, static_cast<int>(std::ceil(chords - 1e-9)));
}

Pnt CFeatureDB::ArcVertex(int k)
{
    double a = m_ArcStartAzimuth + m_ArcDirection * kChordDegrees * k;
    a = std::fmod(a, 360.0);
    if (a < 0.0)
        a += 360.0;
    const double r = std::hypot(m_ArcStartE - m_ArcCentreE, m_ArcStartN - m_ArcCentreN);
    Pnt p;
    p.x = m_ArcCentreE + r * std::sin(a * M_PI / 180.0);
    p.y = m_ArcCentreN + r * std::cos(a * M_PI / 180.0);
    p.z = m_ArcStartZ + (m_ArcEndZ - m_ArcStartZ) * kChordDegrees * k / m_ArcSweep;
    return p;
}

int CFeatureDB::CountSegmentVertices(const FigInfo& figure)
{
    int count = 0;
    int index = 0;
    const SegmentPnt* c = figure.First();
    while (c && c->next) {
        const SegmentPnt* n = c->next;
        if (IsPlainNode(c) && IsPlainNode(n)) {
            ++count;
            c = n;
            ++index;
        } else if (IsPlainNode(c) && IsArcNode(n) && n->next && IsPlainNode(n->next)) {
            count += ArcChordCount(figure, index + 1);
            c = n->next;
            index += 2;
        } else {
            break;
        }
    }
    return count;
}

int CFeatureDB::FigureVertices(const FigInfo& figure, std::vector<Pnt>& out)
{
    out.clear();
    const std::size_t capacity = static_cast<std::size_t>(CountSegmentVertices(figure)) + 1;
    int index = 0;
    for (const SegmentPnt* node = figure.First(); node; node = node->next, ++index) {
        if (!IsPlainNode(node) && IsArcNode(node)) {
            const int chords = ArcChordCount(figure, index);
            for (int k = 1; k < chords; ++k) {
                if (out.size() >= capacity)
                    return 0;
                out.push_back(ArcVertex(k));
            }
        } else {
            // A plain node, and an arc node at the figure's first or last
            // node (no arc can be formed there), is its own point.
            if (out.size() >= capacity)
                return 0;
            out.push_back(node->point);
        }
    }
    return 1;
}

// ---- The run ----------------------------------------------------------------

namespace {

// The notice that ends an export run: done, or why nothing was written.
void ShowFinalNotice(const CString& text)
{
    CPrompt prompt(CString(CLoadStr(IDS_EXPORT_TITLE)), nullptr, kPromptSound, 0);
    prompt.SetHelpTopic(L"shape_file_export.htm");
    prompt.ShowSingleButton(text, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK,
                            CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

} // namespace

int ExportShapefiles(CFeatureDB* db, int kind, int finalNotice)
{
    if (!db || (kind != vl::io::SHAPE_POINTS && kind != vl::io::SHAPE_FIGURES))
        return 0;
    // Without shapelib nothing is written: the run's final notice says why
    // in place of the notice that the export is done.
    if (!vl::shp::ShpLoad()) {
        if (finalNotice != 0)
            ShowFinalNotice(CString(vl::shp::ShpLoadError().c_str()));
        return 0;
    }
    CWaitCursor wait;
    const bool points = kind == vl::io::SHAPE_POINTS;
    std::vector<FeatureDef> entries;
    for (int i = 0; i < db->GetFeatureCount(points ? 1 : 0); ++i)
        entries.push_back(*db->GetFeature(i, points ? 1 : 0));
    FeatureDef builtIn;
    builtIn.name = points ? CString(kPointsEntry) : CString(kFiguresEntry);
    builtIn.shapeType = kind;
    entries.push_back(builtIn);
    CSvPnts* store = Points();
    CCgPointDB* pointDB = store && store->GetCollection() ? store->GetCollection()->GetDatabase() : nullptr;
    CFigures* figures = ProjectFigures();
    int failed = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FeatureDef copy = entries[i];
        // The engine's setting that the export clears before each entry has
        // no counterpart in this engine: tables are opened the same way.
        const bool isBuiltIn = i + 1 == entries.size();
        bool openedHere = false;
        const CString keyColumn = points ? L"NAME" : L"FIG_NUM";
        if (isBuiltIn && points) {
            copy.table = pointDB ? pointDB->GetData() : nullptr;
        } else if (isBuiltIn) {
            // The figures are written from the figures in memory, which
            // write through to their table; the output is named after that
            // table, the point database's name followed by "_figures".
            DATA4* pointData = pointDB ? pointDB->GetData() : nullptr;
            if (pointData) {
                std::string path = d4fileName(pointData);
                if (const std::size_t dot = path.rfind('.'); dot != std::string::npos && dot + 4 == path.size())
                    path.erase(dot);
                copy.tableName = CFeatureDB::FromEngineText(path + "_figures.dbf");
            }
        } else {
            if (copy.shapeType != kind || !db->OpenFeatureTable(copy, nullptr)) {
                db->CloseFeatureTable(copy);
                continue;
            }
            openedHere = true;
        }
        const bool hasKey = (isBuiltIn && !points && !copy.tableName.IsEmpty()) ||
                            (copy.table && d4field(copy.table, CFeatureDB::ToEngineText(keyColumn).c_str()));
        if (hasKey) {
            const bool write = points ? d4recCount(copy.table) > 0 : figures && figures->GetFigureCount() > 0;
            if (write && db->WriteFeatureShapefile(copy, keyColumn) != 1)
                ++failed;
            if (!isBuiltIn)
                d4pack(copy.table);
        }
        if (openedHere)
            db->CloseFeatureTable(copy);
    }
    if (finalNotice != 0)
        ShowFinalNotice(CString(CLoadStr(failed || finalNotice == 2 ? IDS_EXPORT_FAILED : IDS_EXPORT_DONE)));
    return failed ? 0 : 1;
}
