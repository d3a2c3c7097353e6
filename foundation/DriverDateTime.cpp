// Minimal date-time comparison of the GNSS receiver drivers until those
// drivers are built.
#include "DriverDateTime.h"

bool IsLaterDateTime(const COleDateTime* first, const COleDateTime* second)
{
    if (!first || !second)
        return false;
    if (first->GetStatus() != COleDateTime::valid || second->GetStatus() != COleDateTime::valid)
        return false;
    return *first > *second;
}
