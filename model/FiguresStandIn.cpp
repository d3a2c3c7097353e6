// Stand-in for the project's figures (see the header).
#include "FiguresStandIn.h"

#include "FStream.h"

namespace vl::figures {

// The list is a function-local static, built on the first call and returned by reference, so a
// caller fills or changes the one list itself.
std::vector<FigureExportVL>& ProjectFigures()
{
    static std::vector<FigureExportVL> figures;
    return figures;
}

bool IsCodeExcludedFromDtm(const CString&) { return false; }

void WriteFigure(FStream& s, const FigureExportVL& f)
{
    auto attr = [&](const char* name, const CString& value) {
        s.write(" ");
        s.write(name);
        s.write("=\"");
        StringObject::streamOut(s, value);
        s.write("\"");
    };
    // toString may give null for the attribute code; the break line then goes out as "standard".
    const char* type = EnumDTMAttributeType::toString(f.dtmAttribute);
    s.write("<Breakline");
    attr("brkType", CString(type ? type : "standard"));
    if (!f.name.IsEmpty())
        attr("name", f.name);
    if (!f.desc.IsEmpty())
        attr("desc", f.desc);
    s.write(">");
    // The list tag goes out before the first point, so the dimension is settled here for the whole
    // figure: one vertex at kUnset drops the elevations of the others too.
    bool threeD = true;
    for (const auto& p : f.points)
        threeD = threeD && p.elevation != CgPoint::kUnset;
    s.write(threeD ? "<PntList3D>" : "<PntList2D>");
    bool first = true;
    for (const auto& p : f.points) {
        if (!first)
            s.write(" ");
        first = false;
        DoubleObject::streamOut(s, p.northing);
        s.write(" ");
        DoubleObject::streamOut(s, p.easting);
        if (threeD) {
            s.write(" ");
            DoubleObject::streamOut(s, p.elevation);
        }
    }
    s.write(threeD ? "</PntList3D>" : "</PntList2D>");
    if (!f.code.IsEmpty()) {
        s.write("<Feature");
        attr("code", f.code);
        s.write("/>");
    }
    s.write("</Breakline>");
}

} // namespace vl::figures
