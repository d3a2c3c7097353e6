// Stand-in: the occupation statistics and the local frame of the position
// converter are still to be built. Until then a measurement never completes
// and the local-frame conversions fail.
#include "GPSPosition.h"

#include "G2Data.h"
#include "GNSSProfile.h"

void CGPSPosition::ResetMeasurement(const ProfileTolerance& tolerance)
{
    (void)tolerance;
}

int CGPSPosition::ProcessMeasurementEpoch(const G2Data* epoch, G2DataStatistics* out, int started,
                                          int receiverControlled)
{
    (void)epoch;
    (void)out;
    (void)started;
    (void)receiverControlled;
    return 4;
}

int CGPSPosition::GetLocalVector(double baseLatitude, double baseLongitude, double latitude, double longitude,
                                 double height, double* east, double* north, double* up)
{
    (void)baseLatitude;
    (void)baseLongitude;
    (void)latitude;
    (void)longitude;
    (void)height;
    (void)east;
    (void)north;
    (void)up;
    return FAILED;
}

int CGPSPosition::OffsetGeodetic(double baseLatitude, double baseLongitude, double east, double north, double up,
                                 double* latitude, double* longitude, double* height)
{
    (void)baseLatitude;
    (void)baseLongitude;
    (void)east;
    (void)north;
    (void)up;
    (void)latitude;
    (void)longitude;
    (void)height;
    return FAILED;
}
