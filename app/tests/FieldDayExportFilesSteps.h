// The field day's files of points and observations, by taps from Menu,
// Import / Export: after the GNSS afternoon the survey report, the CR5 files
// (plain and sequential), the field book, KML and SIMA, each read back by
// an outside reader; at the end of the day the SIMA file imported into a
// second project made on the start page.
#pragma once

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FieldDayAsciiSteps.h"
#include "FileBrowseScript.h"
#include "FileBrowseVL.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "KWDialog.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The file named in the chooser, OK.
inline void FieldFilesName(const wchar_t* name)
{
    vl::ui::test::AnswerNextModal(PersonStep([name](CWnd* w) {
        auto* dlg = dynamic_cast<CFileBrowseVL*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeAsPerson(dlg, CFileBrowseVL::IDC_NAME, name);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
}

// Menu, Import / Export, Shapefiles and KML, then the entry.
inline void FieldFilesGisMenuTo(int action, const wchar_t* caption)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1003, L"Shapefiles and KML");
    }));
    AnswerNextModal(PersonStep([action, caption](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), action, caption);
    }));
}

// The prompt that follows the chooser, looked at and closed by its button.
inline void FieldFilesShootPrompt(const std::string& name)
{
    vl::ui::test::AnswerNextModal(PersonStep([name](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPrompt*>(w), nullptr) << name;
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/fieldday_" + name + "_480x640.png"));
        // The prompt's one button, wherever it stands.
        for (const int id : {CKWDialog::IDC_FIRST_BUTTON, CKWDialog::IDC_SECOND_BUTTON}) {
            CWnd* button = w->GetDlgItem(id);
            if (button && button->IsWindowVisible() && button->IsWindowEnabled()) {
                TapAsPerson(button);
                return;
            }
        }
        ADD_FAILURE() << "the prompt has no button to tap";
    }));
}

inline std::string FieldFilesRun(const std::string& command)
{
    bool ok = false;
    const std::string out = vl::test::RunCommand(command + " 2>&1", ok);
    EXPECT_TRUE(ok) << command << "\n" << out;
    return out;
}

// The project's points in database order: id and the stored point.
inline std::vector<std::pair<CString, CgPoint*>> FieldFilesPoints(CVeltranoApp& app)
{
    std::vector<std::pair<CString, CgPoint*>> points;
    CSvPnts* store = app.GetPnts();
    CCgPointDB* db = store && store->GetCollection() ? store->GetCollection()->GetDatabase() : nullptr;
    for (long r = 1; db && r <= db->RecCount(); ++r) {
        const CString name = db->RecName(r);
        if (CgPoint* p = store->FindPoint(name))
            points.emplace_back(name, p);
    }
    return points;
}

// A decimal id of a 32-bit number written as such, else -1.
inline long FieldFilesNumber(const CString& id)
{
    const std::string text = vl::enc::ToUtf8(id.GetString());
    if (text.empty() || text.size() > 10)
        return -1;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    return *end == 0 && std::to_string(n) == text && n != -1 ? n : -1;
}

// The id of the afternoon's GNSS point: the first stored GNSS record after
// the morning's part of the raw file.
inline std::string FieldFilesRoverId(const std::string& folder, std::size_t rawBefore)
{
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    std::size_t record = std::min(rawBefore, raw.size());
    while ((record = raw.find("GS,PN", record)) != std::string::npos && record > 0 && raw[record - 1] != '\n')
        ++record;
    if (record == std::string::npos)
        return std::string();
    return raw.substr(record + 5, raw.find(',', record + 5) - record - 5);
}

// After the GNSS afternoon: every file written from the menu and read back.
inline void FieldExportFilesOfTheAfternoon(CVeltranoApp& app, const std::string& folder, const std::string& roverId)
{
    ASSERT_FALSE(roverId.empty()) << "no GNSS point in the afternoon";
    CMainFrame* frame = app.GetMainFrame();
    const auto points = FieldFilesPoints(app);
    ASSERT_FALSE(points.empty());

    // The GNSS survey report, rebuilt from the raw file: the rover's point
    // among the measured points.
    CPrompt::ResetTestHook();
    FieldAsciiMenuTo(8, L"GNSS Survey Report");
    FieldFilesName(L"afternoon.html");
    FieldFilesShootPrompt("survey_report_written");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    const std::string report = vl::test::ReadHostFile(folder + "afternoon.html");
    EXPECT_NE(report.find("--Project Information"), std::string::npos) << report;
    EXPECT_NE(report.find("Project Name:             Field1"), std::string::npos) << report;
    EXPECT_NE(report.find("--Measured Points"), std::string::npos) << report;
    EXPECT_NE(report.find("Point ID:       " + roverId), std::string::npos) << report;
    FieldFilesRun("xmllint --html --noout '" + folder + "afternoon.html'");

    // CR5, plain: every numeric point in database order; sequential: record
    // k holds point k or a placeholder.
    const std::string reader =
        "/usr/bin/python3 -c \"import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "j,last,lay=struct.unpack_from('<30sii',d,0)\n"
        "print(j.rstrip(b'\\\\0').decode(),last,lay)\n"
        "for o in range(38,len(d),45): print(struct.unpack_from('<iddd',d,o)[0])\n\" ";
    std::vector<long> numbers;
    for (const auto& p : points)
        if (FieldFilesNumber(p.first) >= 0)
            numbers.push_back(FieldFilesNumber(p.first));
    ASSERT_FALSE(numbers.empty());
    FieldAsciiMenuTo(6, L"CR5 Export");
    FieldFilesName(L"field.cr5");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    std::istringstream plain(FieldFilesRun(reader + "'" + folder + "field.cr5'"));
    std::string job;
    long last = 0, layout = 0;
    plain >> job >> last >> layout;
    EXPECT_EQ(job, "Field1");
    EXPECT_EQ(layout, -1);
    EXPECT_EQ(last, FieldFilesNumber(points.back().first));
    std::vector<long> written;
    for (long n = 0; plain >> n;)
        written.push_back(n);
    EXPECT_EQ(written, numbers);

    FieldAsciiMenuTo(7, L"CR5 Export, Sequential Numbers");
    FieldFilesName(L"sequential.cr5");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    std::istringstream sequential(FieldFilesRun(reader + "'" + folder + "sequential.cr5'"));
    sequential >> job >> last >> layout;
    EXPECT_EQ(layout, 1);
    std::set<long> positive;
    for (long n : numbers)
        if (n > 0)
            positive.insert(n);
    long k = 0;
    for (long n = 0; sequential >> n;) {
        ++k;
        EXPECT_TRUE(n == k ? positive.count(k) == 1 : n == -1 && positive.count(k) == 0) << k << " holds " << n;
    }
    EXPECT_EQ(k, *positive.rbegin());

    // The field book: the job line, a line per point with a position, the
    // figures' blocks.
    FieldAsciiMenuTo(5, L"Field Book Export");
    FieldFilesName(L"field.fbk");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    const std::string fbk = vl::test::ReadHostFile(folder + "field.fbk");
    EXPECT_EQ(fbk.compare(0, 15, "JOB Field1 ! DT"), 0) << fbk;
    EXPECT_NE(fbk.find("\nNE SS " + roverId + " "), std::string::npos) << fbk;
    EXPECT_NE(fbk.find("\nBEG "), std::string::npos) << fbk;
    EXPECT_NE(fbk.find("\nPT 2\nPT 3\n"), std::string::npos) << fbk;
    EXPECT_NE(fbk.find("\nEND "), std::string::npos) << fbk;

    // KML: one placemark per point, read by GDAL as 3D points.
    FieldFilesGisMenuTo(2, L"Export KML File");
    FieldFilesName(L"field.kml");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    const std::string kml = FieldFilesRun("ogrinfo -ro -al -q '" + folder + "field.kml'");
    std::size_t placemarks = 0;
    for (std::size_t at = kml.find("POINT Z ("); at != std::string::npos; at = kml.find("POINT Z (", at + 1))
        ++placemarks;
    EXPECT_EQ(placemarks, points.size()) << kml;

    // SIMA: the records in code page 932, one A01 per point.
    FieldAsciiMenuTo(3, L"Export SIMA File");
    FieldFilesName(L"field.sim");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    const std::string sima = FieldFilesRun("iconv -f CP932 -t UTF-8 '" + folder + "field.sim'");
    EXPECT_EQ(sima.compare(0, 13, "G00,4,Field1,"), 0) << sima;
    std::size_t records = 0;
    for (std::size_t at = sima.find("\nA01,"); at != std::string::npos; at = sima.find("\nA01,", at + 1))
        ++records;
    EXPECT_EQ(records, points.size()) << sima;
    EXPECT_NE(sima.find("\nA99,\nG99\n"), std::string::npos) << sima;
}

// At the end of the day: a second project made on the start page takes the
// SIMA file in; its points stand where the first project's did.
inline void FieldImportSimaIntoSecondProject(const std::string& firstFolder)
{
    using vl::ui::test::AnswerNextModal;
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    CVeltranoApp second;
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Field2");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        if (dynamic_cast<CDlgReconnect*>(w))
            TapAsPerson(w->GetDlgItem(IDOK));   // carry on without an instrument
    }));
    CPrompt::ScriptAnswer(0);   // the new project has no automap template: go on without one
    ASSERT_TRUE(second.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return second.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    vl::ui::test::ClearModalAnswers();
    ASSERT_EQ(second.GetProjDoc()->GetProjectName(), CString(L"Field2"));
    ASSERT_TRUE(FieldFilesPoints(second).empty());

    // The file handed over in the data folder, where the import looks.
    const std::string data = vl::test::HostPath(second.GetDataPath().GetString());
    std::filesystem::copy_file(firstFolder + "field.sim", data + "/field.sim",
                               std::filesystem::copy_options::overwrite_existing);
    CPrompt::ResetTestHook();
    FieldAsciiMenuTo(2, L"Import SIMA File");
    AnswerNextModal(ChooseFileScript(L"field.sim"));
    FieldFilesShootPrompt("sima_imported");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(second.GetMainFrame()));

    // Every A01 record of the file is a point of the new project.
    const std::string sima = FieldFilesRun("iconv -f CP932 -t UTF-8 '" + firstFolder + "field.sim'");
    std::istringstream lines(sima);
    std::size_t expected = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("A01,", 0) != 0)
            continue;
        ++expected;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');)
            f.push_back(v);
        ASSERT_GE(f.size(), 6u) << line;
        const CgPoint* p = second.GetPnts()->FindPoint(CString(vl::enc::FromUtf8(f[1]).c_str()));
        ASSERT_NE(p, nullptr) << line;
        EXPECT_NEAR(p->getNorthing(), std::stod(f[3]), 1e-6) << line;
        EXPECT_NEAR(p->getEasting(), std::stod(f[4]), 1e-6) << line;
        if (f[5] != "-99999999.000000") {
            EXPECT_NEAR(p->getElevation(), std::stod(f[5]), 1e-6) << line;
        }
    }
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(FieldFilesPoints(second).size(), expected);
    ASSERT_FALSE(CPrompt::Shown().empty());
    CString count;
    count.Format(L"Points imported: %d", static_cast<int>(expected));
    EXPECT_EQ(CPrompt::Shown().back().message, count);

    second.ExitProgram();
    vl::ui::test::ProcessEvents();
    second.ExitInstance();
}
