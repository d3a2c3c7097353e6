// The picture library: decodes JPEG, TIFF and the other formats Qt's image
// readers know (TIFF through the image-formats plugins) into a picture whose
// rows are copied out as RGB bytes. Decoding is refused, before any pixel
// memory is taken, when the picture would need more than the allocation
// limit; the limit also bounds what a damaged header can make the readers
// allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct CxRgb {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

class CxImage {
public:
    CxImage();
    ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // Reads the picture file (a host path); the format is found from the
    // file's content. false, with GetLastError, when it cannot be read.
    bool Load(const std::string& hostPath);
    bool IsValid() const;
    void Destroy();
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    // The pixel at column x of row y, rows numbered from the bottom (0 is
    // the picture's lowest row); black outside the picture.
    CxRgb GetPixelColor(long x, long y) const;
    // Copies the picture's row (0 is the top row) as red, green, blue bytes
    // (3 x width) into out; false outside the picture.
    bool CopyRowRgb(std::uint32_t topRow, std::uint8_t* out) const;
    const std::string& GetLastError() const;

    // Most memory one decoded picture may take, in megabytes (for the whole
    // run; 1024 unless set).
    static void SetAllocationLimitMb(int megabytes);
    static int GetAllocationLimitMb();
    // Bytes the decoded picture of that size takes (four a pixel), 64-bit.
    static std::uint64_t DecodedBytes(std::uint64_t width, std::uint64_t height);
    // Asks the system to back a large buffer (not yet touched) with large
    // pages where it can: far fewer page faults when it is first written.
    static void AdviseLargePages(void* memory, std::size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
