// Windows: CWnd, the base of every window of the program (frames, views,
// dialogs, bars, controls), the message constants with their Windows values,
// the message map that connects messages to handlers, and the run-time class
// information that document templates create objects by.
//
// Messages reach a window through its virtual WindowProc, which calls
// OnWndMsg and, when nothing handled the message, DefWindowProc. OnWndMsg
// gives
//   - WM_COMMAND to the virtual OnCommand, WM_NOTIFY to the virtual OnNotify
//     (both first offer the message to the sending control's reflection
//     entries, then search the message map: ON_COMMAND, ON_BN_CLICKED,
//     ON_NOTIFY, ...);
//   - the standard window messages (paint, size, timer, mouse, keys, ...) to
//     the virtual OnXxx handlers of CWnd; override them with the same
//     signature. Their base versions do the default processing (Default()).
//     The map entries ON_WM_PAINT() etc. are accepted and check the handler's
//     signature at compile time; the handler is called with or without them;
//   - every other message (WM_USER + n, registered messages) to the message
//     map's ON_MESSAGE / ON_REGISTERED_MESSAGE entries.
//
// Messages can be sent and posted from any thread; windows themselves live
// on the user-interface thread (the thread that created the first window or
// the application). PostMessage from another thread is delivered on the
// user-interface thread in posting order; SendMessage from another thread
// blocks until the user-interface thread has handled the message and returns
// the handler's result.
//
// A window is named by an HWND, an opaque handle that stays unique for the
// whole run (a destroyed window's handle is never reused), so a worker thread
// may post to a handle whose window has gone: the post then fails.
#pragma once

#include "WinGeometry.h"
#include "WinString.h"
#include "WinSystem.h"
#include "WinTypes.h"

#include <cstddef>
#include <type_traits>

// ---- Handles -----------------------------------------------------------------
// Opaque handles. Windows are HWND; the drawing objects behind the GDI handles
// are defined by the painting layer (Dc.h, Gdi.h).
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

#ifndef afx_msg
#define afx_msg
#endif

// ---- Window messages ---------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Dialog messages.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// WM_SIZE kinds.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;

// Key and button state bits of mouse messages.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;
inline constexpr int WHEEL_DELTA = 120;

// WM_CTLCOLOR kinds (the nCtlColor argument of OnCtlColor).
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOREPOSITION = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline constexpr UINT SWP_DEFERERASE = 0x2000;
inline constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// Z-order places for ::SetWindowPos (CWnd::SetWindowPos takes &CWnd::wndTop...).
inline HWND const HWND_TOP = reinterpret_cast<HWND>(0);
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetWindowLong / SetWindowLong indexes.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWLP_USERDATA = -21;

// WM_STYLECHANGED parameter (wParam GWL_STYLE or GWL_EXSTYLE).
struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

// ---- Virtual-key codes ---------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
inline constexpr UINT VK_LWIN = 0x5B;
inline constexpr UINT VK_RWIN = 0x5C;
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_SLEEP = 0x5F;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD1 = 0x61;
inline constexpr UINT VK_NUMPAD2 = 0x62;
inline constexpr UINT VK_NUMPAD3 = 0x63;
inline constexpr UINT VK_NUMPAD4 = 0x64;
inline constexpr UINT VK_NUMPAD5 = 0x65;
inline constexpr UINT VK_NUMPAD6 = 0x66;
inline constexpr UINT VK_NUMPAD7 = 0x67;
inline constexpr UINT VK_NUMPAD8 = 0x68;
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_F13 = 0x7C;
inline constexpr UINT VK_F14 = 0x7D;
inline constexpr UINT VK_F15 = 0x7E;
inline constexpr UINT VK_F16 = 0x7F;
inline constexpr UINT VK_F17 = 0x80;
inline constexpr UINT VK_F18 = 0x81;
inline constexpr UINT VK_F19 = 0x82;
inline constexpr UINT VK_F20 = 0x83;
inline constexpr UINT VK_F21 = 0x84;
inline constexpr UINT VK_F22 = 0x85;
inline constexpr UINT VK_F23 = 0x86;
inline constexpr UINT VK_F24 = 0x87;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_LSHIFT = 0xA0;
inline constexpr UINT VK_RSHIFT = 0xA1;
inline constexpr UINT VK_LCONTROL = 0xA2;
inline constexpr UINT VK_RCONTROL = 0xA3;
inline constexpr UINT VK_LMENU = 0xA4;
inline constexpr UINT VK_RMENU = 0xA5;
inline constexpr UINT VK_OEM_1 = 0xBA;       // ;:
inline constexpr UINT VK_OEM_PLUS = 0xBB;    // =+
inline constexpr UINT VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr UINT VK_OEM_MINUS = 0xBD;   // -_
inline constexpr UINT VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr UINT VK_OEM_2 = 0xBF;       // /?
inline constexpr UINT VK_OEM_3 = 0xC0;       // `~
inline constexpr UINT VK_OEM_4 = 0xDB;       // [{
inline constexpr UINT VK_OEM_5 = 0xDC;       // \|
inline constexpr UINT VK_OEM_6 = 0xDD;       // ]}
inline constexpr UINT VK_OEM_7 = 0xDE;       // '"

// ---- Message boxes ---------------------------------------------------------------
// MB_OK, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION and MB_ICONASTERISK
// come from WinSystem.h (MessageBeep shares them).
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

// Dialog and message-box button ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDC_STATIC = -1;

// WM_GETDLGCODE answers.
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
inline constexpr UINT DLGC_WANTTAB = 0x0002;
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
inline constexpr UINT DLGC_WANTMESSAGE = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// ---- Window styles -----------------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
// Handheld extras: no dragging of the window; an OK button on the caption.
inline constexpr DWORD WS_EX_NODRAG = 0x40000000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

// Dialog template styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;

// Button styles, states and messages.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_USERBUTTON = 0x0008;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
inline constexpr DWORD BS_TEXT = 0x0000;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_BITMAP = 0x0080;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

inline constexpr int BST_UNCHECKED = 0x0000;
inline constexpr int BST_CHECKED = 0x0001;
inline constexpr int BST_INDETERMINATE = 0x0002;
inline constexpr int BST_PUSHED = 0x0004;
inline constexpr int BST_FOCUS = 0x0008;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;

// Edit styles and messages.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETTABSTOPS = 0x00CB;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_SETMARGINS = 0x00D3;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Combo box styles and messages.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;
inline constexpr int CB_ERRSPACE = -2;

// List box styles and messages.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NODATA = 0x2000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// Static styles and messages.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_USERITEM = 0x000A;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_REALSIZECONTROL = 0x0040;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_RIGHTJUST = 0x0400;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x0800;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;
inline constexpr DWORD SS_PATHELLIPSIS = 0x8000;
inline constexpr DWORD SS_WORDELLIPSIS = 0xC000;

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;

// Scroll bars: which bar, the WM_HSCROLL / WM_VSCROLL codes, SCROLLINFO masks.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// ---- Notification codes ---------------------------------------------------------
// WM_COMMAND notifications (HIWORD of wParam).
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_PAINT = 1;
inline constexpr UINT BN_HILITE = 2;
inline constexpr UINT BN_UNHILITE = 3;
inline constexpr UINT BN_DISABLE = 4;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_DBLCLK = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;

inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_ERRSPACE = 0x0500;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT EN_HSCROLL = 0x0601;
inline constexpr UINT EN_VSCROLL = 0x0602;

inline constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1);
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;

inline constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT LBN_SELCANCEL = 3;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;

inline constexpr UINT STN_CLICKED = 0;
inline constexpr UINT STN_DBLCLK = 1;
inline constexpr UINT STN_ENABLE = 2;
inline constexpr UINT STN_DISABLE = 3;

// WM_NOTIFY codes (NMHDR::code). Common-control codes are negative numbers
// stored in a UINT, as on Windows; the wide-character variants are used.
inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1u;
inline constexpr UINT NM_CLICK = NM_FIRST - 2u;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3u;
inline constexpr UINT NM_RETURN = NM_FIRST - 4u;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5u;
inline constexpr UINT NM_RDBLCLK = NM_FIRST - 6u;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7u;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8u;
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12u;
inline constexpr UINT NM_HOVER = NM_FIRST - 13u;

inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0u;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1u;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2u;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3u;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4u;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8u;
inline constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9u;
inline constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14u;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55u;
inline constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 75u;
inline constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 76u;
inline constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 77u;

inline constexpr UINT TVN_FIRST = 0u - 400u;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12u;
inline constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50u;
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51u;
inline constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 52u;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 54u;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55u;
inline constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 56u;
inline constexpr UINT TVN_DELETEITEM = TVN_FIRST - 58u;
inline constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 59u;
inline constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 60u;

inline constexpr UINT TCN_FIRST = 0u - 550u;
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0u;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1u;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2u;

inline constexpr UINT UDN_FIRST = 0u - 721u;
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1u;

// The header of every WM_NOTIFY parameter block.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// Owner drawing (WM_DRAWITEM).
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem{};
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// A queued message, as PreTranslateMessage sees it.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};
using LPMSG = MSG*;

// The creation parameters that PreCreateWindow may change and OnCreate reads.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using LONG_PTR = std::intptr_t;

class CObject;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CFont;
class CRgn;
class CScrollBar;
class CFrameWnd;
class CDataExchange;

// ---- Run-time classes ------------------------------------------------------------
// Class information for IsKindOf and for creating objects by class (document
// templates create the document, frame and view this way).
struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    int m_nObjectSize = 0;
    CObject* (*m_pfnCreateObject)() = nullptr;
    CRuntimeClass* (*m_pfnGetBaseClass)() = nullptr;

    // A new object of the class; nullptr when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                  \
public:                                              \
    static CRuntimeClass* GetThisClass();            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, creator)                                            \
    CRuntimeClass* class_name::GetThisClass()                                                                    \
    {                                                                                                            \
        static CRuntimeClass rc{#class_name, static_cast<int>(sizeof(class_name)), creator,                      \
                                &base_class_name::GetThisClass};                                                 \
        return &rc;                                                                                              \
    }                                                                                                            \
    CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                 \
    CObject* class_name::CreateObject() { return new class_name; }      \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &class_name::CreateObject)

class CObject {
public:
    virtual ~CObject() = default;
    static CRuntimeClass* GetThisClass();
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* rc) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// ---- Message maps ----------------------------------------------------------------
namespace vl::ui {

// What a message-map handler is called with. dc and wnd are filled for the
// messages that carry a device context or a window.
struct MsgArgs {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;
    UINT code = 0;
    NMHDR* nmhdr = nullptr;
    LRESULT* result = nullptr;
    CCmdUI* cmdUI = nullptr;
    CDC* dc = nullptr;
    CWnd* wnd = nullptr;
};

enum class MapEntryKind : unsigned char {
    End,
    Check,            // a signature check only (ON_WM_PAINT() ...)
    Message,          // ON_MESSAGE
    Registered,       // ON_REGISTERED_MESSAGE
    Command,          // ON_COMMAND[_EX][_RANGE]
    Control,          // ON_CONTROL[_RANGE], ON_BN_CLICKED, ...
    Notify,           // ON_NOTIFY[_EX][_RANGE]
    UpdateUI,         // ON_UPDATE_COMMAND_UI[_RANGE]
    ReflectControl,   // ON_CONTROL_REFLECT[_EX]
    ReflectNotify,    // ON_NOTIFY_REFLECT[_EX]
    ReflectMessage,   // ON_WM_CTLCOLOR_REFLECT, ON_WM_HSCROLL_REFLECT, ...
};

using MapHandler = LRESULT (*)(CCmdTarget*, const MsgArgs&);

struct MessageMapEntry {
    MapEntryKind kind = MapEntryKind::End;
    UINT message = 0;                 // Message, ReflectMessage
    const UINT* registered = nullptr; // Registered: the variable holding the id
    UINT code = 0;                    // Control, Notify, Reflect*
    UINT idFirst = 0;
    UINT idLast = 0;
    // Handlers of the _EX forms return FALSE to let the message go on to the
    // next target; the others always handle it.
    bool ex = false;
    MapHandler handler = nullptr;
};

struct MessageMap {
    const MessageMap* (*base)() = nullptr;
    const MessageMapEntry* entries = nullptr;
};

namespace mm {
inline MessageMapEntry Entry(MapEntryKind kind, UINT message, UINT code, UINT first, UINT last, bool ex,
                             MapHandler handler)
{
    MessageMapEntry e;
    e.kind = kind;
    e.message = message;
    e.code = code;
    e.idFirst = first;
    e.idLast = last;
    e.ex = ex;
    e.handler = handler;
    return e;
}
inline MessageMapEntry Registered(const UINT* id, MapHandler handler)
{
    MessageMapEntry e;
    e.kind = MapEntryKind::Registered;
    e.registered = id;
    e.handler = handler;
    return e;
}
// Accepts exactly a member function pointer of type P (after the implicit
// base-to-derived conversion): a handler with another signature fails to compile.
template <class P>
MessageMapEntry Check(P)
{
    MessageMapEntry e;
    e.kind = MapEntryKind::Check;
    return e;
}
} // namespace mm
} // namespace vl::ui

#define DECLARE_MESSAGE_MAP()                                          \
protected:                                                             \
    static const ::vl::ui::MessageMap* GetThisMessageMap();            \
    const ::vl::ui::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                     \
    const ::vl::ui::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }                    \
    const ::vl::ui::MessageMap* theClass::GetThisMessageMap()                                                      \
    {                                                                                                              \
        using ThisClass = theClass;                                                                                \
        using TheBaseClass = baseClass;                                                                            \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "the message map's base is not a base class"); \
        static const ::vl::ui::MessageMapEntry entries_[] = {

#define END_MESSAGE_MAP()                                                                       \
            ::vl::ui::MessageMapEntry{}                                                         \
        };                                                                                      \
        static const ::vl::ui::MessageMap map_{&TheBaseClass::GetThisMessageMap, entries_};    \
        return &map_;                                                                           \
    }

#define VL_MM_THIS_ (static_cast<ThisClass*>(t_))

// Commands (WM_COMMAND with code 0: menu items, accelerators, button clicks).
#define ON_COMMAND(id, memberFxn)                                                                          \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Command, 0, 0, (id), (id), false,                         \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs&) -> LRESULT {                       \
                            (VL_MM_THIS_->*(memberFxn))();                                                 \
                            return TRUE;                                                                   \
                        }),
#define ON_COMMAND_EX(id, memberFxn)                                                                       \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Command, 0, 0, (id), (id), true,                          \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return (VL_MM_THIS_->*(memberFxn))(a_.id) ? TRUE : FALSE;                      \
                        }),
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                                       \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Command, 0, 0, (idFirst), (idLast), false,                \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.id);                                            \
                            return TRUE;                                                                   \
                        }),
#define ON_COMMAND_EX_RANGE(idFirst, idLast, memberFxn)                                                    \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Command, 0, 0, (idFirst), (idLast), true,                 \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return (VL_MM_THIS_->*(memberFxn))(a_.id) ? TRUE : FALSE;                      \
                        }),
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::UpdateUI, 0, 0, (id), (id), false,                        \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.cmdUI);                                         \
                            return TRUE;                                                                   \
                        }),
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn)                                             \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::UpdateUI, 0, 0, (idFirst), (idLast), false,               \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.cmdUI);                                         \
                            return TRUE;                                                                   \
                        }),

// Control notifications (WM_COMMAND with a notification code).
#define ON_CONTROL(code, id, memberFxn)                                                                    \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Control, 0, (code), (id), (id), false,                    \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs&) -> LRESULT {                       \
                            (VL_MM_THIS_->*(memberFxn))();                                                 \
                            return TRUE;                                                                   \
                        }),
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn)                                                 \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Control, 0, (code), (idFirst), (idLast), false,           \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.id);                                            \
                            return TRUE;                                                                   \
                        }),
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// WM_NOTIFY. Handlers: void (NMHDR*, LRESULT*); the _RANGE form gets the id
// first; the _EX form returns BOOL (FALSE: not handled).
#define ON_NOTIFY(code, id, memberFxn)                                                                     \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Notify, 0, (code), (id), (id), false,                     \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.nmhdr, a_.result);                              \
                            return TRUE;                                                                   \
                        }),
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn)                                                  \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Notify, 0, (code), (idFirst), (idLast), false,            \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.id, a_.nmhdr, a_.result);                       \
                            return TRUE;                                                                   \
                        }),
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                  \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Notify, 0, (code), (id), (id), true,                      \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return (VL_MM_THIS_->*(memberFxn))(a_.id, a_.nmhdr, a_.result) ? TRUE : FALSE; \
                        }),

// Reflection: a control handles the notifications it sends to its parent.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectControl, 0, (code), 0, 0, false,                   \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs&) -> LRESULT {                       \
                            (VL_MM_THIS_->*(memberFxn))();                                                 \
                            return TRUE;                                                                   \
                        }),
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                             \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectControl, 0, (code), 0, 0, true,                    \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs&) -> LRESULT {                       \
                            return (VL_MM_THIS_->*(memberFxn))() ? TRUE : FALSE;                           \
                        }),
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                 \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectNotify, 0, (code), 0, 0, false,                    \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            (VL_MM_THIS_->*(memberFxn))(a_.nmhdr, a_.result);                              \
                            return TRUE;                                                                   \
                        }),
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                              \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectNotify, 0, (code), 0, 0, true,                     \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return (VL_MM_THIS_->*(memberFxn))(a_.nmhdr, a_.result) ? TRUE : FALSE;        \
                        }),
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): a non-null brush paints the control.
#define ON_WM_CTLCOLOR_REFLECT()                                                                           \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectMessage, WM_CTLCOLORSTATIC, 0, 0, 0, true,         \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return reinterpret_cast<LRESULT>(VL_MM_THIS_->CtlColor(a_.dc, a_.code));      \
                        }),
// void HScroll(UINT nSBCode, UINT nPos) / VScroll: scroll messages of a bar or slider.
#define ON_WM_HSCROLL_REFLECT()                                                                            \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectMessage, WM_HSCROLL, 0, 0, 0, false,               \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            VL_MM_THIS_->HScroll(LOWORD(a_.wParam), HIWORD(a_.wParam));                    \
                            return TRUE;                                                                   \
                        }),
#define ON_WM_VSCROLL_REFLECT()                                                                            \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::ReflectMessage, WM_VSCROLL, 0, 0, 0, false,               \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            VL_MM_THIS_->VScroll(LOWORD(a_.wParam), HIWORD(a_.wParam));                    \
                            return TRUE;                                                                   \
                        }),

// Any message by number (WM_USER + n) or by registered id. Handler:
// LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                     \
    ::vl::ui::mm::Entry(::vl::ui::MapEntryKind::Message, (message), 0, 0, 0, false,                       \
                        [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {                    \
                            return (VL_MM_THIS_->*(memberFxn))(a_.wParam, a_.lParam);                      \
                        }),
// nMessageVariable is a UINT variable holding the id RegisterWindowMessage gave.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                 \
    ::vl::ui::mm::Registered(&(nMessageVariable),                                                          \
                             [](::CCmdTarget* t_, const ::vl::ui::MsgArgs& a_) -> LRESULT {               \
                                 return (VL_MM_THIS_->*(memberFxn))(a_.wParam, a_.lParam);                 \
                             }),

// Standard messages: the handlers are the virtual members of CWnd and are
// called with or without these entries; the entries check the signature.
#define VL_MM_CHECK_(type, name) ::vl::ui::mm::Check<type>(&ThisClass::name),
#define ON_WM_CREATE() VL_MM_CHECK_(int (ThisClass::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() VL_MM_CHECK_(void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() VL_MM_CHECK_(void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_PAINT() VL_MM_CHECK_(void (ThisClass::*)(), OnPaint)
#define ON_WM_ERASEBKGND() VL_MM_CHECK_(BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() VL_MM_CHECK_(void (ThisClass::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() VL_MM_CHECK_(void (ThisClass::*)(int, int), OnMove)
#define ON_WM_TIMER() VL_MM_CHECK_(void (ThisClass::*)(UINT_PTR), OnTimer)
#define ON_WM_CLOSE() VL_MM_CHECK_(void (ThisClass::*)(), OnClose)
#define ON_WM_SHOWWINDOW() VL_MM_CHECK_(void (ThisClass::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() VL_MM_CHECK_(void (ThisClass::*)(BOOL), OnEnable)
#define ON_WM_ACTIVATE() VL_MM_CHECK_(void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_SETFOCUS() VL_MM_CHECK_(void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() VL_MM_CHECK_(void (ThisClass::*)(CWnd*), OnKillFocus)
#define ON_WM_MOUSEMOVE() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() VL_MM_CHECK_(void (ThisClass::*)(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEWHEEL() VL_MM_CHECK_(BOOL (ThisClass::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_KEYDOWN() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_CTLCOLOR() VL_MM_CHECK_(HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_HSCROLL() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() VL_MM_CHECK_(void (ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_DRAWITEM() VL_MM_CHECK_(void (ThisClass::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_GETDLGCODE() VL_MM_CHECK_(UINT (ThisClass::*)(), OnGetDlgCode)
#define ON_WM_SETTINGCHANGE() VL_MM_CHECK_(void (ThisClass::*)(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_CAPTURECHANGED() VL_MM_CHECK_(void (ThisClass::*)(CWnd*), OnCaptureChanged)
#define ON_WM_SYSCOMMAND() VL_MM_CHECK_(void (ThisClass::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_HELPINFO() /* help requests are not sent on this platform */
#define ON_WM_INITMENUPOPUP() /* the program has no menus of this kind */

// ---- Command targets -----------------------------------------------------------
// OnCmdMsg codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// What OnCmdMsg gets for WM_NOTIFY (nCode is MAKELONG(notify code, WM_NOTIFY)).
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks nID up in the message map (commands, control notifications,
    // notify messages, command-update handlers). nCode: CN_COMMAND (0) or a
    // control notification code; CN_UPDATE_COMMAND_UI with pExtra the
    // CCmdUI; MAKELONG(code, WM_NOTIFY) with pExtra an AFX_NOTIFY. Frames and
    // views override it to route commands on (view, document, frame, application).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor while the program is busy.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const ::vl::ui::MessageMap* GetThisMessageMap();
    virtual const ::vl::ui::MessageMap* GetMessageMap() const;

    friend class CWnd;
    // First entry of the class chain that matches, with its owner map.
    const ::vl::ui::MessageMapEntry* FindEntry(::vl::ui::MapEntryKind kind, UINT message, UINT code, UINT id) const;
};

// What a command-update handler sets for one command: enabled, checked, text.
// For a control of a bar or dialog, m_pOther is the control.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the update handler of m_nID found from pTarget; with
    // bDisableIfNoHndler, a command without any handler is disabled.
    // Returns TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// ---- CWnd --------------------------------------------------------------------------
namespace vl::ui::detail {
struct WindowRecord;
void BeginModalState(CWnd* wnd);
}

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    // The window's handle; null before creation and after destruction.
    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object that handles the window's messages; nullptr for a handle
    // that names no live window.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Z-order places for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- Creation and destruction ----
    // lpszClassName chooses the kind of window: the control classes ("Button",
    // "Edit", "ComboBox", "ListBox", "Static", "SysListView32", ... any case)
    // create that control; any other name (or none) creates a plain window
    // that GetClassName answers with that name. WS_CHILD windows are children
    // of pParentWnd; others are top-level windows owned by it. rect is in the
    // parent's client coordinates (screen coordinates for top-level windows).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam = nullptr);
    // Destroys the window and its children and owned windows: WM_DESTROY,
    // then the children, then WM_NCDESTROY and PostNcDestroy.
    virtual BOOL DestroyWindow();
    // Makes this object handle the messages of an existing window (a control
    // made from a dialog template). The window keeps its handle and state;
    // the object that handled it before stops receiving messages.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND hWnd) { return SubclassWindow(hWnd); }
    HWND Detach() { return UnsubclassWindow(); }

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // Called after WM_NCDESTROY; the object may delete itself here.
    virtual void PostNcDestroy();

    // ---- Messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The message being handled (for Default and for handlers that need the
    // raw parameters).
    static const MSG* GetCurrentMessage();
    // Walks from pMsg->hwnd up through the parents to hWndStop, offering the
    // message to each PreTranslateMessage; TRUE when one consumed it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // ---- Timers ----
    // Starts (or restarts) timer nIDEvent; WM_TIMER (or lpfnTimer) every nElapse ms
    // (at least 10). On the user-interface thread only (0 elsewhere).
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- State ----
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const { return FALSE; }
    BOOL IsZoomed() const { return FALSE; }
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- Size and position ----
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // pWndInsertAfter: &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost, a
    // sibling, or nullptr; SWP_* flags.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void BringWindowToTop();
    // Window rectangle in screen coordinates; client rectangle at (0, 0).
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // ---- Text and font ----
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    // The font object stays owned by the caller and must outlive its use.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // The font set with SetFont, else the window's default font (owned by
    // the layer).
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ---- Painting ----
    // Marks the client area (or a part) for repainting; with bErase the
    // background is erased (WM_ERASEBKGND) before WM_PAINT.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void Validate() { ValidateRect(nullptr); }
    // Paints pending updates now.
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE);
    // A client-area device context; give it back with ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // ---- Focus and capture ----
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();

    // ---- Relations ----
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CWnd* GetParentOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    // GW_CHILD, GW_HWNDFIRST/LAST/NEXT/PREV (siblings in z-order, top first), GW_OWNER.
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    BOOL IsChild(const CWnd* pWnd) const;
    // The child window with this id (children only, as on Windows).
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

    // ---- Dialog item helpers ----
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);

    // ---- Data exchange (dialogs and bars) ----
    // TRUE: controls to members (with validation); FALSE: members to controls.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // ---- Message boxes ----
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // ---- Modal loops ----
    // Runs a nested message loop until EndModalLoop; returns its result.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ---- Window procedure ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The built-in processing: the control's own behaviour for control
    // windows, the Qt widget's default for input and paint, close destroys.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification sent by this window to its parent, offered back to it
    // first (reflection). TRUE: handled here, the parent does not see it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Runs the command-update handlers for the child controls of this
    // window (bars and dialogs), found from pTarget.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    // Sends message to every child (and with bDeep their children).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);

    // ---- Message handlers (override with the same signature) ----
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnPaint();
    // Erases the background; TRUE when done. The base fills with the
    // window's background (OnCtlColor of dialogs, the system colours else).
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // zDelta: multiples of WHEEL_DELTA, positive away from the user; pt in
    // screen coordinates.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // nChar: the virtual-key code (OnKeyDown/Up) or the character (OnChar).
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A child control (or this dialog, CTLCOLOR_DLG) asks for its colours:
    // set text and background colours on pDC and return the background
    // brush, or nullptr for the defaults. The base offers the request to the
    // control's own reflection handler.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual UINT OnGetDlgCode();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);

    // The layer's record of the window (internal).
    ::vl::ui::detail::WindowRecord* Record() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend struct ::vl::ui::detail::WindowRecord;
    friend void ::vl::ui::detail::BeginModalState(CWnd* wnd);
    BOOL DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    int m_nModalResult = 0;
    int m_nFlags = 0;
};

// ---- Free functions with Windows names ----------------------------------------------
// One id per name for the whole process (0xC000 and up); names compare
// without regard to ASCII case, as on Windows.
UINT RegisterWindowMessage(LPCTSTR lpString);
// From any thread. PostMessage with a null window posts a message for the
// application (CWinApp::PreTranslateMessage sees it); FALSE when the window
// does not exist.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL DestroyWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
BOOL SetWindowText(HWND hWnd, LPCTSTR lpString);
int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
// The window's class name ("Edit", "Button", "MFCGridCtrl", ...); 0 when
// the window does not exist.
int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// Cursor position in screen coordinates (the last pointer position seen).
BOOL GetCursorPos(LPPOINT lpPoint);
// Key state by virtual-key code: high bit set while the key is down.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
HWND GetDesktopWindow();
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND WindowFromPoint(POINT point);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
