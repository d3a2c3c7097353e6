// Selecting stakeout points on the map (frame mode 33): the surveyor drags a
// window over points or taps them one by one, sees each selected point
// marked, may clear the selection, and accepts it. The bar then tells its
// callback object (code 2382, the list of selected points as a
// std::vector<CgPoint*>*, none, kind kAccepted); the list lives only for
// that call.
#pragma once

#include "KWToolbar.h"
#include "Object.h"

#include <vector>

class CComboBox;
class CgPoint;

// The selection: the chosen objects in selection order, each once, with
// the marker drawn for it. The bar's list does not own its objects.
class CSTKSelectedArea {
public:
    struct Entry {
        int removed = 0;
        Object* object = nullptr;
        CgPoint* point = nullptr;
        long marker = 0;
        int value = 0;
    };
    explicit CSTKSelectedArea(int ownsObjects = 0) : m_OwnsObjects(ownsObjects) {}
    virtual ~CSTKSelectedArea();
    CSTKSelectedArea(const CSTKSelectedArea&) = delete;
    CSTKSelectedArea& operator=(const CSTKSelectedArea&) = delete;

    // Ignored when a counting entry already holds the object.
    void Add(Object* object, CgPoint* point, int value);
    // Appends the object of every counting entry, in order.
    void GetObjects(std::vector<Object*>& out) const;
    void RemoveAll();
    int GetCount() const;
    // A marker "(*)" at each counting entry's point, into the open sketch
    // segment given by its key.
    void DrawMarkers(long segment);

private:
    std::vector<Entry*> m_Entries;
    int m_OwnsObjects = 0;
};

class CSTKSelectedAreaToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSTKSelectedAreaToolbar)
public:
    enum : UINT { IDD = 64800 };
    enum : int {
        IDC_LABEL = 2996,
        IDC_SELECT_MODE = 2779,
        IDC_CLEAR = 2692,
        IDC_ACCEPT = 1263,
        IDC_CLOSE = 1501,
    };
    enum : UINT {
        IDS_WINDOW = 21048,
        IDS_TAP = 21050,
        IDS_LABEL = 70853,
        IDS_CLEAR = 70854,
        IDS_ACCEPT = 70855,
        IDS_HUD = 70856,
    };
    // Select modes: a dragged window, single taps.
    enum : int { kModeWindow = 6, kModeTap = 2 };
    enum : int { kPickCode = 2382, kPickPoint = 2, kPassEnd = 9, kAccepted = 9 };
    static constexpr const char* kSketch = "stkselectedarea";

    CSTKSelectedAreaToolbar();
    ~CSTKSelectedAreaToolbar() override;

    // Mode 33 on: the callback (may be null: accepting then just closes),
    // the select mode, an empty selection, highlighting on.
    void Start(Object* callback);
    void SetCallback(Object* callback) { m_pCallback = callback; }
    Object* GetCallback() const { return m_pCallback; }
    // Mode 33 off: no callback, the markers cleared.
    void Close(int hide);

    // The map's selection notifications.
    int Notify(int code, void* thing, void* extra, int kind) override;

    int GetMode() const { return m_Mode; }
    // Sets the select mode list to the mode and takes it.
    void ChooseMode(int mode);
    const CSTKSelectedArea* GetArea() const { return m_pArea.get(); }
    int GetRedraws() const { return m_Redraws; }
    // Accept (the button's command).
    void Accept();

protected:
    void OnBarCreated() override;
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeSelectMode();
    void Redraw(int clearOnly);
    void UpdateButtons();

    Object* m_pCallback = nullptr;
    std::unique_ptr<CSTKSelectedArea> m_pArea;
    CBtn m_BtnClear, m_BtnAccept, m_BtnClose;
    int m_Mode = kModeWindow;
    int m_SavedHighlight = 1;
    int m_Initialised = 0;
    int m_Redraws = 0;
};
