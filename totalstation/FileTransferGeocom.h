// Download of one file kept on a GeoCOM instrument into a folder of the
// handheld: set-up (23313), one request per block (23314) and the end of the
// download (23305), through the driver's command sender, with the driver's
// progress window. The GeoCOM reader decodes each block's hexadecimal text
// into the driver's block buffer with the helpers here.
#pragma once

#include "WinString.h"

class T2;

class CFileTransferGeocom {
public:
    // Bytes asked for per block: 900 bytes come back as 1800 hexadecimal
    // characters, which with the reply's head fit in one port frame (a frame
    // holds at most 1999 bytes).
    static constexpr int kBlockSize = 900;
    // Tries of one block before the download stops.
    static constexpr int kBlockTries = 3;

    explicit CFileTransferGeocom(T2* driver) : m_driver(driver) {}
    virtual ~CFileTransferGeocom() = default;

    // Downloads `fileName` (a bare name: no folder, no quote, no control
    // character) into `targetFolder`. True when the file arrived whole, the
    // user stopped it, or the user chose not to overwrite an existing file;
    // false with the reason in `error` (may be null) otherwise. A failed
    // download leaves no partial file behind.
    bool Download(int deviceType, const CString& fileName, int fileType, const CString& targetFolder,
                  CString* error);

    // The driver's block buffer: all bytes 0, length 0.
    void ClearBlock();
    // Stores the byte of two hexadecimal digits at `position` and raises the
    // length to position + 1; 0 (nothing stored) for a position outside the
    // buffer or a character that is not a hexadecimal digit.
    int SetBlockByte(int position, char high, char low);
    // 0-9, A-F, a-f give 0 to 15; any other character -1.
    static int DigitValue(char c);
    // Decodes a whole block text into the driver's buffer; false (buffer
    // cleared) for an odd length, a non-hexadecimal character or more bytes
    // than the buffer holds.
    bool DecodeBlock(const char* hex, int length);

    // The name is safe to join to the target folder and to quote in the
    // set-up request.
    static bool IsBareFileName(const CString& name);

private:
    T2* m_driver;
};
