// A shapefile's main file (".shp") from outside, as the shapefile import
// reads it: the header, then every record header and record until the end.
//
// Promises checked: a header is refused or gives one of the format's shape
// types; every record read holds as many X as Y values, Z values only as
// many as points, and no more points than its content length can hold; the
// reader never asks for more memory than the record's limit; reading ends.
#include "FuzzSupport.h"

#include "ImportShape.h"
#include "InputLimits.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vl::fuzz::Root() + "/main.shp";
    vl::fuzz::WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    VL_FUZZ_CHECK(file != nullptr);
    CImportShape shape;
    if (shape.ReadHeader(file)) {
        VL_FUZZ_CHECK(shape.GetShapeTypeName(shape.GetShapeType()) != CString(L"NULL SHAPE"));
        std::uint64_t content = 0;
        std::size_t records = 0;
        while (shape.ReadRecordHeader(file, content)) {
            ++records;
            VL_FUZZ_CHECK(records <= size / 8);
            if (content == 0)
                continue;
            ShapeRecord record;
            if (!shape.ReadRecord(file, content, record))
                break;
            VL_FUZZ_CHECK(record.x.size() == record.y.size());
            VL_FUZZ_CHECK(!record.hasZ || record.z.size() == record.x.size());
            VL_FUZZ_CHECK(record.x.size() * 16 <= content);
            VL_FUZZ_CHECK(content <= vl::limits::kShapeRecordBytes);
        }
    }
    std::fclose(file);
    return 0;
}
