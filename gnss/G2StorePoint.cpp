// Stand-in until the GNSS framework is built: the GNSS manager's point store
// in its least form (see G2.h).
#include "G2.h"

#include "CgPoint.h"
#include "G2Data.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

int G2::StorePoint(Pnt& point, G2DataStatistics* statistics, int flag, G2Data* data, const int* blockA,
                   const int* blockB, const int* further, int a, int b, int c, int d, LPCTSTR id)
{
    (void)flag;
    (void)data;
    (void)blockA;
    (void)blockB;
    (void)further;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    if (point.GetIdTxt().IsEmpty() && id)
        point.SetIdTxt(id);
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CgPoint* stored = store ? store->FindPoint(point.GetIdTxt()) : nullptr;
    if (stored && statistics) {
        const G2DataPosGeod& p = statistics->m_Position;
        stored->SetGeodetic(p.m_Latitude, p.m_Longitude, p.m_Height, p.m_SigmaLatitude, p.m_SigmaLongitude,
                            p.m_SigmaHeight);
    }
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteGnssPoint(point, 0.0, 0.0, 0.0, statistics, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0);
    return stored ? 1 : 0;
}
