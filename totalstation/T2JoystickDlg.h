// CT2JoystickDlg: turns a motorised instrument by hand. Twelve buttons move
// it left, right, up or down at three speeds, a thirteenth stops it, and
// the arrow keys do the same from the keypad: the same arrow again goes one
// speed faster (after the third back to the first), another arrow stops.
// Every way out of the dialog leaves the instrument stopped.
#pragma once

#include "Btn.h"
#include "KWDialog.h"

#include <memory>

class T2;

// A joystick button: the program's button with a face in its own colour
// (0x00BBGGRR), the same in the normal and the focused state.
class CJoystickButton : public CBtn {
public:
    void SetFaceColour(COLORREF colour) { m_colour = colour; }
    COLORREF GetFaceColour() const { return m_colour; }

protected:
    void DrawFace(CDC* dc, const CRect& rc, bool pressed, bool focus, bool disabled) override;

private:
    COLORREF m_colour = 0;
};

class CT2JoystickDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2854, IDD_LANDSCAPE = 64701 };
    enum : int {
        IDC_STOP = 1499,
        IDC_UP1 = 1157, IDC_UP2 = 1158, IDC_UP3 = 1159,
        IDC_DOWN1 = 1160, IDC_DOWN2 = 1163, IDC_DOWN3 = 1164,
        IDC_LEFT1 = 1154, IDC_LEFT2 = 1161, IDC_LEFT3 = 1162,
        IDC_RIGHT1 = 1153, IDC_RIGHT2 = 1155, IDC_RIGHT3 = 1156,
    };
    enum : UINT { IDS_TITLE = 15246 };
    // Directions are the arrow keys' codes.
    enum : int { kNone = 0, kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

    CT2JoystickDlg(T2* driver, CWnd* parent = nullptr);
    ~CT2JoystickDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    INT_PTR DoModal() override;

    // Sends one joystick command (speed limited to 0..3) and remembers it.
    void Move(int direction, int speed);

    int IsStopped() const { return m_stopped; }
    // The stop commands sent since the dialog was made.
    int GetStopsSent() const { return m_stopsSent; }
    int GetDirection() const { return m_direction; }
    int GetSpeed() const { return m_speed; }
    // The button of a direction and speed (the stop button for none or 0).
    static int ButtonFor(int direction, int speed);
    // The direction and speed a button sends; false for another id.
    static bool CommandOf(int id, int* direction, int* speed);
    // What an arrow key does after the remembered direction and speed.
    static void NextForKey(int key, int direction, int speed, int* nextDirection, int* nextSpeed);

private:
    void StopIfMoving();

    T2* m_driver;
    int m_stopped = 1;
    int m_direction = kNone;
    int m_speed = 0;
    int m_stopsSent = 0;
    std::unique_ptr<CJoystickButton> m_buttons[13];
};
