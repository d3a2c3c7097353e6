// A shapefile's attribute table (".dbf") from outside, as the shapefile
// import reads it: the header and field descriptors, then each row's value
// of every field in turn.
//
// Promises checked: the descriptors read fit within the header's length;
// every value is no longer than its field's width; reading ends.
#include "FuzzSupport.h"

#include "ImportShape.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vl::fuzz::Root() + "/table.dbf";
    vl::fuzz::WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t headerLength = size >= 10 ? (data[8] | (data[9] << 8)) : 0;
    for (int field = -1; field < 3; ++field) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        VL_FUZZ_CHECK(file != nullptr);
        CImportShape shape;
        if (shape.ReadTableHeader(file)) {
            VL_FUZZ_CHECK(32 * (shape.GetFields().size() + 1) + 1 <= headerLength);
            const int chosen = field < static_cast<int>(shape.GetFields().size()) ? field : -1;
            CString value;
            std::size_t rows = 0;
            while (shape.ReadTableRecord(file, chosen, value)) {
                ++rows;
                VL_FUZZ_CHECK(rows <= size);
                if (chosen >= 0)
                    VL_FUZZ_CHECK(value.GetLength() <= shape.GetFields()[chosen]->m_Width);
            }
        }
        std::fclose(file);
    }
    return 0;
}
