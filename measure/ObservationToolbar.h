// The observation bar (top of the frame): three rows of label and value from
// one of several pages, a next-page button and two text-size buttons. It only
// displays. Producers (the total-station side after a shot and while
// tracking, the GNSS manager with each position, the stake bar while staking)
// write page values under the bar's lock from any thread and post
// "ObsToolbarUpdate_Message" to the bar; the bar copies the current page into
// its controls on the user-interface thread.
#pragma once

#include "G2Data.h"
#include "G2LevelCtrl.h"
#include "KWToolbar.h"
#include "StaticEx.h"
#include "Subject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class G2Data;
struct Shot;

// One page of the bar, identified by (kind, key).
class CObservationPage {
public:
    virtual ~CObservationPage() = default;
    int m_Kind = 0;       // 1 measurement, 2 additional, 3 staking
    int m_Key = 0;
    int m_InRotation = 1;
    CString m_Label[3];
    UINT m_LabelId[3] = {0, 0, 0};   // text numbers of the labels (0: the text above)
    CString m_Value[3];
    COLORREF m_Colour[3] = {0, 0, 0};
};

// The bar's pages; it owns them. Every call is made with the bar's lock held.
class CObservationPages {
public:
    // Adds a page at the end unless (kind, key) exists already. Labels are
    // text numbers, read when the page is shown.
    void AddPage(int kind, int key, int inRotation, UINT label1, UINT label2, UINT label3);
    // True when found; index counts every page before it. Not found: the
    // index is the number of pages.
    bool FindPage(int kind, int key, int* index) const;
    CObservationPage* Find(int kind, int key);
    void SetPageInRotation(int kind, int key, int inRotation);
    void SetPageLabels(int kind, int key, LPCTSTR label1, LPCTSTR label2, LPCTSTR label3);
    void SetPageValues(int kind, int key, LPCTSTR value1, LPCTSTR value2, LPCTSTR value3, COLORREF colour1,
                       COLORREF colour2, COLORREF colour3);
    void RemoveStakePages();
    void RemoveAll() { m_Pages.clear(); }
    int GetCount() const { return static_cast<int>(m_Pages.size()); }
    CObservationPage& At(int index) { return *m_Pages[static_cast<size_t>(index)]; }

private:
    std::vector<std::unique_ptr<CObservationPage>> m_Pages;
};

class CObservationToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CObservationToolbar)
public:
    enum : UINT {
        IDD = 2992,
        IDC_VALUE3 = 2786, IDC_VALUE2 = 2756, IDC_VALUE1 = 2755,
        IDC_LABEL3 = 1991, IDC_LABEL2 = 1989, IDC_LABEL1 = 1988,
        IDC_NEXTPAGE = 1151, IDC_LARGER = 1157, IDC_SMALLER = 1158,
        IDC_BUBBLE = 2729,
    };
    enum : int { kMinTextSize = 9, kMaxTextSize = 18 };
    // Instrument modes of the page set.
    enum : int { MODE_NONE = 0, MODE_TS = 1, MODE_TS_STAKE = 2, MODE_GNSS = 3, MODE_GNSS_STAKE = 4 };
    // Page kinds and the keys of the additional pages.
    enum : int { KIND_MEASUREMENT = 1, KIND_ADDITIONAL = 2, KIND_STAKING = 3 };
    enum : int { KEY_ALIGNMENT = 11, KEY_LBAND = 12, KEY_TILT = 13, KEY_DEPTH = 14, KEY_FIRST_STAKE = 7 };
    // Value colours.
    static constexpr COLORREF kRed = 0x0000FF;
    static constexpr COLORREF kGreen = 0x008000;
    // A slope distance of this value means the shot has none.
    static constexpr double kNoDistance = -99999999.0;

    CObservationToolbar();
    ~CObservationToolbar() override;

    // Shows the current page again.
    void Refresh();
    // The frame calls it each time it shows the bar: the current page and
    // the kept text size. 1.
    int OnShow();
    // Puts the alignment page in rotation and shows it (1), or takes it out
    // and shows the first page (0).
    void ShowAlignmentPage(int on);
    void SetAlignmentActive(int on) { ShowAlignmentPage(on); }

    // Page set for the instrument (rebuilt between the total-station pair 1,
    // 2 and the GNSS pair 3, 4); the staking pages always go.
    void SetInstrumentMode(int mode);
    int GetInstrumentMode() const;
    // Staking rows on: the staking row groups (at most 4) in rotation, the
    // first one shown. Off: back to the instrument's own pages.
    void SetStakeMode(int on, int pageCount);
    int IsStaking() const;
    // One staking row group's labels, values and colours (index 0-3; others
    // write the first), in staking modes only.
    void ShowStakeRows(int index, LPCTSTR l1, LPCTSTR l2, LPCTSTR l3, LPCTSTR v1, LPCTSTR v2, LPCTSTR v3,
                       COLORREF c1, COLORREF c2, COLORREF c3, int post = 1);
    // Sets the values of page (kind, key); nothing when it does not exist.
    // Any thread; posts the update message when post is 1.
    void SetPageValues(int kind, int key, LPCTSTR v1, LPCTSTR v2, LPCTSTR v3, COLORREF c1 = 0, COLORREF c2 = 0,
                       COLORREF c3 = 0, int post = 1);

    // The total-station pages from the reading just taken (current) and the
    // last measured shot (measured), or the message in red instead. Any
    // thread.
    void ShowTotalStationObservation(const Shot& current, const Shot& measured, LPCTSTR message);
    // The GNSS pages from a receiver snapshot. Any thread.
    void ShowGnssData(const G2Data& data, int positionFlag, int statusFlag);

    void ShowPage(int index);
    void OnNextPage();
    int GetCurrentPage() const;
    int GetPageCount() const;
    // (kind, key) of the current page; false with no pages.
    bool GetCurrentPageKey(int* kind, int* key) const;
    bool IsPageInRotation(int kind, int key) const;
    // The text shown in a row (1-3): label and value, and the value's colour.
    CString GetLabelText(int row) const;
    CString GetValueText(int row) const;
    COLORREF GetValueColour(int row) const;
    // Values of a page as stored (row 1-3).
    CString GetPageValue(int kind, int key, int row) const;
    G2LevelCtrl& GetLevelCtrl() { return m_Level; }

    void ChangeFontSize(int delta);
    int GetTextSize() const { return m_TextSize; }

    static UINT GetUpdateMessage();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildPages(int mode);
    void PostUpdate();
    void OnDestroy() override;
    void ApplyFont();
    void SetModeLocked(int mode);

    // Guards the pages, the mode, the staking flag and the current index;
    // recursive, so that an operation may call another that locks again.
    mutable std::recursive_mutex m_Lock;
    // The window producers post to: set once the bar exists, cleared before
    // it goes, read from any thread.
    std::atomic<HWND> m_PostTarget{nullptr};
    CObservationPages m_Pages;
    int m_Mode = MODE_NONE;
    int m_Staking = 0;
    int m_CurrentPage = 0;
    int m_TextSize = 11;
    int m_ButtonsReady = 0;
    CBtn m_btnNext, m_btnLarger, m_btnSmaller;
    CStaticEx m_Labels[3];
    CStaticEx m_Values[3];
    COLORREF m_ShownColour[3] = {0, 0, 0};
    // The last tilt reading for the bubble and what it is drawn against
    // (under the lock): the position record, the driver's tilt-sensor state
    // and heading report, the profile's tilt rejection and its limit.
    G2DataPosition m_TiltPosition;
    int m_TiltSensor = 1;
    int m_TiltHeading = 0;
    int m_TiltReject = 1;
    double m_TiltRejectValue = 0.5;
    G2LevelCtrl m_Level;
};
