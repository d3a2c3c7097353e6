/*
 * Leaves the report body empty and returns 1 to the caller.
 */
#include "PntAverageReport.h"

CPntAverageReport::CPntAverageReport() = default;

CPntAverageReport::~CPntAverageReport() = default;

int CPntAverageReport::BuildBody()
{
    return 1;
}
