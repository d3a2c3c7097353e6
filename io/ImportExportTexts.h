// Numbers of the texts the import and export engines report with.
#pragma once

#include "WinTypes.h"

namespace vl::io {
enum : UINT {
    IDS_FIELDBOOK_UNAVAILABLE = 62402,
    IDS_SDR_UNAVAILABLE = 62403,
    IDS_CR5_UNAVAILABLE = 62404,
    IDS_SIMA_EXPORT_UNAVAILABLE = 62405,
    IDS_KML_UNAVAILABLE = 62406,
    IDS_REPORT_UNAVAILABLE = 62407,
};
} // namespace vl::io
