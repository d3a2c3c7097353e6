// Stands in for the base of the GNSS receiver drivers until the GNSS
// connection framework is built: the cancel flag that a waiting user sets,
// the reply-failure event ("ResponseFail") that makes a command waiting for
// the receiver's reply return at once, the receiver port with the raw write
// under the send mutex, the two correction entries and the echo sounder
// every driver holds. Connecting and the receiver commands come with that
// framework.
#pragma once

#include "DepthSounder.h"
#include "GPSSerial.h"
#include "RTCMTransformaitonMessages.h"
#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

#include <atomic>

class G2Base {
public:
    G2Base();
    virtual ~G2Base();
    G2Base(const G2Base&) = delete;
    G2Base& operator=(const G2Base&) = delete;

    // Stores the flag (any thread); with 1 the reply-failure event is set too.
    virtual void SetCancel(int cancel);
    int GetCancel() const { return m_bCancel.load(); }
    // Manual-reset event "ResponseFail" of this driver: set when a reply will
    // not come (the user cancelled).
    HANDLE GetResponseFailEvent() const { return m_hResponseFail; }
    // Reconnects the driver; 1 when connected. Without a receiver link
    // (the drivers come later) nothing connects: 0.
    virtual int Connect() { return 0; }
    // The driver's link-alive flag: 1 while the receiver answers.
    virtual int IsLinkAlive() { return 0; }

    // Writes the bytes to the receiver without waiting for a reply, holding
    // "MutexForSendingData" (up to 2000 ms; 0 without writing when it is
    // not free). The port's write result.
    int WriteData(const void* bytes, int length);
    // Correction bytes received elsewhere, for drivers that wrap them in
    // their receiver's framing; the base does nothing with them.
    virtual void WriteCorrections(const void* bytes, int length) { (void)bytes; (void)length; }
    virtual void WriteCorrectionsAlt(const void* bytes, int length) { (void)bytes; (void)length; }

    CGPSSerial* GetPort() { return &m_Port; }
    DepthSounder* GetDepthSounder() { return &m_DepthSounder; }

    // ---- Reply fields, checksums, byte order and conversions (G2BaseReply.cpp) ----
    // Every routine is told the size of what it reads or fills: a field,
    // position or count outside it fails (0) and nothing is read or written
    // outside the buffer.

    // Fields of a reply: ',' ';' and '*' separate fields outside braces and
    // double quotes; a field wrapped in braces loses them. Fields count from 1;
    // an empty field is missing (result 0, the output unchanged).
    static int CountFields(LPCTSTR text);
    static int GetField(LPCTSTR text, int n, CString& out);
    // The field as 8-bit text (low byte of each character) with its 0; fails
    // when the field and its terminator do not fit the buffer's size.
    static int GetFieldText(LPCTSTR text, int n, char* buffer, int size);
    static int GetFieldDouble(LPCTSTR text, int n, double& out);
    static int GetFieldInt(LPCTSTR text, int n, int& out);
    static int GetFieldLong(LPCTSTR text, int n, long& out);
    static int GetFieldUInt(LPCTSTR text, int n, unsigned& out);
    // Fields of more than nine characters: leading part x 10^9 + last nine.
    static int GetFieldInt64(LPCTSTR text, int n, long long& out);

    // Appends "*hh\r\n" (XOR of every character after the first) to the
    // 0-terminated command; 0 when it would not fit the buffer's size.
    static int AppendNmeaChecksum(char* text, int size);
    // 1 when the frame passes the test of its framing (STX binary, NMEA,
    // rotating-XOR reply, NovAtel ASCII log), else 0.
    static int VerifyChecksum(const BYTE* frame, int length);
    // 8-bit sum of count bytes from start; 0 for a count below 1 or a range
    // outside the buffer.
    static BYTE ByteSum(const BYTE* bytes, int length, int start, int count);
    // CRC-32 of the NovAtel messages: reflected 0xEDB88320, start 0, no final
    // inversion.
    static DWORD Crc32(int length, const BYTE* bytes);

    // Byte order: order 1 is big-endian, anything else little-endian.
    static BYTE GetByte(const BYTE* buffer, int length, int position);
    static BYTE GetUInt8(const BYTE* buffer, int length, int position) { return GetByte(buffer, length, position); }
    static int PutByte(BYTE* buffer, int length, int position, int value);
    static WORD GetUInt16(const BYTE* buffer, int length, int position, int order);
    static WORD GetUInt16At(const BYTE* buffer, int length, int position, int order)
    {
        return GetUInt16(buffer, length, position, order);
    }
    static short GetInt16(const BYTE* buffer, int length, int position, int order);
    static short GetInt16At(const BYTE* buffer, int length, int position, int order)
    {
        return GetInt16(buffer, length, position, order);
    }
    static int PutUInt16(BYTE* buffer, int length, int position, WORD value, int order);
    static DWORD GetUInt32(const BYTE* buffer, int length, int position, int order);
    static DWORD GetUInt32At(const BYTE* buffer, int length, int position, int order)
    {
        return GetUInt32(buffer, length, position, order);
    }
    static int GetInt32(const BYTE* buffer, int length, int position, int order);
    static int PutUInt32(BYTE* buffer, int length, int position, DWORD value, int order);
    static unsigned long long GetUInt64(const BYTE* buffer, int length, int position, int order);
    // swap 1: the eight bytes are big-endian.
    static double GetDouble(const BYTE* buffer, int length, int position, int swap);
    // The double's bits as two 32-bit halves.
    static int PutDouble(BYTE* buffer, int length, int position, DWORD low, DWORD high, int order);
    // n bytes from source[position] to destination (reversed with reverse 1,
    // a 0 after them with terminate 1).
    static int GetBytes(BYTE* destination, int destinationSize, int n, const BYTE* source, int sourceLength,
                        int position, int reverse, int terminate);
    static int PutBytes(const BYTE* source, int n, BYTE* destination, int destinationLength, int position,
                        int reverse);
    // 0 when n is not smaller than the destination's size or index + n
    // leaves the source; else clears the destination, copies and returns 1.
    static int ExtractBytes(const BYTE* source, int sourceLength, BYTE* destination, int destinationSize, int index,
                            int n);

    // "ddmm.mmmm" and its hemisphere to signed decimal degrees.
    static double NmeaCoordToDegrees(LPCTSTR value, LPCTSTR hemisphere);
    // GPS week and seconds of week from 1980-01-06 00:00:00, and back.
    static COleDateTime GpsTimeToDateTime(int week, double secondsOfWeek);
    static void DateTimeToGpsTime(const COleDateTime& time, int& week, double& secondsOfWeek);
    static int GetGpsWeek(const COleDateTime& time);
    static double GetGpsSecondsOfWeek(const COleDateTime& time);
    // The GPS epoch, the unset date-time of the GNSS records.
    static COleDateTime GpsEpoch();
    static int RateCodeToMilliseconds(int code);
    static int MillisecondsToRateCode(int milliseconds);
    // Time-dependent 14-parameter Helmert transformation of earth-centred
    // coordinates in place (metres, radians, scale as a factor, years).
    static void ApplyHelmertWithRates(double referenceEpoch, double tx, double ty, double tz, double dtx, double dty,
                                      double dtz, double rx, double ry, double rz, double drx, double dry, double drz,
                                      double scale, double scaleRate, int reverse, double epoch, double& x,
                                      double& y, double& z);
    // Hands received correction bytes to this driver's RTCM
    // transformation-message decoder; 1.
    int FeedRtcmTransformationData(const BYTE* bytes, int length);
    CRTCMTransformaitonMessages* GetRtcmTransformationMessages() { return &m_RtcmTransformation; }
    // ---- end of the reply routines ----

private:
    std::atomic<int> m_bCancel{0};
    HANDLE m_hResponseFail = nullptr;
    HANDLE m_hSendMutex = nullptr;
    CGPSSerial m_Port;
    DepthSounder m_DepthSounder;
    CRTCMTransformaitonMessages m_RtcmTransformation;
};
