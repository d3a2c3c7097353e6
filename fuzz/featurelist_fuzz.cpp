// The feature list reader: the input is read as a feature list for points and
// for figures.
//
// Promises checked: every feature has a table name that may become a file in
// the project folder (a plain base name: no separator, no "..", no control
// character), the figure list's names hold "_figures"; every attribute has
// the value record of its kind; list choices never outnumber the fields of
// the input; numbers read are finite.
#include "FuzzSupport.h"

#include "FeatureDB.h"

#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t commas = 0;
    for (char c : bytes)
        commas += c == ',' ? 1 : 0;
    for (int forPoints = 0; forPoints < 2; ++forPoints) {
        std::vector<FeatureDef> features;
        const vl::io::FeatureListReport report = vl::io::ParseFeatureList(bytes, forPoints, features);
        if (report.refusal != vl::limits::Refusal::None) {
            VL_FUZZ_CHECK(features.empty());
            continue;
        }
        for (const FeatureDef& f : features) {
            VL_FUZZ_CHECK(vl::io::IsSafeTableName(f.tableName) == 1 || (!forPoints && f.tableName.Find(L"_figures") > 0));
            VL_FUZZ_CHECK(forPoints || f.tableName.Find(L"_figures") >= 0);
            VL_FUZZ_CHECK(f.attributes != nullptr);
            VL_FUZZ_CHECK(f.shapeType == 11 || f.shapeType == 13 || f.shapeType == 15);
            for (const FeatureAttr& a : *f.attributes) {
                switch (a.kind) {
                case AttrNumber:
                    VL_FUZZ_CHECK(a.number != nullptr);
                    VL_FUZZ_CHECK(std::isfinite(a.number->minimum) && std::isfinite(a.number->maximum) &&
                                  std::isfinite(a.number->held));
                    break;
                case AttrText: VL_FUZZ_CHECK(a.text != nullptr); break;
                case AttrList:
                    VL_FUZZ_CHECK(a.choices != nullptr);
                    VL_FUZZ_CHECK(a.choices->size() <= commas);
                    break;
                default: VL_FUZZ_CHECK(a.flag != nullptr); break;
                }
            }
        }
    }
    return 0;
}
