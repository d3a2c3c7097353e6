// The road tool bar (frame mode 32): works on the current road, the project
// document's current alignment. Previous and next road of the project (and
// of the background LandXML documents), the current road's settings, road
// staking, the offset bar on the road, the road options of the program
// settings, and closing the tool.
#pragma once

#include "Btn.h"
#include "KWToolbar.h"

#include <array>

class AlignmentVL;

class CRoadTool : public CKWToolbar {
    DECLARE_DYNAMIC(CRoadTool)
public:
    enum : UINT {
        IDD = 3451,
        IDC_ROAD_MANAGER = 3452,
        IDC_STAKE_ROAD = 3453,
        IDC_PREV_ROAD = 3454,
        IDC_NEXT_ROAD = 3455,
        IDC_ROAD_OFFSETS = 3503,
        IDC_ROAD_OPTIONS = 3456,
        IDC_CLOSE = 2691,
    };
    // The bar's style as the frame creates it.
    enum : DWORD { kBarStyle = 0x8200 };

    CRoadTool();
    ~CRoadTool() override;

    // The frame's switch runs this when mode 32 turns on.
    void Start() { Activate(); }
    // The road last picked on the map becomes the current road (none
    // recorded: no current road); the buttons are set up on the bar's first
    // showing; layout armed; buttons refreshed.
    void Activate();

    // The current road (the document's current alignment) or null.
    static AlignmentVL* CurrentRoad();
    // Enables the buttons by the current road and its place in the list.
    void UpdateButtons();

    void OnRoadManager();
    void OnStakeRoad();
    void OnPrevRoad();
    void OnNextRoad();
    void OnRoadOffsets();
    void OnRoadOptions();
    void OnClose();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLayout(const CRect& client) override;
    void OnCloseTool() override { OnClose(); }

private:
    static void MakeCurrent(AlignmentVL* road);
    void SetUpButtons();

    // 3452, 3453, 3454, 3455, 3503, 3456, 2691 in that order; their
    // windows are attached on the bar's first showing.
    std::array<CBtn, 7> m_Buttons;
};
