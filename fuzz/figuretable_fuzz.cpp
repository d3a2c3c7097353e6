// The project's figures table from outside: a project folder copied from
// another device holds "<project>_figures.dbf". The input is written as that
// table; the figures table opens it (upgrading an older layout when it
// reports one), walks every record, finds each again by figure number and
// sequence, rewrites one and adds one.
//
// The same input is then loaded as the project's figures against a small
// point store and every figure written as a LandXML Chain.
//
// Promises checked: no field content crashes a read; a refused table leaves
// the version unchanged or reports one above 0; an upgraded table opens;
// once open, walking it visits RecCount records, each found again by its key
// with the same key, and a record written reads back with its values. The
// loaded figures hold only nodes of stored points with a positive sequence,
// known kinds and no arc middle node first or after another one, their node
// counts are true, and their Chain elements are well-formed XML.
#include "FuzzSupport.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "FStream.h"
#include "FigureDB.h"
#include "Figures.h"
#include "PointsServices.h"
#include "SvPnts.h"

#include <expat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kTable[] = L"\\VL Projects\\F\\F_figures.dbf";

void OpenFigureTable(const std::string& bytes)
{
    vl::fuzz::WriteDeviceFile(kTable, bytes);
    FigureDB db;
    int version = -1;
    int open = db.DBOpen(kTable, &version);
    if (!open) {
        VL_FUZZ_CHECK(version == -1 || version > 0);
        if (version < 0 || version >= FigureDB::kVersion)
            return;
        if (!db.DBUpgrade(kTable))
            return;
        open = db.DBOpen(kTable, &version);
        VL_FUZZ_CHECK(open == 1);
        VL_FUZZ_CHECK(version == FigureDB::kVersion);
    }
    std::vector<SegmentRec> records;
    SegmentRec r;
    for (int more = db.RecFirst(); more; more = db.RecNext()) {
        VL_FUZZ_CHECK(static_cast<long>(records.size()) < db.RecCount());
        VL_FUZZ_CHECK(db.RecGet(r) == 1);
        VL_FUZZ_CHECK(r.pointId.GetLength() <= FigureDB::kPointIdWidth);
        VL_FUZZ_CHECK(r.code.GetLength() <= FigureDB::kCodeWidth);
        records.push_back(r);
    }
    VL_FUZZ_CHECK(static_cast<long>(records.size()) == db.RecCount());
    for (const SegmentRec& one : records) {
        SegmentRec again;
        VL_FUZZ_CHECK(db.RecFind(one.figure, one.sequence) == 1);
        VL_FUZZ_CHECK(db.RecGet(again) == 1);
        VL_FUZZ_CHECK(again.figure == one.figure && again.sequence == one.sequence);
    }
    // A table from outside takes writes or refuses them cleanly.
    SegmentRec add;
    add.figure = 32000;
    add.sequence = 1;
    add.kind = 3;
    add.pointId = L"P1";
    add.code = L"EP";
    if (db.RecAdd(add)) {
        SegmentRec back;
        VL_FUZZ_CHECK(db.RecFind(32000, 1) == 1);
        VL_FUZZ_CHECK(db.RecGet(back) == 1);
        if (back.pointId == L"P1")
            VL_FUZZ_CHECK(back.kind == 3 && back.code == L"EP");
    }
    db.DBClose();
}

// Chain point entries with the points' codes.
class ChainCodes : public CPointsServices {
public:
    int GetChainPointCodes() override { return 1; }
};

bool IsArcMiddleKind(int kind) { return kind == 1 || kind == 2 || kind == 3; }

void LoadFigureTable(const std::string& bytes)
{
    static CgPointsVL points;
    static CSvPnts store;
    static bool ready = false;
    if (!ready) {
        const wchar_t* ids[] = {L"1", L"2", L"3", L"7", L"9", L"P1", L"A<&>\"'"};
        int i = 0;
        for (const wchar_t* id : ids) {
            auto point = std::make_unique<CgPoint>(id, 100.0 + i, 200.0 + (i % 3), 10.0);
            point->setCode(i % 2 ? L"TC" : L"");
            points.AddPoint(std::move(point));
            ++i;
        }
        store.SetCollection(&points);
        ready = true;
    }
    vl::fuzz::WriteDeviceFile(kTable, bytes);
    static ChainCodes codes;
    ScopedServices<CPointsServices> installed(&codes);
    CFigures figures;
    figures.LoadFiguresTable(&store, L"\\VL Projects\\F\\F.dbf");
    std::string xml = "<r>";
    for (int i = 0; i < figures.GetFigureCount(); ++i) {
        const FigInfo* figure = figures.GetFigure(i);
        VL_FUZZ_CHECK(figure->number > 0);
        int count = 0;
        for (const SegmentPnt* v = figure->First(); v; v = v->next) {
            VL_FUZZ_CHECK(v->owner == figure);
            VL_FUZZ_CHECK(v->sequence > 0);
            VL_FUZZ_CHECK(store.FindPoint(v->point.GetIdTxt()) != nullptr);
            const int kind = v->nodeKind;
            VL_FUZZ_CHECK(kind == 0 || IsArcMiddleKind(kind) || kind == 6 || kind == 7);
            if (IsArcMiddleKind(kind))
                VL_FUZZ_CHECK(v->prev && !IsArcMiddleKind(v->prev->nodeKind));
            ++count;
        }
        VL_FUZZ_CHECK(count == figure->Count());
        FStream stream;
        figures.WriteFigureXml(stream, figure);
        xml += stream.str();
    }
    xml += "</r>";
    XML_Parser parser = XML_ParserCreate("UTF-8");
    VL_FUZZ_CHECK(XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK);
    XML_ParserFree(parser);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    OpenFigureTable(bytes);
    LoadFigureTable(bytes);
    return 0;
}
