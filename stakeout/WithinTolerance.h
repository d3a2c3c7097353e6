// The stakeout's comparison of two values within a tolerance, which other
// subsystems use as well.
#pragma once

// 1 when -tolerance < *a - *b < tolerance (both bounds strict), else 0; also
// 0 when a value is not a number or a pointer is null.
int IsWithinTolerance(const double* a, const double* b, double tolerance);
