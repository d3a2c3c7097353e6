// Converting drawings through the outside converter program "DwgConvert.exe"
// of the program folder: a DWG or DGN background drawing becomes a DXF file
// in the project folder, and a DXF drawing the export wrote becomes a DWG
// drawing.
//
// The converter is started as a process of its own with two arguments,
// "-InputFile=<host path>" and "-OutputFile=<host path>", and reports
// through a shared memory block of 518 bytes that the program makes for each
// conversion: a 32-bit little-endian error code at offset 0 (0 while all is
// well) and a 32-bit little-endian percentage at offset 8 (100 ends the
// wait). The block's POSIX name ("/TQDCFMO" followed by a suffix that makes
// it unique to the conversion) reaches the converter in the environment
// variable TQDCFMO; the block is made with owner-only access and removed
// when the conversion ends. While the converter runs, a progress window
// keeps the screen alive and offers Cancel; a cancelled converter is left
// to finish and reaped when it ends.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstddef>

namespace vl::io {

// The two values the converter writes into its block.
struct ConverterBlock {
    int errorCode = 0;
    int progress = 0;
};

inline constexpr std::size_t kConverterBlockSize = 518;
inline constexpr const char* kConverterBlockName = "TQDCFMO";

// Reads the error code (offset 0) and the progress (offset 8) of a block;
// a value the bytes do not reach stays 0.
ConverterBlock ReadConverterBlock(const unsigned char* bytes, std::size_t size);

// The DXF naming rule: the source path in lower case without its ".dxf"
// (which must occur exactly once when the path ends in "dxf"), else without
// its ".dwg" or ".dgn" (exactly one of them, tried in that order), then
// ".dxf"; in `folder` when one is given, else beside the source; when that
// path is taken, the first free "-01.dxf", "-02.dxf", ... 1 with the path,
// else 0.
int MakeDxfName(const CString& source, const CString& folder, CString* dxf);
// 1 when a file or folder is at the device path.
int DrawingPathExists(const CString& path);
// 1 when the path is longer than two characters, the extension has three
// and the path ends in it (letter case ignored).
int PathHasExtension(const CString& path, const CString& extension);

} // namespace vl::io

class CDwgConverter {
public:
    enum : UINT {
        IDS_NOT_A_DRAWING = 16329,
        IDS_SOURCE_MISSING = 16330,      // %s: the source path
        IDS_NO_FREE_NAME = 16331,
        IDS_NOTHING_WRITTEN = 16332,     // %s: the extension expected
        IDS_CONVERT_ELSEWHERE = 16333,
        IDS_NO_BLOCK = 16335,            // %s: the input's extension
        IDS_NO_CONVERTER = 16336,        // %s: the input's extension
        IDS_PROGRESS_TITLE = 16337,
        IDS_FORMAT_NOT_INSTALLED = 16338,
        IDS_NOT_READABLE = 16339,
        IDS_CONVERTER_ERROR = 16340,     // %d: the converter's error code
    };
    static constexpr const wchar_t* kConverterName = L"DwgConvert.exe";

    CDwgConverter() = default;
    virtual ~CDwgConverter() = default;

    // Runs the converter on the two device paths. 0 with the error text when
    // the block cannot be made, the converter is not in the program folder,
    // the user cancelled (empty text) or the converter reported an error;
    // else 1. The output file is not looked at.
    int Convert(const CString& input, const CString& output, CString* error);
    // A ".dwg" or ".dgn" drawing into a free DXF name in the project folder:
    // 1 with the DXF path, else 0 with the error text.
    int ConvertToDxf(const CString& drawing, CString* dxfPath, CString* error);
    // A ".dxf" drawing into the DWG path (".dwg" appended when missing; an
    // existing file there is deleted first): 1 when the DWG file is there
    // afterwards.
    int ConvertDxfToDwg(const CString& dxf, const CString& dwg, CString* error);

    int MakeDxfName(const CString& source, const CString& folder, CString* dxf)
    {
        return vl::io::MakeDxfName(source, folder, dxf);
    }
    int FileExists(const CString& path) { return vl::io::DrawingPathExists(path); }
    int HasExtension(const CString& path, const CString& extension)
    {
        return vl::io::PathHasExtension(path, extension);
    }
    // The text of a converter's error code: empty for 0 and 1 (a cancel).
    void GetErrorText(int code, CString* error);

private:
    // The notice shown before a conversion starts.
    void ShowWaitNotice(const wchar_t* title, const wchar_t* message);
};
