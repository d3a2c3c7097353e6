// The map's test application (view/tests/ViewTestApp.h) for tests of the
// project data model on the map: the model's service header answers the
// same map settings as the view's, and the view's answers the point labels'
// settings the test sets (both installed for the fake's life, over the
// view's own answers).
#pragma once

#include "../../view/tests/ViewTestApp.h"

#include "ModelServices.h"
#include "PointLabels.h"
#include "ViewServices.h"

class CModelMapTestApp : public CViewTestApp {
public:
    CModelMapTestApp() = default;

    // The labels' settings; the labels take the map colour from the setting.
    PointLabelSettings m_Labels;

private:
    class Services : public CViewServices, public CModelServices {
    public:
        explicit Services(CModelMapTestApp& app) : m_App(app) {}
        int GetMapColour() override { return m_App.m_MapColour; }
        // The grey level of the map background of the program's default settings.
        int GetMapBackgroundLevel() override { return 255; }
        int CanInstrumentSearch() override { return m_App.m_CanSearch; }
        void GetLabelSettings(PointLabelSettings& settings) override
        {
            settings = m_App.m_Labels;
            settings.mapColour = m_App.m_MapColour;
        }

    private:
        CModelMapTestApp& m_App;
    };

    Services m_ModelMapServices{*this};
    ScopedServices<CViewServices> m_ModelMapViewServices{&m_ModelMapServices};
    ScopedServices<CModelServices> m_ModelServices{&m_ModelMapServices};
};
