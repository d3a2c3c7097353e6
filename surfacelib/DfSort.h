// The engine's stable merge sort with its point comparators, and the
// cleaning step that orders a surface's points by y, then x and drops
// stacked points (equal x and y as an earlier point).
#pragma once

#include "Mesaform.h"

#include <cstddef>

namespace vl::surf {

using CompareFn = int (*)(const void*, const void*);

// Stable sort of `n` elements of `width` bytes: block merges of runs, runs
// already in order not merged. The runtime's qsort when the scratch buffer
// cannot be had.
MESAFORM_API void merge_sort(void* base, std::size_t n, std::size_t width, CompareFn compare);
// By y, then x, exactly: -1, 0 or 1 (z takes no part).
MESAFORM_API int compare_points_yx(const void* a, const void* b);
MESAFORM_API int compare_points_yx_descending(const void* a, const void* b);
MESAFORM_API void sort_points_yx(structDFPoint* points, std::size_t n);
// Sorts the current surface's points (with their tags) and drops stacked
// points, keeping the first of each stack. 1 without points; 0 when nothing
// was dropped or there are no break vertices; -1 when points were dropped
// and the surface has break vertices.
MESAFORM_API int sort_and_drop_stacked_points();

} // namespace vl::surf
