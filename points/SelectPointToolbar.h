// The point selection bar (frame bar mode 11): a command asks the surveyor
// for one stored point. The point is typed by id, tapped on the map, picked
// from the coordinate database or stored on the spot; the bar shows its
// three coordinates and description, marks it on the map (sketch
// "selectpointtoolbar") and hands it back on accept.
//
// The requester chose how the answer comes back when it opened the bar
// (CMainFrame::ShowPointChooser): a callback object hears (2382, point) on
// accept and (2472, null) on cancel and closes the bar itself; without a
// callback the bar closes itself through the frame, which then reads the
// selected point and the result text for the edit box that asked.
//
// The map delivers its picks through Object::Notify(2382, point, extra, 2).
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"
#include "Subject.h"

#include <array>
#include <functional>

class CgPoint;
class Object;

class CSelectPointToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSelectPointToolbar)
public:
    enum : UINT { IDD = 2069 };
    // Controls.
    enum : UINT {
        IDC_ACCEPT = 1,
        IDC_STORE_NEW = 2807,
        IDC_LIST = 1158,
        IDC_CANCEL = 52,
        IDC_ID = 1619,
        IDC_AUTO_ACCEPT = 1402,
        IDC_ID_LABEL = 2916,
        IDC_LABEL0 = 2912,
        IDC_LABEL1 = 2913,
        IDC_LABEL2 = 2914,
        IDC_DESC_LABEL = 2915,
        IDC_VALUE0 = 2869,
        IDC_VALUE1 = 2870,
        IDC_VALUE2 = 2871,
        IDC_DESC = 2872,
    };
    // Texts: button labels and the announcements of a point that is not one
    // of the project's stored points.
    enum : UINT {
        IDS_ACCEPT = 23797,
        IDS_CANCEL = 23799,
        IDS_LIST = 23802,
        IDS_STORE_NEW = 23804,
        IDS_DRAWING_POINT = 23810,
        IDS_OTHER_COLLECTION = 23812,
    };
    enum : int { kPickCode = 2382, kPickCancelled = 2472 };
    // The pick kind of the map's point-pick mode.
    enum : int { kPickPoint = 2 };
    // Object kinds of picked points: a model point, a drawing vertex.
    enum : int { kKindModelPoint = 6, kKindDrawingPoint = 61 };
    // The sketch sub-segment of the marker.
    static constexpr char kSketch[] = "selectpointtoolbar";

    // What the bar needs of other subsystems; each hook left empty is served
    // by the application (store dialog, raw file, frame), so tests can answer
    // single hooks.
    struct Services {
        // Offers the point in the store/edit point dialog as a new point
        // (flags 4); 1 when stored (the value then holds what was stored).
        std::function<int(Pnt&)> storeNewPoint;
        // The SP record of a stored point.
        std::function<void(const Pnt&)> writeStoredRecord;
        // The coordinate database as a picker (averaging-list flag).
        std::function<CgPoint*(int averagingList)> pickFromDatabase;
    };

    CSelectPointToolbar();
    ~CSelectPointToolbar() override;

    void SetServices(Services services) { m_Services = std::move(services); }

    // Called by the frame each time it opens the bar: the title (heads-up
    // line and title of questions), the text given (typed id and the result
    // text while nothing is selected), the callback (or none), the
    // store-other-points flag and the averaging-list flag.
    void Setup(LPCTSTR title, LPCTSTR text, Object* callback, int storeOtherPoints, int averagingList);

    // The selected point's name, or the text given at Setup when none.
    CString GetResultText() const;
    CgPoint* GetSelectedPoint() const { return m_pSelected; }
    Object* GetCallback() const { return m_pCallback; }
    CString GetTitle() const { return m_Title; }
    CString GetTypedId() const { return m_TypedId; }
    int GetStoreOtherPoints() const { return m_StoreOtherPoints; }
    int GetAveragingList() const { return m_AveragingList; }
    int GetAutoAccept() const { return m_AutoAccept; }
    // The shown values of display positions 0-2 and the description.
    CString GetShownValue(int position) const;
    CString GetShownDescription() const { return m_Description; }

    // Map picks: (2382, point, extra, 2); other codes and kinds are not the
    // bar's (0).
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The bar's commands, also reached by its buttons.
    void Accept();
    void Cancel();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The bar's close (Escape): cancel.
    void OnCloseTool() override;

private:
    void SetupControls();
    // Resolves the typed id, marks the point, shows its values.
    void Refresh();
    void Mark();
    void WriteControls();
    void UpdateCommandStates();
    // Takes the point as the selection with its name as the typed id.
    void Take(CgPoint* point);
    // Accepts when a point is selected and auto-accept is on.
    void AcceptIfAuto();
    // Puts the map back: highlight mode, sketch, heads-up line.
    void RestoreMap();
    // Delivers to the callback, or closes through the frame.
    void Deliver(int code);
    // A new point through the store dialog and its SP record; the stored
    // point, or null when not stored.
    CgPoint* StoreNew(Pnt point);
    void OnList();
    void OnStoreNew();
    void OnIdChanged();

    Services m_Services;
    CEditEx m_IdEdit;
    // accept, store new, list, cancel
    std::array<CBtn, 4> m_Buttons;
    CString m_TypedId;
    CString m_Description;
    std::array<CString, 3> m_Values;
    std::array<CString, 3> m_Labels;
    int m_AutoAccept = 0;
    Object* m_pCallback = nullptr;
    CString m_Title;
    CString m_FallbackText;
    CgPoint* m_pSelected = nullptr;
    int m_StoreOtherPoints = 0;
    int m_SavedHighlightMode = 1;
    int m_AveragingList = 0;
    int m_ControlsReady = 0;
    // 1 from Setup until accept or cancel delivered the result: the edit's
    // late focus loss while the bar closes changes nothing then.
    int m_Open = 0;
    // While the bar writes the id edit its change is not typing.
    int m_WritingEdit = 0;
};
