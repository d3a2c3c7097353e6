// The stake bar (frame mode 7): guidance to a point, object, value or list
// being staked. It holds what it was asked to stake and the latest
// observation the frame handed it (by value, from the stake-bar mailbox).
#pragma once

#include "KWToolbar.h"
#include "Shot.h"

class CgPoint;
class Object;

class CStakeBar : public CKWToolbar {
    DECLARE_DYNAMIC(CStakeBar)
public:
    enum : UINT { IDD = 2076 };
    // What is staked.
    enum : int { STAKE_NONE = 0, STAKE_POINT = 1, STAKE_OBJECT = 2, STAKE_LIST = 3, STAKE_TARGET = 4, STAKE_VALUE = 6 };
    // Caption of a value stake ("Stake %s" with the value as a distance).
    enum : UINT { IDS_STAKE_VALUE = 15071 };

    CStakeBar();
    ~CStakeBar() override;

    void StakePoint(CgPoint* point);
    void StakeObject(Object* object, int option, int a = 1, int b = 0);
    void StakeValue(double value);
    void StakeList();
    // 1 when staking starts (a target or a point is needed).
    int StakeTarget(Object* target, CgPoint* point, int options);
    // A shot from the instrument (copied).
    void OnShot(Shot shot);
    void UpdateObservation(Shot shot);
    // The program settings dialog opened for the bar closed: 1 after OK,
    // 0 after Cancel. Until staking guidance is built the bar records the
    // outcome and redraws its guidance after OK.
    void OnSettingsClosed(int ok);
    int GetSettingsClosedCount() const { return m_SettingsClosedCount; }
    int GetLastSettingsOutcome() const { return m_LastSettingsOutcome; }

    int GetStakeKind() const { return m_Kind; }
    CgPoint* GetPoint() const { return m_pPoint; }
    Object* GetObject() const { return m_pObject; }
    int GetOption() const { return m_Option; }
    double GetValue() const { return m_Value; }
    Shot GetLastShot() const { return m_LastShot; }
    int GetShotCount() const { return m_ShotCount; }
    CString GetCaption() const { return m_Caption; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    void ShowGuidance();

    CBtn m_btnMeasure, m_btnStore, m_btnNext, m_btnView, m_btnClose;
    int m_Kind = STAKE_NONE;
    CgPoint* m_pPoint = nullptr;
    Object* m_pObject = nullptr;
    int m_Option = 0;
    double m_Value = -99999999.0;
    Shot m_LastShot;
    int m_ShotCount = 0;
    CString m_Caption;
    int m_SettingsClosedCount = 0;
    int m_LastSettingsOutcome = -1;
};
