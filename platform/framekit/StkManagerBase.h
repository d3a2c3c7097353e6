// Base of the program's staking manager, through which the subsystems below
// staking reach it (CVLBaseApp::GetStakeManagerBase): the state they read
// (the current road, the staking method, the display and road flags), how
// the ids of stored stake points are formed (method, additive number,
// prefix, suffix), the reference point and reference line ids of the
// guidance modes, and the staking requests they make. The requests answer
// "nothing there" here; the staking manager carries them out.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class Alignment;
class AlignmentVL;
class FigInfo;
class Pnt;
struct SegmentPnt;

class StkManagerBase {
public:
    StkManagerBase() = default;
    virtual ~StkManagerBase() = default;

    // ---- Staking requests
    // The staking method in use: 0 none chosen, 1 without auto-location, 2
    // to 5 auto-location methods. Setting it may switch the instrument's
    // auto-location (the staking manager does).
    int GetStakingMethod() const { return m_StakeMethod; }
    virtual void SetStakeMethod(int method) { m_StakeMethod = method; }
    // The staking method menu; 0 when the surveyor cancelled, else 1.
    virtual int SelectStakeMethod() { return 0; }
    // Stakes the point, or with none the next point by the settings. 1 when
    // staking went on or there was nothing to do, 0 when refused.
    virtual int StakePoint(const Pnt* point, int quiet)
    {
        (void)point;
        (void)quiet;
        return 0;
    }
    // Line staking of the figure (mode 1 from the menu); the line dialog's
    // result, or 0.
    virtual int StakeLine(FigInfo* figure, int mode)
    {
        (void)figure;
        (void)mode;
        return 0;
    }
    // The stake bar's form of line staking: the line that starts at the
    // node, from its start point.
    virtual int StakeLineOnStakeBar(SegmentPnt* node)
    {
        (void)node;
        return 0;
    }
    // Road staking of the road, or with none the current road when it is
    // usable (else the road list).
    virtual void StakeAlignment(Alignment* road, int recreate)
    {
        (void)road;
        (void)recreate;
    }
    // Road staking relative to the figure as the reference line.
    virtual void StakeAlignmentByRefLine(Alignment* alignment, FigInfo* figure)
    {
        (void)alignment;
        (void)figure;
    }
    // 1 when the road is longer than 0 (else a prompt and 0).
    virtual int CheckAlignmentLength(AlignmentVL* road)
    {
        (void)road;
        return 0;
    }
    // The road list, the road settings of the road (2 when the dialog
    // cannot be made, else 1) and the staking settings.
    virtual void ShowAlignmentManager() {}
    virtual int ShowRoadSettings(Alignment* road, int mode)
    {
        (void)road;
        (void)mode;
        return 2;
    }
    virtual void ShowStakingSettings() {}

    // Stake-point id method: 0 design id as a number, 1 next shot id, 2 design
    // id plus the additive number, 3 prefix + design id, 4 design id + suffix.
    void SetStakeIDMethod(int method) { m_StakeIDMethod = method; }
    int GetStakeIDMethod() const { return m_StakeIDMethod; }
    void SetStakeIDAdditiveNum(LONG number) { m_StakeIDAdditiveNum = number; }
    LONG GetStakeIDAdditiveNum() const { return m_StakeIDAdditiveNum; }
    void SetStakeIDPrefix(LPCTSTR prefix) { m_StakeIDPrefix = prefix; }
    CString GetStakeIDPrefix() const { return m_StakeIDPrefix; }
    void SetStakeIDSuffix(LPCTSTR suffix) { m_StakeIDSuffix = suffix; }
    CString GetStakeIDSuffix() const { return m_StakeIDSuffix; }

    void SetRefPnt(LPCTSTR id) { m_RefPnt = id; }
    CString GetRefPnt() const { return m_RefPnt; }
    void SetRefLine1(LPCTSTR id) { m_RefLine1 = id; }
    CString GetRefLine1() const { return m_RefLine1; }
    void SetRefLine2(LPCTSTR id) { m_RefLine2 = id; }
    CString GetRefLine2() const { return m_RefLine2; }

    // ---- State the rest of the program reads
    // The current road (not owned): an alignment of the open project's
    // model, dropped when that model goes; the first alignment the model
    // loads becomes it.
    Alignment* m_pCurrentRoad = nullptr;
    // The road settings: 1 forces tangential joints when a road's
    // stationing is rebuilt; the dynamic-horizontal switch (default 1) the
    // road editor hands on when it turns the elements after an edit.
    int m_ForceTangential = 0;
    int m_DynamicHorizontal = 1;
    // Point labels on the map: 1 fades points already staked out; 1 shows
    // the points stored while staking.
    int m_FadeStakedOut = 0;
    int m_ShowStakedStoredPoints = 1;
    // The staking method (not saved).
    int m_StakeMethod = 0;

protected:
    int m_StakeIDMethod = 0;
    LONG m_StakeIDAdditiveNum = 0;
    CString m_StakeIDPrefix;
    CString m_StakeIDSuffix;
    CString m_RefPnt;
    CString m_RefLine1;
    CString m_RefLine2;
};
