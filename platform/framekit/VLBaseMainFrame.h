// Main-frame base of the maker's library. The program's main frame derives
// from it; library code (tool bars, dialogs, map operators) reaches the frame
// through these operations without knowing the program's frame class.
//
// The frame is always in one mode (3 to 34) naming the tool in use; 3 is the
// resting topo mode. The base keeps the mode and the focus claim so that the
// operations work on a plain base frame too; the program's frame overrides
// them with its bar handling.
#pragma once

#include "Frame.h"

class CEditEx;
class CgPoint;
class Object;

class CVLBaseMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CVLBaseMainFrame)
public:
    CVLBaseMainFrame();
    ~CVLBaseMainFrame() override;

    // The frame mode, 3 to 34 (3 until set).
    virtual int GetCurrentMode();
    // The bar of the current mode; null when the mode has none or it closed.
    virtual CWnd* GetActiveBar();
    // Inverse tool (mode 20): 1 opens it, 0 closes it. With a result edit,
    // the edit receives the value of the given kind when the tool closes.
    virtual void ShowInverseToolbar(int on, CEditEx* resultEdit = nullptr, int valueKind = 0);
    // Point chooser (mode 11): 1 opens it with a title and a prompt text; the
    // callback (notified with code 2382 and the chosen point) or the result
    // edit receives the choice.
    virtual void ShowPointChooser(int on, LPCTSTR title = nullptr, LPCTSTR prompt = nullptr,
                                  Object* callback = nullptr, int option = 0, CEditEx* resultEdit = nullptr,
                                  int extra = 0);
    // Sets the frame mode without touching the bars.
    virtual void SetCurrentMode(int mode);
    // Shows and hides the bars for the current mode; withObservation 1 lets
    // the observation bar show when the program wants it.
    virtual void RecalcBars(int withObservation);
    // Picks a point from the point database dialog; null when none was chosen.
    virtual CgPoint* PickPointFromDatabase(int request);
    // A tool window that keeps the input focus: clicks elsewhere in the
    // program give the focus back to it until the claim is released.
    virtual void ClaimFocus(CWnd* toolWindow);
    virtual void ReleaseFocusClaim();
    CWnd* GetFocusClaim() const { return m_pFocusClaim; }
    // Re-applies the frame's window rectangle so that the framework lays the
    // bars out again.
    virtual void ReapplyFrameRect();

protected:
    int m_CurrentMode = 3;
    CWnd* m_pFocusClaim = nullptr;
};
