// The program's instrument drivers and the project's figures, lent to the
// point tests' application for the life of a fixture: the total station and
// the GNSS receiver as the program makes them at start-up, the figures on
// the test document, and the points' service answers the program gives for
// them (a stored point joins the figures by its line command and the group
// codes move on, a renamed or deleted point's nodes follow, the instrument
// state and the observed point come from the drivers). A fixture that
// needs them holds one after its application and document; the drivers are
// made when the application makes its managers.
#pragma once

#include "../../points/tests/PointsTestApp.h"

#include "Figures.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GroupCodeShots.h"
#include "ProjectFigures.h"
#include "T2.h"

#include <memory>

class CPointsTestInstruments {
public:
    // The figures go on the document when there is one.
    CPointsTestInstruments(CPointsTestApp& app, CPointsTestDoc* doc) : m_App(app), m_pDoc(doc)
    {
        if (m_pDoc)
            m_pDoc->m_pFigures = &m_Figures;
        m_App.m_MakeDrivers = [this] {
            if (!m_T2)
                m_T2 = std::make_unique<T2>();
            if (!m_G2)
                m_G2 = std::make_unique<G2>();
            Lend();
        };
        m_App.m_LentInstrumentHeight = [this] { return m_T2 ? m_T2->GetTargetHeight(4) : 0.0; };
    }
    ~CPointsTestInstruments()
    {
        m_App.LendDrivers(nullptr, nullptr);
        m_App.m_MakeDrivers = nullptr;
        m_App.m_LentInstrumentHeight = nullptr;
        if (m_pDoc)
            m_pDoc->m_pFigures = nullptr;
    }
    CPointsTestInstruments(const CPointsTestInstruments&) = delete;
    CPointsTestInstruments& operator=(const CPointsTestInstruments&) = delete;

    T2* GetT2() { return m_T2.get(); }
    G2* GetG2() { return m_G2.get(); }
    // Replaces the total station's driver (a test's own; owned from here on).
    void SetT2(T2* driver)
    {
        m_T2.reset(driver);
        Lend();
    }
    CFigures& Figures() { return m_Figures; }

private:
    class Answers : public CPointsTestAnswers {
    public:
        Answers(CPointsTestApp& app, CPointsTestInstruments& owner) : CPointsTestAnswers(app), m_Owner(owner) {}
        int OnPointStored(const Pnt& point, int lineCommand) override { return AddShotToFigure(point, lineCommand); }
        void OnPointRenamed(const CString& oldId, const CString& newId) override
        {
            RenamePointInFigures(oldId, newId);
        }
        void OnPointDeleted(const CString& id) override { RemovePointFromFigures(id); }
        int GetGroupCodeDescription(CString& description) override { return GroupCodeDescription(description); }
        void OnGroupCodePointStored(int figure) override { GroupCodePointStored(figure); }
        int IsInstrumentConnected() override { return Station() && Station()->IsConnected() ? 1 : 0; }
        int IsReceiverOnline() override { return m_Owner.m_G2 && m_Owner.m_G2->IsReceiverOnline() ? 1 : 0; }
        int IsAutoLocationOn() override { return Station() && Station()->IsAutoLocationEnabled() ? 1 : 0; }
        int GetAutoPoleModel() override { return Station() ? Station()->GetAutoPoleModel() : 0; }
        int ComputeObservedPoint(const Shot& shot, Pnt* point) override
        {
            TraverseCtrlBase* traverse = m_App.GetTraverseCtrlBase();
            return Station() && traverse ? Station()->ComputeObservedPoint(shot, point, 0, traverse->GetOrientation()) : 0;
        }

        bool GetAntennaHeight(double* metres) override
        {
            if (!m_Owner.m_G2)
                return false;
            *metres = m_Owner.m_G2->GetConfig()->GetActiveProfile()->Antenna.Height;
            return true;
        }
        void SetAntennaHeight(double metres, int heightKind, double* before, double* after) override
        {
            CGPSConfig* config = m_Owner.m_G2->GetConfig();
            *before = config->GetAntennaHeight(heightKind);
            config->GetActiveProfile()->Antenna.Height = metres;
            config->SaveActiveProfile();
            *after = config->GetAntennaHeight(heightKind);
        }

    private:
        T2* Station() { return m_Owner.m_T2.get(); }
        CPointsTestInstruments& m_Owner;
    };

    void Lend() { m_App.LendDrivers(m_T2.get(), m_G2.get()); }

    CPointsTestApp& m_App;
    CPointsTestDoc* m_pDoc;
    std::unique_ptr<T2> m_T2;
    std::unique_ptr<G2> m_G2;
    CFigures m_Figures;
    Answers m_Answers{m_App, *this};
    ScopedServices<CPointsServices> m_Installed{&m_Answers};
};
