// GSOF output of the receivers that speak data-collector packets: the pages
// of one transmission are joined, then their records (time, position,
// baseline, velocity, DOPs, covariance, sigmas, satellites, reference
// station) are read into the driver's working data. Shared by the drivers
// whose receivers send it in packets of type 0x40.
#pragma once

#include "G2Data.h"

class GsofHost {
public:
    // The record the readers fill.
    virtual G2Data& GsofData() = 0;
    // The antenna height the position record's height is reduced by.
    virtual double GsofAntennaHeight() = 0;
    // A position record was read into GsofData().
    virtual void GsofCommitPosition() = 0;

protected:
    ~GsofHost() = default;
};

class GsofReader {
public:
    enum : int { kBufferSize = 2000 };

    // p: a whole type-0x40 packet whose checksum the caller checked (STX,
    // status, type, data length n, transmission, page, last page, records,
    // sum, ETX), length its bytes.
    void ReadPage(const BYTE* p, int length, GsofHost& host);
    // Forgets a half-joined transmission.
    void Clear() { m_Length = 0; }
    int Page() const { return m_Page; }

    // The records of one transmission, joined (type, length, data ...).
    static void ReadRecords(const BYTE* records, int length, GsofHost& host);

private:
    BYTE m_Buffer[kBufferSize] = {};
    int m_Length = 0;
    int m_Transmission = 0;
    int m_Page = 0;
    int m_LastPage = 0;
};
