// Baseline bar (frame mode 26): station and offset of points from a baseline.
// Its window id is 2696, the area bar's number, not its template's.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CBaselineToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CBaselineToolbar)
public:
    enum : UINT { IDD = 2813 };

    CBaselineToolbar();
    ~CBaselineToolbar() override;
    enum : UINT { kWindowId = 2696 };
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
