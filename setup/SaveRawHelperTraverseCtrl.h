// A total-station shot held back while its point is averaged into a stored
// one (see CSaveRawHelper): its records are written through the traverse
// controller once the averaging is confirmed.
#pragma once

#include "SaveRawHelper.h"

#include <memory>

class TraverseCtrl;

// A total-station shot held back.
class CSaveRawHelper_TraverseCtrl : public CSaveRawHelper {
public:
    // The bar mode that restarts the controller's point pick after writing.
    static constexpr int kPickBarMode = 27;

    explicit CSaveRawHelper_TraverseCtrl(int barMode) : m_nBarMode(barMode) {}
    ~CSaveRawHelper_TraverseCtrl() override;

    // Keeps the controller (not owned), the record code and the target
    // value, and copies the shot.
    void SetShot(TraverseCtrl* traverse, int recordCode, const Shot& shot, double targetValue);
    // With a controller and a shot: the shot's records (by record code),
    // then SS for a side shot or TR for a traverse point, for the given
    // point; bar mode 27 then restarts the controller's point pick.
    void WriteRaw(Pnt& point, int sideShot) override;
    // Replaces the held shot; the target value stays the measured height.
    void TakeStoredShot(const Shot& shot) override;

    TraverseCtrl* GetTraverseCtrl() const { return m_pTraverse; }
    int GetBarMode() const { return m_nBarMode; }
    int GetRecordCode() const { return m_nRecordCode; }
    const Shot* GetShot() const { return m_pShot.get(); }
    double GetTargetValue() const { return m_dTargetValue; }

private:
    TraverseCtrl* m_pTraverse = nullptr;
    int m_nBarMode = 0;
    int m_nRecordCode = 0;
    std::unique_ptr<Shot> m_pShot;
    double m_dTargetValue = 0.0;
};
