// The observation bar (top of the frame): three rows of label and value from
// one of several pages, a next-page button and two text-size buttons. It only
// displays. Producers write page values under the bar's lock from any thread
// and post "ObsToolbarUpdate_Message" to the bar; the bar copies the current
// page into its controls on the user-interface thread.
#pragma once

#include "KWToolbar.h"
#include "StaticEx.h"
#include "Subject.h"

#include <atomic>
#include <mutex>
#include <vector>

// One page of the bar.
class CObservationPage {
public:
    virtual ~CObservationPage() = default;
    int m_Kind = 0;       // 1 measurement, 2 additional, 3 staking
    int m_Key = 0;
    int m_InRotation = 1;
    CString m_Label[3];
    UINT m_LabelId[3] = {0, 0, 0};   // text numbers of the labels (0: literal)
    CString m_Value[3];
    COLORREF m_Colour[3] = {0, 0, 0};
};

class CObservationToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CObservationToolbar)
public:
    enum : UINT {
        IDD = 2992,
        IDC_VALUE3 = 2786, IDC_VALUE2 = 2756, IDC_VALUE1 = 2755,
        IDC_LABEL3 = 1991, IDC_LABEL2 = 1989, IDC_LABEL1 = 1988,
        IDC_NEXTPAGE = 1151, IDC_LARGER = 1157, IDC_SMALLER = 1158,
    };
    enum : int { kMinTextSize = 9, kMaxTextSize = 18 };
    // Instrument modes of the page set.
    enum : int { MODE_NONE = 0, MODE_TS = 1, MODE_TS_STAKE = 2, MODE_GNSS = 3, MODE_GNSS_STAKE = 4 };

    CObservationToolbar();
    ~CObservationToolbar() override;

    // Shows the current page again (the frame calls it when it shows the bar).
    void Refresh();
    int OnShow();
    // Puts the alignment page in rotation (1) or takes it out (0).
    void SetAlignmentActive(int on);
    void ShowAlignmentPage(int on) { SetAlignmentActive(on); }

    // Page set for the instrument (rebuilt between the total-station pair 1,
    // 2 and the GNSS pair 3, 4).
    void SetInstrumentMode(int mode);
    int GetInstrumentMode() const;
    // Sets the values of page (kind, key); nothing when it does not exist.
    // Any thread; posts the update message when post is 1.
    void SetPageValues(int kind, int key, LPCTSTR v1, LPCTSTR v2, LPCTSTR v3, COLORREF c1 = 0, COLORREF c2 = 0,
                       COLORREF c3 = 0, int post = 1);

    void ShowPage(int index);
    void OnNextPage();
    int GetCurrentPage() const { return m_CurrentPage; }
    int GetPageCount() const;
    // The text shown in a row (1-3): label and value.
    CString GetLabelText(int row) const;
    CString GetValueText(int row) const;

    void ChangeFontSize(int delta);
    int GetTextSize() const { return m_TextSize; }

    static UINT GetUpdateMessage();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildPages(int mode);
    void AddPage(int kind, int key, int inRotation, UINT l1, UINT l2, UINT l3);
    void PostUpdate();
    void OnDestroy() override;
    void ApplyFont();

    mutable std::mutex m_Lock;
    // The window producers post to: set once the bar exists, cleared before
    // it goes, read from any thread.
    std::atomic<HWND> m_PostTarget{nullptr};
    std::vector<CObservationPage> m_Pages;
    int m_Mode = MODE_NONE;
    int m_CurrentPage = 0;
    int m_TextSize = 11;
    CBtn m_btnNext, m_btnLarger, m_btnSmaller;
    CStaticEx m_Labels[3];
    CStaticEx m_Values[3];
};
