// The open project's point store (see the header).
#include "SvPnts.h"

#include "NoteDlg.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointGridModel.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "ModelCollections.h"
#include "Pnt.h"
#include "PntNames.h"
#include "ProgressWnd.h"
#include "Sound.h"
#include "Prompt.h"
#include "StakingListVL.h"
#include "SurfacesVL.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "Orientate.h"
#include "TraverseCtrlBase.h"
#include "PointsServices.h"
#include "PointStoreBatch.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"
#include "WinFile.h"

#include "Mesaform.h"

#include <cwchar>
#include <memory>

namespace {

// The 30 punctuation characters a point id may not hold (they have meanings
// in file names, raw records, range texts and exports).
constexpr const wchar_t* kRefusedChars = L"~`!@#$%^&*()+={}[]<>?/\\|,.;:\"'";

// Characters that would split or end a raw record.
bool BreaksRawRecord(const CString& id)
{
    for (int i = 0; i < id.GetLength(); ++i) {
        const wchar_t c = id[i];
        if (c == L',' || c == L'\r' || c == L'\n' || c == L'\0')
            return true;
    }
    return false;
}

bool IsIntegerString(const CString& id)
{
    if (id.IsEmpty())
        return false;
    for (int i = 0; i < id.GetLength(); ++i)
        if (id[i] < L'0' || id[i] > L'9')
            return false;
    return true;
}

bool IsAsciiOnly(const CString& id)
{
    for (int i = 0; i < id.GetLength(); ++i)
        if (static_cast<unsigned>(id[i]) > 0x7F)
            return false;
    return true;
}

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// The current setup's occupied and backsight points (empty ids when none).
void SetupPoints(CString& occupied, CString& backsight)
{
    occupied.Empty();
    backsight.Empty();
    CVLBaseApp* app = App();
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    COrientate* orientation = traverse ? traverse->GetOrientation() : nullptr;
    if (!orientation)
        return;
    if (CgPoint* station = orientation->GetStationPoint())
        occupied = station->getName();
    if (CgPoint* point = orientation->GetBacksightPoint())
        backsight = point->getName();
}

// The setup is cleared: orientation reset, setup graphics without a setup.
void ClearSetup()
{
    CVLBaseApp* app = App();
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    if (!traverse)
        return;
    if (COrientate* orientation = traverse->GetOrientation())
        orientation->Reset();
    traverse->DrawSetup(nullptr);
}

CTDSRaw* Raw()
{
    CVLBaseApp* app = App();
    return app ? app->GetZIRRaw() : nullptr;
}

// The point-database surface when it exists and is shown.
SurfaceVL* ShownPointSurface()
{
    CVLBaseApp* app = App();
    SurfaceVL* surface = app ? PointsServices::Get().GetPointDBSurface() : nullptr;
    return surface && surface->HasState(Object::STATE_SHOWN) ? surface : nullptr;
}

// The answer to the same-position question of computed points, kept for the
// run: -1 not asked yet, 1 skip such points, 0 store them.
int g_skipSamePosition = -1;

} // namespace

CSvPnts::CSvPnts() = default;

CSvPnts::~CSvPnts()
{
    ReleaseCollection();
}

// ---- Collection hand-over --------------------------------------------------------

void CSvPnts::SetCollection(CgPointsVL* collection)
{
    ReleaseCollection();
    m_pCollection = collection;
    m_DeclinedCodes.clear();
}

namespace {
std::wstring DeclinedCodeKey(const CString& code)
{
    CString key = code;
    key.MakeLower();
    return key.GetString();
}
} // namespace

int CSvPnts::IsCodeDeclined(const CString& code) const
{
    return m_DeclinedCodes.count(DeclinedCodeKey(code)) ? 1 : 0;
}

void CSvPnts::DeclineCode(const CString& code)
{
    m_DeclinedCodes.insert(DeclinedCodeKey(code));
}

void CSvPnts::ReleaseCollection()
{
    // The collection belongs to the project's LandXML document, which
    // removes its points' markers itself; the store only lets go of it.
    m_pCollection = nullptr;
}

// ---- Id rules ---------------------------------------------------------------------

void CSvPnts::SetError(int kind, const CString& id)
{
    m_ErrorKind = kind;
    m_ErrorId = id;
}

int CSvPnts::IdRuleKind(const CString& id)
{
    if (id.IsEmpty())
        return -1;
    CVLBaseApp* app = GetVLBaseApp();
    const int alphaNumeric = app ? app->GetAlphaNumericIds() : 1;
    if (alphaNumeric != 1 && !IsIntegerString(id))
        return ERR_NOT_INTEGER;
    if (id.GetLength() > kMaxIdLength)
        return ERR_TOO_LONG;
    if (!IsAsciiOnly(id))
        return ERR_NOT_ASCII;
    for (int i = 0; i < id.GetLength(); ++i)
        if (id[i] != L'\0' && std::wcschr(kRefusedChars, id[i]))
            return ERR_BAD_CHAR;
    return ERR_NONE;
}

int CSvPnts::IsValidPointName(const CString& id)
{
    const int kind = IdRuleKind(id);
    if (kind > 0)
        SetError(kind, id);
    return kind == ERR_NONE ? 1 : 0;
}

int CSvPnts::GetErrorText(CString& message, CString& detail, CString& third, int* kind)
{
    message.Empty();
    detail.Empty();
    third.Empty();
    if (kind)
        *kind = m_ErrorKind;
    if (m_ErrorKind == ERR_NONE)
        return 0;
    switch (m_ErrorKind) {
    case ERR_TOO_LONG:
        message = CLoadStr(IDS_ERR_TOO_LONG);
        break;
    case ERR_BAD_CHAR:
        message = CLoadStr(IDS_ERR_BAD_CHAR);
        break;
    case ERR_NOT_INTEGER:
        message = CLoadStr(IDS_ERR_NOT_INTEGER);
        detail = m_ErrorId;
        break;
    case ERR_NOT_ASCII:
        message = CLoadStr(IDS_ERR_NOT_ASCII);
        detail = m_ErrorId;
        break;
    default:
        break;
    }
    m_ErrorKind = ERR_NONE;
    m_ErrorId.Empty();
    return 1;
}

int CSvPnts::CheckNewPointId(CString& id, int* overwrite, int showMessages)
{
    CPrompt prompt(IDS_NEW_ID_TITLE, nullptr, 4, 0);
    const auto refuse = [&](const CString& message) {
        if (showMessages == 1)
            prompt.ShowSingleButton(message, CString(), nullptr, IDI_MESSAGE_OK, IDI_MESSAGE_OK_PRESSED);
        return 0;
    };
    if (id.IsEmpty())
        return refuse(CString(CLoadStr(IDS_EMPTY_ID)));
    if (!IsValidPointName(id)) {
        CString message, detail, third;
        if (!GetErrorText(message, detail, third))
            message.Format(CLoadStr(IDS_INVALID_ID), id.GetString());
        else if (!detail.IsEmpty())
            message += L"\n" + detail;
        return refuse(message);
    }
    CVLBaseApp* app = App();
    const CString low = app ? PointsServices::Get().GetPointIDRangeMin() : CString();
    const CString high = app ? PointsServices::Get().GetPointIDRangeMax() : CString();
    if (!IsNameInRange(id, low, high)) {
        CString message;
        message.Format(CLoadStr(IDS_OUT_OF_RANGE), id.GetString(), low.GetString(), high.GetString());
        return refuse(message);
    }
    if (id[0] == L' ' || id[id.GetLength() - 1] == L' ')
        return refuse(CString(CLoadStr(IDS_ID_SPACE)));
    if (PointExists(id, LOOKUP_RULES)) {
        const CString next = NextFreeName(id);
        CString message;
        message.Format(CLoadStr(IDS_ID_EXISTS), id.GetString(), next.GetString());
        prompt.SetOkButton(CLoadStr(IDS_OVERWRITE));
        prompt.SetThirdButton(CLoadStr(IDS_NEXT_FREE));
        const int answer = prompt.ShowThreeButtons(message, 1, CString());
        if (answer == 1) {
            if (overwrite)
                *overwrite = 1;
            return 1;
        }
        if (answer == CPrompt::IDC_THIRD_BUTTON) {
            id = next;
            return 1;
        }
        return 0;
    }
    return 1;
}

int CSvPnts::IsNameInRange(const CString& id, const CString& low, const CString& high) const
{
    return CPntNames::IsInList(id, low, high);
}

int CSvPnts::PointExists(const CString& id, int lookupMode) const
{
    if (!m_pCollection || id.IsEmpty())
        return 0;
    CgPoint* found = nullptr;
    return LookupPointByName(m_pCollection->GetMap(), id, &found, lookupMode) ? 1 : 0;
}

CString CSvPnts::NextFreeName(const CString& start) const
{
    CString id = start;
    while (PointExists(id, LOOKUP_RULES)) {
        CVLBaseApp* app = App();
        CPntNames::IncrementName(id, app ? PointsServices::Get().GetPointIDInterval() : 1);
    }
    return id;
}

// ---- Point files ------------------------------------------------------------------

int CSvPnts::PointFilePathIn(const CString& folder, const CString& id, PointFile kind, CString& path)
{
    // One rule for the store and the note dialog: an id that is safe as a
    // file name, and a file that lies directly in the project folder once
    // links are followed; anything else names no file.
    path = kind == PointFile::Photo ? point_files::PhotoPath(folder, id) : point_files::VoicePath(folder, id);
    return path.IsEmpty() ? 0 : 1;
}

int CSvPnts::PointFilePath(const CString& id, PointFile kind, CString& path) const
{
    CVLBaseApp* app = App();
    return PointFilePathIn(app ? app->GetProjectFolder() : CString(), id, kind, path);
}

void CSvPnts::DeletePointFiles(const CString& id)
{
    CString path;
    if (PointFilePath(id, PointFile::VoiceNote, path) && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        DeleteFile(path);
    if (PointFilePath(id, PointFile::Photo, path) && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        DeleteFile(path);
}

// ---- Finding ----------------------------------------------------------------------

CgPoint* CSvPnts::Lookup(const CString& id, int lookupMode) const
{
    if (!m_pCollection || id.IsEmpty())
        return nullptr;
    CgPoint* found = nullptr;
    if (!LookupPointByName(m_pCollection->GetMap(), id, &found, lookupMode))
        return nullptr;
    return found;
}

CgPoint* CSvPnts::FindPoint(const CString& id) const
{
    // The exact look-up reads the id where it is: loading a project's
    // figures looks up every node's point.
    if (!m_pCollection || id.IsEmpty())
        return nullptr;
    return m_pCollection->GetMap().FindView(std::wstring_view(id.GetString(), static_cast<std::size_t>(id.GetLength())));
}

CgPoint* CSvPnts::FindPointInProject(const CString& id) const
{
    CVLBaseApp* app = App();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr;
    if (!points || id.IsEmpty())
        return nullptr;
    return points->FindByName(id);
}

int CSvPnts::GetPnt(Pnt& point, const CString& id) const
{
    CgPoint* found = FindPoint(id);
    if (!found)
        return 0;
    found->getPnt(point);
    return 1;
}

int CSvPnts::GetPointCount() const
{
    return m_pCollection ? m_pCollection->GetPointCount() : 0;
}

namespace {

CgPoint* PointOfCurrentRecord(CgPointsVL* points)
{
    CCgPointDB* db = points ? points->GetDatabase() : nullptr;
    CgPointRecord record;
    if (!db || db->RecGet(record) != 1)
        return nullptr;
    return points->FindByName(record.name);
}

} // namespace

CgPoint* CSvPnts::FirstPoint()
{
    CCgPointDB* db = m_pCollection ? m_pCollection->GetDatabase() : nullptr;
    if (!db || db->RecFirst() != 1)
        return nullptr;
    return PointOfCurrentRecord(m_pCollection);
}

CgPoint* CSvPnts::LastPoint()
{
    CCgPointDB* db = m_pCollection ? m_pCollection->GetDatabase() : nullptr;
    if (!db || db->RecLast() != 1)
        return nullptr;
    return PointOfCurrentRecord(m_pCollection);
}

int CSvPnts::CopyCurrentRecord(Pnt& point)
{
    CgPoint* found = PointOfCurrentRecord(m_pCollection);
    if (!found)
        return 0;
    found->getPnt(point);
    point.m_Stored = 1;
    return 1;
}

int CSvPnts::NextPoint(Pnt& point)
{
    CCgPointDB* db = m_pCollection ? m_pCollection->GetDatabase() : nullptr;
    if (!db)
        return 0;
    if (point.GetIdTxt().IsEmpty())
        return db->RecFirst() == 1 ? CopyCurrentRecord(point) : 0;
    if (!FindPoint(point.GetIdTxt()))
        return 0;
    if (db->RecFind(point.GetIdTxt()) != 1 || db->RecNext() != 1)
        return 0;
    return CopyCurrentRecord(point);
}

int CSvPnts::PreviousPoint(Pnt& point)
{
    CCgPointDB* db = m_pCollection ? m_pCollection->GetDatabase() : nullptr;
    if (!db)
        return 0;
    // An empty id starts at the first record here too.
    if (point.GetIdTxt().IsEmpty())
        return db->RecFirst() == 1 ? CopyCurrentRecord(point) : 0;
    if (!FindPoint(point.GetIdTxt()))
        return 0;
    if (db->RecFind(point.GetIdTxt()) != 1 || db->RecPrev() != 1)
        return 0;
    return CopyCurrentRecord(point);
}

CgPoint* CSvPnts::FindNearestPoint(double northing, double easting, const CString& excludeId, int roleFilter,
                                   int skipStaked) const
{
    if (!m_pCollection)
        return nullptr;
    CString occupied;
    if (App() && PointsServices::Get().IsInstrumentConnected()) {
        CString backsight;
        SetupPoints(occupied, backsight);
    }
    // Plan distance to the position. The filters are checked only for a
    // point nearer than the best so far, which gives the same point as
    // filtering first (a skipped point never becomes the best) but reads
    // only the coordinates of most points. Squared distances compare as the
    // distances do.
    const auto skipped = [&](const CgPoint* point) {
        if (!excludeId.IsEmpty() && point->getNameRef() == excludeId)
            return true;
        if (!occupied.IsEmpty() && point->getNameRef() == occupied)
            return true;
        const int role = point->getRole();
        if (roleFilter != 0 && role != roleFilter)
            return true;
        return skipStaked && (role == StakingListVL::ROLE_STAKED || role == StakingListVL::ROLE_KEEP);
    };
    CgPoint* best = nullptr;
    double bestSquared = 0.0;
    for (const auto& entry : m_pCollection->GetMap()) {
        CgPoint* point = entry.second;
        if (!point)
            continue;
        const double e = point->getEasting();
        const double n = point->getNorthing();
        if (e == CgPoint::kUnset || n == CgPoint::kUnset)
            continue;
        const double squared = (e - easting) * (e - easting) + (n - northing) * (n - northing);
        // Ties keep the point visited first.
        if (best && !(squared < bestSquared))
            continue;
        if (skipped(point))
            continue;
        best = point;
        bestSquared = squared;
    }
    return best;
}

// ---- Storing ----------------------------------------------------------------------

int CSvPnts::StorePoint(const Pnt& point, int overwrite, int refreshSurface, int role, int dtmAttribute, int pointType,
                        int geometry, int zone, int lineCommand, int undo, int lookupMode, LPCTSTR eventId)
{
    (void)geometry;   // the stored geometry follows the line command
    m_StoreFailure.Empty();
    if (!m_pCollection) {
        m_StoreFailure = CLoadStr(IDS_NO_DATABASE);
        return 0;
    }
    const CString id = point.GetIdTxt();
    if (id.IsEmpty())
        return 0;
    // An id with a comma, CR, LF or NUL would split or end the raw records
    // written for the point: it is refused, whoever hands it in.
    if (BreaksRawRecord(id)) {
        SetError(ERR_BAD_CHAR, id);
        m_StoreFailure = CLoadStr(IDS_ERR_BAD_CHAR);
        return 0;
    }
    CgPoint* stored = Lookup(id, lookupMode);
    if (stored && overwrite != 1)
        return 0;

    std::unique_ptr<CgPoint> fresh;
    CgPoint* target = stored;
    bool changed = false;
    if (stored) {
        if (role == 0)
            role = stored->getRole();
        if (dtmAttribute == 0)
            dtmAttribute = stored->getDTMAttribute();
        if (pointType == 0)
            pointType = stored->getPntSurv();
        changed = stored->getCode() != point.GetDesc();
        stored->Init(point, 1);
    } else {
        // A failed add refuses new points until an import clears the latch.
        if (m_AddRefused) {
            m_StoreFailure = m_AddRefusedReason.IsEmpty() ? CString(CLoadStr(IDS_WRITE_REFUSED)) : m_AddRefusedReason;
            return 0;
        }
        fresh = std::make_unique<CgPoint>(m_pCollection);
        target = fresh.get();
        target->Init(point, 1);
    }

    target->setRole(role);
    target->setPntSurv(pointType);
    if (target->getDTMAttribute() != dtmAttribute)
        changed = true;
    target->setDTMAttribute(dtmAttribute);
    target->setPointGeometry(lineCommand == LINE_SPLINE || lineCommand == LINE_POINT_ON_ARC ? 2 : 1);
    if (zone > 0)
        target->setZoneNumber(zone);
    target->setEventID(eventId);

    int written = 0;
    if (m_pCollection->IsDatabaseOpen())
        written = m_pCollection->SavePoint(target, 0, lookupMode, stored) == 1 ? 1 : 0;
    else if (fresh) {
        // A set without database keeps the point in its map only.
        m_pCollection->AddPoint(std::move(fresh));
        written = 1;
    } else
        written = 1;
    if (written && fresh)
        fresh.release();   // the collection owns it now
    if (!written) {
        m_AddRefused = 1;
        const CCgPointDB* db = m_pCollection->GetDatabase();
        m_AddRefusedReason = db ? db->GetErrorText() : CString();
        m_StoreFailure = m_AddRefusedReason.IsEmpty() ? CString(CLoadStr(IDS_WRITE_REFUSED)) : m_AddRefusedReason;
        // A new point that could not be written is dropped here; it is not
        // handed to the staking list either (its record does not exist).
        return 0;
    }
    if (undo == 1)
        PushUndoName(target->getName());

    // A point to stake joins the staking list once it is stored.
    if (target->getRole() == StakingListVL::ROLE_TO_STAKE) {
        CVLBaseApp* app = App();
        if (StakingListVL* list = app ? PointsServices::Get().GetStakingList() : nullptr)
            list->AddPoint(target, nullptr);
    }

    CVLBaseApp* app = App();
    if (refreshSurface == 1 && app && app->GetPnts() == this) {
        SurfaceVL* surface = ShownPointSurface();
        const bool excluded = dtmAttribute == 2;
        if (surface && !stored && !excluded) {
            dfAddPntToSurface(surface->LibraryName().c_str(), target->getEasting(), target->getNorthing(),
                              target->getElevation());
            surface->RefreshDisplay();
        } else if (surface && changed) {
            surface->UpdateDisplay(1, app->FindBaseFrame());
        }
    }
    return 1;
}

int CSvPnts::StoreComputedPoint(Pnt& point, LPCTSTR note)
{
    if (!m_pCollection)
        return 0;
    Pnt same;
    if (m_pCollection->FindPointAtCoords(point.x, point.y, point.z, same)) {
        point.m_pPoint = FindPoint(same.GetIdTxt());
        if (g_skipSamePosition < 0) {
            CPrompt prompt(IDS_SAME_COORDS_TITLE, nullptr, 4, 0);
            g_skipSamePosition = prompt.AskTwoChoices(CString(CLoadStr(IDS_SAME_COORDS)), 1, CString()) == 1 ? 1 : 0;
        }
        if (g_skipSamePosition == 1)
            return 1;
    }
    CVLBaseApp* app = App();
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    point.m_pPoint = nullptr;
    if (traverse)
        point.SetIdTxt(traverse->GetPointId());
    if (note)
        point.SetNote(note);
    if (!StorePoint(point, 1, 1, 0, -1, 0, 1, 0, LINE_NONE, 1, LOOKUP_RULES, L""))
        return 0;
    if (traverse)
        traverse->SetPointId(NextFreeName(point.GetIdTxt()), 0, 1);
    return 1;
}

void CSvPnts::ResetComputedPointAnswer()
{
    g_skipSamePosition = -1;
}

int CSvPnts::RenamePoint(const CString& oldId, const CString& newId)
{
    if (!m_pCollection || newId.IsEmpty() || FindPoint(newId))
        return 0;
    CgPoint* point = FindPoint(oldId);
    if (!point)
        return 0;
    if (m_pCollection->IsDatabaseOpen() && m_pCollection->RenameRecord(point, newId) != 1)
        return 0;
    PointsServices::Get().OnPointRenamed(oldId, newId);
    MapRemoveKey(m_pCollection->GetMap(), oldId);
    point->setName(newId);
    MapSetPoint(m_pCollection->GetMap(), newId, point);
    return 1;
}

int CSvPnts::DeletePoint(CgPoint* point, int confirm)
{
    if (!point)
        return 0;
    const CString id = point->getName();
    CString occupied, backsight;
    SetupPoints(occupied, backsight);
    const bool isOccupied = !occupied.IsEmpty() && occupied == id;
    const bool isBacksight = !backsight.IsEmpty() && backsight == id;
    if (confirm == 1 && (isOccupied || isBacksight)) {
        const CString code = point->getCode();
        CString message;
        if (isBacksight) {
            if (code.IsEmpty())
                message.Format(CLoadStr(IDS_DELETE_BACKSIGHT), id.GetString());
            else
                message.Format(CLoadStr(IDS_DELETE_BACKSIGHT_CODE), id.GetString(), code.GetString());
        } else if (code.IsEmpty())
            message.Format(CLoadStr(IDS_DELETE_OCCUPIED), id.GetString());
        else
            message.Format(CLoadStr(IDS_DELETE_OCCUPIED_CODE), id.GetString(), code.GetString());
        CPrompt prompt(IDS_DELETE_TITLE, nullptr, 4, 0);
        if (prompt.AskTwoChoices(message, 1, CString()) != 1)
            return 0;
    }
    // The point's figure nodes go with it.
    PointsServices::Get().OnPointDeleted(id);
    DeletePointFiles(id);
    if (!m_pCollection)
        return 0;
    if (isOccupied || isBacksight) {
        ClearSetup();
        if (App())
            PointsServices::Get().OnSetupLost();
    }
    m_pCollection->DeletePoint(point);
    if (SurfaceVL* surface = ShownPointSurface()) {
        CVLBaseApp* app = App();
        surface->UpdateDisplay(1, app ? app->FindBaseFrame() : nullptr);
    }
    return 1;
}

int CSvPnts::TransformSelectedPoints(CGridCtrl* grid, CgPointGridModel* model)
{
    if (!grid || !m_pCollection)
        return 0;
    const int rows = grid->GetRowCount();
    CProgressWnd progress;
    progress.Create(nullptr, CString(CLoadStr(IDS_TRANSFORM_TITLE)), FALSE, FALSE);
    progress.SetText(CLoadStr(IDS_TRANSFORM_TEXT), rows);
    progress.SetRange(0, rows, 1);
    CTDSRaw* raw = Raw();
    if (raw)
        raw->WriteComment(CLoadStr(IDS_TRANSFORM_COMMENT));
    CVLBaseApp* app = App();
    CTransform* transform = app ? app->GetTransform() : nullptr;
    CCgPointDB* db = m_pCollection->GetDatabase();
    int transformed = 0;
    int skipped = 0;
    for (int row = 1; row < rows; ++row) {
        progress.StepIt();
        progress.PeekAndPump(FALSE);
        if (!grid->IsCellSelected(row, 1))
            continue;
        const long record = model ? model->RecordOfRow(row) : (db ? db->RelateRecNo(row) : 0);
        CgPointRecord data;
        if (!db || record <= 0 || db->RecGoto(record) != 1 || db->RecGet(data) != 1)
            continue;
        CgPoint* point = m_pCollection->FindByName(data.name);
        if (!point)
            continue;
        double easting = point->getEasting();
        double northing = point->getNorthing();
        double elevation = point->getElevation();
        // A point the localisation cannot transform keeps its coordinates and
        // gets no AP record.
        if (!transform || transform->TransformGrid(easting, northing, elevation, nullptr, nullptr) ==
                              CTransform::TRANSFORM_NOT_APPLICABLE) {
            ++skipped;
            continue;
        }
        point->setEasting(easting);
        point->setNorthing(northing);
        point->setElevation(elevation);
        m_pCollection->UpdateRecord(point);
        if (raw) {
            Pnt value = point->getPnt();
            raw->WriteAdjustedPoint(value);
        }
        point->DrawCoord();
        ++transformed;
    }
    progress.DestroyWindow();
    ClearSetup();
    // Figures are redrawn by the figures subsystem once it draws any.

    CString message;
    if (transformed == 1)
        message = CLoadStr(IDS_TRANSFORMED_ONE);
    else if (transformed > 1)
        message.Format(CLoadStr(IDS_TRANSFORMED_MANY), transformed);
    else
        message = CLoadStr(IDS_TRANSFORMED_NONE);
    if (skipped > 0) {
        CString more;
        more.Format(CLoadStr(IDS_TRANSFORM_SKIPPED), skipped);
        message += L"\n" + more;
    }
    CPrompt prompt(IDS_TRANSFORM_RESULT_TITLE, nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, IDI_MESSAGE_OK, IDI_MESSAGE_OK_PRESSED);
    return transformed;
}

// ---- Undo history -----------------------------------------------------------------

void CSvPnts::PushUndoName(const CString& id)
{
    if (id.IsEmpty())
        return;
    for (int i = kUndoDepth - 1; i > 0; --i)
        m_UndoNames[i] = m_UndoNames[i - 1];
    m_UndoNames[0] = id;
}

void CSvPnts::ClearUndoHistory()
{
    for (CString& name : m_UndoNames)
        name.Empty();
}

CString CSvPnts::GetUndoName(int index) const
{
    return index >= 0 && index < kUndoDepth ? m_UndoNames[index] : CString();
}

void CSvPnts::UndoLastPoint()
{
    CPrompt prompt(IDS_UNDO_TITLE, nullptr, 4, 0);
    prompt.SetHelpTopic(L"Undo_Point.htm");
    if (m_UndoNames[0].IsEmpty()) {
        prompt.ShowSingleButton(CString(CLoadStr(IDS_UNDO_EMPTY)), CString(), nullptr, IDI_MESSAGE_OK,
                                IDI_MESSAGE_OK_PRESSED);
        return;
    }
    const CString id = m_UndoNames[0];
    CString message;
    message.Format(CLoadStr(IDS_UNDO_ASK), id.GetString());
    if (prompt.AskTwoChoices(message, 1, CString()) != 1)
        return;
    if (CgPoint* point = FindPoint(id)) {
        if (CTDSRaw* raw = Raw())
            raw->WriteDeletedPoint(id);
        DeletePoint(point, 0);
    }
    for (int i = 0; i < kUndoDepth - 1; ++i)
        m_UndoNames[i] = m_UndoNames[i + 1];
    m_UndoNames[kUndoDepth - 1].Empty();
}

// ---- Bulk operations (PointStoreBatch.h) -------------------------------------------

CPointStoreBatch::CPointStoreBatch(CTDSRaw* raw, CgPointsVL* points) : m_Raw(raw), m_Points(points)
{
    if (m_Raw)
        m_Raw->BeginRecordGroup();
    if (m_Points) {
        m_Flush = m_Points->GetFlush();
        m_Points->SetFlush(0);
    }
}

void CPointStoreBatch::StartSync()
{
    if (!m_Ended && m_Points && m_Flush == 1)
        m_Points->StartSync();
}

int CPointStoreBatch::End()
{
    if (m_Ended)
        return m_Result;
    // Inside another batch (flushing was off already) the outer one syncs.
    StartSync();
    m_Ended = true;
    if (m_Raw && m_Raw->EndRecordGroup() != 1)
        m_Result = 0;
    // Flushing on again waits for the database's sync.
    if (m_Points)
        m_Points->SetFlush(m_Flush);
    return m_Result;
}
