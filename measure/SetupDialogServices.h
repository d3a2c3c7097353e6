// What the setup dialogs ask of the application beyond the application
// base: the assistant-done flag the start-up assistant reads, the
// "StoreBaselinePnt" setting of room occupation, the remembered
// descriptions of the room-occupation points, zooming the map to its
// extents and the choice of the legacy marker images. The application installs its answers at start-up; without them
// the defaults keep the values in this object, so a dialog works the same
// in a test.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

class CSetupDialogServices {
public:
    // The room-occupation points whose descriptions are remembered.
    enum : int { kRoomStation = 0, kRoomOrigin = 1, kRoomBaseline = 2 };

    CSetupDialogServices() = default;
    CSetupDialogServices(const CSetupDialogServices&) = delete;
    CSetupDialogServices& operator=(const CSetupDialogServices&) = delete;
    virtual ~CSetupDialogServices() = default;

    virtual int GetAssistantDone() { return m_AssistantDone; }
    virtual void SetAssistantDone(int done) { m_AssistantDone = done; }
    virtual int GetStoreBaselinePnt() { return m_StoreBaselinePnt; }
    virtual void SetStoreBaselinePnt(int store) { m_StoreBaselinePnt = store; }
    virtual CString GetRoomDescription(int which)
    {
        return which >= 0 && which < 3 ? m_RoomDescriptions[which] : CString();
    }
    virtual void SetRoomDescription(int which, const CString& description)
    {
        if (which >= 0 && which < 3)
            m_RoomDescriptions[which] = description;
    }
    // The map camera over everything drawn.
    virtual void ZoomMapToExtents() {}
    // 1 when the markers drawn in the map use the legacy images.
    virtual int IsHD_UseLegacyBitmap() { return 0; }

private:
    int m_AssistantDone = 0;
    int m_StoreBaselinePnt = 0;
    CString m_RoomDescriptions[3];
};

using SetupDialogServices = ServiceSlot<CSetupDialogServices>;
