// Selected-area staking bar (frame mode 33): picks an area of points to stake.
// It shares its template number with the template export bar.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CSTKSelectedAreaToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CSTKSelectedAreaToolbar)
public:
    enum : UINT { IDD = 2983 };

    CSTKSelectedAreaToolbar();
    ~CSTKSelectedAreaToolbar() override;
    // The object told (2382, none, none, 9) when the area is complete.
    void SetCallback(Object* callback) { m_pCallback = callback; }
    Object* GetCallback() const { return m_pCallback; }
    void Close(int hide);

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    Object* m_pCallback = nullptr;
};
