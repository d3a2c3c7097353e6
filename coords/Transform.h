// The job localisation: a 2-D similarity with a vertical shift or inclined
// plane solved from control pairs, or a time-dependent seven-parameter
// Helmert transformation, and a scale step (grid factor times elevation
// factor) that belongs to every method. The Helmert step acts on WGS84
// positions inside the position converter; the similarity and the scale act
// on grid coordinates in TransformGrid. The job's localisation is kept in the
// project's ".loc" file and logged as a block of the raw file.
//
// Threads: the menu, the dialogs and the file operations run on the
// user-interface thread; TransformGrid and ApplyHelmert also run on the GNSS
// thread. The applied records (method, GNSS similarity, Helmert, scale) are
// therefore published as one immutable snapshot: a reader takes the current
// one without waiting, a writer publishes a new one whole (SetSettings and
// the operations below); snapshots live as long as the localisation.
// The control lists, the rotate/translate/scale records and the screens'
// attachment belong to the user-interface thread.
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CGPSPosition;
class CgPoint;
struct RawLocalisation;

// One control pair: a source (geodetic position for kind 0, grid point for
// kind 1) and a local (destination) point. Lengths in metres, angles in
// decimal degrees.
class CCtrlPnt {
public:
    CCtrlPnt() = default;
    virtual ~CCtrlPnt() = default;
    // Kind 0, empty texts, every coordinate 0, both use flags 1.
    void Clear() { *this = CCtrlPnt(); }
    // Copies every field; a null other changes nothing.
    void CopyFrom(const CCtrlPnt* other)
    {
        if (other)
            *this = *other;
    }

    enum : int { KIND_GEODETIC = 0, KIND_GRID = 1 };
    int Kind = KIND_GEODETIC;
    CString SourceID, SourceDescription;
    // Kind 1: easting, northing, elevation. Kind 0: longitude (X slot),
    // latitude (Y slot) in degrees and the ellipsoidal height.
    double Source_X = 0.0, Source_Y = 0.0, Source_Z = 0.0;
    CString ID, Description;
    double Local_X = 0.0, Local_Y = 0.0, Local_Z = 0.0;
    int Use_Horizontal = 1, Use_Vertical = 1;
};

// An owned list of control pairs.
class CTransControl {
public:
    CTransControl() = default;
    virtual ~CTransControl() = default;
    CTransControl(const CTransControl& other) { CopyFrom(&other); }
    CTransControl& operator=(const CTransControl& other)
    {
        if (this != &other)
            CopyFrom(&other);
        return *this;
    }

    // The pair at a zero-based index; null out of range.
    CCtrlPnt* GetAt(int index);
    const CCtrlPnt* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_Pairs.size()); }
    // Writes kind into the given pair, then appends a copy; null does nothing.
    void AddCopy(CCtrlPnt* pair, int kind);
    // Empties the list and appends copies of the other's pairs (own kinds);
    // null does nothing.
    void CopyFrom(const CTransControl* other);
    // Empties the list.
    void DeleteAllListItems() { m_Pairs.clear(); }
    // The first pair whose ID equals id (case-sensitive), or null.
    CCtrlPnt* FindById(const CString& id);

private:
    std::vector<CCtrlPnt> m_Pairs;
};

class CTransScale;

// The 2-D similarity with its vertical part. Rotation is clockwise from
// source to destination, in [0, 360) after a solve; Scale > 0.
class CTransSimilarity {
public:
    enum : int { KIND_GNSS = 0, KIND_RTS = 1 };
    CTransSimilarity() { Reset(KIND_GNSS); }
    virtual ~CTransSimilarity() = default;
    // Flags of the kind (GNSS: calculate, solve the scale, origin at the
    // centroid; rotate/translate/scale: calculate only) and identity values.
    void Reset(int kind);
    // Identity parameters; the flags are kept.
    void ResetParameters();
    void CopyFrom(const CTransSimilarity& other) { *this = other; }
    // x, y, z in the project unit (z may be the unset value); the combined
    // factor of the scale record, when given, multiplies Scale. Always 0.
    int Apply(double& x, double& y, double& z, const CTransScale* scale) const;
    // Solve's results beside 0 (solved) and 1 (a converter failure): the
    // horizontal pairs' sources, or their local points, coincide (identity
    // parameters); the vertical pairs lie on one line, so the inclined plane
    // asked for is undetermined (the mean shift is kept).
    enum : int { SOLVE_COINCIDENT = 10, SOLVE_ON_ONE_LINE = 11 };
    // Solves the parameters from the list's pairs. 0: solved, or nothing to
    // do (Calculate 0 or no pair); 1: failed (a converter failure), with
    // identity parameters; or one of the degenerate results above. Kind 0
    // sources go through the converter (the GNSS manager's when null).
    int Solve(const CTransControl* list, CGPSPosition* converter = nullptr);

    int Calculate = 1;
    int CalculateScale = 1;
    int OriginAtCentroid = 1;
    int CalculateSlope = 0;
    double OriginX = 0.0, OriginY = 0.0;
    double TransX = 0.0, TransY = 0.0;
    double Rotation = 0.0;
    double Scale = 1.0;
    double TransZ = 0.0;
    double SlopeX = 0.0, SlopeY = 0.0;
};

// The job's time-dependent seven-parameter Helmert transformation: the
// translations (m), rotations (degrees) and scale difference, their yearly
// rates in the same units, and the reference epoch (decimal year).
class CTransHelmert {
public:
    CTransHelmert() = default;
    virtual ~CTransHelmert() = default;
    void Clear() { *this = CTransHelmert(); }
    void CopyFrom(const CTransHelmert& other) { *this = other; }

    // Moves a WGS84 position (degrees, metres) through geocentric X, Y, Z at
    // the current epoch with the coordinate-frame rotation convention;
    // direction 1 negates every parameter and rate (not the exact inverse).
    // 0, or 2 with nothing changed when a geocentric conversion fails.
    int Apply(double& latitude, double& longitude, double& height, int direction, CGPSPosition& converter) const;
    // The epoch of the transformation now: year + day of year / 365 of the
    // latest fix time of the connected receiver, else of the clock.
    static double CurrentEpoch();
    // Apply at a given epoch.
    int ApplyAt(double epoch, double& latitude, double& longitude, double& height, int direction,
                CGPSPosition& converter) const;

    double Tx = 0.0, Ty = 0.0, Tz = 0.0;
    double Rx = 0.0, Ry = 0.0, Rz = 0.0;
    double Scale = 0.0;
    double RateTx = 0.0, RateTy = 0.0, RateTz = 0.0;
    double RateRx = 0.0, RateRy = 0.0, RateRz = 0.0;
    double RateScale = 0.0;
    double ReferenceEpoch = 0.0;
};

// The scale step: grid factor times elevation factor about a base point.
class CTransScale {
public:
    enum : int { METHOD_ENTERED = 0, METHOD_PICKED_POINT = 1, METHOD_MEASURED = 2 };
    CTransScale() = default;
    virtual ~CTransScale() = default;
    void CopyFrom(const CTransScale& other) { *this = other; }
    double Combined() const { return ScaleGrid * ScaleElev; }
    // ScaleElev = (R + h) / R and ScaleGrid = 1 / point scale factor at
    // (Latitude, Longitude, Height); the base point is not invalidated.
    void ComputeFactors(CGPSPosition* converter = nullptr);
    // Scales x, y (project unit) about the base point, computing it first
    // when it is not valid. 0: done or factor 1; 1: the base point could not
    // be computed (coordinates unchanged).
    int Apply(double& x, double& y, double& z, CGPSPosition* converter = nullptr);
    // Computes the base point when it is not valid; 1 when it is valid after.
    int EnsureBasePoint(CGPSPosition* converter = nullptr);
    // True when the position the factors belong to equals the other's.
    bool SamePosition(const CTransScale& other) const
    {
        return Method == other.Method && Latitude == other.Latitude && Longitude == other.Longitude &&
               Height == other.Height;
    }

    int Method = METHOD_ENTERED;
    double ScaleGrid = 1.0;
    double ScaleElev = 1.0;
    double Latitude = 0.0, Longitude = 0.0, Height = 0.0;
    int BasePointValid = 0;
    double BaseX = 0.0, BaseY = 0.0, BaseZ = 0.0;   // easting, northing, elevation (m)
};

// The base of what the screens attach to a localisation.
class CTransformAttachment {
public:
    virtual ~CTransformAttachment() = default;
};

class CTransform {
public:
    enum : int { METHOD_NONE = 0, METHOD_OWN = 1, METHOD_SIMILARITY = 2, METHOD_HELMERT = 3 };
    // TransformGrid results.
    enum : int { TRANSFORM_DONE = 0, TRANSFORM_NO_BASE_POINT = 1, TRANSFORM_NOT_APPLICABLE = 3 };

    // The records applied to GNSS coordinates, published together.
    struct Settings {
        int Method = METHOD_NONE;
        CTransSimilarity Similarity;
        CTransHelmert Helmert;
        CTransScale Scale;
    };

    CTransform();
    virtual ~CTransform();
    CTransform(const CTransform&) = delete;
    CTransform& operator=(const CTransform&) = delete;

    // ---- Applied records (any thread) --------------------------------------
    Settings GetSettings() const;
    int GetMethod() const;
    CTransSimilarity GetSimilarity() const;
    CTransHelmert GetHelmert() const;
    CTransScale GetScale() const;
    // Replaces the applied records in one step. Files are not written.
    void SetSettings(const Settings& settings);
    void SetMethod(int method);
    void SetSimilarity(const CTransSimilarity& similarity);
    void SetHelmert(const CTransHelmert& helmert);
    void SetScale(const CTransScale& scale);

    // ---- Model ---------------------------------------------------------------
    // Applies the localisation to grid coordinates (project unit) in place;
    // null overrides take the job's records. TRANSFORM_DONE (applied or
    // nothing to apply), TRANSFORM_NO_BASE_POINT (unchanged) or
    // TRANSFORM_NOT_APPLICABLE (an unknown method, unchanged).
    int TransformGrid(double& x, double& y, double& z, const CTransSimilarity* similarity = nullptr,
                      const CTransScale* scale = nullptr, CGPSPosition* converter = nullptr);
    // The same on a point's x (easting), y (northing), z.
    int TransformGrid(Pnt& point);
    // The Helmert step on a WGS84 position (degrees, metres), direction 0
    // forward, 1 reverse; acts only with the Helmert method. The converter is
    // the GNSS manager's when none is given. 0, or 2 when a geocentric
    // conversion fails (position unchanged).
    int ApplyHelmert(double& latitude, double& longitude, double& height, int direction,
                     CGPSPosition* converter = nullptr) const;
    // The given converter, else the GNSS manager's (null without one).
    static CGPSPosition* ConverterOr(CGPSPosition* converter);
    bool IsApplied() const;
    int HasLocalisation() const { return IsApplied() ? 1 : 0; }
    // method METHOD_OWN = the localisation's own. 0 for none; the solve's
    // result for the similarity; 4 for Helmert; 3 for other methods. Null
    // similarity/list = the GNSS ones; a solve of the GNSS similarity is
    // published.
    int ComputeParameters(int method, CTransSimilarity* similarity = nullptr, const CTransHelmert* helmert = nullptr,
                          const CTransControl* list = nullptr, CGPSPosition* converter = nullptr);
    // ask 1: asks first (a declined reset still writes); write 1: writes the
    // job's ".loc" file and the raw summary.
    void Reset(int ask, int write);
    // One-point localisation on a local point (project unit) and its WGS84
    // position; writes the file and the raw summary.
    void LocaliseOnPoint(const CString& id, const CString& description, double x, double y, double z,
                         double latitude, double longitude, double height, int useScale, int useRotation);

    // ---- Files (user-interface thread) ---------------------------------------
    // The job's ".loc" file name; empty without an open project.
    static CStringW JobLocFileName();
    // 1 saved, 0 not (an empty path is the job's file).
    int WriteLocFile(const CStringW& path = CStringW());
    // Replaces the localisation by the file's content; 1 read, 0 when the
    // file cannot be parsed (nothing changed).
    int ReadLocFile(const CStringW& path = CStringW());
    // Sets one field of a GNSS control pair; true when the name is known.
    static bool ReadLocValue(CCtrlPnt& pair, const CString& name, const CString& value);
    // The menu command importing a ".loc" file.
    void LoadLocFile();
    // Appends the localisation block to the raw file.
    void WriteRawSummary();
    // A text without commas, CR and LF, as ids and descriptions are written
    // to the raw summary.
    static CString CleanField(const CString& text);
    // The values of the raw file's HA and VA records.
    RawLocalisation GetRawLocalisation() const;
    // Writes the job's file and, when raw is 1, the raw summary; a failed save
    // is reported with the file name. 1 when saved.
    int SaveJobFiles(int raw);

    // ---- Commands (user-interface thread) ------------------------------------
    // The WGS84 position a one-point localisation on a reference point uses.
    void SetReferencePosition(double latitude, double longitude, double height);
    void ApplyRawControlPoint(const CString& id, int useCode);
    void ApplyRawReferencePoint(const CString& id, double northing, double easting, double elevation);
    void ApplyRawHorizontal(double n, double e, double th, double te, double rt, double sc);
    void ApplyRawVertical(double lz, double so, double sa);
    // A raw-file run that replays records: between the two calls the
    // converter is set up once and the job's file is written once, at the
    // end, when a step changed the localisation. Runs may nest.
    void BeginReplayRun();
    void EndReplayRun();

    // What the screens keep with this localisation (its open dialogs):
    // attached once, owned, and deleted first when the localisation goes,
    // while everything it refers to still exists.
    void Attach(std::unique_ptr<CTransformAttachment> attachment) { m_Attachment = std::move(attachment); }
    CTransformAttachment* GetAttachment() const { return m_Attachment.get(); }

    // ---- User-interface state ------------------------------------------------
    CTransSimilarity m_RtsSimilarity;   // kind 1
    CTransControl m_Control;            // GNSS control pairs (kind 0)
    CTransControl m_RtsControl;         // rotate/translate/scale pairs (kind 1)
    int m_LoadedFromFile = 0;
    int m_AllowPointAdjustment = 1;
    double m_ReferenceLatitude = 0.0, m_ReferenceLongitude = 0.0, m_ReferenceHeight = 0.0;
    int m_HaveReferencePosition = 0;
    // Counters of resets and of job-file writes.
    int m_ResetCount = 0;
    int m_FileWrites = 0;

private:
    std::unique_ptr<CTransformAttachment> m_Attachment;
    void ResetRecords();
    // The file and summary writes after a replay step.
    void AfterReplayStep();
    int BeginReplayStep();
    CCtrlPnt* ReplayPair(const CgPoint& point, CCtrlPnt& made, bool& isNew);
    int m_ReplayRuns = 0;           // open replay runs
    int m_ReplayChanged = 0;        // a step of the open run changed the localisation
    int m_ReplayConverterSet = 0;   // the converter was set up in the open run

    // One published state: the records and the similarity's turn.
    struct Snapshot {
        Settings settings;
        double cosine = 1.0, sine = 0.0;   // of -Rotation
    };
    const Snapshot& Current() const { return *m_Published.load(std::memory_order_acquire); }
    void Publish(const Settings& settings);
    std::mutex m_WriteLock;   // one writer at a time
    std::atomic<const Snapshot*> m_Published{nullptr};
    std::vector<std::unique_ptr<const Snapshot>> m_Snapshots;   // guarded by m_WriteLock
};
