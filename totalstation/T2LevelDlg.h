// The electronic level dialog: the instrument's tilts as a circular bubble
// and two vials drawn from sprites, the two readings as text, and the
// settings that go with levelling (vial sensitivity, compensator tolerance or
// compensator off, laser plummet intensity, the check-level switch and a
// mirrored bubble). CT2LevelBaseDlg keeps the readings, the check-level box
// and the driver's level stream; CT2LevelDlg draws and holds the settings.
// The opener registers the dialog with the driver, which then posts
// "T2_Message" after each level reading. Every way out (OK, the Cancel key,
// the window's close button, a run ended from outside) runs the finish
// steps: deregistration, the stream stopped, the measure mode restored.
#pragma once

#include "KWDialog.h"
#include "STScreenBuffer.h"

#include <memory>

class CButton;
class CComboEx;
class CLevelBubbleLogic;
class CStaticEx;
class CBtn;
class T2;

// The level picture's sprites and its composition: background, the
// circular bubble and the two vial bubbles (within and out of tolerance),
// and the work buffer a frame is composed in.
class CLevelSprites {
public:
    enum : UINT {
        IDB_BUBBLE = 3003, IDB_HVIAL = 3004, IDB_VVIAL = 3001, IDB_BACKGROUND = 3002,
        IDB_BUBBLE_OUT = 3264, IDB_HVIAL_OUT = 3265, IDB_VVIAL_OUT = 3266,
        IDB_BUBBLE_LEGACY = 3191, IDB_HVIAL_LEGACY = 3192, IDB_VVIAL_LEGACY = 3193, IDB_BACKGROUND_LEGACY = 3194,
        IDB_BUBBLE_OUT_LEGACY = 3267, IDB_HVIAL_OUT_LEGACY = 3268, IDB_VVIAL_OUT_LEGACY = 3269,
    };
    // Positions of the sprites in the picture (design pixels, scaled).
    static constexpr int kBubbleOrigin = 48;
    static constexpr int kVialLine = 130;

    // Loads the seven pictures scaled by the factor; false when one is missing.
    bool Load(double scale, bool legacy);
    // Takes the background as it looks on the window (the picture combined
    // with the window's own background) from the area at (x, y).
    void TakeBackground(CDC* window, int x, int y);
    // One frame: background into the work buffer, the three bubbles at their
    // offsets (pixels; positions in design pixels scaled by `unit`) out of
    // tolerance where the flags say, then the buffer into the target at (x, y).
    void Compose(CDC* target, int x, int y, bool draw, int x1, int y1, int x2, int y2, bool firstOut,
                 bool secondOut, double unit);

    CSTScreenBuffer& Background() { return m_background; }
    CSTScreenBuffer& Work() { return m_work; }
    int Width() const { return m_background.GetWidth(); }
    int Height() const { return m_background.GetHeight(); }

private:
    CSTScreenBuffer m_bubble, m_bubbleOut, m_hVial, m_hVialOut, m_vVial, m_vVialOut, m_background, m_work;
};

class CT2LevelBaseDlg : public CKWDialog {
public:
    enum : int { IDC_FIRST_READING = 2652, IDC_SECOND_READING = 2653, IDC_RESUME = 1713, IDC_CHECK_LEVEL = 1401 };

    CT2LevelBaseDlg(UINT templateId, T2* driver, CWnd* parent);
    ~CT2LevelBaseDlg() override;

    virtual BOOL SaveCheckLevel();
    virtual void ShowCheckLevel();

    void OnOK() override;
    void OnCancel() override;
    INT_PTR DoModal() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString GetFirstReading() const { return m_firstReading; }
    CString GetSecondReading() const { return m_secondReading; }
    int GetResume() const { return m_resume; }
    CLevelBubbleLogic& GetLogic() { return *m_logic; }
    // Whether the finish steps have run (the driver no longer knows the dialog).
    bool IsFinished() const { return m_finished; }

protected:
    // Starts the driver's level stream, remembering the measure mode.
    void StartStream();
    // Deregisters, stops the stream, restores the measure mode; once.
    void Finish();

    T2* m_driver;
    CString m_firstReading;
    CString m_secondReading;
    int m_resume = 0;
    int m_savedMeasureMode = 0;
    bool m_streaming = false;
    bool m_finished = false;
    std::unique_ptr<CLevelBubbleLogic> m_logic;
};

class CT2LevelDlg : public CT2LevelBaseDlg {
public:
    enum : UINT { IDD = 596, IDD_HD = 3007, IDD_LANDSCAPE = 64704 };
    enum : int {
        IDC_PLUMMET = 2779, IDC_PLUMMET_LABEL = 3001, IDC_SENSITIVITY = 2802, IDC_TOLERANCE = 2803,
        IDC_MIRROR = 1151, IDC_LABEL_FIRST = 1714, IDC_LABEL_SECOND = 1715, IDC_LABEL_SENSITIVITY = 821,
        IDC_LABEL_TOLERANCE = 3276,
    };
    enum : UINT { IDS_TITLE = 25498, IDS_MIRROR = 15541, IDS_MIRRORED = 15542 };
    static constexpr wchar_t kHelpPage[] = L"check_level.htm";

    CT2LevelDlg(T2* driver, CWnd* parent = nullptr);
    ~CT2LevelDlg() override;

    BOOL OnInitDialog() override;
    BOOL SaveCheckLevel() override;
    void ShowCheckLevel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A new level reading ("T2_Message"); ignored once the dialog finished.
    LRESULT OnLevelReading();
    // The picture's place in the window (empty before the first paint).
    CRect GetBubbleArea() const { return m_bubbleArea; }
    CLevelSprites& GetSprites() { return m_sprites; }
    // The tolerance entries this model offers (with "Off" = 0 for the
    // models that switch their compensator).
    static bool OffersCompensatorOff(unsigned modelId);

protected:
    void OnPaintContent(CDC* pDC) override;

private:
    void OnPlummetChanged();
    void OnSensitivityChanged();
    void OnToleranceChanged();
    void OnMirror();

    CLevelSprites m_sprites;
    CRect m_bubbleArea;
    bool m_backgroundTaken = false;
    std::unique_ptr<CComboEx> m_plummet, m_sensitivity, m_tolerance;
    std::unique_ptr<CStaticEx> m_first, m_second;
    std::unique_ptr<CBtn> m_mirror;
};

// The variant option and the application base's mode flag that show the
// mirror button (0 on this system unless set).
void SetLevelMirrorOptions(int variantOption, int modeFlag);
