// The control panel of a robotic multi-set observation, lying over the map
// while the sets run: which set and which point are observed and in which
// face, the point's target and its height (each a button that opens the
// target manager), a Turn button that aims the instrument at the point, and
// a close button that asks to end the observation.
//
// The main frame owns it: it is made on first use, shown while a robotic
// multi-set runs and hidden (its point cleared) between runs. The robotic
// list hands it the counters, the face, the point and whether a direction
// to the point is known.
#pragma once

#include "Btn.h"
#include "Dialog.h"
#include "Gdi.h"
#include "StaticEx.h"
#include "WinString.h"

struct structMSRoboticListRec;
class CTarget;

class CMultiSetObsCtlDlg : public CDialog {
public:
    enum : UINT { IDD_LANDSCAPE = 3777, IDD_PORTRAIT = 3778 };
    enum : int {
        IDC_SET_LINE = 821, IDC_POINT_LINE = 823, IDC_NAME_LABEL = 825, IDC_HEIGHT_LABEL = 3263,
        IDC_SEPARATOR = 3276, IDC_TARGET_NAME = 3770, IDC_TARGET_HEIGHT = 3771, IDC_TURN = 3768, IDC_CLOSE = 2,
    };
    enum : UINT {
        IDS_SET_TITLE = 16361, IDS_SET_LINE = 16750, IDS_BACKSIGHT_LINE = 16751, IDS_FORESIGHT_LINE = 16752,
        IDS_NAME_LABEL = 16753, IDS_HEIGHT_LABEL = 16754, IDS_TARGET_NAME = 16740, IDS_TARGET_HEIGHT = 16741,
        IDS_TURN = 16768, IDS_TARGET_MISMATCH = 16784, IDS_CLOSE = 26291,
    };
    enum : int { IDI_TURN = 2996, IDI_CLOSE = 595, IDI_CLOSE_DISABLED = 3153 };

    CMultiSetObsCtlDlg();
    ~CMultiSetObsCtlDlg() override;

    // Makes the window on first use; show 1 shows it and gives it the focus,
    // 0 hides it.
    void Show(int show);
    // Makes the window from the template of the screen's orientation, over
    // the main frame; on a high-density screen in "Tahoma" at the template's
    // size scaled for the screen. 1 once the window exists.
    int Create();
    int IsCreated() const { return m_Created; }
    int IsVisible();

    // The point the robotic list observes (none: nothing to show or turn
    // to): its id, and the target for its role (backsight or foresight)
    // with its height, shown at once.
    void SetPoint(structMSRoboticListRec* point);
    structMSRoboticListRec* GetPoint() const { return m_pPoint; }
    // The set (from 1) and set count, the point's position in the list and
    // the point count (the backsight first), the face to observe (1 or 2).
    void SetCounters(int set, int setCount, int position, int pointCount, int face);
    // Turn is enabled only for a point with a direction (noDirection 0)
    // while the sets are not turned to automatically ("MultiSetAutoRun").
    void EnableTurn(int noDirection);

    // The Turn button: aims the instrument at the point in the panel's face
    // (from its first reading, else from the project point), then applies
    // the point's target. 1 when the instrument was turned.
    int Turn();
    // Puts the instrument on the point's own target: the role's target kind,
    // the point's recorded target chosen in the collection and sent, and
    // automatic target recognition matched to it. 1 when the point's
    // recorded target is a prism the collection has unchanged.
    int ApplyPointTarget();

    // The texts as shown (tests and the paint).
    const CString& GetSetLine() const { return m_SetLine; }
    const CString& GetPointLine() const { return m_PointLine; }
    const CString& GetTargetName() const { return m_TargetName; }
    const CString& GetTargetHeight() const { return m_TargetHeight; }

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;
    void OnOK() override;
    // The close button: the observation is asked to end; the panel stays
    // until the list hides it.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The texts of the set and point lines from the counters and the point.
    void ComposeTexts();
    // The controls stacked in one column over the map view's rectangle.
    void Layout();
    // The direction and zenith to aim at: from the point's first reading,
    // else from the project point of its name; 0 when there is neither.
    int FindDirection(double& direction, double& zenith) const;
    // The active target of the point's role in the program's collection.
    CTarget* RoleTarget(int ensureEdm) const;

    CBtn m_btnTargetName;
    CBtn m_btnTargetHeight;
    CBtn m_btnTurn;
    CStaticEx m_SetText;
    CStaticEx m_PointText;
    CStaticEx m_NameLabel;
    CStaticEx m_HeightLabel;
    CStaticEx m_Separator;
    int m_Set = 1;
    int m_SetCount = 1;
    int m_Position = 1;
    int m_PointCount = 1;
    int m_Face = 1;
    structMSRoboticListRec* m_pPoint = nullptr;
    CString m_PointId;
    CString m_SetLine;
    CString m_PointLine;
    CString m_TargetName;
    CString m_TargetHeight;
    int m_Created = 0;
    int m_NoDirection = 1;
    CBtn m_btnClose;
    CString m_PromptTitle = L"Veltrano";
    CFont m_SetFont;
    CFont m_PointFont;
    CFont m_DialogFont;
    CRect m_LaidOut;
};
