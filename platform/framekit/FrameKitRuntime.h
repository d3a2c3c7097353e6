// Runtime helpers of the maker's library: text-to-number and file opening on
// device paths.
#pragma once

#include "WinTypes.h"

#include <cstdio>

// The leading number of a text in the C locale ('.' is the decimal point
// whatever the user's locale); 0 when the text holds none or is null.
double tatof(LPCTSTR text);

// Opens a file by device path with the runtime's wide open and its modes
// ("r", "w+c", "a+c", ",ccs=UTF-8", ",ccs=UTF-16LE" ...). Null on failure
// (errno tells why).
FILE* tfopen(LPCTSTR path, LPCTSTR mode);
