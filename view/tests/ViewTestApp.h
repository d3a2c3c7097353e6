// The application as the map's tests give it: the foundation's fake
// application with the map scene made with it, the map view a test hands
// it, the map-update flag, the instrument type, and the map settings and
// instrument answers of the view's service header (installed for the fake's
// life).
#pragma once

#include "../../foundation/tests/FoundationTestApp.h"

#include "NDCModel.h"
#include "NDCView.h"
#include "ViewServices.h"

#include <memory>

class CViewTestApp : public CFoundationTestApp {
public:
    CViewTestApp() = default;

    NDCModel* GetNDCModel() override { return m_Model.get(); }
    NDCView* GetNDCView() override { return m_pView; }
    void SetNDCView(NDCView* view) { m_pView = view; }
    int GetCurveSegmentCount() override { return m_Model->GetCurveSegments(); }

    // Map redraws are suspended while the flag is 0, as before start-up ends.
    int m_MapUpdatesEnabled = 0;
    int GetMapUpdatesEnabled() const override { return m_MapUpdatesEnabled; }
    void SetMapUpdatesEnabled(int enabled) override { m_MapUpdatesEnabled = enabled; }
    void UpdateMapView(int force) override
    {
        if (m_pView)
            m_pView->Update(force);
    }

    int GetInstrumentType() const override { return m_InstrumentType; }
    void SetInstrumentType(int type) override { m_InstrumentType = type; }

    // The map colour setting (1 the dark map, 2 the white map).
    int m_MapColour = 0;
    // Whether the connected total station can search for its prism.
    int m_CanSearch = 0;

private:
    class Services : public CViewServices {
    public:
        explicit Services(CViewTestApp& app) : m_App(app) {}
        int GetMapColour() override { return m_App.m_MapColour; }
        // The grey level of the map background of the program's default settings.
        int GetMapBackgroundLevel() override { return 255; }
        int CanInstrumentSearch() override { return m_App.m_CanSearch; }

    private:
        CViewTestApp& m_App;
    };

    std::unique_ptr<NDCModel> m_Model = std::make_unique<NDCModel>();
    NDCView* m_pView = nullptr;
    int m_InstrumentType = 64;
    Services m_Services{*this};
    ScopedServices<CViewServices> m_ViewServices{&m_Services};
};
