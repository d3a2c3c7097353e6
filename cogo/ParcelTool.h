// Parcel bar (frame mode 22): shown when a parcel is picked on the map. It
// shows the parcel's description and owner, draws its boundary, and offers
// Store (the boundary as points, optionally joined into a figure), the
// parcels list and closing.
#pragma once

#include "KWToolbar.h"

class Object;
class ParcelVL;

class CParcelTool : public CKWToolbar {
    DECLARE_DYNAMIC(CParcelTool)
public:
    enum : UINT { IDD = 2028 };
    enum : UINT { IDC_STAKE = 1016, IDC_LIST = 923, IDC_CLOSE = 52, IDC_STORE = 1771, IDC_INFO = 1774 };
    enum : int { kFrameMode = 22 };

    CParcelTool();
    ~CParcelTool() override;
    // The frame shows the bar on an object (a parcel, or something else,
    // which the bar shows as no parcel).
    void Start(Object* object);
    void SetParcel(ParcelVL* parcel);
    ParcelVL* GetParcel() const { return m_pParcel; }
    Object* GetObject() const;
    const CString& GetInfo() const { return m_Info; }
    // The project closes: the parcel is about to be freed.
    void ForgetParcel();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void Draw(int clear);

    CBtn m_Stake, m_List, m_Close, m_Store;
    CString m_Info;
    ParcelVL* m_pParcel = nullptr;
    int m_Created = 0;
    int m_ButtonsMade = 0;   // the buttons are set up at the first showing
};
