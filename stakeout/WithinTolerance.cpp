#include "WithinTolerance.h"

int IsWithinTolerance(const double* a, const double* b, double tolerance)
{
    if (!a || !b)
        return 0;
    const double difference = *a - *b;
    // Comparisons with NaN are false, so a value that is not a number fails.
    return -tolerance < difference && difference < tolerance ? 1 : 0;
}
