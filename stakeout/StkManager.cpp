// Minimal staking manager until the stakeout subsystem is built.
#include "StkManager.h"

#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

// Converts a length between a unit code and metres (code 1) through the
// program's survey utility; unchanged when there is none yet.
double ToMetres(double value, int unit)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ConvertLength(value, unit, 1) : value;
}

double FromMetres(double value, int unit)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ConvertLength(value, 1, unit) : value;
}

} // namespace

double StkManager::GetTolerance(int unit) const { return FromMetres(m_Tolerance, unit); }

double StkManager::SetTolerance(double value, int unit)
{
    m_Tolerance = ToMetres(value, unit);
    return m_Tolerance;
}

double StkManager::GetCompassThreshold(int unit) const { return FromMetres(m_CompassThreshold, unit); }

double StkManager::SetCompassThreshold(double value, int unit)
{
    m_CompassThreshold = ToMetres(value, unit);
    return m_CompassThreshold;
}

void StkManager::SetSortById(int value)
{
    m_SortStakeListById = value;
    if (value == 1)
        m_SortStakeListByPath = 0;
}

void StkManager::SetSortByPath(int value)
{
    m_SortStakeListByPath = value;
    if (value == 1)
        m_SortStakeListById = 0;
}

const std::vector<StkManager::RefModeEntry>& StkManager::GetReferenceModeListTS()
{
    static const std::vector<RefModeEntry> list = {
        {27931, 0}, {27932, 8}, {28933, 1}, {28934, 2}, {28935, 4}, {28936, 6},
    };
    return list;
}

const std::vector<StkManager::RefModeEntry>& StkManager::GetReferenceModeListGS()
{
    static const std::vector<RefModeEntry> list = {
        {27931, 0}, {27932, 8}, {28935, 4}, {29004, 7}, {28936, 6},
    };
    return list;
}
