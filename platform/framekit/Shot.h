// One instrument observation as the total-station driver reports it to the
// user interface: horizontal angle, vertical angle, slope distance and target
// height. A plain value, copied whole between threads.
#pragma once

struct Shot {
    double m_HzAngle = 0.0;
    double m_VAngle = 0.0;
    double m_SlopeDist = 0.0;
    double m_TargetHeight = 0.0;
};
