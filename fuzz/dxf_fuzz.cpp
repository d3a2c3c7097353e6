// The DXF reader: the input is read as a DXF drawing into a scene and the
// background drawing collection of a project.
//
// Promises checked: the read never crashes or hangs, whatever the input; a
// read that fails leaves no layer behind; every segment opened is closed; the
// insert records name segments that exist.
#include "FuzzSupport.h"

#include "DXFCollectionVL.h"
#include "NDCDxf.h"
#include "NDCModel.h"
#include "RenderHull.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NDCModel scene;
    DXFCollectionVL dxf;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int result = dxf.GetReader()->ReadDxfText(&scene, L"fuzz.dxf", text);
    VL_FUZZ_CHECK(rh::OpenDepth() == 0);
    if (result == 0)
        VL_FUZZ_CHECK(dxf.GetCount() == 0);
    for (const auto& insert : dxf.GetReader()->GetInserts())
        VL_FUZZ_CHECK(HFindSegmentByKey(insert->GetSegmentKey()) != nullptr);
    CString report;
    dxf.GetReader()->GetUnsupportedReport(&report);
    dxf.CacheUnload();
    // Every input starts without blocks: a block of a name read before
    // would take the new definition as well and grow from input to input.
    rh::DeleteSegment(NDCDxf::kBlockLibrary);
    return 0;
}
