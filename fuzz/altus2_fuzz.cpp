// Halvorind-command receiver output of the newer firmware, fed as
// SbfFuzzBody.h says: prompts that name the connection (or are too long to
// be a name), refusals settled at their prompt, the battery and cellular
// blocks with any count and sub-block length, the source table through the
// receiver, the IP-parameter file and the disk listing.
#include "G2Altus2.h"
#include "SbfFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kPending[] = {
        "", "exeSBFOnce, BT01, ReceiverStatus", "exeSBFOnce, BT01, BatteryStatus", "getReceiverCapabilities",
        "getDataInOut, BT01", "lstNTRIPSourceTable, caster, 2101", "lstInternalFile, ipparameters",
        "lstAntennaInfo, Main", "lstDiskInfo, DSK1", "getPVTMode", "getSatelliteTracking", "lstLBandBeams",
    };
    return RunSbfFuzz<G2Altus2>(data, size, kPending);
}
