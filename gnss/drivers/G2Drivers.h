// The receiver driver classes of the receiver families. Each derives from the
// driver base and, once its family's driver is built, implements the base's
// operations in its receiver's command set. Until then each is a stand-in
// that answers every operation as the base does, so the factory can already
// create the driver of every model code.
//
// G2Icon and G2CHCSDK are complete as they stand: their receivers need
// nothing beyond the base behaviour.
#pragma once

#include "G2Base.h"
#include "G2Altus.h"
#include "G2Altus2.h"
#include "G2CHC.h"
#include "G2ComViz.h"
#include "G2Novatel3.h"
#include "G2Novatel5.h"
#include "G2ZEMB.h"
#include "G2Oskavel.h"
#include "G2Novatel6.h"
#include "G2Qelmor.h"
#include "G2Kestrin.h"
#include "G2Kestrin2.h"
#include "G2Hemisphere.h"
#include "G2Hemisphere2.h"
#include "G2Ublox.h"
#include "G2KQGEO.h"
#include "G2Leica.h"
#include "G2Leica2.h"
#include "G2Javad.h"
#include "G2XYZ1.h"
#include "G2XYZ2.h"
#include "G2Ardeno.h"
#include "G2Geozone.h"
#include "G2Orvent.h"

// Receivers whose base behaviour is the whole driver.
class G2Icon : public G2Base {};
class G2CHCSDK : public G2Base {};

// Stand-ins until their family's driver is built.
class G2Marvesk : public G2Base {};
class G2TBD900 : public G2Base {
public:
    // The receiver's output-frequency code of an interval code bit (1: 50 ms
    // ... 0x200000); 0 (off) for any other value.
    static int RateCodeToFrequencyCode(int code);
};
class G2Thales : public G2Base {
public:
    // Sends the text with CR LF as one command (one try, 1000 ms delay).
    int SendTextLine(const char* text, int timeoutSeconds);
    // Date "ddmmyy" (the year 2000 + yy) and time "hhmmss"; invalid when
    // they are no date and time.
    static COleDateTime ParseDateTime(LPCTSTR dateText, LPCTSTR timeText);
};
class G2Thales2 : public G2Base {};
