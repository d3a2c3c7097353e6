// The pages and menus of a GNSS configuration's active profile: the
// configuration menu, the correction-link editor, the model and
// communication, modem, antenna, reference, automatic recording, tolerance
// and radio pages, and the quick choice of the tolerance set in use. Each
// runner shows its page or dialog modally with the given parent and destroys
// it afterwards. Screens below this folder open them through
// CGnssServices.
#pragma once

#include "WinTypes.h"

class CGPSConfig;
class CWnd;
struct structProfileG2;

class CGPSProfilePages {
public:
    explicit CGPSProfilePages(CGPSConfig& config) : m_Config(config) {}

    // The configuration menu; 1 when a page there connected the receiver
    // (the menu then closes), 0 when the user went back.
    int ShowConfigMenu(CWnd* parent = nullptr);
    // stopLinkFirst 1 stops a running correction link before the page
    // opens. Only one correction-link page is open in the program at a time.
    int EditCorrectionLink(int stopLinkFirst = 0, CWnd* parent = nullptr);
    int ShowSensorPage(CWnd* parent = nullptr);
    int ShowModemPage(CWnd* parent = nullptr);
    int ShowAntennaPage(CWnd* parent = nullptr);
    int ShowReferencePage(CWnd* parent = nullptr);
    int ShowAutoRecordPage(CWnd* parent = nullptr);
    int ShowTolerancePage(int set, CWnd* parent = nullptr);
    // kind 4 (radio link) or 32 (L-band service): the radio page or the
    // radio modem dialog, by the profile's radio and receiver model.
    int ShowRadioSetup(int kind, CWnd* parent = nullptr);
    // The quick choice of the tolerance set in use; 1 when one was picked.
    int ChooseTolerance(CWnd* parent = nullptr);

private:
    // The configuration's active profile.
    structProfileG2& Profile();

    CGPSConfig& m_Config;
};
