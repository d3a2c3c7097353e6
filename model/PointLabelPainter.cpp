// The map view's label painting: after each redraw the painter hands the
// project's point set (and, in all-labels mode, the point sets of the LandXML
// background layers) its settings, the points to label and the view's window.
// Outside the all-labels mode only the named points are labelled: the
// setup's occupied station and backsight, the stake bar's current point and
// the ends of the auto-locator's line (PointLabelTargets, from the program).
#include "PointLabelPainter.h"

#include "BackgroundManager.h"
#include "CgPointsVL.h"
#include "Dc.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointLabels.h"
#include "StkManagerBase.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "ViewServices.h"

#include <utility>

namespace {

// Texts a code must differ from to be painted.
enum : UINT { IDS_NO_CODE_VALUE = 22087, IDS_TAP_FOR_CODE = 22088 };
// Object flag of a background point set whose labels are painted.
constexpr unsigned kLabelledLayer = 0x800;

std::function<bool()>& LabelReadiness()
{
    static std::function<bool()> ready;
    return ready;
}

std::function<CgPointsVL*()>& LabelProject()
{
    static std::function<CgPointsVL*()> project;
    return project;
}

class ViewLabelCanvas : public PointLabelCanvas {
public:
    ViewLabelCanvas(NDCView& view, CDC& dc) : m_View(view), m_Dc(dc) {}

    bool IsReady() override
    {
        if (LabelReadiness())
            return LabelReadiness()();
        CVLBaseApp* app = GetVLBaseApp();
        return app && app->IsViewReady() && app->FindBaseFrame();
    }
    CDC* TakeDC() override
    {
        if (CWnd* window = m_View.GetWindow(); window && window->m_hWnd) {
            m_FromWindow = true;
            return window->GetDC();
        }
        // A view without a window draws into the redraw's context.
        m_FromWindow = false;
        return &m_Dc;
    }
    void ReleaseDC(CDC* dc) override
    {
        if (m_FromWindow)
            m_View.GetWindow()->ReleaseDC(dc);
    }
    CRect GetClientRect() override
    {
        int w = 0, h = 0;
        m_View.GetWindowSize(w, h);
        return CRect(0, 0, w, h);
    }
    int GetProjMode() override { return m_View.GetProjMode(); }
    HPoint WindowToWorld(const HPoint& window) override { return m_View.WindowToWorld(window); }
    HPoint WorldToPixel(const HPoint& world) override
    {
        HPoint out;
        m_View.WorldToPixel(world, out.x, out.y);
        return out;
    }
    HPoint GetSceneOrigin() override
    {
        NDCModel* model = m_View.GetNDCModel();
        return model ? model->GetOrigin() : HPoint{};
    }
    CString FormatElevation(double elevation) override
    {
        CVLBaseApp* app = GetVLBaseApp();
        if (!app || !app->GetUtil()) {
            CString text;
            text.Format(L"%.3f", elevation);
            return text;
        }
        return app->GetUtil()->FormatDistance(elevation, DistanceFormat{});
    }
    HLabelSpace* GetLabelSpace() override { return &m_View.GetLabelSpace(); }

private:
    NDCView& m_View;
    CDC& m_Dc;
    bool m_FromWindow = false;
};

// Settings and the points to label, from the application.
void FillContext(PointLabelContext& context)
{
    context.noCode = CLoadStr(IDS_NO_CODE_VALUE);
    context.tapForCode = CLoadStr(IDS_TAP_FOR_CODE);
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    PointLabelSettings& s = context.settings;
    ViewServices::Get().GetLabelSettings(s);
    context.hiDpi = app->GetHiDpi();
    if (StkManagerBase* stake = app->GetStakeManagerBase()) {
        context.targets.fadeStakedOut = stake->m_FadeStakedOut;
        context.targets.showStakedStoredPoints = stake->m_ShowStakedStoredPoints;
    }
    ViewServices::Get().GetLabelTargets(context.targets);
}

} // namespace

void CPointLabelPainter::SetTestHooks(std::function<bool()> ready, std::function<CgPointsVL*()> project)
{
    LabelReadiness() = std::move(ready);
    LabelProject() = std::move(project);
}

void CPointLabelPainter::Install()
{
    static CPointLabelPainter painter;
    RegisterScenePainter(&painter);
}

void CPointLabelPainter::Paint(NDCView& view, CDC& dc)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CgPointsVL* project = LabelProject() ? LabelProject()() : doc ? doc->GetCgPoints() : nullptr;
    ViewLabelCanvas canvas(view, dc);
    PointLabelContext context;
    context.canvas = &canvas;
    FillContext(context);
    if (!view.GetAllLabels()) {
        if (project)
            project->DrawLabels(context, 0, 0);
        return;
    }
    // The redraw's label count starts with the first set painted.
    int reset = 1;
    if (project)
        project->DrawLabels(context, std::exchange(reset, 0), 1);
    // Then the point sets of the background LandXML documents.
    CBackgroundManager* background = ViewServices::Get().GetBackgroundManager();
    const int sets = background ? background->GetPointCount() : 0;
    for (int i = 0; i < sets; ++i)
        if (CgPointsVL* set = background->GetPoint(i); set && (set->GetState() & kLabelledLayer))
            set->DrawLabels(context, std::exchange(reset, 0), 1);
}
