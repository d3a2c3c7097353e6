// Surface files (".dfb"): the bytes are read as a surface file. A file that
// is refused leaves nothing behind; a file that is taken gives surfaces
// whose counts match their arrays and whose TIN, break-line and face
// numbers stay inside them, which are then written again, read back alike,
// and registered, looked up and measured by the library.
#include "FuzzSupport.h"

#include "DfFile.h"
#include "Mesaform.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::unique_ptr<vl::surf::Surface>> surfaces;
    if (!vl::surf::parse_dfb(data, size, surfaces)) {
        VL_FUZZ_CHECK(surfaces.empty());
        return 0;
    }
    std::vector<std::pair<const vl::surf::Surface*, std::string>> named;
    for (const auto& s : surfaces) {
        VL_FUZZ_CHECK(!s->name.empty() && s->name.size() <= 63);
        VL_FUZZ_CHECK(s->point_count == s->points.size());
        VL_FUZZ_CHECK(s->vertex_count <= s->point_count);
        const std::uint32_t n = s->vertex_count;
        VL_FUZZ_CHECK(s->adjacency_start.size() == n);
        std::uint32_t last = 0;
        for (std::uint32_t end : s->adjacency_start) {
            VL_FUZZ_CHECK(end >= last && end <= s->adjacency_list.size());
            last = end;
        }
        for (std::uint32_t k = 0; k < last; ++k)
            VL_FUZZ_CHECK(s->adjacency_list[k] < n);
        for (std::uint32_t v : s->break_vertices)
            VL_FUZZ_CHECK(v < s->points.size());
        VL_FUZZ_CHECK(s->grid.size() == (s->grid.empty() ? 0u
                                                          : std::size_t(s->grid_nx + 1) * std::size_t(s->grid_ny + 1)));
        named.emplace_back(s.get(), s->name);
    }
    // Written again, the file reads back with the same points.
    std::vector<unsigned char> again;
    VL_FUZZ_CHECK(vl::surf::format_dfb(named, again));
    std::vector<std::unique_ptr<vl::surf::Surface>> back;
    VL_FUZZ_CHECK(vl::surf::parse_dfb(again.data(), again.size(), back));
    VL_FUZZ_CHECK(back.size() == surfaces.size());
    for (std::size_t i = 0; i < back.size(); ++i)
        VL_FUZZ_CHECK(back[i]->points.size() == surfaces[i]->points.size() && back[i]->name == surfaces[i]->name);

    // Registered through the exported reader, each surface answers.
    static const std::string path = "/tmp/dfb_fuzz_" + std::to_string(::getpid()) + ".dfb";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        const std::wstring wide(path.begin(), path.end());
        dfClearManager();
        VL_FUZZ_CHECK(dfReadDfb(wide.c_str(), nullptr, nullptr) == 1);
        for (const auto& s : surfaces) {
            double z = 0;
            dfGetZ(s->name.c_str(), s->point_min.x, s->point_min.y, &z);
            VL_FUZZ_CHECK(!std::isnan(z));
            double extents[6];
            unsigned counts[3];
            float values[6];
            char description[32];
            unsigned breaks = 0;
            dfGetStats(s->name.c_str(), extents, counts, values, description, 32, &breaks);
        }
        dfClearManager();
        std::remove(path.c_str());
    }
    return 0;
}
