// The LandXML reader: the input is written as a LandXML file and read into a
// document; a read that succeeds is written again and that text read back.
// Every TIN surface read is made ready for the surface library.
//
// Promises checked: the read never crashes, whatever the input; what the
// document writes is well-formed and reads again without error; a prepared
// TIN's fan lists end in order within the list and name only its vertices.
#include "FuzzSupport.h"

#include "FStream.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"

#include <string>

namespace {

constexpr wchar_t kPath[] = L"\\VL Projects\\Fuzz\\fuzz.xml";

void CheckTins(LXDocVL& doc)
{
    for (auto& set : doc.GetSurfaces()->GetMap())
        for (auto& entry : set.second->GetMap()) {
            const Definition* d = entry.second->getDefinition();
            if (!d)
                continue;
            for (int alternate = 0; alternate < 2; ++alternate) {
                vl::tin::PreparedTin tin;
                if (!vl::tin::PrepareLandXMLTin(*d, alternate, tin))
                    continue;
                const std::size_t n = tin.xyz.size() / 3;
                VL_FUZZ_CHECK(tin.endIndex.size() == n);
                unsigned int last = 0;
                for (unsigned int end : tin.endIndex) {
                    VL_FUZZ_CHECK(end >= last && end <= tin.neighbours.size());
                    last = end;
                }
                for (unsigned int v : tin.neighbours)
                    VL_FUZZ_CHECK(v < n);
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(kPath, bytes);
    LXDocVL doc;
    LandXML reader;
    CString error, warnings;
    if (!reader.Load(kPath, &doc, nullptr, &error, &warnings))
        return 0;
    CheckTins(doc);
    for (auto s : {LXDoc::WRITE_POINT_GROUPS, LXDoc::WRITE_ALIGNMENTS, LXDoc::WRITE_GRADE_MODELS,
                   LXDoc::WRITE_PARCELS, LXDoc::WRITE_SURFACES})
        doc.SetWriteFlag(s, true);
    FStream out;
    doc.toXml(out);
    LXDocVL again;
    LandXML second;
    VL_FUZZ_CHECK(second.LoadFromMemory(out.str(), &again, nullptr, &error, nullptr));
    return 0;
}
