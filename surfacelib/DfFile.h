// Surface files (".dfb") in memory: the bytes of a file holding surfaces,
// and the surfaces of a file's bytes (the exported dfWriteDFBfile and
// dfReadDfb write and read files through these).
#pragma once

#include "DfSurfaceStore.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl::surf {

// The bytes of a surface file holding the surfaces under the given names;
// false when the file would be too large for its 32-bit offsets.
MESAFORM_API bool format_dfb(const std::vector<std::pair<const Surface*, std::string>>& surfaces,
                             std::vector<unsigned char>& out);
// The surfaces of a surface file's bytes; false (nothing filled) unless the
// bytes hold a whole, consistent set of surfaces: every count, offset and
// length inside the bytes, TIN end indices rising within the neighbour
// block, neighbours and break-line vertices naming existing vertices.
MESAFORM_API bool parse_dfb(const unsigned char* data, std::size_t size,
                            std::vector<std::unique_ptr<Surface>>& out);

} // namespace vl::surf
