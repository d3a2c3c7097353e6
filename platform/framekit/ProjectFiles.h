// The project's files. A project is addressed by its path, the projects
// folder followed by the project name. This part holds the byte-order-mark
// test used before a text file is opened; the project file names come with
// the project document.
#pragma once

#include "WinTypes.h"

class CProjectFiles {
public:
    // Encoding answers of CheckBOM; also the codes of the program's
    // text-file encoding setting.
    enum : int { BOM_NONE = 1, BOM_UTF8 = 2, BOM_UTF16LE = 3 };

    // Byte-order mark of a file: 1 none (also for a missing or unreadable
    // file), 2 UTF-8, 3 UTF-16LE.
    static int CheckBOM(LPCTSTR path);
};
