// The application as the point and raw-file tests give it: the foundation's
// fake application owning the shared objects those subsystems reach through
// the application base (raw file, instrument drivers, transformation,
// traverse controller, averaging manager, settings store, job state), the
// point store and project document a test hands it, the point settings the
// points' service header answers, with the program's defaults, the open
// project's staking list, and its code list the model's service header answers (both installed
// for the fake's life). The raw file asks the fake for the project name,
// the point store and the total station's instrument height.
#pragma once

#include "../../foundation/tests/FoundationTestApp.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CoordAvCollectionManager.h"
#include "Figures.h"
#include "G2.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "RawServices.h"
#include "SettingsXML.h"
#include "StakingListVL.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VLBaseDoc.h"

#include <memory>

// The project "Job1" reported as open without loading it, with the point
// collection a test hands it, a feature-code document made on first use and
// its figures (without a table).
class CPointsTestDoc : public CVLBaseDoc {
public:
    ~CPointsTestDoc() override
    {
        delete m_pFeatDoc;
        m_pFeatDoc = nullptr;
    }
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
    CgPointsVL* GetCgPoints() override { return m_pPoints; }
    CEdFcfDoc* GetFeatDoc() override
    {
        if (!m_pFeatDoc)
            m_pFeatDoc = new CEdFcfDoc;
        return m_pFeatDoc;
    }
    CFigures* GetFigures() override { return &m_Figures; }
    CgPointsVL* m_pPoints = nullptr;
    CFigures m_Figures;
};

class CPointsTestApp : public CFoundationTestApp {
public:
    CPointsTestApp() { m_Raw->SetServices(&m_RawServices); }
    ~CPointsTestApp() override
    {
        delete static_cast<TraverseCtrl*>(m_pTraverseCtrl);
        m_pTraverseCtrl = nullptr;
    }

    // The instrument drivers and the transformation, as the program makes
    // them at start-up.
    void CreateManagers()
    {
        if (!m_T2)
            m_T2 = std::make_unique<T2>();
        if (!m_G2)
            m_G2 = std::make_unique<G2>();
        if (!m_Transform)
            m_Transform = std::make_unique<CTransform>();
    }
    T2* GetT2() override { return m_T2.get(); }
    // The instrument kind (the base's 64 until a test sets one).
    int GetInstrumentType() const override { return m_InstrumentType; }
    void SetInstrumentType(int type) override { m_InstrumentType = type; }
    int m_InstrumentType = 64;
    // Replaces the driver (a test's own; owned from here on).
    void SetT2(T2* driver) { m_T2.reset(driver); }
    G2* GetG2() override { return m_G2.get(); }
    CTransform* GetTransform() override { return m_Transform.get(); }

    void CreateTraverseCtrl() override
    {
        if (!m_pTraverseCtrl)
            m_pTraverseCtrl = new TraverseCtrl;
    }
    TraverseCtrl* GetTraverseCtrl() override { return static_cast<TraverseCtrl*>(GetTraverseCtrlBase()); }

    CTDSRaw* GetZIRRaw() override { return m_Raw.get(); }
    // Replaces the raw file (a test's own, such as the project's raw file
    // with its runs; owned from here on).
    void SetRaw(std::unique_ptr<CTDSRaw> raw)
    {
        m_Raw = std::move(raw);
        m_Raw->SetServices(&m_RawServices);
    }
    CCoordAv_CollectionManager* GetCoordAvManager() override
    {
        if (!m_CoordAv)
            m_CoordAv = std::make_unique<CCoordAv_CollectionManager>();
        return m_CoordAv.get();
    }
    CSettingsXML* GetSettingsXML() override
    {
        if (!m_Settings)
            m_Settings = std::make_unique<CSettingsXML>();
        return m_Settings.get();
    }
    TscStat* GetJobInfo() override { return &m_JobInfo; }
    // The map scene a test hands the application (none by default).
    NDCModel* m_pModel = nullptr;
    NDCModel* GetNDCModel() override { return m_pModel; }

    // The point store and the lookup through it.
    CSvPnts* GetPnts() override { return m_pPnts; }
    void SetPnts(CSvPnts* store) { m_pPnts = store; }
    CgPoint* FindPoint(const CString& id) override { return m_pPnts ? m_pPnts->FindPoint(id) : nullptr; }

    // The project document and folder; the project is open while the
    // document says so. The document's staking list and code list go with it.
    void SetProject(CVLBaseDoc* doc, LPCTSTR folder)
    {
        m_StakingList.reset();
        m_Automap.reset();
        m_pDoc = doc;
        m_ProjectFolder = folder;
    }
    CVLBaseDoc* GetProjDocBase() override { return m_pDoc; }
    int IsProjectOpen() override { return m_pDoc && m_pDoc->IsProjectOpen() ? 1 : 0; }
    CString GetProjectFolder() override { return IsProjectOpen() ? m_ProjectFolder : CString(); }

    // Point ids that may hold letters, and whether case tells them apart.
    int m_AlphaNumericIds = 1;
    int m_AlphaNumericCaseSensitive = 1;
    int GetAlphaNumericIds() const override { return m_AlphaNumericIds; }
    int GetAlphaNumericCaseSensitive() const override { return m_AlphaNumericCaseSensitive; }
    void SetAlphaNumericIds(int value) { m_AlphaNumericIds = value; }

    // The point settings, with the program's defaults.
    CString m_PointIDRangeMin = L"1";
    CString m_PointIDRangeMax;
    int m_PointIDInterval = 1;
    int m_KeepNote = 0;
    CString m_RetainedNote;
    // The line command the next point starts with; only the straight, smooth
    // and arc-point commands are kept, any other ends the line.
    int GetLineToggle() const { return m_LineToggle; }
    void SetLineToggle(int command) { m_LineToggle = command >= 2332 && command <= 2334 ? command : 0; }

    // The open project's code list, made on first request; none without a
    // project document.
    AutomapCollectionVL* GetAutomapCollection()
    {
        if (!m_pDoc)
            return nullptr;
        if (!m_Automap)
            m_Automap = std::make_unique<AutomapCollectionVL>();
        return m_Automap.get();
    }
    // The open project's staking list on the document's points, made on
    // first request; none without a project document.
    StakingListVL* GetStakingList()
    {
        if (!m_pDoc)
            return nullptr;
        if (!m_StakingList)
            m_StakingList = std::make_unique<StakingListVL>(m_pDoc->GetCgPoints());
        return m_StakingList.get();
    }

private:
    class PointAnswers : public CPointsServices {
    public:
        explicit PointAnswers(CPointsTestApp& app) : m_App(app) {}
        CString GetPointIDRangeMin() override { return m_App.m_PointIDRangeMin; }
        CString GetPointIDRangeMax() override { return m_App.m_PointIDRangeMax; }
        int GetPointIDInterval() override { return m_App.m_PointIDInterval; }
        int GetKeepNote() override { return m_App.m_KeepNote; }
        void SetKeepNote(int keep) override { m_App.m_KeepNote = keep; }
        CString GetRetainedNote() override { return m_App.m_RetainedNote; }
        void SetRetainedNote(LPCTSTR note) override { m_App.m_RetainedNote = note; }
        int GetLineToggle() override { return m_App.m_LineToggle; }
        void SetLineToggle(int command) override { m_App.SetLineToggle(command); }
        void SetAlphaNumericIds(int value) override { m_App.m_AlphaNumericIds = value; }
        StakingListVL* GetStakingList() override { return m_App.GetStakingList(); }
        void SetAlphaNumericCaseSensitive(int value) override { m_App.m_AlphaNumericCaseSensitive = value; }

    private:
        CPointsTestApp& m_App;
    };
    class ModelAnswers : public CModelServices {
    public:
        explicit ModelAnswers(CPointsTestApp& app) : m_App(app) {}
        AutomapCollectionVL* GetProjectAutomapCollection() override { return m_App.GetAutomapCollection(); }

    private:
        CPointsTestApp& m_App;
    };
    class RawAnswers : public CRawServices {
    public:
        explicit RawAnswers(CPointsTestApp& app) : m_App(app) {}
        CString GetProjectName() override
        {
            return m_App.IsProjectOpen() ? m_App.m_pDoc->GetProjectName() : CString();
        }
        double GetInstrumentHeight() override { return m_App.m_T2 ? m_App.m_T2->GetTargetHeight(4) : 0.0; }

    private:
        CPointsTestApp& m_App;
    };

    std::unique_ptr<T2> m_T2;
    std::unique_ptr<G2> m_G2;
    std::unique_ptr<CTransform> m_Transform;
    std::unique_ptr<CCoordAv_CollectionManager> m_CoordAv;
    std::unique_ptr<CSettingsXML> m_Settings;
    TscStat m_JobInfo;
    CSvPnts* m_pPnts = nullptr;
    CVLBaseDoc* m_pDoc = nullptr;
    CString m_ProjectFolder;
    int m_LineToggle = 0;
    std::unique_ptr<AutomapCollectionVL> m_Automap;
    std::unique_ptr<StakingListVL> m_StakingList;
    RawAnswers m_RawServices{*this};
    std::unique_ptr<CTDSRaw> m_Raw = std::make_unique<CTDSRaw>();
    PointAnswers m_PointServices{*this};
    ScopedServices<CPointsServices> m_InstalledPointServices{&m_PointServices};
    ModelAnswers m_ModelServices{*this};
    ScopedServices<CModelServices> m_InstalledModelServices{&m_ModelServices};
};
