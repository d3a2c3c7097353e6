// Parcel bar (frame mode 22): builds and edits parcels.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CParcelTool : public CKWToolbar {
    DECLARE_DYNAMIC(CParcelTool)
public:
    enum : UINT { IDD = 2028 };

    CParcelTool();
    ~CParcelTool() override;
    // Opens on the object (a parcel or none).
    void Start(Object* object);
    Object* GetObject() const { return m_pObject; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    Object* m_pObject = nullptr;
};
