// Line partition bar (frame mode 29): divides the picked segment of a
// figure into a number of equal parts, at a fixed distance, or (on an arc)
// at a fixed angle. The division points are previewed on the map; Apply
// stores each as a new project point and replaces the figure by an equal
// one with the new points inserted between the segment's start and end.
#pragma once

#include "Btn.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "Figures.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"
#include "WinString.h"

#include <functional>
#include <vector>

class CLinePartitionToolbar : public CKWToolbar, public Object, public CFigureNodeHolder {
    DECLARE_DYNAMIC(CLinePartitionToolbar)
public:
    enum : UINT {
        IDD = 2979,
        IDC_APPLY = 1151,
        IDC_CLOSE = 1501,
        IDC_VALUE = 2990,
        IDC_METHOD = 2759,
        IDC_LABEL_METHOD = 2991,
        IDC_LABEL_VALUE = 2992,
    };
    enum : UINT {
        IDS_PARTS = 25830,
        IDS_DISTANCE = 25831,
        IDS_ANGLE = 25832,
        IDS_STORE_FAILED_TITLE = 71100,
        IDS_STORE_FAILED = 71101,   // "%s": the id that could not be stored
        IDS_LABEL_METHOD = 71102,
        IDS_LABEL_VALUE = 71103,
    };
    enum : int { METHOD_PARTS = 0, METHOD_DISTANCE = 1, METHOD_ANGLE = 2 };

    CLinePartitionToolbar();
    ~CLinePartitionToolbar() override;

    // Opens on the segment that starts at node (the frame's show operation).
    void SetLine(SegmentPnt* node);
    SegmentPnt* GetLine() const { return m_pNode; }
    // Marks the preview invalid and clears it; unless clearOnly (and while
    // the frame is in mode 29 with a node held) draws the segment and the
    // division points and validates the preview.
    void Preview(int clearOnly);
    // Stores the division points and rebuilds the figure through them; 1
    // when the figure was replaced. A point that cannot be stored stops
    // the division: the new figure goes, the divided figure stays, the
    // points stored before it stay, and the surveyor is told.
    int Apply();

    int GetMethod() const { return m_Method; }
    double GetValue() const { return m_Value; }
    int IsPreviewValid() const { return m_PreviewValid; }
    // The division points of the last preview.
    const std::vector<Pnt>& GetPreviewPoints() const { return m_PreviewPoints; }

    // Stations of the division points from the segment's start: method 0
    // parts (value whole parts, at least 2), 1 a distance (0 < d < length),
    // 2 an angle in degrees on an arc of the radius (radius 0 or less: not
    // an arc with a known radius). Empty when the method's condition fails.
    static std::vector<double> DivisionStations(int method, double value, double length, double radius);

    // Stores one division point: given its position, it names it (the id
    // it takes stays in the point), stores it and links the stored point;
    // 1 when stored.
    using DivisionStore = std::function<int(Pnt& point)>;
    // The division on the figures model: the segment's figure is built
    // again node by node as a new figure, the points at the stations stored
    // and inserted after the segment's start (on an arc each after the
    // arc's centre again, so that every piece is an arc about it). Then the
    // divided figure is deleted and the new one returned. A point that is
    // not stored stops it: the new figure is deleted with its records, the
    // divided figure stays, *failedId names the point, and null is
    // returned. The figures are drawn by the caller.
    static FigInfo* DivideFigure(CFigures& figures, SegmentPnt* node, const std::vector<double>& stations,
                                 FeatureControl* feature, const DivisionStore& store, CString* failedId);

    // The step that stores one division point; tests put a failing store
    // in its place. 1 when stored.
    using PointStore = std::function<int(const Pnt& point)>;
    void SetPointStoreForTests(PointStore store) { m_StoreForTests = std::move(store); }

    // The figures model frees a node: the bar lets go of it when held.
    void OnNodeFreed(const SegmentPnt* node) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The close button: back to the line command bar on the same node.
    void OnCloseTool() override;

private:
    void InitControls();
    void FillMethods();
    void OnMethodChange();
    // Reads the value from the edit (messages 1: the parser's messages).
    void ReadValue(int messages);
    void Reformat();
    void CloseToLineBar();
    int SegmentKind() const;
    std::vector<double> Stations() const;
    void TellStoreFailed(const CString& id);

    CBtn m_Apply;
    CBtn m_Close;
    CEditEx m_Edit;
    CString m_EditText;
    CComboEx m_Combo;
    int m_PreviewValid = 0;
    int m_Method = METHOD_PARTS;
    double m_Value = 2.0;
    SegmentPnt* m_pNode = nullptr;
    CFigures* m_pHolderOf = nullptr;
    int m_ControlsReady = 0;
    int m_Formatting = 0;
    std::vector<Pnt> m_PreviewPoints;
    PointStore m_StoreForTests;
};
