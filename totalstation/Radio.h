// The radio choice of a total-station profile and the three radio devices
// the driver owns: the long-range Bluetooth radio, reached through the
// outside configurator library, and two radio modems.
#pragma once

#include "WinString.h"

#include <cstdint>

class CProgressWnd;
class T2;

class CRadio {
public:
    enum : int {
        KindAutomatic = 0,
        KindCable = 1,
        KindCtr16 = 8,
        KindPs236 = 9,
        KindLongRange = 10,
    };

    explicit CRadio(T2* driver = nullptr) : m_Driver(driver) {}
    virtual ~CRadio() = default;

    // Values above 10 become 1 (cable).
    void SetKind(int kind) { Kind = kind > KindLongRange ? KindCable : kind; }
    int GetKind() const { return Kind; }
    // The link type the driver uses; may correct the stored kind.
    int GetLinkType();
    // Re-evaluates the link type; always 1.
    int Prepare();
    // For link type 10 opens the long-range link and hands out its handle
    // (a file descriptor the port takes); other link types succeed at once.
    int OpenLongRangeLink(int* handle, CProgressWnd* progress, CString* error);
    void SetDriver(T2* driver) { m_Driver = driver; }

    int Kind = KindAutomatic;
    int Channel = 1;
    int AddressStation = 1;
    int AddressRemote = 1;

private:
    T2* m_Driver;
};

// The long-range Bluetooth radio.
class CRadio_LeicaLRBT {
public:
    virtual ~CRadio_LeicaLRBT();
    int Open(CString* error);
    void Close();
    int TestLink(CString* error);
    int OpenAndTest(int* handle, CString* error);
    int SearchAndPair(CProgressWnd* progress, CString* error);
    int GetHandle() const { return m_Handle; }
    // The pause after opening a port handle (ms) and the wait for the test
    // reply (ms); tests shorten them.
    unsigned OpenPauseMs = 5000;
    unsigned TestWaitMs = 1000;

private:
    int m_Handle = -1;
    bool m_Flag = true;
};

class CRadio_CTR16Cap {
public:
    ~CRadio_CTR16Cap() { Close(); }
    // The radio cap is a controller accessory this system has not got.
    bool IsAvailable() const { return false; }
    void Close();

private:
    int m_Handle = -1;
};

class CRadio_PS236EXT {
public:
    ~CRadio_PS236EXT() { Close(); }
    bool IsAvailable() const { return m_Available != 0; }
    void SetAvailable(int available) { m_Available = available; }
    void Close();
    int Values[5] = {};

private:
    int m_Handle = -1;
    int m_Available = 0;
};
