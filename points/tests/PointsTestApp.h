// The application as the point tests give it: the foundation's fake
// application owning the shared objects the points reach through the
// application base (raw file, transformation, averaging manager, settings
// store, job state), a stand-in for the traverse controller that keeps the
// next point id and the setup (tests of the folders that may build the
// program's controller lend it instead), the point store and project document
// a test hands it, the point settings the points' service header answers,
// with the program's defaults, the open project's staking list, and its code
// list the model's service header answers (both installed for the fake's
// life). The rest of the program the points' service header stands for is
// faked: the instruments answer as a test sets them (none connected by
// default), and what follows a stored, renamed or deleted point is recorded.
// Tests of the folders that may build the instrument drivers and the
// figures lend them (CPointsTestInstruments). The raw file asks the fake for
// the project name, the point store and the instrument height.
#pragma once

#include "../../foundation/tests/FoundationTestApp.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CoordAvCollectionManager.h"
#include "ModelServices.h"
#include "Orientate.h"
#include "PointsServices.h"
#include "RawServices.h"
#include "SettingsXML.h"
#include "StakingListVL.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "TraverseCtrlBase.h"
#include "TscStat.h"
#include "VLBaseDoc.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The project "Job1" reported as open without loading it, with the point
// collection a test hands it, a feature-code document made on first use and
// the figures a test lends it (none by default).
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
    CFigures* GetFigures() override { return m_pFigures; }
    CgPointsVL* m_pPoints = nullptr;
    CFigures* m_pFigures = nullptr;
};

// The traverse controller as the points see it: the next point id of
// measured points, the setup in force, the setup being made and the
// traverse status record. The next id follows the program's rule: an
// invalid id counts as empty, an empty one is the kept id, else the point
// settings' range minimum, else "1", and an id the open project holds moves
// on to the next free one.
class CPointsTestTraverse : public TraverseCtrlBase {
public:
    CString GetPointId() const override { return NextFreeId(CString()); }
    void SetPointId(const CString& id, int barFlag, int refresh) override
    {
        (void)barFlag;
        (void)refresh;
        CString given = id;
        CSvPnts* store = Store();
        if (!given.IsEmpty() && store && store->IsValidPointName(given) != 1) {
            CString message, detail, third;
            store->GetErrorText(message, detail, third);
            given.Empty();
        }
        m_NextPointId = NextFreeId(given);
    }
    COrientate* GetOrientation() override { return &m_Orientation; }
    structSetupRec* GetSetupRecord() override { return &m_SetupRec; }
    TscStat* GetTscStat() override { return &m_TscStat; }
    // The project's points go: no setup keeps a reference to them.
    void ForgetProjectPoints()
    {
        m_Orientation.Reset();
        m_SetupRec.m_Orientation.Reset();
    }

private:
    static CSvPnts* Store()
    {
        CVLBaseApp* app = GetVLBaseApp();
        return app ? app->GetPnts() : nullptr;
    }
    CString NextFreeId(const CString& id) const
    {
        CString next = id.IsEmpty() ? m_NextPointId : id;
        if (next.IsEmpty())
            next = PointsServices::Get().GetPointIDRangeMin();
        if (next.IsEmpty())
            next = L"1";
        CSvPnts* store = Store();
        if (store && store->PointExists(next, 0))
            next = store->NextFreeName(next);
        return next;
    }

    CString m_NextPointId;
    COrientate m_Orientation;
    structSetupRec m_SetupRec;
    TscStat m_TscStat;
};

class CPointsTestApp;

// The points' service answers of the point tests' application: the point
// settings it holds, and a fake of the rest of the program the header
// stands for. Tests that lend real instruments and figures answer through a
// subclass.
class CPointsTestAnswers : public CPointsServices {
public:
    explicit CPointsTestAnswers(CPointsTestApp& app) : m_App(app) {}
    CString GetPointIDRangeMin() override;
    CString GetPointIDRangeMax() override;
    int GetPointIDInterval() override;
    int GetKeepNote() override;
    void SetKeepNote(int keep) override;
    CString GetRetainedNote() override;
    void SetRetainedNote(LPCTSTR note) override;
    int GetLineToggle() override;
    void SetLineToggle(int command) override;
    void SetAlphaNumericIds(int value) override;
    StakingListVL* GetStakingList() override;
    void SetAlphaNumericCaseSensitive(int value) override;

    // What follows a point: recorded. A stored point joins figure
    // m_NextFigure (0: none).
    int OnPointStored(const Pnt& point, int lineCommand) override
    {
        m_Stored.emplace_back(point.GetIdTxt(), lineCommand);
        return lineCommand != 0 ? m_NextFigure : 0;
    }
    void OnPointRenamed(const CString& oldId, const CString& newId) override { m_Renamed.emplace_back(oldId, newId); }
    void OnPointDeleted(const CString& id) override { m_Deleted.push_back(id); }
    void OnSetupLost() override { ++m_SetupLost; }
    void OnGroupCodePointStored(int figure) override { m_GroupCodeFigures.push_back(figure); }
    // The instruments as a test sets them.
    int IsInstrumentConnected() override { return m_InstrumentConnected; }
    int IsReceiverOnline() override { return m_ReceiverOnline; }
    int IsAutoLocationOn() override { return m_AutoLocation; }
    int GetAutoPoleModel() override { return m_AutoPoleModel; }

    std::vector<std::pair<CString, int>> m_Stored;
    std::vector<std::pair<CString, CString>> m_Renamed;
    std::vector<CString> m_Deleted;
    std::vector<int> m_GroupCodeFigures;
    int m_SetupLost = 0;
    int m_NextFigure = 0;
    int m_InstrumentConnected = 0;
    int m_ReceiverOnline = 0;
    int m_AutoLocation = 0;
    int m_AutoPoleModel = 0;

protected:
    CPointsTestApp& m_App;
};

class CPointsTestApp : public CFoundationTestApp {
public:
    CPointsTestApp() { m_Raw->SetServices(&m_RawServices); }
    ~CPointsTestApp() override { m_pTraverseCtrl = nullptr; }

    // The instrument drivers a test lends (made by m_MakeDrivers, when
    // set) and the transformation, as the program makes them at start-up.
    void CreateManagers()
    {
        if (m_MakeDrivers)
            m_MakeDrivers();
        if (!m_Transform)
            m_Transform = std::make_unique<CTransform>();
    }
    std::function<void()> m_MakeDrivers;
    // The drivers lent (none by default; not owned).
    T2* GetT2() override { return m_pT2; }
    G2* GetG2() override { return m_pG2; }
    void LendDrivers(T2* t2, G2* g2)
    {
        m_pT2 = t2;
        m_pG2 = g2;
    }
    // The instrument kind (the base's 64 until a test sets one).
    int GetInstrumentType() const override { return m_InstrumentType; }
    void SetInstrumentType(int type) override { m_InstrumentType = type; }
    int m_InstrumentType = 64;
    // The instrument height the raw file records (a lent driver's, else
    // this value).
    double m_InstrumentHeight = 0.0;
    std::function<double()> m_LentInstrumentHeight;
    double GetInstrumentHeight() const { return m_LentInstrumentHeight ? m_LentInstrumentHeight() : m_InstrumentHeight; }
    CTransform* GetTransform() override { return m_Transform.get(); }
    // The points' service answers in force for the fake's life.
    CPointsTestAnswers& Answers() { return m_PointServices; }

    // The traverse controller: the stand-in unless a test lent the
    // program's (not owned; null hands back to the stand-in), given as its
    // base and as the application's accessor hands it to the folders above
    // the setup, with what makes it let go of the project's points.
    void CreateTraverseCtrl() override
    {
        if (!m_pTraverseCtrl)
            m_pTraverseCtrl = &m_Traverse;
    }
    void LendTraverseCtrl(TraverseCtrlBase* traverse, TraverseCtrl* program, std::function<void()> forgetPoints)
    {
        m_pTraverseCtrl = traverse ? traverse : &m_Traverse;
        m_pLentTraverse = traverse ? program : nullptr;
        m_ForgetLentPoints = traverse ? std::move(forgetPoints) : nullptr;
    }
    // The lent controller (null with the stand-in).
    TraverseCtrl* GetTraverseCtrl() override { return m_pLentTraverse; }
    // The project's points are about to go, as when the project closes: the
    // setup lets go of them.
    void ForgetSetupPoints()
    {
        if (m_ForgetLentPoints)
            m_ForgetLentPoints();
        else
            m_Traverse.ForgetProjectPoints();
    }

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
    friend class CPointsTestAnswers;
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
        double GetInstrumentHeight() override { return m_App.GetInstrumentHeight(); }

    private:
        CPointsTestApp& m_App;
    };

    T2* m_pT2 = nullptr;
    G2* m_pG2 = nullptr;
    CPointsTestTraverse m_Traverse;
    TraverseCtrl* m_pLentTraverse = nullptr;
    std::function<void()> m_ForgetLentPoints;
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
    CPointsTestAnswers m_PointServices{*this};
    ScopedServices<CPointsServices> m_InstalledPointServices{&m_PointServices};
    ModelAnswers m_ModelServices{*this};
    ScopedServices<CModelServices> m_InstalledModelServices{&m_ModelServices};
};

inline CString CPointsTestAnswers::GetPointIDRangeMin() { return m_App.m_PointIDRangeMin; }
inline CString CPointsTestAnswers::GetPointIDRangeMax() { return m_App.m_PointIDRangeMax; }
inline int CPointsTestAnswers::GetPointIDInterval() { return m_App.m_PointIDInterval; }
inline int CPointsTestAnswers::GetKeepNote() { return m_App.m_KeepNote; }
inline void CPointsTestAnswers::SetKeepNote(int keep) { m_App.m_KeepNote = keep; }
inline CString CPointsTestAnswers::GetRetainedNote() { return m_App.m_RetainedNote; }
inline void CPointsTestAnswers::SetRetainedNote(LPCTSTR note) { m_App.m_RetainedNote = note; }
inline int CPointsTestAnswers::GetLineToggle() { return m_App.m_LineToggle; }
inline void CPointsTestAnswers::SetLineToggle(int command) { m_App.SetLineToggle(command); }
inline void CPointsTestAnswers::SetAlphaNumericIds(int value) { m_App.m_AlphaNumericIds = value; }
inline StakingListVL* CPointsTestAnswers::GetStakingList() { return m_App.GetStakingList(); }
inline void CPointsTestAnswers::SetAlphaNumericCaseSensitive(int value) { m_App.m_AlphaNumericCaseSensitive = value; }
