// The Halvorind-command receivers' output as the fuzz targets of both
// firmware generations feed it: the first byte picks the command the
// driver waits for (and bit 7 the source-table mode); the rest is cut into
// chunks whose length is the byte before each (a second length byte above
// 200 makes a chunk of up to 2,000 bytes), and every chunk goes to the
// parser as one frame, as the port delivers them in frame mode 32. A chunk
// that begins with "$@" is a block: its CRC is made good first, so that
// mutations reach the block decoders instead of stopping at the CRC check.
//
// Promises checked: nothing is read outside a frame (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; the free
// memory it computes is never negative; the satellite list keeps its bound.
#pragma once

#include "FuzzSupport.h"
#include "PendingCommandDriver.h"
#include "SbfBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <class Driver> class SbfFuzzDriver : public PendingCommandDriver<Driver> {
public:
    void SourceTable(bool on) { this->m_SourceTableMode = on ? 1 : 0; }
};

template <class Driver, std::size_t N>
int RunSbfFuzz(const std::uint8_t* data, std::size_t size, const char* const (&pending)[N])
{
    if (size < 1)
        return 0;
    SbfFuzzDriver<Driver> driver;
    driver.Pending(pending[data[0] % N]);
    driver.SourceTable((data[0] & 0x80) != 0);
    std::size_t at = 1;
    std::vector<char> frame;
    while (at < size) {
        std::size_t length = data[at];
        std::size_t head = 1;
        if (length > 200 && at + 1 < size) {
            length = std::size_t(data[at + 1]) * 8;
            head = 2;
        }
        length = std::min<std::size_t>(std::min<std::size_t>(length, 2000), size - at - head);
        frame.assign(reinterpret_cast<const char*>(data + at + head), reinterpret_cast<const char*>(data + at + head + length));
        at += head + length;
        if (frame.size() >= 8 && frame[0] == '$' && frame[1] == '@') {
            const std::size_t declared = std::min<std::size_t>(
                std::size_t(std::uint8_t(frame[6]) | std::uint8_t(frame[7]) << 8), frame.size());
            if (declared >= 8) {
                const std::uint16_t crc =
                    sbf::Crc16(reinterpret_cast<const BYTE*>(frame.data()) + 4, declared - 4);
                frame[2] = char(crc & 0xFF);
                frame[3] = char(crc >> 8);
            }
        }
        // The frame as the port hands it: its bytes and a terminating zero
        // after them, not counted.
        frame.push_back('\0');
        int verdict = 2;
        const int handled = driver.ParseData(frame.data(), int(frame.size() - 1), verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1 || verdict == 2);
        long long free = 0;
        if (driver.GetFileList().GetFreeSpace(free) == 1)
            VL_FUZZ_CHECK(free >= 0);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    driver.StopThreads();
    return 0;
}
