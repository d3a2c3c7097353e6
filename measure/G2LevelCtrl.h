// The electronic bubble of a tilt-sensing receiver: a circle with a cross and
// a bubble moved by the two tilt angles. Without a valid reading the bubble
// is not drawn and the circle is grey; a tilt beyond the reject limit (when
// rejecting is on) draws the bubble red, else green.
#pragma once

#include "Wnd.h"

class G2Data;

class G2LevelCtrl : public CWnd {
public:
    // The tilt (degrees) at which the bubble touches the circle.
    static constexpr double kFullScaleDegrees = 5.0;

    G2LevelCtrl() = default;

    BOOL CreateCtrl(CWnd* parent, UINT id);
    // The receiver's tilt-sensor state (1 present and on).
    void SetSensorState(int on);
    // The profile's reject setting and its limit in degrees.
    void SetReject(int on, double limitDegrees);
    // The tilt angles of a position snapshot and their valid flag.
    void SetData(const G2Data& data);
    void SetTilt(double angleX, double angleY, int valid);

    double GetAngleX() const { return m_AngleX; }
    double GetAngleY() const { return m_AngleY; }
    int IsValid() const { return m_Valid; }
    // 1 while the bubble is shown beyond the reject limit.
    int IsRejected() const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    double m_AngleX = 0.0;
    double m_AngleY = 0.0;
    int m_Valid = 0;
    int m_Sensor = 1;
    int m_Reject = 0;
    double m_RejectLimit = 0.0;
};
