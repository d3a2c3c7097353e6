// Line command bar (frame mode 6): commands on a line picked in the map.
// A tapped segment of a figure becomes the figures' edit node, which the
// bar holds: the title line over the map names the segment, and the
// information button shows the segment's and its figure's information text.
#pragma once

#include "KWToolbar.h"
#include "WinString.h"

class CgPoint;
class Object;
struct SegmentPnt;

class CLineCmdBar : public CKWToolbar {
    DECLARE_DYNAMIC(CLineCmdBar)
public:
    enum : UINT {
        IDD = 2027,
        ID_INFO = 2815,             // the information button
        IDS_INFO_TITLE = 15037,     // title of the information text
        IDS_SEGMENT = 22773,        // "<figure>: <id> - <id>"
        IDS_ARC_POINT = 22770,      // arc through a point
        IDS_ARC_POINT_OPEN = 22771, // the same without its end point
        IDS_ARC_CENTRE = 22772,     // arc about a centre
        IDS_ARC_CENTRE_OPEN = 22782,
    };

    CLineCmdBar();
    ~CLineCmdBar() override;
    // Opens for the caller's object (may be none); holds the figures' edit
    // node when there is one.
    void Start(Object* caller);
    // The frame's line-command option (always 1 in this program).
    void SetOption(int option) { m_Option = option; }
    int GetOption() const { return m_Option; }
    Object* GetCaller() const { return m_pCaller; }

    // Holds the node (the start of the picked segment): the title line and
    // the information text are made for it. A null node or one without a
    // next node changes nothing.
    void SetLine(SegmentPnt* node);
    // The held node, null when none (or when the figures let it go).
    SegmentPnt* GetLine() const;
    // Drops the held node (its figure is being deleted).
    void ClearLine() { m_pNode = nullptr; m_InfoText.Empty(); }
    CString GetTitleText() const { return m_TitleText; }
    CString GetInfoText() const { return m_InfoText; }
    // Shows the information text in the text viewer.
    void ShowInfo();

protected:
    void OnBarCreated() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    void UpdateButtons();

    Object* m_pCaller = nullptr;
    int m_Option = 0;
    SegmentPnt* m_pNode = nullptr;
    CString m_TitleText;
    CString m_InfoText;
};
