// G2NMEA: the driver of receivers that only speak NMEA 0183 (the generic NMEA
// make and the NMEA models of other makes). In this form it listens: the
// connection succeeds when a valid sentence arrives, and GGA, RMC, ZDA, GSV
// and GSA fill the working record, one commit per epoch. Configuring the
// receiver's outputs comes with the NMEA family's own driver.
#pragma once

#include "G2Base.h"

#include <vector>

class G2NMEA : public G2Base {
public:
    // How long the handshake waits for a valid sentence.
    static constexpr DWORD kHandshakeMs = 3000;

    G2NMEA();
    ~G2NMEA() override;

    // 1 when a sentence with a valid checksum arrives within 3 s.
    int InitConnection() override;
    // A plain NMEA receiver takes no configuration: nothing to do.
    int ConfigureReceiver() override { return 1; }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Corrections over the controller's internet, from the correction
    // server the profile names (the seventh link value is its index in the
    // manager's correction-server list): an NTRIP caster (server types 1
    // and 2; 2 logs in with Digest) or a TCP correction server (type 3).
    // The received bytes go to the receiver's port (relay mode 2).
    // SetupDataLink starts the TCP client, or reads the caster's source
    // table and checks that it lists the profile's mount point (when one is
    // chosen); 1 when done.
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    // Starts the NTRIP client on the profile's caster and mount point; the
    // other casters of the list (server types 1 and 2) follow as fall-backs
    // with the same mount point. 1 when corrections flow.
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;

private:
    void ParseGGA(LPCTSTR sentence);
    void ParseRMC(LPCTSTR sentence);
    void ParseZDA(LPCTSTR sentence);
    void ParseGSV(LPCTSTR sentence);
    void ParseGSA(LPCTSTR sentence);
    // The sentences of one epoch (GGA, RMC, ZDA, GSA, GSV, ... of one time)
    // are gathered and committed together, so that the fix carries the
    // speed, course, used satellites and DOPs of its own epoch. An epoch
    // ends when a sentence of a new time starts the next one, or, once
    // learned, with the kind of sentence that came last before such a
    // change (the receiver's epoch ender), without waiting for the next.
    void NoteSentenceTime(const CString& kind, LPCTSTR sentence);
    void CloseEpoch();
    bool IsEpochEnder(const CString& kind) const;

    HANDLE m_hSentence = nullptr;   // set by each valid sentence
    int m_Year = 0, m_Month = 0, m_Day = 0;   // last date of RMC or ZDA
    double m_EpochTime = -1.0;      // hhmmss.ss of the epoch gathered, -1 none
    bool m_EpochFix = false;        // a GGA of the epoch waits for its commit
    bool m_EpochState = false;      // satellites of the epoch wait for a commit
    CString m_LastKind;             // kind of the last sentence taken ("RMC")
    std::vector<CString> m_EpochEnders;
};
