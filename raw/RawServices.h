// What the raw file object asks of the rest of the program while it writes
// records: the project's name and text encoding, the total station's state,
// the current setup, the GNSS profile's antenna and the localisation. The raw
// file holds one provider (not owned); without one, or where the provider
// does not know, the answers below are "nothing there". The program's
// subsystems that own these values provide them by deriving from this class.
#pragma once

#include "Pnt.h"
#include "RawLocalisation.h"
#include "WinString.h"
#include "WinTypes.h"

class CTDSRaw;

// The current setup of the total station.
struct RawSetup {
    Pnt station;                      // occupied point
    Pnt backsight;                    // backsight point
    bool hasBacksight = false;
    double backsightAzimuth = Pnt::kUnset;   // decimal degrees
    // Backsight shot: circle reading, zenith angle (decimal degrees), slope
    // distance, target height.
    double shot[4] = {Pnt::kUnset, Pnt::kUnset, Pnt::kUnset, Pnt::kUnset};
};

// The total station's constant, target and tilt state.
struct RawInstrumentState {
    double edmConstant = 0.0;         // metres, the one in effect
    int targetMode = 1;
    int modelFlag = 0;
    int autoPoleFeature = 0;
    int autoPoleConnected = 0;
    int autoPoleActive = 0;           // active as pole type 1 or 2
    int targetFamily = 0;
    bool hasTarget = false;           // the active target of the target role
    int targetType = 0;
    CString targetName;
    double prismConstantMm = 0.0;
};

// The current GNSS profile's antenna as the catalogue knows it.
struct RawAntenna {
    bool found = false;               // the catalogue has the antenna
    bool hasReferencePoint = false;   // ... and its measuring reference point
    CString description;
    CString igsName;
    double l1Mm = 0.0, l2Mm = 0.0;    // phase-centre offsets
    double arpVerticalMm = 0.0, arpHorizontalMm = 0.0;
    CString name;                     // the profile's antenna name
};

class CRawServices {
public:
    CRawServices() = default;
    CRawServices(const CRawServices&) = delete;
    CRawServices& operator=(const CRawServices&) = delete;
    virtual ~CRawServices() = default;

    // The project name of the JB record; empty asks the raw file to take
    // its own file name without folder and extension.
    virtual CString GetProjectName() { return CString(); }
    // The program's text encoding for new files: 2 UTF-8, 3 UTF-16LE.
    virtual int GetEncoding() { return 2; }
    // The total station's instrument height in metres (its kind-4 height).
    virtual double GetInstrumentHeight() { return 0.0; }
    // The instrument's state; false without a connected instrument.
    virtual bool GetInstrumentState(RawInstrumentState& state) { (void)state; return false; }
    // The current setup; false when it has no station point.
    virtual bool GetCurrentSetup(RawSetup& setup) { (void)setup; return false; }
    // The current GNSS profile's antenna.
    virtual RawAntenna GetAntenna() { return RawAntenna(); }
    // The current GNSS profile's NTRIP mount point name.
    virtual CString GetMountPoint() { return CString(); }
    // Writes the tolerance comment lines of the current GNSS profile.
    virtual void WriteToleranceComments(CTDSRaw& raw) { (void)raw; }
    // Long text of a solution-type bit and its GM code.
    virtual CString GetSolutionTypeText(int solutionType) { (void)solutionType; return CString(); }
    virtual int GetSolutionModeCode(int solutionType);
    // The GNSS manager's post-processing time flag.
    virtual int GetPostProcessingTimeFlag() { return 0; }
    // The project's localisation.
    virtual RawLocalisation GetLocalisation() { return RawLocalisation(); }
    // Tells the surveyor what happened to the raw file (a message box).
    virtual void ShowWarning(const CString& text);
};
