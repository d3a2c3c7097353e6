// Group-code bar (frame mode 34): measures a run of points whose codes follow
// the active code group.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class COffsets;
class Object;

class CGroupCodeToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CGroupCodeToolbar)
public:
    enum : UINT { IDD = 3586 };
    // The offsets button: its caption is "Offset" over the summary of the
    // offsets in force.
    enum : UINT { IDC_OFFSETS = 3589 };

    CGroupCodeToolbar();
    ~CGroupCodeToolbar() override;
    void Start();
    void Close();

    // The offsets dialog: the GNSS one while a receiver is online, else the
    // total-station one, on the program's offsets; after OK the caption of
    // the offsets button is rewritten.
    void EditOffsets();
    // The offsets button's caption: "Offset", CR LF, then the summary of the
    // program's offsets when they hold an offset of the kind in use (GNSS
    // while a receiver is online), else "- -" (GNSS) or "- - -".
    void UpdateOffsetLabel();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static COffsets* ProgramOffsets();
    static int IsReceiverOnline();
};
