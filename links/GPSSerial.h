// Minimal instrument port until the instrument-links subsystem is built: the
// trace of a port. A driver's port writes what passes over the link into a
// trace file while tracing is on; the program adds its own user lines ("US")
// to it so that a trace shows what the surveyor did between the frames.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CGPSSerial {
public:
    // Kinds of trace lines.
    enum : int { TRACE_USER = 3 };

    CGPSSerial() = default;
    virtual ~CGPSSerial() = default;
    CGPSSerial(const CGPSSerial&) = delete;
    CGPSSerial& operator=(const CGPSSerial&) = delete;

    // Tracing on (1) into the file at path (a device path), or off (0).
    void SetTrace(int on, LPCTSTR path);
    int IsTraceOn() const { return m_TraceOn; }
    CString GetTracePath() const { return m_TracePath; }

    // Writes one trace line of the kind (3: a user line, "US") holding the
    // bytes; length -1 takes them up to the terminating zero. Carriage
    // returns and line feeds inside the text become blanks, so that a text
    // cannot forge further trace lines. Nothing is written while tracing is
    // off. 1 when a line was written.
    int TraceBytes(const char* bytes, int length, int kind);

private:
    int m_TraceOn = 0;
    CString m_TracePath;
};
