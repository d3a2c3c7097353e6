// The application as the foundation's tests give it: the application base
// with the program folder, a survey utility made on first request, the
// screen size the main frame would record, the large-font setting, points
// looked up by id among those the test adds (in place of the open project's
// point store), the event sounds asked for and the GNSS driver's cancel flag.
#pragma once

#include "CgPoint.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFoundationTestApp : public CVLBaseApp {
public:
    ~CFoundationTestApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }

    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    CSurveyUtility* GetUtil() override { return static_cast<CSurveyUtility*>(UtilBase()); }

    // The program folder, as the application has it before start-up
    // records the executable's folder.
    CString GetExeDir() override { return m_ExeDir; }
    void SetExeDir(LPCTSTR folder) { m_ExeDir = folder; }

    // The main frame records the screen size; landscape while wider than high.
    void SetScreenSize(int width, int height)
    {
        m_ScreenWidth = width;
        m_ScreenHeight = height;
    }
    int GetScreenWidth() const override { return m_ScreenWidth; }
    int GetScreenHeight() const override { return m_ScreenHeight; }
    int IsLandscape() const override { return m_ScreenWidth > m_ScreenHeight ? 1 : 0; }
    // The large-font setting.
    int m_LargeFont = 0;
    int IsLargeFont() const override { return m_LargeFont; }

    // Points of the stand-in point store; with the store closed no point is found.
    void AddPoint(std::unique_ptr<CgPoint> point)
    {
        const std::wstring id(point->getName().GetString());
        m_Points[id] = std::move(point);
    }
    void SetStoreOpen(bool open) { m_StoreOpen = open; }
    CgPoint* FindPoint(const CString& id) override
    {
        if (!m_StoreOpen)
            return nullptr;
        auto found = m_Points.find(std::wstring(id.GetString()));
        return found == m_Points.end() ? nullptr : found->second.get();
    }

    // The device type the dialogs float on, as the program answers it.
    int IsDevice1947() override { return GetDeviceType() == 1947 ? 1 : 0; }
    // Event sounds asked for, in order.
    void PlayEventSound(int eventType) override { m_EventSounds.push_back(eventType); }
    std::vector<int> m_EventSounds;

    void SetGnssDriverCancel(int cancel) override { m_DriverCancel = cancel; }
    int GetDriverCancel() const { return m_DriverCancel; }

private:
    CString m_ExeDir = L"\\Programs\\Veltrano";
    int m_ScreenWidth = 320;
    int m_ScreenHeight = 240;
    bool m_StoreOpen = true;
    std::map<std::wstring, std::unique_ptr<CgPoint>> m_Points;
    std::atomic<int> m_DriverCancel{0};
};
