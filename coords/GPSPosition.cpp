// The GNSS position converter over the coordinate-system library.
#include "GPSPosition.h"

#include "ComboEx.h"
#include "CoordsServices.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "G2Data.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ProjLibrary.h"
#include "RTCMTransformaitonMessages.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "VLBaseApp.h"
#include "WinNumber.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

enum : UINT { kPromptIcon = 594, kPromptDisabledIcon = 628 };
const int kPromptSound = 4;
const std::size_t kMaxPath = 260;
// Stands for an elevation that was not given. ConvertBetweenSystems compares with it exactly, so
// callers must pass this very value.
const double kUnset = -99999999.0;

CString Text(UINT id)
{
    return CString(vl::res::LoadText(id).c_str());
}

std::string Utf8(LPCTSTR text)
{
    // A null text is treated as an empty one, so callers can pass optional keys straight through.
    return vl::enc::ToUtf8(text ? text : L"");
}

// Host path of the mapping folder (found without regard to case); empty
// without a program folder.
std::string MappingFolder()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = (app ? app->GetExeDir() : CString()) + L"\\mapping";
    const vl::path::Resolved r = vl::path::Resolve(std::wstring(folder.GetString()));
    return r.ok ? r.hostPath : std::string();
}

CString LibraryMessage()
{
    // The zeroed buffer reads as an empty text if the library writes nothing, and callers test for
    // that.
    char buffer[800] = {0};
    CS_errmsg(buffer, sizeof buffer);
    return CString(vl::enc::FromUtf8(buffer).c_str());
}

void ShowPrompt(UINT titleId, LPCTSTR title, const CString& message)
{
    // A title text takes precedence over the resource id, which is used when the text is null.
    std::unique_ptr<CPrompt> prompt =
        title ? std::make_unique<CPrompt>(title, nullptr, kPromptSound, 0)
              : std::make_unique<CPrompt>(titleId, nullptr, kPromptSound, 0);
    prompt->ShowOk(message, CString(), nullptr, kPromptIcon, kPromptDisabledIcon);
}

bool GroupIsUser(const cs_Csprm_* p)
{
    // A missing definition counts as a user system, because the callers use this answer to leave
    // out the range check, which needs a definition.
    if (!p)
        return true;
    char group[geoframe::GROUP_SIZE + 1];
    // This is a prefix test: a group name that merely begins with UDS is a user group too.
    return std::string(geoframe::GetText(p->csdef.bytes, geoframe::CS_GROUP, geoframe::GROUP_SIZE, group))
               .rfind("UDS", 0) == 0;
}

// The application's localisation, whose Helmert step begins the chain.
const CTransform* JobTransform()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTransform() : nullptr;
}

// Definitions loaded with CS_csloc belong to the caller and go back through CS_free. The pointers
// from CSbcclu elsewhere in this code are not released by their users.
struct PrmDeleter {
    void operator()(cs_Csprm_* p) const { CS_free(p); }
};
struct GeoidDeleter {
    void operator()(cs_GeoidHeight_* g) const { CSdeleteGeoidHeight(g); }
};

// The pointer does not own the converter. It is atomic because GetActive takes no lock.
std::atomic<CGPSPosition*> g_activePosition{nullptr};

} // namespace

// One complete set-up of the converter. SetCoordinateSystem builds it apart and swaps it in whole,
// and users hold a shared pointer, so keys, definitions and geoid stay consistent with one
// another. The keys ending in 8 are the spelling the library takes. Vertical type 0 is a WGS84
// ellipsoidal height, 1 a height on the system's own datum, 3 a height less the geoid undulation.
struct CGPSPosition::State {
    CString target, source;
    std::string target8, source8;
    std::unique_ptr<cs_Csprm_, PrmDeleter> targetPrm, sourcePrm;
    int verticalType = 0;
    CString verticalName;
    std::unique_ptr<cs_GeoidHeight_, GeoidDeleter> geoid;
};

CGPSPosition::CGPSPosition() : m_State(std::make_shared<State>()) {}

CGPSPosition::~CGPSPosition()
{
    // The converter is withdrawn first so that GetActive stops handing it out. The geoids and this
    // object's share of the state are given up before CS_recvr, which releases the library's own
    // resources.
    ClearActive(this);
    CloseConversionGeoids();
    m_State.reset();
    CS_recvr();
}

CGPSPosition* CGPSPosition::GetActive()
{
    return g_activePosition.load();
}

void CGPSPosition::SetActive(CGPSPosition* position)
{
    g_activePosition.store(position);
}

void CGPSPosition::ClearActive(CGPSPosition* position)
{
    // The pointer is cleared when it still names this converter, so destroying a temporary
    // converter leaves the active one in place.
    g_activePosition.compare_exchange_strong(position, nullptr);
}

// ---- Dictionaries and set-up ---------------------------------------------------------

int CGPSPosition::OpenCoordSysDictionaries(UINT titleId)
{
    const std::string folder = MappingFolder();
    CString message;
    if (folder.empty() || CS_altdr(folder.c_str()) != 0) {
        if (CS_errnum() == cs_DICT_VERSION) {
            message = L"Invalid version of coordinate system files.";
        } else {
            CVLBaseApp* app = GetVLBaseApp();
            const CString where = (app ? app->GetExeDir() : CString()) + L"\\mapping\\";
            message.Format(Text(IDS_NO_DICTIONARIES), L"Map3_Systems", L"Map3_Datums", L"Map3_Ellipsoids",
                           (LPCTSTR)where);
        }
    } else {
        // Loading one known entry from each of the three dictionaries shows that the files are
        // present and readable. The entries themselves are not needed and are freed at once.
        cs_Csdef_* cs = CS_csdef("LL84");
        cs_Dtdef_* dt = CS_dtdef("WGS84");
        cs_Eldef_* el = CS_eldef("WGS84");
        const bool all = cs && dt && el;
        CS_free(cs);
        CS_free(dt);
        CS_free(el);
        // The geocentric set-up made here is what CartesianToGeodetic and GeodeticToCartesian work
        // with later, so this method has to succeed before they are used. Old user systems are
        // moved once the dictionaries are known to open.
        if (all && CS_geoctrSetUp("WGS84") == 0) {
            CGeoCoordSys::MoveOldUserSystems();
            return 1;
        }
        message = CS_errnum() == cs_DICT_VERSION ? CString(L"Invalid version of coordinate system files.")
                                                 : LibraryMessage();
    }
    // A titleId of 0 makes the call silent; the result is 0 all the same.
    if (!message.IsEmpty() && titleId != 0)
        ShowPrompt(titleId, nullptr, message);
    return 0;
}

CString CGPSPosition::GetGeographicSystem(LPCTSTR key)
{
    // LL84 is the geographic side for a system that is unknown or in another group; systems of the
    // group CANADA_GNSS go through LLCSRS instead.
    CString result = L"LL84";
    if (cs_Csdef_* cs = CS_csdef(LibraryKey(key).c_str())) {
        char group[geoframe::GROUP_SIZE + 1];
        if (std::string(geoframe::GetText(cs->bytes, geoframe::CS_GROUP, geoframe::GROUP_SIZE, group)) ==
            "CANADA_GNSS")
            result = L"LLCSRS";
        CS_free(cs);
    }
    return result;
}

std::string CGPSPosition::GeoidHostPath(const CString& name, bool* tooLong, bool* isFolder)
{
    // The two flags tell the caller why the path came back empty, so they are reset before the
    // first return.
    if (tooLong)
        *tooLong = false;
    if (isFolder)
        *isFolder = false;
    const std::string folder = MappingFolder();
    const std::wstring wide(name.GetString());
    // Only a bare file name is accepted, so a name taken from a project cannot lead out of the
    // mapping folder.
    if (folder.empty() || !vl::path::IsBareFileName(wide) || wide.find(L"..") != std::wstring::npos)
        return std::string();
    // The length is counted in UTF-8 bytes with one separator: a folder of 240 and a name of 18
    // make 259 and pass, while a name of 19 makes 260 and is refused.
    if (folder.size() + 1 + Utf8(name).size() >= kMaxPath) {
        if (tooLong)
            *tooLong = true;
        return std::string();
    }
    std::error_code error;
    // Walking the folder finds the file whatever the case of its name on the host. The overload
    // with an error code gives an empty walk when the folder cannot be opened, instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!vl::path::EqualNoCase(vl::path::HostNameToWide(entry.path().filename().string()), wide))
            continue;
        if (entry.is_directory(error)) {
            if (isFolder)
                *isFolder = true;
            return std::string();
        }
        return entry.path().string();
    }
    return std::string();
}

bool CGPSPosition::SetCoordinateSystem(LPCTSTR key, int verticalType, LPCTSTR verticalName, CString* message)
{
    CString text;
    const CString keyText = key ? key : L"";
    // An empty key leaves the current set-up as it is and clears the message, which
    // SetupCoordinateSystem takes as nothing to show.
    if (keyText.IsEmpty()) {
        if (message)
            message->Empty();
        return false;
    }
    const std::string key8 = LibraryKey(keyText);
    // An unknown key returns before a new state is built, so the converter keeps its former
    // system.
    if (CS_csIsValid(key8.c_str()) != 1) {
        text.Format(Text(IDS_SYSTEM_UNKNOWN), (LPCTSTR)keyText);
        if (message)
            *message = text;
        return false;
    }
    // The new state is built apart; conversions go on with the old one until
    // it is swapped in below.
    auto next = std::make_shared<State>();
    next->target = keyText;
    next->target8 = key8;
    next->source = GetGeographicSystem(keyText);
    next->source8 = LibraryKey(next->source);
    next->targetPrm.reset(CS_csloc(next->target8.c_str()));
    next->sourcePrm.reset(CS_csloc(next->source8.c_str()));
    // The library makes the conversion once, here rather than on the first fix.
    double warm[3] = {0.0, 0.0, 0.0};
    CS_cnvrt(next->source8.c_str(), next->target8.c_str(), warm);
    {
        // The former vertical datum is the starting value, and it stays in the new state when the
        // requested one cannot be set. The lock covers the read because another thread may swap
        // the state.
        std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
        next->verticalType = m_State ? m_State->verticalType : 0;
        next->verticalName = m_State ? m_State->verticalName : CString();
    }
    bool ok = false;
    const CString name = verticalName ? verticalName : L"";
    if (verticalType == 0 || verticalType == 1) {
        next->verticalType = verticalType;
        next->verticalName.Empty();
        ok = true;
    } else if (verticalType == 3) {
        // The path search and the opening of the model run without the lock, so conversions are
        // not held up by file access.
        bool tooLong = false, isFolder = false;
        const std::string path = GeoidHostPath(name, &tooLong, &isFolder);
        cs_GeoidHeight_* model = path.empty() ? nullptr : CSnewGeoidHeight(path.c_str());
        if (model) {
            next->geoid.reset(model);
            next->verticalType = 3;
            next->verticalName = name;
            ok = true;
        } else {
            // A name that is not found is reported as missing. A path that is too long, or a file
            // that the library cannot open, is reported as unusable.
            text.Format(Text(path.empty() && !tooLong ? IDS_GEOID_MISSING : IDS_GEOID_UNUSABLE), (LPCTSTR)name);
        }
    }
    {
        // The swap happens for a failed vertical datum too, so the result false does not mean that
        // the horizontal system is unchanged. The old state lives on while a GeodeticRun still
        // holds it.
        std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
        m_State = std::move(next);
    }
    if (message)
        *message = text;
    return ok;
}

int CGPSPosition::SetupCoordinateSystem(int showErrors, int mode)
{
    // The count lets the end of this method notice that a further set-up ran while the user was
    // choosing a system.
    ++m_Setups;
    CCoordsServices& services = CoordsServices::Get();
    const CString key = services.GetProjectCoordSys();
    CString message;
    int type = 0;
    CString name;
    services.GetDefaultVerticalDatum(&type, &name);
    if (key.IsEmpty())
        message = Text(IDS_NO_PROJECT_SYSTEM);
    else if (SetCoordinateSystem(key, type, name, &message))
        return 1;
    // Errors stay silent unless showErrors is 1, and without a message there is nothing to ask the
    // user about.
    if (showErrors != 1 || message.IsEmpty())
        return 0;
    // Mode 1 tells the user to choose a system but does not open the choice itself.
    if (mode == 1) {
        ShowPrompt(0, L"Localization", message + Text(IDS_CHOOSE_SYSTEM));
        return 0;
    }
    // With 5 set-ups before the choice, applying it calls this method again and makes 6. The lock
    // is not held meanwhile, so conversions on other threads can go on while the dialog is open.
    const int before = m_Setups;
    if (services.SelectCoordinateSystem(message, key, type, name) != 1)
        return 0;
    // Set up only when the choice took: applying it sets the converter up again.
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    // Three things must hold: a set-up ran, a target exists, and it is the project's present key,
    // compared without case. A choice that was made but could not be applied gives 0.
    return m_Setups > before && m_State && !m_State->target.IsEmpty() &&
                   m_State->target.CompareNoCase(services.GetProjectCoordSys()) == 0
               ? 1
               : 0;
}

CString CGPSPosition::GetTargetKey() const
{
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    return m_State ? m_State->target : CString();
}

CString CGPSPosition::GetSourceKey() const
{
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    return m_State ? m_State->source : CString();
}

int CGPSPosition::GetVerticalType() const
{
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    return m_State ? m_State->verticalType : 0;
}

CString CGPSPosition::GetVerticalName() const
{
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    return m_State ? m_State->verticalName : CString();
}

CString CGPSPosition::GetErrorText() const
{
    // The user-interface thread asks after a failed conversion: while a
    // GNSS thread still holds the converter, it is told so instead of
    // waiting for it.
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return Text(IDS_CONVERTER_BUSY);
    return m_ErrorText;
}

// ---- The chain -----------------------------------------------------------------------

int CGPSPosition::LibraryFailure()
{
    // The caller must hold m_ConvertMutex, because GetErrorText reads this text under it. Call
    // this right after the failing library call, while the library's message still belongs to that
    // failure. It returns FAILED so that callers can return its result directly.
    m_ErrorText = Text(IDS_CONVERT_FAILED);
    const CString library = LibraryMessage();
    if (!library.IsEmpty())
        m_ErrorText += Text(IDS_LIBRARY_SAYS) + library;
    return FAILED;
}

int CGPSPosition::ConvertToGrid(const State& s, double lat, double lon, double height, double* north, double* east,
                                double* elev)
{
    // The geoid model is asked at the position as received.
    const double at[2] = {lon, lat};
    // The library takes longitude before latitude and writes east, north and height over the same
    // array. The geoid position is therefore kept in an array of its own.
    double point[3] = {lon, lat, height};
    // Only the GNSS manager's converter asks after its receiver.
    CCoordsServices* receiver = GetActive() == this ? &CoordsServices::Get() : nullptr;
    RtcmSwitches switches;
    const CRTCMTransformaitonMessages* messages = nullptr;
    const int rtcm = receiver ? receiver->GetRtcmTransformationState(&switches, &messages) : 0;
    // The two flags differ: a state other than 0 turns off the range check below, while the
    // conversion by messages also needs state 2 and the messages themselves.
    const bool usesRtcm = rtcm != 0;
    // The received transformation messages replace the library's conversion
    // while the correction link that brings them is up.
    const bool rtcmPath = rtcm == 2 && messages;
    double gridEast = 0.0, gridNorth = 0.0, h = height;
    double n = 0.0;
    bool haveUndulation = false;
    if (rtcmPath) {
        bool libraryFailed = false;
        // The messages call this for the part they leave to the library. The height changes for
        // vertical type 1 alone; for the other types it stays the ellipsoidal height.
        const RtcmLibraryConversion library = [&](double la, double lo, double& hh, double& north, double& east) {
            double p[3] = {lo, la, hh};
            if (CS_cnvrt(s.source8.c_str(), s.target8.c_str(), p) != 0) {
                // Noted here so that the default case below can still report the library's message
                // when the reported failure kind does not name the library.
                libraryFailed = true;
                return false;
            }
            east = p[0];
            north = p[1];
            if (s.verticalType == 1)
                hh = p[2];
            return true;
        };
        RtcmGrid grid;
        if (messages->ConvertToGrid(lat, lon, height, switches, library, grid) != 1) {
            switch (grid.Failure) {
            case RtcmFailure::Datum:
                m_ErrorText = L"Failed to apply the RTCM transformation parameters to calculate the coordinate "
                              L"transformation.";
                break;
            case RtcmFailure::HorizontalShift:
                m_ErrorText = L"Failed to apply the RTCM transformation parameters to calculate the horizontal shift.";
                break;
            case RtcmFailure::Undulation:
                m_ErrorText =
                    L"Failed to apply the RTCM transformation parameters to calculate the geoidal undulation.";
                break;
            case RtcmFailure::Library:
                // LibraryFailure writes its own text and returns FAILED, so this case leaves the
                // method directly instead of going through the shared return below.
                return LibraryFailure();
            default:
                if (libraryFailed)
                    return LibraryFailure();
                m_ErrorText = L"Failed to apply the RTCM transformation parameters to calculate the map projection.";
                break;
            }
            return FAILED;
        }
        gridEast = grid.Easting;
        gridNorth = grid.Northing;
        h = grid.Height;
        if (switches.UseGeoid) {
            // An undulation handled by the messages takes the place of the project's geoid model,
            // even when it is 0. Without the flag set below, the model would replace it.
            n = grid.HasUndulation ? grid.Undulation : 0.0;
            haveUndulation = true;
        }
    } else {
        if (CS_cnvrt(s.source8.c_str(), s.target8.c_str(), point) != 0)
            return LibraryFailure();
        gridEast = point[0];
        gridNorth = point[1];
        // Type 1 takes the height that the library shifted to the system's datum. The others keep
        // the height as received, from which the undulation is taken below.
        if (s.verticalType == 1)
            h = point[2];
    }
    // The model is asked when no undulation came with the messages and type 3 has an open model;
    // otherwise n stays as it is.
    if (!haveUndulation && s.verticalType == 3 && s.geoid && CScalcGeoidHeight(s.geoid.get(), &n, at) != 0) {
        m_ErrorText = Text(IDS_GEOID_FAILED);
        return FAILED;
    }
    // A height of 100 with an undulation of 30 gives an elevation of 70. With n at 0 the height
    // passes through unchanged.
    double elevation = h - n;
    double depth = 0.0;
    int applyWaterElevation = 0;
    double waterElevation = 0.0;
    if (receiver && receiver->GetSounderDepth(&depth, &applyWaterElevation, &waterElevation))
        elevation = applyWaterElevation == 1 ? waterElevation - depth : elevation - depth;
    // Being out of range is a warning and not a failure: the outputs below are filled for OUTSIDE
    // as well as for CONVERTED, while each FAILED return above leaves them untouched.
    int result = CONVERTED;
    if (!usesRtcm && s.targetPrm && !GroupIsUser(s.targetPrm.get())) {
        // The grid point is the image of the LL84 position just converted:
        // its range is checked on that position without converting back.
        const double xy[1][3] = {{gridEast, gridNorth, 0.0}};
        const double ll[1][3] = {{lon, lat, 0.0}};
        if ((s.source8 == "LL84" ? CS_llchk(s.targetPrm.get(), 1, ll) : CS_xychk(s.targetPrm.get(), 1, xy)) != 0)
            result = OUTSIDE;
    }
    if (north)
        *north = gridNorth;
    if (east)
        *east = gridEast;
    if (elev)
        *elev = elevation;
    return result;
}

int CGPSPosition::GeodeticToGrid(double lat, double lon, double height, double* north, double* east, double* elev)
{
    // A converter function that has been set replaces the whole chain, the lock and the input
    // checks included.
    if (m_Converter)
        return m_Converter(lat, lon, height, north, east, elev);
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    // After 200 ms the call gives up instead of stalling the caller. The error text is left alone,
    // since it may be written only with the lock held.
    if (!guard.owns_lock())
        return FAILED;
    // The local shared pointer keeps this set-up alive for the whole conversion, even if the
    // Helmert step leads to a swap on the same thread.
    const std::shared_ptr<State> s = m_State;
    if (!s || s->target.IsEmpty())
        return LibraryFailure();
    // NaN and infinite values are stopped before they reach the library. The latitude must lie
    // within 90 degrees, while the longitude has only to be finite.
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(height) || std::fabs(lat) > 90.0) {
        m_ErrorText = Text(IDS_CONVERT_FAILED);
        return FAILED;
    }
    // The job's Helmert step first; the rest of the chain, the geoid model
    // included, takes the position it gives.
    if (const CTransform* transform = JobTransform())
        transform->ApplyHelmert(lat, lon, height, 0, this);
    return ConvertToGrid(*s, lat, lon, height, north, east, elev);
}

template <class Back, class Forward>
int CGPSPosition::GridToGeodeticWith(const State& s, Back back, Forward forward, bool planar, double north,
                                     double east, double elev, double* lat, double* lon, double* height)
{
    // Shared by the single conversion and GeodeticRun. The functions back and forward convert a
    // point in place and return 0 on success; the caller holds m_ConvertMutex, as error texts are
    // written here.
    double point[3] = {east, north, elev};
    if (back(point) != 0)
        return LibraryFailure();
    double n = 0.0;
    // The first geodetic position is kept in longitude, latitude order for the geoid and the range
    // check. The refinement below may change point but not this copy.
    const double at[2] = {point[0], point[1]};
    if (s.verticalType == 3 && s.geoid && CScalcGeoidHeight(s.geoid.get(), &n, at) != 0) {
        m_ErrorText = Text(IDS_GEOID_FAILED);
        return FAILED;
    }
    // Type 1 needs no second round because its elevation already is the datum height. A planar
    // conversion needs none because its plan position does not depend on the height.
    if (s.verticalType != 1 && !planar) {
        // The elevation is no height of the system's datum, which a 3D datum
        // shift takes: convert again from the datum height that the WGS84
        // height gives, so that forward and back meet.
        double forwardPoint[3] = {point[0], point[1], elev + n};
        // The grid position is the same as before. Only the height is replaced, with the one that
        // the forward conversion returns.
        double again[3] = {east, north, 0.0};
        if (forward(forwardPoint) == 0) {
            again[2] = forwardPoint[2];
            // The position is refined when both extra conversions succeed; otherwise the result of
            // the first round stands and no error is raised.
            if (back(again) == 0) {
                point[0] = again[0];
                point[1] = again[1];
            }
        }
    }
    // The outputs are written together or not at all: if one of the three pointers is null, the
    // others stay unchanged and the call just tests the point.
    if (lat && lon && height) {
        *lat = point[1];
        *lon = point[0];
        // Type 1 heights are the system datum's: the library's datum shift
        // back gives the WGS84 height. The others are WGS84 heights, less N.
        *height = s.verticalType == 1 ? point[2] : elev + n;
        // The inverse Helmert step, marked by 1, comes last because the forward chain applies it
        // first.
        if (const CTransform* transform = JobTransform())
            transform->ApplyHelmert(*lat, *lon, *height, 1, this);
    }
    // The outputs are already set at this point, so OUTSIDE still comes with a position. User
    // systems are not checked for range.
    if (s.targetPrm && !GroupIsUser(s.targetPrm.get())) {
        // With a plan conversion to "LL84" the range check's own conversion
        // would repeat the first one: the position it gave is checked.
        const double xy[1][3] = {{east, north, 0.0}};
        const double ll[1][3] = {{at[0], at[1], 0.0}};
        if ((planar && s.source8 == "LL84" ? CS_llchk(s.targetPrm.get(), 1, ll) : CS_xychk(s.targetPrm.get(), 1, xy)) != 0)
            return OUTSIDE;
    }
    return CONVERTED;
}

int CGPSPosition::GridToGeodetic(double north, double east, double elev, double* lat, double* lon, double* height)
{
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    const std::shared_ptr<State> s = m_State;
    if (!s || s->target.IsEmpty())
        return LibraryFailure();
    // This path names both systems by key for each conversion. For many points in a row,
    // GeodeticRun prepares them once instead.
    const auto back = [&s](double* point) { return CS_cnvrt(s->target8.c_str(), s->source8.c_str(), point); };
    const auto forward = [&s](double* point) { return CS_cnvrt(s->source8.c_str(), s->target8.c_str(), point); };
    return GridToGeodeticWith(*s, back, forward, false, north, east, elev, lat, lon, height);
}

CGPSPosition::GeodeticRun::GeodeticRun(CGPSPosition& position) : m_Position(position)
{
    // The constructor waits for the lock without a limit, unlike the conversions, which give up
    // after 200 ms.
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(position.m_ConvertMutex);
    const std::shared_ptr<State> s = position.m_State;
    // The run holds on to the set-up it started with, so a later SetCoordinateSystem does not
    // change systems or geoid halfway through its points.
    m_Keep = s;
    if (!s || s->target.IsEmpty())
        return;
    m_Back = CS_cnvrtPrepare(s->target8.c_str(), s->source8.c_str());
    // The forward conversion serves the second round for heights, which is skipped when the
    // backward one is planar.
    m_Forward = CS_cnvrtPrepare(s->source8.c_str(), s->target8.c_str());
    m_Planar = CS_cnvrtIsPlanar(m_Back) == 1;
}

CGPSPosition::GeodeticRun::~GeodeticRun()
{
    // The prepared conversions belong to the run and are freed with it.
    CS_free(m_Back);
    CS_free(m_Forward);
}

int CGPSPosition::GeodeticRun::GridToGeodetic(double north, double east, double elev, double* lat, double* lon,
                                              double* height)
{
    // The lock is taken for each point and not for the whole run, so other threads can convert in
    // between.
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_Position.m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    const auto* s = static_cast<const State*>(m_Keep.get());
    // A run started without a target system, or whose backward conversion could not be prepared,
    // reports a library failure for each point.
    if (!s || s->target.IsEmpty() || !m_Back)
        return m_Position.LibraryFailure();
    cs_Cnvrtprm_* back = m_Back;
    cs_Cnvrtprm_* forward = m_Forward;
    return m_Position.GridToGeodeticWith(
        *s, [back](double* point) { return CS_cnvrtPrepared(back, point); },
        [forward](double* point) { return CS_cnvrtPrepared(forward, point); }, m_Planar, north, east, elev, lat, lon,
        height);
}

int CGPSPosition::CartesianToGeodetic(double x, double y, double z, double* lat, double* lon, double* height)
{
    // The geocentric calls share the lock with the other conversions and return FAILED without
    // setting an error text.
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    const double xyz[3] = {x, y, z};
    double llh[3];
    if (CS_geoctrGetLlh(llh, xyz) != 0)
        return FAILED;
    // The library's order is longitude, latitude, height. Each output may be null on its own.
    if (lat)
        *lat = llh[1];
    if (lon)
        *lon = llh[0];
    if (height)
        *height = llh[2];
    return CONVERTED;
}

int CGPSPosition::GeodeticToCartesian(double lat, double lon, double height, double* x, double* y, double* z)
{
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    // The input needs the same order, with longitude first.
    const double llh[3] = {lon, lat, height};
    double xyz[3];
    if (CS_geoctrGetXyz(xyz, llh) != 0)
        return FAILED;
    if (x)
        *x = xyz[0];
    if (y)
        *y = xyz[1];
    if (z)
        *z = xyz[2];
    return CONVERTED;
}

// ---- Vertical datum ------------------------------------------------------------------

bool CGPSPosition::DescribeVerticalDatum(int type, LPCTSTR geoidName, LPCTSTR coordSysKey, int withNumber,
                                         CString* text)
{
    // Ellipsoidal heights are named by the ellipsoid of the system they are
    // given on (a system on GRS 1980 gives heights on GRS 1980, not WGS84);
    // without a known system, WGS84, the receiver's own.
    const bool ellipsoidal = type == 0 || type == 1;
    // Geoid and unknown types are not named by an ellipsoid, so no definition is looked up for
    // them. A key that is not found leaves p null and the name at WGS84.
    const cs_Csprm_* p =
        ellipsoidal && coordSysKey && *coordSysKey ? CSbcclu(LibraryKey(coordSysKey).c_str()) : nullptr;
    // The ellipsoid's name ("GRS 1980"); WGS84 keeps its key's spelling.
    CString ellipsoidName = L"WGS84";
    if (p) {
        char key[geoframe::KEY_SIZE + 1], description[geoframe::DESCRIPTION_SIZE + 1];
        const CString keyText(
            vl::enc::FromUtf8(geoframe::GetText(p->eldef.bytes, geoframe::EL_KEY, geoframe::KEY_SIZE, key)).c_str());
        const CString named(vl::enc::FromUtf8(geoframe::GetText(p->eldef.bytes, geoframe::EL_DESCRIPTION,
                                                                 geoframe::DESCRIPTION_SIZE, description))
                                .c_str());
        // For other ellipsoids the description is preferred and the key stands in when it is
        // empty.
        if (keyText.CompareNoCase(L"WGS84") != 0)
            ellipsoidName = !named.IsEmpty() ? named : keyText;
        if (ellipsoidName.IsEmpty())
            ellipsoidName = L"WGS84";
    }
    const CString ellipsoid = Text(IDS_VDATUM_ELLIPSOID) + L" (" + ellipsoidName + L")";
    CString described;
    bool applies = true;
    switch (type) {
    case 0:
        described = ellipsoid;
        break;
    case 1: {
        described = ellipsoid;
        // Type 1 starts as not applicable; the text is still filled for callers that want to show
        // it.
        applies = false;
        if (p) {
            // For these two datum types the heights are named by the datum's description, and the
            // type is reported as applicable.
            if (p->dt_type == 9 || p->dt_type == 29) {
                char description[geoframe::DESCRIPTION_SIZE + 1];
                described = Text(IDS_VDATUM_ELLIPSOID) + L" (" +
                            CString(vl::enc::FromUtf8(geoframe::GetText(p->dtdef.bytes, geoframe::DT_DESCRIPTION,
                                                                        geoframe::DESCRIPTION_SIZE, description))
                                        .c_str()) +
                            L")";
                applies = true;
            }
        }
        break;
    }
    case 3:
        described = geoidName ? geoidName : L"";
        break;
    default:
        described = Text(IDS_VDATUM_UNKNOWN);
        applies = false;
        break;
    }
    if (withNumber) {
        // The number in front lets ParseVerticalDatum recover the type without relying on
        // translated words: type 3 with model.byn gives 3:model.byn.
        CString prefix;
        prefix.Format(L"%d:", type);
        described = prefix + described;
    }
    if (text)
        *text = described;
    // FillVerticalDatumCombo uses this result to decide whether type 1 is offered.
    return applies;
}

void CGPSPosition::ParseVerticalDatum(LPCTSTR text, int* type, CString* name)
{
    const CString value = text ? text : L"";
    // Type 0 with an empty name is the answer for null, empty and unrecognised texts.
    int parsedType = 0;
    CString parsedName;
    const int colon = value.Find(L':');
    // With a colon the number alone decides: 1: gives type 1 and a name after it is ignored, 3:
    // model.byn gives type 3 with model.byn, and other numbers give type 0.
    if (colon >= 0) {
        const int number = _wtoi(value.Left(colon));
        if (number == 1) {
            parsedType = 1;
        } else if (number == 3) {
            parsedType = 3;
            // "%d: " was written by older versions: the blanks after the
            // colon are not part of the name.
            parsedName = value.Mid(colon + 1);
            parsedName.TrimLeft();
        }
    } else if (const CString ellipsoid = Text(IDS_VDATUM_ELLIPSOID);
               !value.IsEmpty() && !ellipsoid.IsEmpty() && value.Find(ellipsoid) >= 0) {
        parsedType = 0;
    } else if (const CString system = Text(IDS_VDATUM_SYSTEM);
               !value.IsEmpty() && !system.IsEmpty() && value.Find(system) >= 0) {
        parsedType = 1;
    } else {
        CString upper = value;
        upper.MakeUpper();
        // Last comes a bare model name, known by its ending without regard to case. The whole text
        // is then the name.
        if (upper.Find(L".BYN") >= 0 || upper.Find(L".BIN") >= 0 || upper.Find(L".GEO") >= 0) {
            parsedType = 3;
            parsedName = value;
        }
    }
    if (type)
        *type = parsedType;
    if (name)
        *name = parsedName;
}

void CGPSPosition::FillVerticalDatumCombo(CComboBox* combo, int type, LPCTSTR name, LPCTSTR systemKey,
                                          int withoutSystemDatum)
{
    if (!combo)
        return;
    combo->ResetContent();
    CString text;
    DescribeVerticalDatum(0, nullptr, systemKey, 0, &text);
    // The item data is the vertical type, not the row, so the choice can be read back whatever the
    // order of the list.
    combo->SetItemData(combo->AddString(text), 0);
    if (!withoutSystemDatum && DescribeVerticalDatum(1, nullptr, systemKey, 0, &text))
        combo->SetItemData(combo->AddString(text), 1);
    const std::string folder = MappingFolder();
    for (const char* ending : {".byn", ".bin", ".geo"}) {
        // Each ending gets its own walk of the folder; a folder that cannot be opened adds no
        // items.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::wstring file = vl::path::HostNameToWide(entry.path().filename().string());
            const std::wstring end = vl::enc::FromUtf8(ending);
            // The file name must be longer than the ending, so a file called just .byn is not
            // listed. Folders with such a name are left out as well.
            if (file.size() > end.size() &&
                vl::path::EqualNoCase(file.substr(file.size() - end.size()), end) && !entry.is_directory(error))
                combo->SetItemData(combo->AddString(file.c_str()), 3);
        }
    }
    if (type == 3) {
        // Line breaks in the stored name would defeat the exact search. When the model is not in
        // the list, the search gives -1 and the combo shows no selection.
        CString wanted = name ? name : L"";
        wanted.Remove(L'\r');
        wanted.Remove(L'\n');
        combo->SetCurSel(combo->FindStringExact(-1, wanted));
    } else if (auto* ex = dynamic_cast<CComboEx*>(combo)) {
        ex->SelectByData(type, TRUE);
    } else {
        // Models all carry type 3, so a search by type can be used only for the other types, which
        // have at most one row.
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == type)
                combo->SetCurSel(i);
    }
}

// ---- Queries -------------------------------------------------------------------------

namespace {
struct GroupInfo {
    std::string name;
    CString description;
};
bool GroupAt(int index, GroupInfo* info)
{
    char name[48] = {0}, description[64] = {0};
    // A result of 0 or less marks the end of the groups. Callers count up from 0 until this
    // returns false, and info is left unchanged then.
    if (CS_csGrpEnum(index, name, sizeof name, description, sizeof description) <= 0)
        return false;
    info->name = name;
    info->description = CString(vl::enc::FromUtf8(description).c_str());
    return true;
}
} // namespace

void CGPSPosition::FillGroupCombo(CComboBox* combo, LPCTSTR select, int withoutGeographic)
{
    if (!combo)
        return;
    combo->ResetContent();
    const CString wanted = select ? select : L"";
    int chosen = -1;
    GroupInfo g;
    for (int i = 0; GroupAt(i, &g); ++i) {
        // The geographic group can be left out, after which rows and group indexes no longer
        // agree. The item data therefore holds the group index.
        if (withoutGeographic && g.name == "LL")
            continue;
        const int at = combo->AddString(g.description);
        combo->SetItemData(at, i);
        if (!wanted.IsEmpty() && g.description == wanted)
            chosen = at;
    }
    // Without a match the first row is chosen, and -1 is passed when the list is empty.
    combo->SetCurSel(chosen >= 0 ? chosen : (combo->GetCount() > 0 ? 0 : -1));
}

CString CGPSPosition::GetGroupDescription(int groupIndex)
{
    GroupInfo g;
    return GroupAt(groupIndex, &g) ? g.description : CString();
}

int CGPSPosition::GetSystemGroup(LPCTSTR key, CString* text, int wantName)
{
    if (!key || !*key || !text)
        return 0;
    cs_Csdef_* cs = CS_csdef(LibraryKey(key).c_str());
    if (!cs)
        return 0;
    char group[geoframe::GROUP_SIZE + 1];
    const std::string name = geoframe::GetText(cs->bytes, geoframe::CS_GROUP, geoframe::GROUP_SIZE, group);
    // The group name has already been copied into a string, so the definition can be freed before
    // the search.
    CS_free(cs);
    GroupInfo g;
    // The definition holds just the group's name; the description comes from the list of groups.
    // When no group matches, the result is 0 and the text stays unchanged.
    for (int i = 0; GroupAt(i, &g); ++i)
        if (g.name == name) {
            *text = wantName ? CString(vl::enc::FromUtf8(g.name).c_str()) : g.description;
            return 1;
        }
    return 0;
}

void CGPSPosition::GetSystemKeyInGroup(int groupIndex, int systemIndex, CString* key)
{
    GroupInfo g;
    cs_Csgrplst_ entry;
    // The key is written only when both indexes exist, so callers start with an empty one to
    // recognise a failure.
    if (key && systemIndex >= 0 && GroupAt(groupIndex, &g) &&
        CS_csEnumByGroup(systemIndex, g.name.c_str(), &entry) > 0)
        *key = CString(vl::enc::FromUtf8(entry.key_nm).c_str());
}

namespace {

// Keys as a person reads them: runs of digits compare by value, the rest
// without case ("EPSG:2000" < "EPSG:3857" < "EPSG:20002").
bool KeyReadsBefore(const std::wstring& a, const std::wstring& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::iswdigit(a[i]) && std::iswdigit(b[j])) {
            // Both runs of digits are measured to their ends before comparing, since their lengths
            // decide first.
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::iswdigit(a[ei]))
                ++ei;
            while (ej < b.size() && std::iswdigit(b[ej]))
                ++ej;
            // Without leading zeros, the longer run is the larger number.
            std::size_t si = i, sj = j;
            // The last digit is kept even if it is a zero, so 000 compares as 0 and not as an
            // empty run.
            while (si + 1 < ei && a[si] == L'0')
                ++si;
            while (sj + 1 < ej && b[sj] == L'0')
                ++sj;
            // In EPSG:3857 and EPSG:20002 the runs have 4 and 5 digits, so the first key comes
            // earlier although 3 is greater than 2. Comparing lengths also avoids converting long
            // runs to a number that could overflow.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            // Runs of equal length sort as text in the same order as by value.
            const int order = a.compare(si, ei - si, b, sj, ej - sj);
            if (order != 0)
                return order < 0;
            i = ei, j = ej;
            continue;
        }
        const wchar_t ca = static_cast<wchar_t>(std::towlower(a[i])), cb = static_cast<wchar_t>(std::towlower(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i, ++j;
    }
    // When one key is used up, the one with less text left comes first, so a key precedes its own
    // extensions. Equal remainders give false, as a sort's ordering requires.
    return a.size() - i < b.size() - j;
}

bool HoldsWithoutCase(const CString& text, const CString& part)
{
    CString upper = text, wanted = part;
    upper.MakeUpper();
    wanted.MakeUpper();
    return upper.Find(wanted) != -1;
}

} // namespace

void CGPSPosition::FillSystemCombo(CComboBox* combo, int groupIndex, LPCTSTR select, const CStringArray* exclude,
                                   LPCTSTR filter)
{
    if (!combo)
        return;
    GroupInfo g;
    // An unknown group leaves the combo empty, as the loop below does not start.
    const bool haveGroup = GroupAt(groupIndex, &g);
    combo->ResetContent();
    const CString wanted = select ? select : L"";
    CString part = filter ? filter : L"";
    part.Trim();
    struct Listed {
        CString key, text;
        int index;
    };
    std::vector<Listed> listed;
    cs_Csgrplst_ entry;
    for (int i = 0; haveGroup && CS_csEnumByGroup(i, g.name.c_str(), &entry) > 0; ++i) {
        const std::string unit = entry.unit;
        // Systems in other units are left out, so the dictionary index and the row number differ.
        if (unit != "METER" && unit != "DEGREE")
            continue;
        const CString key(vl::enc::FromUtf8(entry.key_nm).c_str());
        bool excluded = false;
        // Excluded keys are compared with case, unlike the filter, which ignores it.
        for (INT_PTR k = 0; exclude && k < exclude->GetSize() && !excluded; ++k)
            excluded = exclude->GetAt(k) == key;
        // Listed systems come from the dictionary itself, so they exist.
        if (excluded || CS_csIsValid(entry.key_nm) != 1)
            continue;
        const CString name(vl::enc::FromUtf8(entry.descr).c_str());
        // The filter may match either the key or the description; an empty filter lets everything
        // through.
        if (!part.IsEmpty() && !HoldsWithoutCase(key, part) && !HoldsWithoutCase(name, part))
            continue;
        // The index within the group travels with the entry through sorting, so
        // GetSystemKeyInGroup can find the key later.
        listed.push_back({key, name.IsEmpty() ? key : key + L" - " + name, i});
    }
    // Keys that differ only in case or leading zeros rank as equal, and the stable sort keeps them
    // in dictionary order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return KeyReadsBefore(a.key.wstr(), b.key.wstr()); });
    int chosen = -1;
    for (const Listed& l : listed) {
        const int at = combo->AddString(l.text);
        combo->SetItemData(at, l.index);
        if (l.key == wanted)
            chosen = at;
    }
    combo->SetCurSel(chosen >= 0 ? chosen : (combo->GetCount() > 0 ? 0 : -1));
}

CString CGPSPosition::GetChosenSystemKey(CComboBox* combo, int groupIndex)
{
    CString key;
    const int sel = combo ? combo->GetCurSel() : -1;
    // The item data is an index within a group, so groupIndex must be the one the combo was filled
    // with. Without a selection the key stays empty.
    if (sel >= 0)
        GetSystemKeyInGroup(groupIndex, static_cast<int>(combo->GetItemData(sel)), &key);
    return key;
}

CString CGPSPosition::GetSystemDescription(LPCTSTR key)
{
    CString group;
    CString result;
    // This also turns away a null or empty key before the comparison in the loop.
    if (!GetSystemGroup(key, &group, 1))
        return result;
    const std::string key8 = LibraryKey(key);
    const std::string group8 = Utf8(group);
    cs_Csgrplst_ entry;
    for (int i = 0; CS_csEnumByGroup(i, group8.c_str(), &entry) > 0; ++i) {
        if (CString(vl::enc::FromUtf8(entry.key_nm).c_str()).CompareNoCase(key) != 0)
            continue;
        // The system's description and that of its datum go on separate lines; an empty system
        // description adds no blank line.
        if (entry.descr[0])
            result += CString(vl::enc::FromUtf8(entry.descr).c_str()) + L"\r\n";
        if (cs_Dtdef_* dt = CS_dtdef(entry.ref_to)) {
            char description[geoframe::DESCRIPTION_SIZE + 1];
            result += CString(vl::enc::FromUtf8(geoframe::GetText(dt->bytes, geoframe::DT_DESCRIPTION,
                                                                  geoframe::DESCRIPTION_SIZE, description))
                                  .c_str());
            CS_free(dt);
        }
        break;
    }
    // The unit is dropped from the description for display.
    result.Replace(L", Meter", L"");
    return result;
}

bool CGPSPosition::IsGeographicSystem(LPCTSTR key)
{
    CString group;
    return GetSystemGroup(key, &group, 1) == 1 && group == L"LL";
}

int CGPSPosition::GetConvergence(LPCTSTR key, double north, double east, double* value)
{
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    const std::string key8 = LibraryKey(key);
    double point[3] = {east, north, 0.0};
    // The position is worked out on the geographic system of the current set-up; before any set-up
    // LL84 serves.
    const std::string source = m_State && !m_State->source8.empty() ? m_State->source8 : "LL84";
    // After this call point holds longitude and latitude, which is the form the convergence call
    // takes.
    if (CS_cnvrt(key8.c_str(), source.c_str(), point) != 0)
        return FAILED;
    const double c = CS_cnvrg(key8.c_str(), point);
    // Exactly -360 is taken as the library's sign of failure and is not passed on as an angle.
    if (c == -360.0)
        return FAILED;
    if (value)
        *value = c;
    return CONVERTED;
}

int CGPSPosition::GetScaleFactor(LPCTSTR key, double north, double east, double* value)
{
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    const std::string key8 = LibraryKey(key);
    // The same steps as in GetConvergence: grid to geographic first, then the factor at that
    // position.
    double point[3] = {east, north, 0.0};
    const std::string source = m_State && !m_State->source8.empty() ? m_State->source8 : "LL84";
    if (CS_cnvrt(key8.c_str(), source.c_str(), point) != 0)
        return FAILED;
    const double k = CS_scale(key8.c_str(), point);
    if (k == -360.0)
        return FAILED;
    if (value)
        *value = k;
    return CONVERTED;
}

double CGPSPosition::GetProjectConvergence(double latitude, double longitude)
{
    // The position is geographic already, so no conversion comes first. The lock is held just
    // while GetTargetKey reads the key.
    const double ll[3] = {longitude, latitude, 0.0};
    return CS_cnvrg(LibraryKey(GetTargetKey()).c_str(), ll);
}

double CGPSPosition::GetInverseScaleFactor(double latitude, double longitude)
{
    const double ll[3] = {longitude, latitude, 0.0};
    const double k = CS_scale(LibraryKey(GetTargetKey()).c_str(), ll);
    // A scale factor of 0.9996 gives about 1.0004, which turns a grid distance into one on the
    // ellipsoid. A factor of 0 gives 0 instead of a division by zero.
    return k != 0.0 ? 1.0 / k : 0.0;
}

double CGPSPosition::GetElevationFactor(double latitude, double longitude, double height)
{
    double x = 0.0, y = 0.0, z = 0.0;
    // The point is taken at height 0, so r below is the distance from the earth's centre to the
    // ellipsoid. A failure gives the neutral factor 1.
    if (GeodeticToCartesian(latitude, longitude, 0.0, &x, &y, &z) != CONVERTED)
        return 1.0;
    const double r = std::sqrt(x * x + y * y + z * z);
    // With r at 6371000 and a height of 637.1 the factor is 1.0001.
    return r > 0.0 ? (r + height) / r : 1.0;
}

int CGPSPosition::ConvertBetweenSystems(LPCTSTR sourceKey, double* sourceNorth, double* sourceEast,
                                        double* sourceElev, LPCTSTR destKey, double* destNorth, double* destEast,
                                        double* destElev, int direction)
{
    std::unique_lock<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return FAILED;
    // Any direction other than 1 runs from destination to source: the destination pointers are
    // then read and the source pointers written.
    const bool forward = direction == 1;
    const std::string from = LibraryKey(forward ? sourceKey : destKey), to = LibraryKey(forward ? destKey : sourceKey);
    double* inN = forward ? sourceNorth : destNorth;
    double* inE = forward ? sourceEast : destEast;
    double* inZ = forward ? sourceElev : destElev;
    double* outN = forward ? destNorth : sourceNorth;
    double* outE = forward ? destEast : sourceEast;
    double* outZ = forward ? destElev : sourceElev;
    // Null inputs count as 0. The values are copied before an output is written, so input and
    // output may share variables.
    const double n0 = inN ? *inN : 0.0, e0 = inE ? *inE : 0.0, z0 = inZ ? *inZ : 0.0;
    if (z0 == kUnset) {
        const cs_Csprm_* a = CSbcclu(from.c_str());
        const cs_Csprm_* b = CSbcclu(to.c_str());
        // A missing elevation is refused when either system has this datum type; other pairs
        // convert with the marker value in place.
        if (a && b && (a->dt_type == 9 || b->dt_type == 9)) {
            m_ErrorText = Text(IDS_NEEDS_ELEVATION);
            return FAILED;
        }
    }
    double point[3] = {e0, n0, z0};
    if (CS_cnvrt(from.c_str(), to.c_str(), point) != 0)
        return LibraryFailure();
    // The plan position is written before the geoid steps, so it may be set even when those steps
    // make the call fail.
    if (outE)
        *outE = point[0];
    if (outN)
        *outN = point[1];
    int result = CONVERTED;
    double nSource = 0.0, nDest = 0.0;
    // The models belong to the source and destination sides, whichever way
    // the conversion runs.
    const double sideSource[3] = {forward ? e0 : point[0], forward ? n0 : point[1], 0.0};
    const double sideDest[3] = {forward ? point[0] : e0, forward ? point[1] : n0, 0.0};
    const std::string source8 = LibraryKey(sourceKey), dest8 = LibraryKey(destKey);
    // The models are asked on LL84, so the position on each side is first converted from that
    // side's own system. Without an open model the undulation of that side is 0.
    if (m_ConversionGeoid[0]) {
        double ll[3] = {sideSource[0], sideSource[1], 0.0};
        const double at[2] = {0, 0};
        (void)at;
        if (CS_cnvrt(source8.c_str(), "LL84", ll) != 0 || CScalcGeoidHeight(m_ConversionGeoid[0], &nSource, ll) != 0) {
            m_ErrorText = Text(IDS_GEOID_FAILED);
            result = FAILED;
        }
    }
    if (m_ConversionGeoid[1]) {
        double ll[3] = {sideDest[0], sideDest[1], 0.0};
        if (CS_cnvrt(dest8.c_str(), "LL84", ll) != 0) {
            m_ErrorText = Text(IDS_GEOID_FAILED);
            return FAILED;
        }
        if (CScalcGeoidHeight(m_ConversionGeoid[1], &nDest, ll) != 0) {
            m_ErrorText = Text(IDS_GEOID_FAILED);
            result = FAILED;
        }
    }
    if (result != CONVERTED)
        return result;
    // The input elevation is carried over by the two undulations, and the library's third value is
    // not used. Forward, 100 with 30 at the source and 32 at the destination gives 98; backward,
    // 98 + 32 - 30 gives 100 again.
    if (outZ)
        *outZ = forward ? z0 + nSource - nDest : z0 + nDest - nSource;
    // The range belongs to the system converted into, whichever side that is. User systems are
    // exempt, as in the other conversions.
    std::unique_ptr<cs_Csprm_, PrmDeleter> into(CS_csloc(to.c_str()));
    if (into && !GroupIsUser(into.get())) {
        const double xy[1][3] = {{point[0], point[1], 0.0}};
        if (CS_xychk(into.get(), 1, xy) != 0)
            result = OUTSIDE;
    }
    return result;
}

void CGPSPosition::OpenConversionGeoids(LPCTSTR sourceModel, LPCTSTR destModel)
{
    // The former models are freed first, since the loop overwrites both pointers.
    CloseConversionGeoids();
    LPCTSTR names[2] = {sourceModel, destModel};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the source side and 1 the destination side. An empty name or a model that
        // cannot be opened leaves null there, which ConvertBetweenSystems treats as no geoid.
        const std::string path = names[i] && *names[i] ? GeoidHostPath(names[i]) : std::string();
        cs_GeoidHeight_* model = path.empty() ? nullptr : CSnewGeoidHeight(path.c_str());
        std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
        m_ConversionGeoid[i] = model;
    }
}

void CGPSPosition::CloseConversionGeoids()
{
    // The lock keeps a model from being freed while a conversion on another thread is using it.
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    for (cs_GeoidHeight_*& model : m_ConversionGeoid) {
        CSdeleteGeoidHeight(model);
        // Cleared pointers keep a second call, such as the one from the destructor, from freeing a
        // model twice.
        model = nullptr;
    }
}

// ---- EPSG keys -------------------------------------------------------------------------

int CGPSPosition::ParseEpsgKey(LPCTSTR key)
{
    CString text = key ? key : L"";
    text.Trim();
    // Five characters are the shortest form, the four letters and one digit. The letters are
    // matched without case.
    if (text.GetLength() < 5 || text.Left(4).CompareNoCase(L"EPSG") != 0)
        return 0;
    int at = 4;
    // The separator is optional: EPSG:2000, epsg-2000 and EPSG2000 all give 2000.
    if (text[at] == L':' || text[at] == L'-')
        ++at;
    // At least one digit and at most six are accepted, so the code stays below 1000000 and cannot
    // overflow.
    if (at >= text.GetLength() || text.GetLength() - at > 6)
        return 0;
    int code = 0;
    for (int i = at; i < text.GetLength(); ++i) {
        // One other character makes the whole key no EPSG key. The result 0 doubles as that
        // answer.
        if (text[i] < L'0' || text[i] > L'9')
            return 0;
        code = code * 10 + (text[i] - L'0');
    }
    return code;
}

std::string CGPSPosition::LibraryKey(LPCTSTR key)
{
    // Different spellings come down to one key: epsg-02000 becomes EPSG:2000. Other keys, and a
    // code of 0, pass through as UTF-8.
    if (const int code = ParseEpsgKey(key))
        return "EPSG:" + std::to_string(code);
    return Utf8(key);
}

int CGPSPosition::GetEpsgCode() const
{
    std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
    if (!m_State || !m_State->targetPrm)
        return 0;
    char reference[geoframe::KEY_SIZE + 1];
    // The code is read from the reference in the definition, so a system stored under a key of its
    // own can still have one.
    return ParseEpsgKey(CString(vl::enc::FromUtf8(geoframe::GetText(m_State->targetPrm->csdef.bytes,
                                                                    geoframe::CS_REFERENCE, geoframe::KEY_SIZE,
                                                                    reference))
                                    .c_str()));
}

// ---- Earth-centred offsets ---------------------------------------------------------

namespace {

// PROJ's geodetic <-> earth-centred conversion on WGS84, one per thread
// (PROJ objects are not shared between threads).
class CartesianConverter {
public:
    CartesianConverter()
    {
        m_Library = geoframe::Proj();
        // Each step depends on the one before. If one fails, m_Cart stays null, which Convert
        // tests.
        if (!m_Library)
            return;
        m_Context = m_Library->context_create();
        if (m_Context)
            m_Cart = m_Library->create(m_Context, "+proj=cart +ellps=WGS84");
    }
    ~CartesianConverter()
    {
        // The conversion was created in the context, so it is destroyed before it. Both stay null
        // when PROJ is not loaded, so m_Library is not used then.
        if (m_Cart)
            m_Library->destroy(m_Cart);
        if (m_Context)
            m_Library->context_destroy(m_Context);
    }
    // The object owns its PROJ handles; a copy would destroy them twice.
    CartesianConverter(const CartesianConverter&) = delete;
    CartesianConverter& operator=(const CartesianConverter&) = delete;

    // Degrees and metres in, metres out (or back with PJ_INV).
    bool Convert(PJ_DIRECTION direction, double& a, double& b, double& c)
    {
        if (!m_Cart)
            return false;
        PJ_COORD in = geoframe::ProjCoord(a, b, c, 0.0);
        // Here a is the longitude and b the latitude. PROJ takes radians, while the height in c
        // goes in as it is.
        if (direction == PJ_FWD) {
            in.lpzt.lam = geoframe::ProjToRad(a);
            in.lpzt.phi = geoframe::ProjToRad(b);
        }
        // PROJ keeps the last error on the object, so an earlier failure would otherwise be read
        // as one of this call.
        m_Library->errno_reset(m_Cart);
        const PJ_COORD out = m_Library->trans(m_Cart, direction, in);
        // PROJ marks a failed point with infinite values, so these are tested along with the error
        // number. On failure a, b and c keep their input.
        if (m_Library->errno_of(m_Cart) != 0 || !std::isfinite(out.v[0]) || !std::isfinite(out.v[1]) ||
            !std::isfinite(out.v[2]))
            return false;
        if (direction == PJ_FWD) {
            a = out.xyz.x;
            b = out.xyz.y;
            c = out.xyz.z;
        } else {
            a = geoframe::ProjToDeg(out.lpz.lam);
            b = geoframe::ProjToDeg(out.lpz.phi);
            c = out.lpz.z;
        }
        return true;
    }

private:
    const geoframe::ProjFunctions* m_Library = nullptr;   // null: PROJ could not be loaded
    PJ_CONTEXT* m_Context = nullptr;
    PJ* m_Cart = nullptr;
};

} // namespace

double CGPSPosition::Hypot(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

int CGPSPosition::WgsGeocentric(bool toCartesian, double& a, double& b, double& c)
{
    // One converter per thread is made on first use and kept, so no lock is taken. The values are
    // replaced in place: longitude, latitude, height become x, y, z, or the reverse.
    thread_local CartesianConverter converter;
    return converter.Convert(toCartesian ? PJ_FWD : PJ_INV, a, b, c) ? CONVERTED : FAILED;
}

int CGPSPosition::MoveGeodetic(double latitude, double longitude, double east, double north, double newHeight,
                                 double* outLatitude, double* outLongitude, double* outHeight)
{
    thread_local CartesianConverter converter;
    // The results here are 1 for success and 4 for failure.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(east) || !std::isfinite(north) ||
        !std::isfinite(newHeight) || std::fabs(latitude) > 90.0)
        return 4;
    // These three first hold longitude, latitude and height, and then the earth-centred
    // coordinates.
    double x = longitude;
    double y = latitude;
    double z = newHeight;
    if (!converter.Convert(PJ_FWD, x, y, z))
        return 4;
    const double phi = geoframe::ProjToRad(latitude);
    const double lam = geoframe::ProjToRad(longitude);
    // East and north unit vectors of the local frame in earth-centred axes.
    x += -std::sin(lam) * east - std::sin(phi) * std::cos(lam) * north;
    // At latitude 0 and longitude 0, a move of 1 east adds 1 to y, and a move of 1 north adds 1 to
    // z.
    y += std::cos(lam) * east - std::sin(phi) * std::sin(lam) * north;
    z += std::cos(phi) * north;
    if (!converter.Convert(PJ_INV, x, y, z))
        return 4;
    if (outLatitude)
        *outLatitude = y;
    if (outLongitude)
        *outLongitude = x;
    // The move follows the tangent plane, which rises off the curved ellipsoid by about 0.08 m
    // over 1000 m. The requested height is returned instead of that raised one.
    if (outHeight)
        *outHeight = newHeight;
    return 1;
}

// ---- Automatic recording's acceptance test ---------------------------------------------

int CGPSPosition::GetLastAutoStoreRejection()
{
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    return m_AutoStore.lastRejection;
}

void CGPSPosition::SetAutoStoreFilter(int minSolution, int minSatellites, double maxPdop, double maxHorizontal,
                                      double maxVertical, int intervalMode, double seconds, double metres,
                                      int stationId)
{
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    // Starting from a fresh object drops the last recorded position, time and rejection, so a new
    // run is not measured against the former one.
    m_AutoStore = AutoStore();
    m_AutoStore.minSolution = minSolution;
    m_AutoStore.minSatellites = minSatellites;
    m_AutoStore.maxPdop = maxPdop;
    m_AutoStore.maxHorizontal = maxHorizontal;
    m_AutoStore.maxVertical = maxVertical;
    m_AutoStore.intervalMode = intervalMode;
    m_AutoStore.seconds = seconds;
    m_AutoStore.metres = metres;
    m_AutoStore.stationId = stationId;
}

int CGPSPosition::AcceptAutoStorePosition(const G2Data& data, double* north, double* east, double* elev)
{
    enum : int { kAccept = 1, kReject = 4 };
    const G2DataPosition& p = data.m_Position;
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    // This read-only name and last further down refer to the same object.
    const AutoStore& a = m_AutoStore;
    const auto reject = [this](int reason) {
        m_AutoStore.lastRejection = reason;
        return kReject;
    };
    // The quality tests run in a fixed order and the first that fails sets the reason, so a
    // position with several faults reports just one.
    if (data.m_Satellites.m_UsedCount < a.minSatellites)
        return reject(AUTOSTORE_SATELLITES);
    if (p.m_Position.m_SigmaLatitude > a.maxHorizontal || p.m_Position.m_SigmaLongitude > a.maxHorizontal ||
        p.m_Position.m_SigmaHeight > a.maxVertical)
        return reject(AUTOSTORE_PRECISION);
    const CString& stationText = data.m_Correction.m_StationId;
    // A station id of -1 turns the test off, and a position without a station text passes.
    // Autonomous and SBAS solutions pass too, whatever station is reported.
    if (a.stationId != -1 && !stationText.IsEmpty()) {
        const int received = data.m_Correction.GetStationIdNumber();
        const bool tolerated = p.m_SolutionType == G2_SOLUTION_AUTONOMOUS || p.m_SolutionType == G2_SOLUTION_SBAS;
        if (received != a.stationId && !tolerated)
            return reject(AUTOSTORE_STATION);
    }
    if (p.m_SolutionType < a.minSolution)
        return reject(AUTOSTORE_SOLUTION);
    if (data.m_Satellites.m_Pdop > a.maxPdop)
        return reject(AUTOSTORE_PDOP);
    if (p.m_Grid.m_Status == G2_GRID_NOT_CONVERTED)
        return reject(AUTOSTORE_NO_GRID);
    // The quality is accepted before the interval is tested. A position that merely comes too soon
    // or too close is still rejected, but without a reason, which lets the caller tell waiting
    // from poor quality.
    m_AutoStore.lastRejection = AUTOSTORE_ACCEPTED;
    AutoStore& last = m_AutoStore;
    if (a.intervalMode == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        // The interval is set in metres and converted before it is compared with grid distances;
        // without the application's utility it is used as it stands.
        const double interval = util ? util->ConvertLength(a.metres, 1, 0) : a.metres;
        // The distance is in plan only, so a change in height alone does not trigger a recording.
        // The first position has nothing to be measured against and passes.
        if (last.haveLast && Hypot(p.m_Grid.m_Y - last.lastNorth, p.m_Grid.m_X - last.lastEast) < interval)
            return kReject;
        last.lastNorth = p.m_Grid.m_Y;
        last.lastEast = p.m_Grid.m_X;
    } else {
        const DWORD now = m_Ticks ? m_Ticks() : GetTickCount();
        // The unsigned difference survives the wrap of the tick count: from 4294967000 to 704 it
        // is 1000 ms, or 1 second.
        if (last.haveLast && static_cast<double>(now - last.lastTick) * 0.001 < a.seconds)
            return kReject;
        last.lastTick = now;
    }
    // The reference changes on acceptance only, so intervals are measured from the last accepted
    // position and slow movement adds up until it is enough.
    last.haveLast = true;
    if (north)
        *north = p.m_Grid.m_Y;
    if (east)
        *east = p.m_Grid.m_X;
    if (elev)
        *elev = p.m_Grid.m_Z;
    return kAccept;
}
