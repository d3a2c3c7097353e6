// Field book (".fbk") export of the project's observations. Least form until
// the field book writer is built: it writes no file and says so.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

// Writes the field book of the project to path: 1 when the file was
// written, else 0 with the reason in error (when given).
int ExportFieldBook(LPCTSTR path, LPCTSTR projectName, CString* error = nullptr);
