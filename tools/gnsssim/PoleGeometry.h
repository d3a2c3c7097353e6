// The geometry of a survey pole standing on its tip and leaning, as the
// simulated receivers with a tilt sensor see it: where the antenna is, the
// offsets from the antenna down the pole to the tip, and the receiver's
// attitude. Plain WGS84 geometry through geocentric coordinates, with no
// formula of the program's.
#pragma once

namespace gnsssim {

// WGS84 geodetic (degrees, ellipsoidal metres) to geocentric X, Y, Z (m)
// and back.
void GeodeticToGeocentric(double latitude, double longitude, double height, double xyz[3]);
void GeocentricToGeodetic(const double xyz[3], double& latitude, double& longitude, double& height);

struct LeaningPole {
    // The ground point the pole stands on (degrees, ellipsoidal metres).
    double TipLatitude = 0.0, TipLongitude = 0.0, TipHeight = 0.0;
    // From the tip to the antenna's phase centre along the pole (m).
    double Length = 2.0;
    // Degrees from the vertical.
    double Lean = 0.0;
    // Degrees clockwise from north: the way the antenna leans from the tip.
    double LeanDirection = 0.0;
    // Degrees clockwise from north: the way the receiver's front faces.
    double Heading = 0.0;

    // The antenna's phase centre (degrees, ellipsoidal metres).
    void Antenna(double& latitude, double& longitude, double& height) const;
    // North, east and up (m) from the antenna to the tip, in the level
    // frame at the antenna.
    void TipOffsets(double& north, double& east, double& up) const;
    // The receiver's attitude (degrees) in the aircraft sense: it is turned
    // to its heading, then pitched about its right-hand axis (front up
    // positive: the antenna leans back), then rolled about its front axis
    // (right side down positive: the antenna leans right).
    void PitchRoll(double& pitch, double& roll) const;
};

}   // namespace gnsssim
