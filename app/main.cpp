// Veltrix: the program's application object runs through the window layer:
// its start-up checks the installation (the base resource library and the
// libraries' versions), refuses a second running program, loads the
// settings and has the framework open the main frame with the map view; the
// message loop then runs until the frame closes.
//
// The screen is portrait 480x640, or landscape 640x480 when the environment
// variable VELTRANO_LANDSCAPE is 1 or the command line has --landscape.
// A refused start (missing or mismatched libraries, a program already
// running) ends with exit code 1 after its message.
// On the offscreen platform (no screen, as in tests) every window is
// answered at once and told on the standard error ("unattended: ..."); the
// program ends by itself once its start-up is done (VELTRANO_EXIT_WHEN_IDLE=0 keeps it
// running).
#include "App.h"
#include "Encoding.h"
#include "HostEnd.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "Startup.h"
#include "SysMetrics.h"
#include "VeltranoApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef VL_PACKED_RELOCATIONS
// The program is linked with packed relative relocations (DT_RELR), which
// the C library processes only for a program that names its
// GLIBC_ABI_DT_RELR version: this reference to the version's one symbol
// makes the linker name it.
extern "C" const char GLIBC_ABI_DT_RELR[];
[[gnu::used]] static const void* const kPackedRelocationsVersion = GLIBC_ABI_DT_RELR;
#endif

namespace {

// "Veltrix <version>: loaded <library> (<n> texts) from <host path>"
enum : UINT { IDS_STARTUP_LOADED = 60001 };

bool Landscape(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--landscape") == 0)
            return true;
    const char* v = std::getenv("VELTRANO_LANDSCAPE");
    return v && std::strcmp(v, "1") == 0;
}

// The program's application object, which also reports a successful start
// on the standard output (one line naming the loaded base library).
class CVeltrixApp : public CVeltranoApp {
public:
    BOOL InitInstance() override
    {
        if (!CVeltranoApp::InitInstance()) {
            m_StartFailed = true;
            return FALSE;
        }
        if (const vl::res::ResourceLibrary* base = GetBaseLibrary()) {
            const std::wstring line = vl::app::FormatText(
                vl::res::LoadText(IDS_STARTUP_LOADED),
                {VL_VERSION_TEXT, vl::app::kBaseLibraryName, std::to_wstring(base->TextCount()),
                 vl::enc::FromUtf8(base->HostPath())});
            std::fprintf(stdout, "%s\n", vl::enc::ToUtf8(line).c_str());
            std::fflush(stdout);
        }
        return TRUE;
    }
    // The start was refused (an installation fault, another running program).
    bool m_StartFailed = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (!vl::ui::DisplayAvailable()) {
        std::fprintf(stderr,
                     "Veltrix: no display (DISPLAY and WAYLAND_DISPLAY are unset). Run it under a virtual "
                     "display (xvfb-run scripts/run) or set QT_QPA_PLATFORM=offscreen.\n");
        return 2;
    }
    vl::ui::InitApplication(argc, argv);
    // Without a screen nobody answers the windows: say what each one showed.
    if (vl::ui::IsHeadless())
        vl::ui::TellUnattendedWindows(true);
    const bool landscape = Landscape(argc, argv);
    vl::ui::SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
    CVeltrixApp app;
    const int code = vl::ui::RunApplication(app);
    // Every window ends here, before main returns and the window layer's
    // per-thread state goes.
    vl::host::End();
    // A refused start ends with 1, so that whoever started the program sees it.
    return app.m_StartFailed ? 1 : code;
}
