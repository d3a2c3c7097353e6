// LandXML files as background documents: loading one, reading it with the
// unit question and the warnings notice, and rebuilding its alignments.
#include "BackgroundManager.h"

#include "AlignmentVL.h"
#include "KWDialog.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LoadStr.h"
#include "ModelBase.h"
#include "Prompt.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// The question whether a file in other units is read on.
constexpr UINT kUnitsQuestion = 15010;
constexpr UINT kReadFailed = 15009;

// When the path holds no separator both searches give -1, so cut + 1 is 0 and the whole text is
// the title. With mixed separators the later one wins: "C:\jobs/site.xml" gives "site.xml".
CString TitleOf(const CString& path)
{
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(cut + 1);
}

void ShowNotice(const CString& title, const CString& text)
{
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

} // namespace

// The codes fall into three lengths: the metre, the international foot (0.3048) and the US survey
// foot (1200/3937 m). The 0 for any other code is a marker that ConfirmLandXMLUnits tests for, not
// a usable factor.
double CBackgroundManager::ProjectUnitFactor(int unitCode)
{
    switch (unitCode) {
    case 1:
        return 1.0;
    case 2:
    case 3:
        return 0.3048;
    case 4:
    case 5:
        return 0.3048006096012192;
    default:
        return 0.0;
    }
}

// LandXML codes are numbered differently from project unit codes: 1 is a foot here but a metre in
// ProjectUnitFactor. Compare the two only through their factors, never code against code.
double CBackgroundManager::LandXMLUnitFactor(int linearCode, bool metric)
{
    switch (linearCode) {
    case 1:
        return 0.3048;
    case 2:
        return 0.3048006096012192;
    case 3:
        return 1.0;
    case 4:
        return 0.001;
    case 5:
        return 0.01;
    case 6:
        return 1000.0;
    case 7:
        return 0.0254;
    case 8:
        return 1609.344;
    default:
        // No linear unit named: the system's usual one.
        return metric ? 1.0 : 0.3048;
    }
}

int CBackgroundManager::ConfirmLandXMLUnits(const Units* units, const CString& title)
{
    (void)title;
    // A file that states no unit system gives nothing to compare, so it is accepted without a
    // question.
    const UnitSystem* system = units ? units->getSelectedUnits() : nullptr;
    if (!system)
        return 1;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    // Without a survey utility the project counts as metric, code 1.
    const int projectUnit = util ? util->GetUnitLen() : 1;
    const double project = ProjectUnitFactor(projectUnit);
    const double file = LandXMLUnitFactor(system->getLinearUnit(), system->IsMetricSystem());
    // The tolerance is in metres per unit. The two kinds of foot differ by about 6.1e-7, so they
    // pass as equal, while a metre against a foot differs by about 0.7 and raises the question. An
    // unknown project unit has factor 0 and is always asked about.
    if (project != 0.0 && std::fabs(project - file) <= 1e-6)
        return 1;
    const char* name = UnitSystem::LinearName(system->getLinearUnit());
    CString fileUnit = name && *name ? CString(name) : CString(system->IsMetricSystem() ? L"meter" : L"foot");
    CString message;
    message.Format(CString(CLoadStr(kUnitsQuestion)), fileUnit.GetString(),
                   CSurveyUtilityBase::GetUnitLenSymbol(projectUnit).GetString());
    CPrompt prompt(L"Veltrano", nullptr, 4, 0);
    return prompt.AskTwoChoices(message, 1, CString()) == 1 ? 1 : 0;
}

// Works on the first set in map order and gives 1 on every path, since a document without
// alignments is nothing to fail on.
int CBackgroundManager::RebuildAlignments(LXDocVL* document)
{
    AlignmentsCollectionVL* groups = document ? document->GetAlignments() : nullptr;
    if (!groups || groups->GetMap().GetCount() == 0)
        return 1;
    Alignments* first = groups->GetMap().begin()->second;
    AlignmentCollectionVL* alignments = first ? first->GetAlignmentCollection() : nullptr;
    if (!alignments)
        return 1;
    for (auto& entry : alignments->GetMap())
        if (entry.second)
            entry.second->RebuildStationing(1);
    return 1;
}

// The file is read into the document before the unit question, because the units are known only
// after the read. A 0 can therefore leave a document that is already filled, and the caller has to
// discard it, as LoadDocument does. Warnings are shown only once the user has agreed to go on.
int CBackgroundManager::ReadLandXMLFile(const CString& path, LXDocVL* document)
{
    if (!document)
        return 0;
    const CString title = TitleOf(path);
    Units units;
    CString error, warnings;
    {
        LandXML reader;
        if (!reader.Load(path, document, &units, &error, &warnings)) {
            // The reader's own message is preferred; the general text stands in when it gave none.
            ShowNotice(title, error.IsEmpty() ? CString(CLoadStr(kReadFailed)) : error);
            return 0;
        }
    }
    if (!ConfirmLandXMLUnits(&units, title))
        return 0;
    if (!warnings.IsEmpty())
        ShowNotice(title, L"The following warnings were generated while loading the LandXML file:\r\n\r\n" + warnings);
    RebuildAlignments(document);
    // Every road read is drawn on the map, in each of its sets.
    if (AlignmentsCollectionVL* sets = document->GetAlignments())
        for (auto& [name, set] : sets->GetMap())
            if (AlignmentCollectionVL* roads = set ? set->GetAlignmentCollection() : nullptr)
                for (auto& [roadName, road] : roads->GetMap())
                    if (road)
                        road->ShowOnMap();
    document->SetLXDocFileName(path);
    return 1;
}

int CBackgroundManager::LoadDocument(const CString& path, LXDocVL** out)
{
    // Cleared first, so that a failed load leaves the caller with null and not an old pointer.
    if (out)
        *out = nullptr;
    auto document = std::make_unique<LXDocVL>();
    // The number is used up even when the read fails.
    const int number = m_NextNumber++;
    // The map branch is built before the read, so the number has to be drawn here and not when the
    // document joins the list.
    document->BuildSegmentTree(number, true);
    if (!ReadLandXMLFile(path, document.get()))
        return 0;
    document->SetLXDocFileName(path);
    // The plain pointer is taken before the move empties the unique_ptr. The list owns the
    // document, so the pointer handed out is good only until the document is removed.
    LXDocVL* raw = document.get();
    m_Documents.push_back(std::move(document));
    if (out)
        *out = raw;
    return 1;
}
