// Map selection bar (frame mode 21).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CMapToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CMapToolbar)
public:
    enum : UINT { IDD = 2189 };

    CMapToolbar();
    ~CMapToolbar() override;
    // Opens on a point (may be none).
    void Start(CgPoint* point);
    CgPoint* GetPoint() const { return m_pPoint; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CgPoint* m_pPoint = nullptr;
};
