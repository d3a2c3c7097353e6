// Halvorind-command receiver output of the older firmware, fed as
// SbfFuzzBody.h says, with the commands its driver waits for: status
// requests, "get" commands with a body, listings, the modem's AT commands
// (the SIM state, the signal, the module's identity, the data call and the
// sockets) and the radio's queries.
#include "G2Altus.h"
#include "SbfFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kPending[] = {
        "", "exeSBFOnce, COM3, ReceiverStatus", "getDataInOut, COM3", "lstAntennaInfo, Main", "lstDiskInfo, DSK1",
        "lstLBandBeams", "getLBandBeams", "getPVTMode", "getSatelliteTracking", "lstInternalFile, Identification",
        "at+csq", "at+mipcall=1", "CH?", "CH12", "getFileNaming", "getPPPDatumOffset",
        "at+cpin?\r", "ati7\r", "at+mipopen=1,1,8001,\"127.0.0.1\",2101,0,1,0\r", "at+mipodm=1,0,\"h\",1,0\r",
        "at*e2ipo=1,\"h\",1", "+++",
    };
    return RunSbfFuzz<G2Altus>(data, size, kPending);
}
