#include "HeldPoints.h"

#include "VLBaseApp.h"

void CHeldPoints::Hold(const Pnt& point)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        app->CheckMemory(1024.0, 1);
    m_Points.push_back(std::make_unique<Pnt>(point));
}
