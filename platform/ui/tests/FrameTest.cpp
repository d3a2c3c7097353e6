// The frame: document, frame and view from a single-document template, bar
// layout with delayed relayout, command updates at idle, command routing
// from bar controls, and close confirmation.
#include "App.h"
#include "Dc.h"
#include "DocView.h"
#include "Frame.h"
#include "Gdi.h"
#include "UiTestHooks.h"
#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::res::ControlKind;
using vl::ui::testing::Control;
using vl::ui::testing::TemplateLibrary;
namespace test = vl::ui::test;

// Builds a small application around CFrameWnd and checks how its parts work together. SurveyApp
// registers a document template, and OnFileNew makes the document, the frame and the view from it;
// the frame adds three dialog bars in OnCreate. FrameTest starts this application anew for each of
// its tests, with resources from Resources(). The document and view report through static members,
// since the tests do not create those objects themselves. The last test stands apart and covers
// opening help pages and playing sounds.
enum : UINT {
    IDR_MAINFRAME = 700,
    IDD_TOPBAR = 600,
    IDD_BOTTOMBAR = 601,
    IDD_SIDEBAR = 602,
    IDC_MEASURE = 3001,
    IDC_TRACK = 3002,
    IDC_STARTSTOP = 3003,
};

// The text under IDR_MAINFRAME holds several parts separated by line breaks, and the first one
// becomes the title of the frame. The heights of the top and bottom bars and the width of the side
// bar return in the expected layout, so they have to change together.
vl::res::LibraryContents Resources()
{
    vl::res::LibraryContents lib;
    lib.texts[IDR_MAINFRAME] = L"Veltrano\nProject";
    vl::res::DialogTemplate top;
    top.id = IDD_TOPBAR;
    top.style = WS_CHILD;
    top.width = 480;
    top.height = 40;
    top.controls = {
        Control(IDC_MEASURE, ControlKind::Button, L"Measure", 6, 6, 100, 28, WS_TABSTOP),
        Control(IDC_TRACK, ControlKind::CheckBox, L"Track", 120, 10, 90, 20, WS_TABSTOP),
    };
    lib.templates[top.id] = top;
    vl::res::DialogTemplate bottom;
    bottom.id = IDD_BOTTOMBAR;
    bottom.style = WS_CHILD;
    bottom.width = 480;
    bottom.height = 60;
    bottom.controls = {
        Control(IDC_STARTSTOP, ControlKind::Button, L"Start", 6, 10, 120, 40, WS_TABSTOP),
        Control(-1, ControlKind::Static, L"Point 1001", 140, 20, 200, 20),
    };
    lib.templates[bottom.id] = bottom;
    vl::res::DialogTemplate side;
    side.id = IDD_SIDEBAR;
    side.style = WS_CHILD;
    side.width = 60;
    side.height = 200;
    side.controls = {Control(-1, ControlKind::Static, L"HA", 8, 8, 44, 20)};
    lib.templates[side.id] = side;
    return lib;
}

// The members are static because the framework creates the document through its runtime class.
// SetUp resets asked and allowClose, while alive is left to the constructor and destructor, which
// keep it balanced.
class ProjectDoc : public CDocument {
    DECLARE_DYNCREATE(ProjectDoc)
public:
    static inline int asked = 0;
    static inline bool allowClose = true;
    static inline int alive = 0;
    ProjectDoc() { ++alive; }
    ~ProjectDoc() override { --alive; }
    // Asked before the frame closes; FALSE keeps the document and the window open.
    BOOL SaveModified() override
    {
        ++asked;
        return allowClose ? TRUE : FALSE;
    }
};
IMPLEMENT_DYNCREATE(ProjectDoc, CDocument)

class MapView : public CView {
    DECLARE_DYNCREATE(MapView)
public:
    static inline int initialUpdates = 0;
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Fills the whole client area and then draws a line every 40 pixels in both directions,
    // starting at 0.
    void OnDraw(CDC* dc) override
    {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, RGB(226, 236, 214));
        CPen grid(PS_SOLID, 1, RGB(190, 204, 178));
        CPen* old = dc->SelectObject(&grid);
        for (int x = 0; x < rc.right; x += 40) {
            dc->MoveTo(x, 0);
            dc->LineTo(x, rc.bottom);
        }
        for (int y = 0; y < rc.bottom; y += 40) {
            dc->MoveTo(0, y);
            dc->LineTo(rc.right, y);
        }
        // The pen is local, so it has to be out of the device context before it is destroyed.
        dc->SelectObject(old);
    }
};
IMPLEMENT_DYNCREATE(MapView, CView)

class MainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(MainFrame)
public:
    CDialogBar top;
    CDialogBar bottom;
    CDialogBar side;
    bool measuring = false;
    int measured = 0;
    // The base call comes first, and any -1 stops the creation of the frame. The top and bottom
    // bars are made before the side bar, and the layout test expects them to take the full width
    // with the side bar between them.
    int OnCreate(LPCREATESTRUCT cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!top.Create(this, IDD_TOPBAR, CBRS_TOP | WS_VISIBLE, IDD_TOPBAR))
            return -1;
        if (!bottom.Create(this, IDD_BOTTOMBAR, CBRS_BOTTOM | WS_VISIBLE, IDD_BOTTOMBAR))
            return -1;
        if (!side.Create(this, IDD_SIDEBAR, CBRS_RIGHT | WS_VISIBLE, IDD_SIDEBAR))
            return -1;
        return 0;
    }
    void OnMeasure() { ++measured; }
    // The three update handlers read measuring when the framework asks at idle time. Changing the
    // flag therefore shows on the bars only after the message loop has run.
    void OnUpdateMeasure(CCmdUI* ui) { ui->Enable(measuring); }
    void OnUpdateTrack(CCmdUI* ui) { ui->SetCheck(measuring ? 1 : 0); }
    void OnUpdateStartStop(CCmdUI* ui) { ui->SetText(measuring ? L"Stop" : L"Start"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
    ON_COMMAND(IDC_MEASURE, &MainFrame::OnMeasure)
    ON_UPDATE_COMMAND_UI(IDC_MEASURE, &MainFrame::OnUpdateMeasure)
    ON_UPDATE_COMMAND_UI(IDC_TRACK, &MainFrame::OnUpdateTrack)
    ON_UPDATE_COMMAND_UI(IDC_STARTSTOP, &MainFrame::OnUpdateStartStop)
END_MESSAGE_MAP()

class SurveyApp : public CWinApp {
public:
    SurveyApp() : CWinApp(L"Veltrano") {}
    BOOL InitInstance() override
    {
        // The application takes ownership of the template, so nothing here deletes it.
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(ProjectDoc), RUNTIME_CLASS(MainFrame),
                                              RUNTIME_CLASS(MapView)));
        // Creates the document, frame and view and sets m_pMainWnd, which the next line uses to
        // tell success from failure.
        OnFileNew();
        return m_pMainWnd != nullptr;
    }
};

// Gives the place of a window in the client coordinates of parent, so the expected layout does not
// depend on where the frame is on the screen.
CRect RectIn(CWnd* w, CWnd* parent)
{
    CRect rc;
    w->GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    return rc;
}

class FrameTest : public ::testing::Test {
protected:
    // Must stay before app: members are built in this order and destroyed in reverse, so the
    // resources are there for the whole life of the application.
    TemplateLibrary lib{Resources()};
    SurveyApp app;
    MainFrame* frame = nullptr;

    void SetUp() override
    {
        ProjectDoc::asked = 0;
        ProjectDoc::allowClose = true;
        MapView::initialUpdates = 0;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.m_pMainWnd->IsKindOf(RUNTIME_CLASS(MainFrame)));
        // The cast is unchecked, and the IsKindOf test above is what makes it valid.
        frame = static_cast<MainFrame*>(app.m_pMainWnd);
        test::ProcessEvents();
    }
    void TearDown() override
    {
        // The main window may already be gone, either closed by the test itself or never made
        // because SetUp failed, as TearDown runs in that case too.
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
            app.m_pMainWnd->DestroyWindow();
        test::Reset();   // the main window's end asked the loop to quit
    }
};

TEST_F(FrameTest, TemplateMakesDocumentFrameAndViewAndLaysOutTheBars)
{
    auto* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(MapView)));
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_TRUE(view->GetDocument()->IsKindOf(RUNTIME_CLASS(ProjectDoc)));
    EXPECT_EQ(frame->GetActiveDocument(), view->GetDocument());
    EXPECT_EQ(MapView::initialUpdates, 1);
    EXPECT_TRUE(frame->IsWindowVisible());
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, CString(L"Veltrano"));

    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 480, 640));
    EXPECT_EQ(RectIn(&frame->top, frame), CRect(0, 0, 480, 40));
    EXPECT_EQ(RectIn(&frame->bottom, frame), CRect(0, 580, 480, 640));
    // The side bar gets the height left by the other two, 640 - 40 - 60 = 540, which is from 40 to
    // 580. The view then gets the width left by the side bar, 480 - 60 = 420.
    EXPECT_EQ(RectIn(&frame->side, frame), CRect(420, 40, 480, 580));
    EXPECT_EQ(RectIn(view, frame), CRect(0, 40, 420, 580));
    EXPECT_EQ(frame->GetControlBar(IDD_BOTTOMBAR), &frame->bottom);

    // Hiding a bar lays the frame out again at the next turn of the loop.
    frame->ShowControlBar(&frame->top, FALSE, TRUE);
    // The last argument above asked for a delayed layout, so the view has not moved yet. The call
    // further down passes FALSE and takes effect without a turn of the loop.
    EXPECT_EQ(RectIn(view, frame), CRect(0, 40, 420, 580));
    test::ProcessEvents();
    EXPECT_EQ(RectIn(view, frame), CRect(0, 0, 420, 580));
    EXPECT_EQ(RectIn(&frame->side, frame), CRect(420, 0, 480, 580));
    frame->ShowControlBar(&frame->top, TRUE, FALSE);
    EXPECT_EQ(RectIn(view, frame), CRect(0, 40, 420, 580));

    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(frame, dir + "/frame.png"));
}

TEST_F(FrameTest, CommandUpdatesRunAtIdleAndBarCommandsReachTheFrame)
{
    CWnd* measure = frame->top.GetDlgItem(IDC_MEASURE);
    CWnd* track = frame->top.GetDlgItem(IDC_TRACK);
    CWnd* startStop = frame->bottom.GetDlgItem(IDC_STARTSTOP);
    ASSERT_TRUE(measure && track && startStop);
    // The updates already ran in SetUp, with measuring still false, so the button is disabled
    // before the test does anything.
    EXPECT_FALSE(measure->IsWindowEnabled());
    EXPECT_EQ(track->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    CString text;
    startStop->GetWindowText(text);
    EXPECT_EQ(text, CString(L"Start"));

    frame->measuring = true;
    frame->PostMessage(WM_NULL);   // any message: idle processing follows it
    test::ProcessEvents();
    EXPECT_TRUE(measure->IsWindowEnabled());
    EXPECT_EQ(track->SendMessage(BM_GETCHECK), BST_CHECKED);
    startStop->GetWindowText(text);
    EXPECT_EQ(text, CString(L"Stop"));

    // A tap on the bar's button reaches the frame's command handler.
    CRect rc;
    measure->GetClientRect(&rc);
    // Works only after measuring was set and the updates ran, because a disabled button does not
    // take the tap.
    test::Tap(measure, rc.CenterPoint());
    EXPECT_EQ(frame->measured, 1);
}

TEST_F(FrameTest, ClosingAsksTheDocumentFirst)
{
    // The handle is copied because the frame object deletes itself along with its window. After
    // the second WM_CLOSE the frame pointer must not be used.
    const HWND h = frame->m_hWnd;
    ProjectDoc::allowClose = false;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(ProjectDoc::asked, 1);
    EXPECT_FALSE(vl::ui::IsQuitting());

    ProjectDoc::allowClose = true;
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(ProjectDoc::alive, 0);   // the document closed with its frame
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(vl::ui::IsQuitting());   // the main window's end ends the loop
}

TEST(AppServices, HelpPagesOpenWithTheDesktopAndSoundsAreRecorded)
{
    // A WAV image: RIFF header, "fmt " and an empty "data" chunk.
    std::string wav = std::string("RIFF") + std::string("\x24\0\0\0", 4) + "WAVEfmt " +
                      std::string("\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0", 20) + "data" +
                      std::string("\0\0\0\0", 4);
    vl::res::LibraryContents contents;
    contents.sounds[5] = wav;
    TemplateLibrary lib(contents);
    test::ProcessEvents();
    // Written below the device root on the host, and then opened by its path on the device.
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Help/Inverse.htm", "<html></html>");

    const auto opened = ShellExecute(nullptr, L"open", L"\\Programs\\Veltrano\\Help\\Inverse.htm", nullptr, nullptr,
                                     SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32. Smaller values are error codes, and 2
    // means that the file was not found.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(opened), 32u);
    const auto missing = ShellExecute(nullptr, L"open", L"\\Programs\\Veltrano\\Help\\Missing.htm", nullptr,
                                      nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(missing), 2u);
    // Only the page that exists is recorded; the failed request leaves no entry.
    EXPECT_EQ(test::ShellOpens(), (std::vector<std::wstring>{L"\\Programs\\Veltrano\\Help\\Inverse.htm"}));

    EXPECT_TRUE(PlaySound(MAKEINTRESOURCE(5), nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    const auto& sounds = test::SoundLog();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].kind, static_cast<int>(vl::sys::SoundRequest::Kind::Resource));
    EXPECT_EQ(sounds[0].resourceId, 5u);
    // The pieces of the image with zero bytes are built with explicit lengths, or they would be
    // cut at the first zero. The sizes add up to 4 + 4 + 8 + 20 + 4 + 4 = 44 bytes.
    EXPECT_EQ(sounds[0].bytes, wav.size());
    EXPECT_FALSE(sounds[0].played);   // nothing is played without a screen
    EXPECT_EQ(sounds[1].kind, static_cast<int>(vl::sys::SoundRequest::Kind::Beep));
    EXPECT_EQ(sounds[1].beepType, MB_ICONEXCLAMATION);
}

} // namespace
