// Station-and-offset bar (frame mode 14), worked against one line: a figure
// or an alignment. Mode 0 computes the point at a station and offset from
// the line, mode 1 shows a chosen point's station and offset and gives the
// point on the line at that station, mode 2 builds figures offset to the
// left, the right or both sides of a figure. A preview is drawn on the map.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"
#include "Subject.h"

#include <memory>

class AlignmentVL;
class CComboBox;
class CgPoint;
class FigInfo;
class Object;

class COffsetToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(COffsetToolbar)
public:
    enum : UINT { IDD = 2889 };
    enum : UINT {
        IDC_START_LABEL = 2946, IDC_STATION_LABEL = 2709, IDC_POINT_LABEL = 2950, IDC_OFFSET_LABEL = 2711,
        IDC_MODE_LABEL = 1084, IDC_START = 2907, IDC_STATION = 1238, IDC_OFFSET = 746, IDC_POINT = 1235,
        IDC_MODE = 1246, IDC_REVERSE = 1983, IDC_OTHER_LINE = 1151, IDC_STORE = 1263, IDC_CLOSE = 2691,
        IDC_LEFT = 1200, IDC_RIGHT = 1207, IDC_BOTH = 1424,
    };
    enum : UINT {
        IDS_MODE_POINT = 32103, IDS_MODE_STATION = 32104, IDS_MODE_FIGURES = 32105, IDS_PICK_PROMPT = 32106,
        IDS_LIMIT_TITLE = 32120, IDS_LIMIT_TEXT = 32121, IDS_LIMIT_LEFT = 32122, IDS_LIMIT_RIGHT = 32123,
        IDS_STORE_FAILED = 32124, IDS_MODE = 32107, IDS_START = 32108, IDS_STATION = 32109, IDS_POINT = 32125,
        IDS_OFFSET = 32126, IDS_LEFT = 65210, IDS_RIGHT = 65211, IDS_BOTH = 65212, IDS_LINE = 65213,
        IDS_REVERSE = 32127, IDS_STORE = 32117, IDS_CLOSE = 32118,
    };
    static constexpr const char* kSketch = "offset";

    COffsetToolbar();
    ~COffsetToolbar() override;
    // Opens on a figure or an alignment (either may be none) and a point
    // (none unless the frame's choose flag was 1).
    void Start(FigInfo* figure, Object* alignment, CgPoint* point);
    void Close(int hide);
    FigInfo* GetFigure() const { return m_pFigure; }
    Object* GetAlignment() const { return m_pAlignment; }
    CgPoint* GetPoint() const { return m_pPoint; }

    // The controls' values as the surveyor gives them.
    void SelectMode(int mode);
    void SetSide(int side);
    void SetValues(double startStation, double station, double offset);
    int GetMode() const { return m_Mode; }
    int GetSide() const { return m_Side; }
    double GetOffset() const { return m_Offset; }
    double GetStation() const { return m_Station; }
    int IsResultValid() const { return m_ResultValid; }
    const Pnt& GetPointA() const { return m_A; }
    const Pnt& GetPointB() const { return m_B; }
    const FigInfo* GetPreview(int right) const { return m_Preview[right ? 1 : 0].get(); }
    // Rebuilds the preview (and the result).
    void UpdatePreview();
    // Store: mode 0 point A, mode 1 point B, mode 2 the offset figures;
    // how many points were stored.
    int Store();
    // Map picks (2382 with a point) name the chosen point.
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void ApplyMode();
    void RefreshTexts();
    void UpdateRadios();
    void ReadDistance(UINT id, int report);
    void ResolvePointName(int report);
    void LeavePick();
    // The alignment worked on: the given one, or the bar's own built from
    // the figure; null without a line.
    AlignmentVL* Line() const;
    // The bar's own alignment made anew from the figure's segments (spline
    // runs left out), its start station the typed one.
    void RebuildAlignment();
    // The alignment's start station less the typed one: what turns a
    // station as typed into one of the alignment.
    double StationShift() const;
    // The offset figures, drawn into the preview's sketch (when there is one).
    int BuildOffsetFigures(long sketch);
    int StoreOffsetFigures();

    CComboBox* Combo() const;
    FigInfo* LineFigure() const;
    CBtn m_Reverse, m_OtherLine, m_Store, m_Close;
    CEditEx m_StartEdit, m_StationEdit, m_OffsetEdit, m_PointEdit;
    FigInfo* m_pFigure = nullptr;
    Object* m_pAlignment = nullptr;
    CgPoint* m_pPoint = nullptr;
    std::unique_ptr<AlignmentVL> m_OwnAlignment;
    std::unique_ptr<FigInfo> m_Preview[2];
    int m_Mode = 2;
    int m_Side = 0;
    double m_Offset = 0.0, m_Station = 0.0, m_StartStation = 0.0;
    int m_ResultValid = 0;
    int m_WarnOnLimit = 1;
    int m_LimitSide = 0;
    int m_Created = 0;
    int m_Refreshing = 0;
    Pnt m_A, m_B;
};
