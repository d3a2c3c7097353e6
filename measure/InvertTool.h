// Add-invert bar (frame mode 16): the surveyor picks a stored point on the
// map, types the depth, and stores a new point at the same plan position,
// the depth below it (a negative depth is above), for example a pipe invert
// below a manhole rim. The raw file records the relation as a comment before
// the new point's record. Works without the instrument.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"

class CgPoint;

class CInvertTool : public CKWToolbar {
    DECLARE_DYNAMIC(CInvertTool)
public:
    enum : UINT { IDD = 2113 };
    enum : UINT { IDC_PICK = 1787, IDC_STORE = 1, IDC_CLOSE = 52, IDC_DEPTH = 1799, IDC_DEPTH_LABEL = 1616 };
    enum : UINT {
        IDS_CLOSE = 22521, IDS_STORE = 22522, IDS_STORE_CAPTION = 22523, IDS_PICK = 22524,
        IDS_PICK_CAPTION = 22525, IDS_PICK_PROMPT = 22526, IDS_DEPTH = 22527, IDS_PROMPT = 22528,
    };

    CInvertTool();
    ~CInvertTool() override;
    void Start();

    // A picked point becomes the chosen one (none empties the id).
    void SetPoint(CgPoint* point);
    // Ready once a point is chosen and the depth is a value; stays so.
    void UpdateReady();
    // Stores the invert point; 1 when the store-point dialog stored it.
    int Store();
    // The depth as typed (the edit's text read when the bar has a window).
    void SetDepth(double depth) { m_Depth = depth; UpdateReady(); }
    double GetDepth() const { return m_Depth; }
    int IsReady() const { return m_Ready; }
    CString GetChosenId() const { return m_ChosenId; }
    const Pnt& GetNewPoint() const { return m_NewPoint; }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void OnPickPoint();
    void ReadDepth();
    void ShowControls();

    CBtn m_Pick, m_Store, m_Close;
    CEditEx m_DepthEdit;
    CString m_ChosenId;
    double m_Depth = 0.0;
    int m_Ready = 0;
    int m_Created = 0;
    Pnt m_Chosen, m_NewPoint;
};
