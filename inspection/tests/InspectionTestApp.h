// The project the inspection tests work on: "Bridge" in "\\VL Projects\\Bridge\\"
// on the points' fake application, its point collection, figures and code
// library (codes added by a test), the project system answered by a fake
// coordinate service, the converter on the dictionaries when a test asks,
// and events added to a manager.
#pragma once

#include "../../points/tests/PointsTestApp.h"

#include "AutomapCollectionVL.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "ConstInspManager.h"
#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "GPSPosition.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fixture gives each test a ready project: set-up fills the document with a point collection and
// figures of its own, hands it to the fake application and creates the folder on the host. The
// plain set-up leaves out the dictionaries, the point store and codes, so a test calls the helpers
// for those it needs. Tear-down takes the active position, the store and the project back out
// before the members holding them are destroyed.
inline const wchar_t kInspFolder[] = L"\\VL Projects\\Bridge\\";

class InspCoordsAnswers : public CCoordsServices {
public:
    // Read at each call, so a test can assign another key at any time.
    CString m_Key = L"EPSG:32632";
    CString GetProjectCoordSys() override { return m_Key; }
};

class InspDoc : public CPointsTestDoc {
public:
    CString GetProjectName() override { return L"Bridge"; }
};

inline bool InspTool(const char* tool)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + tool + " >/dev/null", ok);
    return ok;
}

inline std::string InspHost(const CString& device)
{
    return vl::test::HostPath(std::wstring(device.GetString()));
}

// The clock time is fixed at 14:03:09, the same as the start AddEvent gives its events; the
// weekday and milliseconds stay 0.
inline SYSTEMTIME InspDay(int year, int month, int day)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = 14;
    t.wMinute = 3;
    t.wSecond = 9;
    return t;
}

class InspProjectTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base set-up returns only from that method, so it has to be asked
        // for here.
        if (HasFatalFailure())
            return;
        m_App.CreateSurveyUtility();
        m_Points = std::make_unique<CgPointsVL>();
        m_Figures = std::make_unique<CFigures>();
        m_Doc.m_pPoints = m_Points.get();
        m_Doc.m_pFigures = m_Figures.get();
        m_App.SetProject(&m_Doc, kInspFolder);
        std::filesystem::create_directories(InspHost(kInspFolder));
    }
    void TearDown() override
    {
        // Null unless the test called UseUtm32.
        if (m_Position)
            CGPSPosition::ClearActive(m_Position.get());
        m_App.SetPnts(nullptr);
        m_App.SetProject(nullptr, L"");
        LangbaseTest::TearDown();
    }
    void UseUtm32()
    {
        vl::test::InstallDictionaries(std::wstring(m_App.GetExeDir().GetString()));
        m_Position = std::make_unique<CGPSPosition>();
        // The dictionaries must be installed before this opens them; on failure the assertion
        // leaves this method and the position is not made active.
        ASSERT_EQ(m_Position->OpenCoordSysDictionaries(0), 1);
        CGPSPosition::SetActive(m_Position.get());
    }
    void AddCode(const wchar_t* code, const wchar_t* description, const wchar_t* unit, int geometry)
    {
        auto feature = std::make_unique<FeatureControl>();
        feature->m_strCode = code;
        feature->m_strDescription = description;
        feature->m_strUnit = unit;
        feature->m_nUnitGeometry = geometry;
        auto* entry = new AutomapObjectVL;
        entry->setName(code);
        entry->SetFeature(feature.get());
        m_App.GetAutomapCollection()->MapSetAt(code, entry);
        // The entry keeps a plain pointer to the feature; moving the owner into the list leaves
        // that address valid.
        m_Features.push_back(std::move(feature));
    }
    // The project's point store on a point database of its own.
    void UsePointStore()
    {
        ASSERT_EQ(m_Points->OpenDatabase(L"\\VL Projects\\Bridge\\Bridge.dbf"), 1);
        // The store works on the same collection as the document, so a point added through
        // AddPoint is in both.
        m_Store.SetCollection(m_Points.get());
        m_App.SetPnts(&m_Store);
    }
    // Coordinates are given easting first; the collection takes ownership and the returned pointer
    // is only borrowed.
    CgPoint* AddPoint(const wchar_t* name, const wchar_t* code, const wchar_t* eventId, double e, double n, double z)
    {
        auto point = std::make_unique<CgPoint>(name, e, n, z, code);
        point->setCode(code);
        point->setEventID(eventId);
        return m_Points->AddPoint(std::move(point));
    }
    ConstInspEvent* AddEvent(ConstInspManager& manager, const wchar_t* id, const wchar_t* user)
    {
        auto event = std::make_unique<ConstInspEvent>();
        event->SetId(id);
        event->SetUser(user);
        event->SetDevice(L"0A1B2C3D");
        event->SetDateStart(L"2026-05-12T14:03:09+01:00");
        event->SetDateUpdate(L"2026-05-12T15:00:00+01:00");
        // A manager without an event list gets one from loading an empty path, since the append
        // below dereferences it.
        if (!manager.GetEvents())
            manager.LoadEvents(CString());
        return manager.GetEvents()->Append(std::move(event));
    }

    CPointsTestApp m_App;
    InspDoc m_Doc;
    InspCoordsAnswers m_Coords;
    // Declared after m_Coords, so it is destroyed first, while the service it points to still
    // exists.
    ScopedServices<CCoordsServices> m_CoordsScope {&m_Coords};
    std::unique_ptr<CgPointsVL> m_Points;
    CSvPnts m_Store;
    std::unique_ptr<CFigures> m_Figures;
    std::unique_ptr<CGPSPosition> m_Position;
    std::vector<std::unique_ptr<FeatureControl>> m_Features;
};

