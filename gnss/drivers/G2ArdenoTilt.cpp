// The "#sic" tilt sensor: the capability table of the electronic-level and
// inertial models, the level and magnetometer calibrations, the shake
// initialisation and the "$PSIC,AAT", "$PSIC,TCM" and "$PSIC,SMC"
// sentences.
#include "G2Ardeno.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"

namespace {

struct ArdenoTiltRow {
    unsigned model;
    G2Ardeno::TiltCaps caps;
};

constexpr G2Ardeno::TiltCaps kLevelOnly{true, false, true, true};
constexpr G2Ardeno::TiltCaps kLevelShake{true, true, true, true};
constexpr G2Ardeno::TiltCaps kInertial{true, false, false, false};

// Sensor, shake, level calibration, heading; models not listed have none.
const ArdenoTiltRow kArdenoTilt[] = {
    {0x00030100, kLevelOnly},  {0x00030200, kLevelShake}, {0x00031000, kLevelShake}, {0x00032000, kLevelShake},
    {0x00034000, kLevelOnly},  {0x00038000, kLevelShake}, {0x00038001, kInertial},   {0x80030002, kLevelOnly},
    {0x80030008, kLevelOnly},  {0x80030040, kLevelOnly},  {0x80030100, kLevelShake}, {0x80030200, kLevelShake},
    {0x80030400, kLevelShake}, {0x80030800, kLevelShake}, {0x80031000, kLevelShake}, {0x80032000, kLevelShake},
    {0x80034000, kInertial},   {0x80038000, kLevelShake}, {0x80038001, kLevelShake}, {0x80040002, kLevelOnly},
    {0x80040010, kLevelShake}, {0x80040020, kLevelShake}, {0x80040040, kLevelShake},
    {0x80040080, {true, true, true, false}},              {0x80040100, kLevelShake}, {0x80040200, kInertial},
    {0x80100004, kLevelOnly},  {0x80240001, kLevelOnly},  {0x80240010, kLevelOnly},  {0x80240020, kLevelShake},
    {0x80240040, kLevelShake}, {0x80240080, kLevelShake}, {0x80240100, kInertial},   {0x80280001, kLevelOnly},
    {0x80401000, kInertial}};

} // namespace

G2Ardeno::TiltCaps G2Ardeno::TiltCapsOf(unsigned model)
{
    for (const auto& row : kArdenoTilt)
        if (row.model == model)
            return row.caps;
    return {false, false, false, false};
}

int G2Ardeno::SetTilt(int on)
{
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([on](structProfileG2& p) { p.Tilt.Enable = on; });
    StopDataOutput();
    StartDataOutput();
    m_WorkingData.m_Position.m_SensorErrors = 0;
    return 1;
}

int G2Ardeno::GetTilt(int& on) { return SharedGetTilt(*this, on); }

int G2Ardeno::HasTiltSensor()
{
    const auto profile = Profile();
    return profile && profile->Mode == KIND_ROVER && TiltCapsOf(profile->Model).sensor ? 1 : 0;
}

int G2Ardeno::CanShakeInitialise()
{
    const auto profile = Profile();
    return profile && profile->Mode == KIND_ROVER && TiltCapsOf(profile->Model).shake ? 1 : 0;
}

int G2Ardeno::HasTiltCompensation()
{
    if (m_TiltStatus.load() == 2)
        return 0;
    return TiltCapsOf(ModelCode()).heading ? 1 : 0;
}

int G2Ardeno::CalibrateLevel()
{
    if (!TiltCapsOf(ModelCode()).level)
        return 0;
    m_LevelCalibrating = SendSic("#sic,,set,sensor.acc") == VERDICT_ACK ? 1 : 0;
    return m_LevelCalibrating.load();
}

int G2Ardeno::CalibrateMagnetometer()
{
    if (!TiltCapsOf(ModelCode()).heading)
        return 0;
    m_MagCalibrating = SendSic("#sic,,set,sensor.mag") == VERDICT_ACK ? 1 : 0;
    return m_MagCalibrating.load();
}

int G2Ardeno::GetLevelCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    percent = m_LevelProgress.load();
    return m_LevelCalibrating.load();
}

int G2Ardeno::GetMagnetometerCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    percent = m_MagProgress.load();
    return m_MagCalibrating.load();
}

int G2Ardeno::SetRtkFixModeSureFix()
{
    m_SmcActive = 1;
    return SendSic("#sic,,set,sensor.smc,on") == VERDICT_ACK ? 1 : 0;
}

int G2Ardeno::SetRtkFixModeNormal()
{
    m_SmcActive = 0;
    return SendSic("#sic,,set,sensor.smc,off") == VERDICT_ACK ? 1 : 0;
}

// ---- Sentences ----

void G2Ardeno::ClearTiltValues(G2DataPosition& position)
{
    position.m_TiltAngleX = 0.0;
    position.m_TiltAngleY = 0.0;
    position.m_TiltValid = 0;
    position.m_Azimuth = 0.0;
    position.m_AzimuthValid = 0;
    position.m_ApplyDeclination = 0;
    position.m_DeclinationFromModel = 0;
    position.m_UserDeclination = 0.0;
}

void G2Ardeno::ParseAat(const CString& line)
{
    G2DataPosition& position = m_WorkingData.m_Position;
    int status = 0, level = 0, magnetic = 0, unused = 0;
    double first = 0.0, second = 0.0, a = 0.0, b = 0.0, heading = 0.0;
    bool valid = GetFieldInt(line, 3, status) && GetFieldDouble(line, 4, first) && GetFieldDouble(line, 5, second) &&
                 GetFieldDouble(line, 7, a) && GetFieldDouble(line, 8, b) && GetFieldInt(line, 14, level);
    if (valid && status == 3)
        valid = GetFieldDouble(line, 6, heading) && GetFieldInt(line, 15, magnetic) && GetFieldInt(line, 16, unused);
    if (!valid) {
        ClearTiltValues(position);
        CommitPosition(0, 1);
        return;
    }
    const auto profile = Profile();
    m_TiltStatus = status;
    const int check = profile && profile->Tilt.TiltReject == 1 && !IsTiltOffsetScreenActive() ? 1 : 0;
    position.SetTilt(1, a, -b, check, profile ? profile->Tilt.TiltRejectValue : 0.0);
    if (status == 3) {
        position.SetAzimuth(heading + (ModelCode() == MODEL_HEADING_180 ? 180.0 : 270.0));
        position.m_ApplyDeclination = AppliesDeclinationInternally() == 0 ? 1 : 0;
        position.m_DeclinationFromModel = profile ? profile->Tilt.MagneticDeclinationComputed : 1;
        position.m_UserDeclination = profile ? profile->Tilt.MagneticDeclinationValue : 0.0;
    } else {
        position.m_Azimuth = 0.0;
        position.m_AzimuthValid = 0;
        position.m_ApplyDeclination = 0;
        position.m_DeclinationFromModel = 0;
        position.m_UserDeclination = 0.0;
    }
    m_LevelProgress = level;
    m_MagProgress = magnetic;
    if (status == 3 && magnetic >= 100) {
        m_LevelProgress = 0;
        m_MagProgress = 0;
        m_LevelCalibrating = 0;
        m_MagCalibrating = 0;
    } else if (status == 2 && level >= 100) {
        m_LevelProgress = 0;
        m_LevelCalibrating = 0;
    }
    CommitPosition(0, 1);
}

void G2Ardeno::ParseTcm(const CString& line)
{
    G2DataPosition& position = m_WorkingData.m_Position;
    double v[8] = {};
    const int numbers[] = {4, 5, 6, 10, 11, 13, 14, 15};
    bool valid = true;
    for (int i = 0; valid && i < 8; ++i)
        valid = GetFieldDouble(line, numbers[i], v[i]) == 1;
    int status = 0, mode = 0;
    valid = valid && GetFieldInt(line, 17, status) && GetFieldInt(line, 18, mode);
    if (!valid) {
        ClearTiltValues(position);
        position.m_CompensatedValid = 0;
        CommitPosition(0, 1);
        return;
    }
    position.m_SensorErrors = mode == 0 || mode == 2 ? 0x200 : mode == 1 ? 0 : mode == 3 ? 0x20 : mode == 4 ? 0x10 : 1;
    if (status == 2 && mode == 0)
        return;
    const auto profile = Profile();
    const int check = profile && profile->Tilt.TiltReject == 1 && !IsTiltOffsetScreenActive() ? 1 : 0;
    position.SetTilt(2, v[3], -v[4], check, profile ? profile->Tilt.TiltRejectValue : 0.0);
    position.m_Azimuth = 0.0;
    position.m_AzimuthValid = 0;
    position.m_ApplyDeclination = 0;
    position.m_DeclinationFromModel = 0;
    position.m_UserDeclination = 0.0;
    if (status == 2 && mode == 1)
        position.SetPrecision(v[0], v[1], v[2], 0, 0.0, 0.0, 0.0);
    else
        position.m_CompensatedValid = 0;
    CommitPosition(0, 1);
}

void G2Ardeno::ParseSmc(const CString& line)
{
    if (m_SmcActive.load() != 1 || CountFields(line) != 16)
        return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    CString time;
    if (GetField(line, 3, time)) {
        const COleDateTime fixTime = ParseNmeaDateTime(GetNmeaDate(), time);
        if (fixTime.GetStatus() == COleDateTime::valid)
            pos.SetTime(fixTime, 1);
    }
    CString value, hemisphere;
    if (GetField(line, 4, value) && GetField(line, 5, hemisphere))
        pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(line, 6, value) && GetField(line, 7, hemisphere))
        pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    int quality = -1;
    if (!GetFieldInt(line, 8, quality))
        quality = -1;
    pos.m_SolutionType = SolutionOfQuality(quality);
    GetFieldInt(line, 9, m_WorkingData.m_Satellites.m_UsedCount);
    GetFieldDouble(line, 10, pos.m_Position.m_Height);
    pos.m_AntennaHeight = AntennaHeight();
    pos.SetPrecision(pos.m_Position.m_Latitude, pos.m_Position.m_Longitude, pos.m_Position.m_Height, 0, 0.0, 0.0, 0.0);
    pos.m_AntennaHeightKind = 1;
    double age = -1.0;
    if (GetFieldDouble(line, 11, age))
        m_WorkingData.m_Correction.m_Age = age;
    CString station;
    if (GetField(line, 12, station))
        m_WorkingData.m_Correction.m_StationId = station;
    GetFieldInt(line, 15, pos.m_ReceiverSolutionCode);
    CommitPosition(1, 0);
    m_WorkingData.m_Satellites.ExpireSystems();
}
