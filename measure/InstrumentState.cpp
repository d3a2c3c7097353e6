#include "InstrumentState.h"

#include "G2.h"
#include "T2.h"
#include "VLBaseApp.h"

int IsInstrumentConnected()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return 0;
    switch (app->GetInstrumentType()) {
    case 2:
    case 3:
    case 256: {
        T2* t2 = app->GetT2();
        return t2 && t2->IsConnected() ? 1 : 0;
    }
    case 4:
    case 16:
    case 32: {
        G2* g2 = app->GetG2();
        return g2 && g2->IsReceiverOnline() ? 1 : 0;
    }
    default:
        return 0;
    }
}
