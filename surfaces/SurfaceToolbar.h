// The surface bar (frame mode 27): while it is up the surveyor picks the
// boundary of the volume dialog on the map, points and figure nodes one
// after another. Every pick replaces the dialog's boundary with all the
// points picked since the bar opened, drawn as a closed outline; the
// bar's button brings the volume dialog back.
#pragma once

#include "Btn.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"

#include <list>

// One entry of the list of items picked on the map.
struct SurfacePickItem {
    SurfacePickItem* prev = nullptr;
    SurfacePickItem* next = nullptr;
    int kind = 0;              // kPoint, kFigureNode; other kinds are not points
    Pnt pnt;
    const void* source = nullptr;   // the picked object (each is listed once)
    enum : int { kPoint = 0, kFigureNode = 6 };
};

class CSurfaceToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSurfaceToolbar)
public:
    enum : UINT { IDD = 2850 };
    enum : UINT { IDC_LABEL = 2845, IDC_RETURN = 2691 };
    enum : UINT { IDS_RETURN = 15078, IDS_NOT_A_POINT_TITLE = 15079, IDS_NOT_A_POINT = 15080 };
    // The label's answers to a tap that adds no corner.
    enum : UINT { IDS_ALREADY_A_CORNER = 15081, IDS_NO_POINT_HERE = 15082 };
    enum : int { kFrameMode = 27, kPickListCode = 2382 };
    // The map's selection of points and figure nodes.
    enum : int { kSelectPointsAndNodes = 4 };

    CSurfaceToolbar();
    ~CSurfaceToolbar() override;

    // Each showing: arms the map's selection for this bar; the picks of an
    // earlier showing are forgotten.
    void Start();
    // The button: back to the volume dialog.
    void OnReturn();

    // A delivery of the map's pick list (code 2382; item is any entry of
    // the list): the volume dialog's boundary becomes the list's points and
    // figure nodes from its first entry to its last, drawn on the map.
    using Object::InputCallback;
    void InputCallback(int code, SurfacePickItem* item);
    // A pick of the frame's selection (code 2382; kind 2 a stored point, 3
    // a figure node, others not points): added to the pick list, which is
    // then delivered. A pick already listed and a tap that found nothing
    // (no object) add nothing; the label says which.
    int Notify(int code, void* thing, void* extra, int kind) override;

    int IsInitialised() const { return m_Initialised; }
    int GetPickCount() const { return static_cast<int>(m_Picks.size()); }

protected:
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    // The label's text: the template's prompt, or why a tap added nothing.
    void ShowLabel(const CString& text);

    int m_Initialised = 0;
    CString m_Prompt;   // the template's label text
    CBtn m_Return;
    std::list<SurfacePickItem> m_Picks;
};
