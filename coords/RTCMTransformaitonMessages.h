// The RTCM 3 transformation messages 1021 to 1027 of the current correction
// link, as every GNSS driver holds them: received correction bytes are framed
// (preamble 0xD3, 10-bit length, CRC-24Q), the transformation messages are
// decoded, and the last accepted message of each type is kept until Reset.
// The held messages turn positions of the correction service's system into
// the grid coordinates and heights of the local system they describe.
//
// Threads: the correction thread feeds AddData/DecodeMessage while the
// position conversion reads. Every accepted message is built apart and then
// published by swapping one pointer to an immutable set of held messages; a
// reader takes that pointer once (Snapshot) and works on whole messages,
// never on one the decoder is writing.
#pragma once

#include "RTCMInterpolation.h"
#include "WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Presence flags (and, converted, the utilized-message flags of 1021/1022).
enum : DWORD {
    kRtcm1021 = 0x01,
    kRtcm1022 = 0x02,
    kRtcm1023 = 0x04,
    kRtcm1024 = 0x08,
    kRtcm1025 = 0x10,
    kRtcm1026 = 0x20,
    kRtcm1027 = 0x40,
};

// The decoded fields of 1021 and 1022, scaled (angles in arc seconds, shifts
// in metres, scale in parts per million, ellipsoid axes in metres).
struct RtcmDatumFields {
    std::wstring SourceName, TargetName;
    int SystemId = 0;
    int UtilizedMessages = 0;   // already as presence-flag bits
    int PlateNumber = 0;
    int ComputationIndicator = 0;
    int HeightIndicator = 0;
    double LatitudeV = 0, LongitudeV = 0, ExtentLatitudeV = 0, ExtentLongitudeV = 0;
    double dX = 0, dY = 0, dZ = 0, R1 = 0, R2 = 0, R3 = 0, dS = 0;
    double XP = 0, YP = 0, ZP = 0;   // 1022 only
    double SourceA = 0, SourceB = 0, TargetA = 0, TargetB = 0;
    int HorizontalQuality = 0, VerticalQuality = 0;
};

// The decoded fields of 1023 (arc seconds) and 1024 (metres).
struct RtcmResidualFields {
    int SystemId = 0;
    int HorizontalShift = 0, VerticalShift = 0;
    double Origin1 = 0, Origin2 = 0, Spacing1 = 0, Spacing2 = 0;
    double MeanShift1 = 0, MeanShift2 = 0, MeanHeightShift = 0;
    std::vector<double> Residuals1, Residuals2, HeightResiduals;   // 16 each
    int HorizontalMethod = 0, VerticalMethod = 0;
    int HorizontalQuality = 0, VerticalQuality = 0;
    int Trailing = 0;
};

// The decoded fields of 1025, 1026 and 1027 (degrees, metres; Scale is the
// ratio for 1025 and parts per million for 1027).
struct RtcmProjectionFields {
    int SystemId = 0;
    int ProjectionType = 0;
    int Rectification = 0;                   // 1027
    double Latitude = 0, Longitude = 0;      // natural origin, false origin, projection centre
    double Parallel1 = 0, Parallel2 = 0;     // 1026
    double Azimuth = 0, SkewAngle = 0;       // 1027
    double Scale = 0;                        // 1025, 1027
    double Northing = 0, Easting = 0;        // false northing/easting
};

// A prepared transformation of the coordinate library, applied under its own
// lock (one message may be read by several conversions at once).
class CRtcmLibraryOperation;

// Datum transformation by 1021 (computation indicator 0: seven parameters,
// position-vector rotations; 1: seven parameters, coordinate-frame rotations)
// or 1022 (indicators 2 and 3: Molodensky-Badekas about the rotation point).
class CRTCM1021 {
public:
    CRTCM1021();
    virtual ~CRTCM1021();
    CRTCM1021(const CRTCM1021&) = delete;
    CRTCM1021& operator=(const CRTCM1021&) = delete;

    // Stores the fields and prepares the transformation; the valid flag.
    int Setup(const RtcmDatumFields& fields);
    // Source to target on latitude, longitude (degrees) and height (metres);
    // 0 when not valid or the library failed (the library's output is copied
    // back all the same). Gives the target ellipsoid and the height indicator.
    int Transform(double& latitude, double& longitude, double& height, double& targetA, double& targetB,
                  int& heightIndicator) const;
    void Reset();

    int m_Valid = 0;
    std::wstring m_TransformationText;
    RtcmDatumFields m_Fields;

protected:
    virtual bool KnowsIndicator(int indicator) const { return indicator == 0 || indicator == 1; }

private:
    std::unique_ptr<CRtcmLibraryOperation> m_Transformation;
};

class CRTCM1022 : public CRTCM1021 {
protected:
    bool KnowsIndicator(int indicator) const override { return indicator == 2 || indicator == 3; }
};

// Residual grid 1023 (x = 3600 longitude, y = 3600 latitude) or 1024
// (x = easting, y = northing).
class CRTCM1023 {
public:
    virtual ~CRTCM1023() = default;
    int Setup(const RtcmResidualFields& fields);
    // The two horizontal values (with the mean shifts; degrees for 1023,
    // metres for 1024) and the vertical value (metres) at the point, by the
    // shift indicators and interpolation methods of the message.
    int Interpolate(double first, double second, double& horizontal1, double& horizontal2, double& vertical) const;
    void Reset();

    int m_Valid = 0;
    bool m_Plane = false;   // 1024
    RtcmResidualFields m_Fields;
    CRTCMInterpolation m_Grid;
};

class CRTCM1024 : public CRTCM1023 {
public:
    CRTCM1024() { m_Plane = true; }
};

// Projection 1025 (type 1, transverse Mercator), 1026 (type 3 and 4,
// Lambert conformal conic) or 1027 (type 7, oblique Mercator).
class CRTCM1025 {
public:
    explicit CRTCM1025(int message = 1025);
    virtual ~CRTCM1025();
    CRTCM1025(const CRTCM1025&) = delete;
    CRTCM1025& operator=(const CRTCM1025&) = delete;

    int Setup(const RtcmProjectionFields& fields);
    // Latitude and longitude (degrees) on the ellipsoid (a, e) to northing
    // and easting (metres).
    int Project(double latitude, double longitude, double a, double e, double& northing, double& easting) const;
    void Reset();

    const int m_Message;
    int m_Valid = 0;
    std::wstring m_ProjectionText;
    RtcmProjectionFields m_Fields;

private:
    mutable std::mutex m_CacheLock;
    mutable std::unique_ptr<CRtcmLibraryOperation> m_Projection;   // for m_CachedA, m_CachedE
    mutable double m_CachedA = 0, m_CachedE = -1;
};

class CRTCM1026 : public CRTCM1025 {
public:
    CRTCM1026() : CRTCM1025(1026) {}
};

class CRTCM1027 : public CRTCM1025 {
public:
    CRTCM1027() : CRTCM1025(1027) {}
};

// The profile's switches of the RTCM path of the position conversion.
struct RtcmSwitches {
    bool UseTransformation = true;
    bool UseProjection = true;
    bool UseGeoid = true;
};

// Which step of the RTCM path failed (each has its own text).
enum class RtcmFailure { None, Datum, HorizontalShift, Projection, Undulation, Library };

// The result of the RTCM path for one position.
struct RtcmGrid {
    double Latitude = 0, Longitude = 0, Height = 0;   // after the datum step and the 1023 residuals
    double Northing = 0, Easting = 0;                 // after the projection (or the library) and the 1024 residuals
    bool HasUndulation = false;                       // UseGeoid: the messages gave the undulation
    double Undulation = 0;
    double Elevation = 0;                             // Height - Undulation (Height without undulation)
    RtcmFailure Failure = RtcmFailure::None;
};

// Converts latitude, longitude and height (on the datum the RTCM path left)
// to northing and easting when the messages' projection is not used; the
// height may be changed (heights on the target datum). False on failure.
using RtcmLibraryConversion =
    std::function<bool(double latitude, double longitude, double& height, double& northing, double& easting)>;

class CRTCMTransformaitonMessages {
public:
    static constexpr int kBufferSize = 4000;

    // One consistent set of held messages: the presence flags and each
    // message object as accepted; never changed after publication.
    struct Held {
        DWORD Presence = 0;
        std::shared_ptr<const CRTCM1021> M1021;
        std::shared_ptr<const CRTCM1022> M1022;
        std::shared_ptr<const CRTCM1023> M1023;
        std::shared_ptr<const CRTCM1024> M1024;
        std::shared_ptr<const CRTCM1025> M1025;
        std::shared_ptr<const CRTCM1026> M1026;
        std::shared_ptr<const CRTCM1027> M1027;
    };

    CRTCMTransformaitonMessages();
    virtual ~CRTCMTransformaitonMessages();

    // --- Framing and decoding (the correction thread) ---

    // Appends the bytes and decodes every complete frame with a good CRC-24Q
    // now held. Bytes before a preamble, and a frame whose check fails, are
    // dropped up to the next 0xD3. Returns 0 when bytes had to be dropped,
    // else 1.
    int AddData(const BYTE* bytes, int count);
    // Decodes one message whose fields begin at bit startBit of the buffer
    // (36 for a whole frame, 12 for a body that begins with the message
    // number); length is the number of bytes the buffer holds from its start.
    // A message shorter than its layout is refused (0); other message
    // numbers are ignored (1).
    int DecodeMessage(int messageNumber, std::int64_t startBit, const BYTE* buffer, int length);
    // Clears every held message; the receive buffer stays.
    void Reset();

    // MSB-first bit field at position (advanced by bitCount, at most 36).
    static std::int64_t ReadBits(const BYTE* buffer, std::int64_t& position, int bitCount, bool isSigned);
    static std::wstring ReadString(const BYTE* buffer, std::int64_t& position, int bitCount, int characters);
    // CRC-24Q (polynomial 0x1864CFB, start 0) of the bytes.
    static DWORD Crc24Q(const BYTE* bytes, int length);

    // Frames with a good check found since construction (every type).
    int GetFrameCount() const;
    int GetBufferedCount() const;
    // Called for every frame with a good check, with its message number and
    // the whole frame (the correction thread).
    std::function<void(int type, const BYTE* frame, int length)> OnFrame;

    // --- The held messages (any thread) ---

    std::shared_ptr<const Held> Snapshot() const;
    DWORD GetPresence() const { return Snapshot()->Presence; }
    // The held datum message announces every bit of flags.
    bool IsMessageUtilized(DWORD flags) const;
    // True when the messages the switches need are held and valid: a datum
    // message for the transformation, a datum and a projection message for
    // the projection, a 1023 or 1024 with heights for the geoid.
    bool IsAvailable(const RtcmSwitches& switches) const;

    // Display texts of the correction-link information.
    std::wstring GetTargetName() const;
    std::wstring GetDatumText() const;
    std::wstring GetHorizontalResidualText() const;
    std::wstring GetVerticalResidualText() const;
    std::wstring GetProjectionText() const;

    // --- Applying the messages (the conversion; 1 done, 0 failed) ---

    int ApplyDatum(double& latitude, double& longitude, double& height) const;
    int ApplyEllipsoidalResiduals(double& latitude, double& longitude) const;
    int ApplyProjection(double latitude, double longitude, double& northing, double& easting) const;
    int ApplyPlaneResiduals(double& northing, double& easting) const;
    int GetEllipsoidalHeightResidual(double latitude, double longitude, double& value) const;
    int GetPlaneHeightResidual(double northing, double easting, double& value) const;
    static double GetEccentricity(double a, double b);
    // The undulation from the answers of the two vertical values: the
    // first value when its step answered 1, else the second when its step
    // answered 1, else 0; false (no undulation) when both answered 0.
    static bool PickUndulation(int ellipsoidal, double first, int plane, double second, double& undulation);

    // The RTCM path of the position conversion on one set of held messages:
    // latitude, longitude and height on the correction service's datum
    // (degrees, metres) to grid, height and undulation by the switches.
    // Without UseProjection the library conversion gives the grid (no
    // library: failure Projection). Returns 1 done, 0 failed (grid.Failure
    // says which step).
    int ConvertToGrid(double latitude, double longitude, double height, const RtcmSwitches& switches,
                      const RtcmLibraryConversion& library, RtcmGrid& grid) const;

    // The same six steps on a given set.
    static int ApplyDatum(const Held& held, double& latitude, double& longitude, double& height);
    static int ApplyEllipsoidalResiduals(const Held& held, double& latitude, double& longitude);
    static int ApplyProjection(const Held& held, double latitude, double longitude, double& northing, double& easting);
    static int ApplyPlaneResiduals(const Held& held, double& northing, double& easting);
    static int GetEllipsoidalHeightResidual(const Held& held, double latitude, double longitude, double& value);
    static int GetPlaneHeightResidual(const Held& held, double northing, double easting, double& value);
    static int ConvertToGrid(const Held& held, double latitude, double longitude, double height,
                             const RtcmSwitches& switches, const RtcmLibraryConversion& library, RtcmGrid& grid);

private:
    void Publish(std::shared_ptr<const Held> held);

    // Receive buffer, byte count and frame count: the correction thread.
    mutable std::mutex m_BufferLock;
    BYTE m_Buffer[kBufferSize];
    int m_Count = 0;
    int m_Frames = 0;

    // The published set; m_DecodeLock keeps two feeders from losing each
    // other's messages while they build the next set.
    mutable std::mutex m_HeldLock;
    std::mutex m_DecodeLock;
    std::shared_ptr<const Held> m_Held;
    // The last body decoded of each type (under m_DecodeLock): services
    // repeat their messages, and a repeat changes nothing held.
    std::vector<BYTE> m_LastBody[7];
    std::int64_t m_LastStart[7] = {};
};
