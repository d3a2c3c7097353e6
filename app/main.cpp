// Veltrix: checks the installation (the base resource library and the
// libraries' versions), then opens the main frame at the handheld's screen
// size and runs the message loop until the frame closes.
//
// The screen is portrait 480x640, or landscape 640x480 when the environment
// variable VELTRANO_LANDSCAPE is 1 or the command line has --landscape (the
// program setting takes this over once the settings are wired to start-up).
// On the offscreen platform (no screen, as in tests) the frame opens and is
// closed again as soon as the loop is idle, and the program ends with 0.
#include "App.h"
#include "Encoding.h"
#include "Frame.h"
#include "MessageBox.h"
#include "Startup.h"
#include "SysMetrics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr wchar_t kCaption[] = L"Veltrano";

bool Landscape(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--landscape") == 0)
            return true;
    const char* v = std::getenv("VELTRANO_LANDSCAPE");
    return v && std::strcmp(v, "1") == 0;
}

class VeltrixApp : public CWinApp {
public:
    explicit VeltrixApp(bool landscape) : CWinApp(kCaption), landscape_(landscape) {}

    BOOL InitInstance() override
    {
        const int cx = landscape_ ? 640 : 480;
        const int cy = landscape_ ? 480 : 640;
        vl::ui::SetScreenSize(cx, cy);
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, kCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           CRect(0, 0, cx, cy))) {
            delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        if (vl::ui::IsHeadless())
            frame->PostMessage(WM_CLOSE);
        return TRUE;
    }

private:
    bool landscape_;
};

} // namespace

int main(int argc, char** argv)
{
    vl::app::Startup startup = vl::app::StartUp();
    std::wstring message = startup.message;
    for (std::size_t at; (at = message.find(L"\r\n")) != std::wstring::npos;)
        message.erase(at, 1);
    std::fprintf(startup.ok ? stdout : stderr, "%s\n", vl::enc::ToUtf8(message).c_str());
    std::fflush(startup.ok ? stdout : stderr);
    if (!vl::ui::DisplayAvailable()) {
        std::fprintf(stderr,
                     "Veltrix: no display (DISPLAY and WAYLAND_DISPLAY are unset). Run it under a virtual "
                     "display (xvfb-run scripts/run) or set QT_QPA_PLATFORM=offscreen.\n");
        return startup.ok ? 2 : 1;
    }
    vl::ui::InitApplication(argc, argv);
    if (!startup.ok) {
        AfxMessageBox(startup.message.c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    VeltrixApp app(Landscape(argc, argv));
    return vl::ui::RunApplication(app);
}
