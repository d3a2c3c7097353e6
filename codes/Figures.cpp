// The figures model: building and editing figures, the current figure, and
// the figures table and XML.
#include "Figures.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DoublePrecisionStore.h"
#include "FStream.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "ProgressWnd.h"
#include "PointsServices.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TopoToolbar1.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Node kinds: straight, arc about a centre the shorter way (at most 180
// degrees) and the longer way, arc through a point, spline, circle.
enum : int { kStraight = 0, kArcShort = 1, kArcLong = 2, kArcPoint = 3, kSpline = 6, kCircle = 7 };

enum : UINT {
    IDS_NO_CODE_VALUE = 22087,
    IDS_TAP_FOR_CODE = 22088,
    IDS_LOAD_TEXT = 22222,
    IDS_LOAD_TITLE = 22223,
    IDS_TABLE_TITLE = 22226,
    IDS_TABLE_FAILED = 22227,
    IDS_CLOSE_TITLE = 22287,
    IDS_CLOSE_TOO_FEW = 22288,
    IDS_DELETE_FIGURE_TITLE = 22289,
    IDS_DELETE_FIGURE_TEXT = 22290,
    IDS_DELETE_EMPTY_FIGURE = 22291,
    IDS_SEGMENT_OF = 22292,
    IDS_SEGMENT_LINE = 22293,
    IDS_SEGMENT_ARC = 22294,
    IDS_SEGMENT_ARC_OPEN = 22295,
    IDS_SEGMENT_ARC_POINT = 22296,
    IDS_SEGMENT_ARC_POINT_OPEN = 22297,
    IDS_DELETE_SEGMENT_TITLE = 22298,
    IDS_DELETE_SEGMENT_TEXT = 22299,
};
enum : UINT { IDI_OK = 594, IDI_OK_PRESSED = 628 };

// Longest code the feature-code library keys on.
constexpr int kLibraryKeyChars = 32;
// Free memory asked for while a large table loads, in kilobytes.
constexpr double kLoadMemoryKb = 1024.0;

bool IsArcMiddle(int kind) { return kind == kArcShort || kind == kArcLong || kind == kArcPoint; }
bool IsKnownKind(int kind)
{
    return kind == kStraight || IsArcMiddle(kind) || kind == kSpline || kind == kCircle;
}

double PlanDistance(const Pnt& a, const Pnt& b) { return std::hypot(b.x - a.x, b.y - a.y); }

CVLBaseApp* App() { return GetVLBaseApp(); }

// Messages are shown only while the program may ask the user something.
bool MayPrompt()
{
    CVLBaseApp* app = App();
    return app && !app->GetQuietMode();
}

void ShowMessage(UINT title, const CString& message)
{
    if (!MayPrompt())
        return;
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, IDI_OK, IDI_OK_PRESSED);
}

CEdFcfDoc* FeatureLibrary()
{
    CVLBaseApp* app = App();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDocBase() : nullptr;
}

bool IsPlaceholder(const CString& text)
{
    return text == CString(CLoadStr(IDS_NO_CODE_VALUE)) || text == CString(CLoadStr(IDS_TAP_FOR_CODE));
}

// The library's entry for codes it does not hold: no code, the placeholder
// description.
bool IsDefaultEntry(const FeatureControl* feature)
{
    return feature && feature->m_strCode.IsEmpty() && IsPlaceholder(feature->m_strDescription);
}

// The code of a point's description ("code:remark" names its code before
// the colon); empty for none or a placeholder.
CString CodeOfDescription(CString description)
{
    if (const int colon = description.Find(L':'); colon >= 0)
        description = description.Left(colon);
    description.Trim();
    return IsPlaceholder(description) ? CString() : description;
}

// A figure of points coded with a code the library does not hold is known
// by that code, kept as its description; empty for any other figure.
CString UnlistedCode(const FigInfo& figure)
{
    return IsDefaultEntry(figure.feature) && !IsPlaceholder(figure.name) ? figure.name : CString();
}

} // namespace

CString FigInfo::GetDisplayName() const
{
    CString text;
    if (const CString own = UnlistedCode(*this); !own.IsEmpty()) {
        text.Format(L"%s:%d", own.GetString(), static_cast<int>(index));
    } else if (feature && !feature->m_strCode.IsEmpty()) {
        text.Format(L"%s:%d", feature->m_strCode.GetString(), static_cast<int>(index));
    } else if (feature) {
        text.Format(L"%s:%d", feature->m_strDescription.GetString(), static_cast<int>(index));
        if (name.CompareNoCase(feature->m_strDescription) != 0)
            text += name;
    } else {
        text.Format(L"%s:%d", name.GetString(), static_cast<int>(index));
    }
    return text;
}

CFigures::CFigures()
{
    SetKind(kObjectKind);
    m_ImmediateUpdate = 1;
    // A node's record goes into the table file as the node is added (a kill
    // of the program loses no node); the table is synced to the disk when a
    // figure is started, ended, cut or deleted and when the project closes,
    // not once per node, so a power cut may lose the nodes added since.
    m_DB.SetSyncEachWrite(0);
}

CFigures::~CFigures()
{
    TellNodeFreed(nullptr);
}

void CFigures::AddNodeHolder(CFigureNodeHolder* holder)
{
    if (holder && std::find(m_NodeHolders.begin(), m_NodeHolders.end(), holder) == m_NodeHolders.end())
        m_NodeHolders.push_back(holder);
}

void CFigures::RemoveNodeHolder(CFigureNodeHolder* holder)
{
    m_NodeHolders.erase(std::remove(m_NodeHolders.begin(), m_NodeHolders.end(), holder), m_NodeHolders.end());
}

void CFigures::TellNodeFreed(const SegmentPnt* node)
{
    // A copy: a holder may leave the list while it is told.
    const std::vector<CFigureNodeHolder*> holders = m_NodeHolders;
    // Told that every node goes, a holder forgets this model and will not
    // unregister when it is destroyed, so the list lets go of them all: a
    // later clear must not call a bar that is gone.
    if (!node)
        m_NodeHolders.clear();
    for (CFigureNodeHolder* holder : holders)
        holder->OnNodeFreed(node);
}

// ---- Building ----

FigInfo* CFigures::NewFigInfo()
{
    auto* figure = new FigInfo;
    figure->state = 1;
    return figure;
}

SegmentPnt* CFigures::NewSegmentPnt(FigInfo* figure, const Pnt& point, int kind, SegmentPnt* previous)
{
    auto* node = new SegmentPnt;
    node->point = point;
    node->nodeKind = static_cast<short>(kind);
    if (!figure) {
        node->owner = nullptr;
        return node;
    }
    return figure->Link(node, previous);
}

int CFigures::GetNextFeatureIndex(const FeatureControl* feature) const
{
    if (!feature)
        return 0;
    int highest = 0;
    for (int i = 0; i < GetFigureCount(); ++i) {
        const FigInfo* figure = GetFigure(i);
        if (figure->feature == feature && figure->index > highest)
            highest = figure->index;
    }
    return highest + 1;
}

FigInfo* CFigures::AddPointToFigure(const Pnt& point, int command, FeatureControl* feature, FigInfo* figure,
                                    int largeArc)
{
    if (command == 0)
        return nullptr;
    if (!figure) {
        CVLBaseApp* app = App();
        TscStat* job = app ? app->GetJobInfo() : nullptr;
        if (!feature)
            if (CEdFcfDoc* library = FeatureLibrary())
                feature = library->FindFeat(CString());
        figure = NewFigInfo();
        figure->number = static_cast<short>(GetNextNumAvailFrom(job ? job->m_CurrentFigure : 1));
        figure->feature = feature;
        figure->index = static_cast<short>(GetNextFeatureIndex(feature));
        figure->source = 0;
        figure->ended = 0;
        figure->name = feature ? feature->m_strCode : CString();
        // Points coded with a code the library does not hold: the figure
        // takes their code, numbered among the figures of that code.
        if (const CString own = IsDefaultEntry(feature) ? CodeOfDescription(point.GetDesc()) : CString();
            !own.IsEmpty()) {
            figure->name = own;
            int highest = 0;
            for (int i = 0; i < GetFigureCount(); ++i)
                if (const FigInfo* other = GetFigure(i); UnlistedCode(*other).CompareNoCase(own) == 0)
                    highest = std::max(highest, static_cast<int>(other->index));
            figure->index = static_cast<short>(highest + 1);
        }
        SegmentPnt* first = NewSegmentPnt(figure, point, command == CMD_SPLINE ? kSpline : kStraight, nullptr);
        first->sequence = 1;
        AddFigure(figure, 1);
        SaveFigure(figure);
        PostTopoRefresh();
        return figure;
    }

    SegmentPnt* last = GetLastSegment(figure);
    int kind = kStraight;
    switch (command) {
    case CMD_STRAIGHT:
        if (last && last->point.GetIdTxt() == point.GetIdTxt())
            return figure;
        kind = kStraight;
        break;
    case CMD_SPLINE:
        if (last && (last->point.GetIdTxt() == point.GetIdTxt() || PlanDistance(last->point, point) < 1e-5))
            return figure;
        kind = kSpline;
        break;
    case CMD_ON_ARC:
    case CMD_ARC_CENTRE:
        // An arc's middle node needs a node before it and cannot follow
        // another middle node.
        if (!last || IsArcMiddle(last->nodeKind) || PlanDistance(last->point, point) < 0.001)
            return figure;
        kind = command == CMD_ON_ARC ? kArcPoint : largeArc ? kArcLong : kArcShort;
        break;
    default:
        kind = kStraight;
        break;
    }
    SegmentPnt* node = NewSegmentPnt(figure, point, kind, last);
    node->sequence = last ? last->sequence + 1 : 1;
    SaveSegment(node);
    if (m_ImmediateUpdate == 1)
        DrawFigure(figure, 0, 0);
    return figure;
}

void CFigures::CloseFigure(FigInfo* figure)
{
    if (!figure)
        return;
    if (figure->Count() < 3) {
        ShowMessage(IDS_CLOSE_TITLE, CString(CLoadStr(IDS_CLOSE_TOO_FEW)));
        return;
    }
    AddPointToFigure(figure->First()->point, CMD_STRAIGHT, figure->feature, figure);
    figure->closed = 1;
    figure->ended = 1;
    DrawFigure(figure, 0, 0);
}

void CFigures::AddFigure(FigInfo* figure, int draw)
{
    if (!figure)
        return;
    AddFigureToList(std::unique_ptr<FigInfo>(figure));
    const SegmentPnt* first = figure->First();
    const SegmentPnt* last = figure->Last();
    // Nodes of drawing lines carry no ids: an empty id repeats nothing.
    if (first && last && last != first && !first->point.GetIdTxt().IsEmpty() &&
        last->point.GetIdTxt() == first->point.GetIdTxt())
        figure->closed = 1;
    if (draw)
        DrawFigure(figure, 0, 0);
}

// ---- Current figure and edit node ----

void CFigures::SetCurrentFigure(int number)
{
    m_pCurFigure = number ? FindFigure(number) : nullptr;
    if (m_pCurFigure && m_pEditNode && m_pEditNode->owner != m_pCurFigure)
        m_pEditNode = m_pCurFigure->First();
}

void CFigures::SetCurrentFigureDirect(FigInfo* figure)
{
    m_pCurFigure = figure;
    if (CVLBaseApp* app = App())
        if (CTopoToolbar1* bar = app->GetTopoToolbar()) {
            bar->SetCurrentSegment(figure ? figure->Last() : nullptr);
            bar->RefreshLinework();
        }
}

void CFigures::SetEditNode(SegmentPnt* node)
{
    if (!node)
        return;
    m_pEditNode = node;
    CVLBaseApp* app = App();
    if (app && app->GetNDCView())
        if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(app->GetMainWnd()))
            frame->ShowLineCmdBar(1, node);
}

// ---- Look-up and bookkeeping ----

SegmentPnt* CFigures::FindSegmentByObject(long key) const
{
    if (key == 0)
        return nullptr;
    for (int i = 0; i < GetFigureCount(); ++i)
        for (SegmentPnt* node = GetFigure(i)->First(); node; node = node->next)
            if (node->key == key)
                return node;
    return nullptr;
}

int CFigures::CountNodes(const FigInfo* figure) { return figure ? figure->Count() : 0; }

CString CFigures::GetFigureDisplayName(const FigInfo* figure) { return figure ? figure->GetDisplayName() : CString(); }

int CFigures::EndsMeet(const FigInfo* figure)
{
    const SegmentPnt* first = figure ? figure->First() : nullptr;
    const SegmentPnt* last = figure ? figure->Last() : nullptr;
    if (!first || !last)
        return 0;
    const CString a = first->point.GetIdTxt(), b = last->point.GetIdTxt();
    if (!a.IsEmpty() || !b.IsEmpty())
        return a == b ? 1 : 0;
    return std::fabs(first->point.y - last->point.y) < 0.001 && std::fabs(first->point.x - last->point.x) < 0.001
               ? 1
               : 0;
}

void CFigures::SaveFigureMarked(FigInfo* figure, int active)
{
    if (!figure)
        return;
    figure->ended = active ? 0 : 1;
    SaveFigure(figure);
}

void CFigures::RedrawAllFigures()
{
    for (int i = 0; i < GetFigureCount(); ++i)
        DrawFigure(GetFigure(i), 0, 0);
}

void CFigures::ClearFigures()
{
    TellNodeFreed(nullptr);
    m_pEditNode = nullptr;
    FreeFigures();
}

// ---- Editing ----

void CFigures::DeleteMapItem(SegmentPnt* node)
{
    if (!node || node->key == 0)
        return;
    // A key the map no longer holds is only forgotten.
    DeleteSegmentByKey(node->key);
    node->key = 0;
}

void CFigures::PostTopoRefresh()
{
    CVLBaseApp* app = App();
    CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr;
    if (bar && bar->GetSafeHwnd())
        bar->PostMessage(WM_COMMAND, kTopoRefreshCommand, 0);
}

void CFigures::RemoveNode(SegmentPnt* node, int deleteRecord)
{
    FigInfo* figure = node ? node->owner : nullptr;
    if (!figure)
        return;
    DeleteMapItem(node);
    if (deleteRecord == 1)
        m_DB.DeleteSegment(*node);
    if (m_pEditNode == node)
        m_pEditNode = nullptr;
    TellNodeFreed(node);
    figure->Unlink(node);
    delete node;
}

void CFigures::DeleteSegment(SegmentPnt* node)
{
    FigInfo* figure = node ? node->owner : nullptr;
    if (!figure)
        return;
    SegmentPnt* next = node->next;
    bool cut = false;
    if (!next) {
        // The last node starts no segment.
    } else if (!IsArcMiddle(next->nodeKind)) {
        if (node == figure->First()) {
            RemoveNode(node, 1);
        } else if (next->next) {
            SplitFigureAt(next);
            DeleteMapItem(node);
        } else {
            RemoveNode(next, 1);
            DeleteMapItem(node);
        }
        cut = true;
    } else {
        SegmentPnt* end = next->next;
        if (!end) {
            RemoveNode(next, 1);
        } else if (end->next) {
            if (node == figure->First()) {
                RemoveNode(next, 1);
                RemoveNode(node, 1);
            } else {
                SplitFigureAt(end);
                RemoveNode(next, 1);
                DeleteMapItem(node);
            }
        } else {
            RemoveNode(end, 1);
            RemoveNode(next, 1);
            DeleteMapItem(node);
        }
        cut = true;
    }
    if (cut)
        figure->closed = 0;
    if (figure->Count() <= 1)
        DeleteFigure(figure, 1);
    else
        DrawFigure(figure, 0, 0);
    m_DB.DBFlush();
}

void CFigures::DeleteFigure(FigInfo* figure, int deleteRecords)
{
    if (!figure)
        return;
    if (figure == m_pCurFigure)
        SetCurrentFigure(0);
    while (SegmentPnt* last = figure->Last())
        RemoveNode(last, deleteRecords);
    // The figure itself, never another one of the same number (a table can
    // hold two figures with one number): a figure of the list is unlinked
    // and freed; one outside it is freed here only when its owner hands it
    // over (records kept).
    std::unique_ptr<FigInfo> owned = RemoveFigureFromList(figure);
    if (!owned && deleteRecords != 1)
        delete figure;
    m_DB.DBFlush();
}

void CFigures::DeleteSegmentAsk(SegmentPnt* node)
{
    FigInfo* figure = node ? node->owner : nullptr;
    if (!figure)
        return;
    CVLBaseApp* app = App();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    CString line1, line2, message;
    line1.Format(CString(CLoadStr(IDS_SEGMENT_OF)), figure->feature ? figure->feature->m_strCode.GetString() : L"",
                 static_cast<int>(figure->index), figure->name.GetString());
    const SegmentPnt* next = node->next;
    const CString id = node->point.GetIdTxt();
    const CString nextId = next ? next->point.GetIdTxt() : CString();
    const SegmentPnt* end = next ? next->next : nullptr;
    switch (GetNextSegmentType(node)) {
    case kStraight:
        line2.Format(CString(CLoadStr(IDS_SEGMENT_LINE)), id.GetString(), nextId.GetString());
        break;
    case kArcShort:
        if (end)
            line2.Format(CString(CLoadStr(IDS_SEGMENT_ARC)), id.GetString(), end->point.GetIdTxt().GetString());
        else
            line2.Format(CString(CLoadStr(IDS_SEGMENT_ARC_OPEN)), id.GetString(), nextId.GetString());
        break;
    case kArcPoint:
        if (end)
            line2.Format(CString(CLoadStr(IDS_SEGMENT_ARC_POINT)), id.GetString(), nextId.GetString(),
                         end->point.GetIdTxt().GetString());
        else
            line2.Format(CString(CLoadStr(IDS_SEGMENT_ARC_POINT_OPEN)), id.GetString(), nextId.GetString());
        break;
    default:
        break;
    }
    message.Format(L"%s\n%s\n%s", CString(CLoadStr(IDS_DELETE_SEGMENT_TEXT)).GetString(), line1.GetString(),
                   line2.GetString());
    CPrompt prompt(IDS_DELETE_SEGMENT_TITLE, nullptr, 4, 0);
    if (prompt.AskTwoChoices(message, 1, CString()) == 1) {
        DeleteSegment(node);
        if (view)
            view->Update(0);
    }
}

int CFigures::DeleteFigureAsk(FigInfo* figure)
{
    if (!figure)
        return 0;
    CString message;
    if (figure->First())
        message.Format(CString(CLoadStr(IDS_DELETE_FIGURE_TEXT)), figure->First()->point.GetIdTxt().GetString(),
                       figure->Last()->point.GetIdTxt().GetString(), figure->Count() - 1);
    else
        message = CString(CLoadStr(IDS_DELETE_EMPTY_FIGURE));
    CPrompt prompt(IDS_DELETE_FIGURE_TITLE, nullptr, 4, 0);
    int deleted = 0;
    if (prompt.AskTwoChoices(message, 1, CString()) == 1) {
        // Switching linework off ends the current figure.
        if (figure == m_pCurFigure)
            PointsServices::Get().SetLineToggle(0);
        DeleteFigure(figure, 1);
        deleted = 1;
    }
    if (CVLBaseApp* app = App())
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    return deleted;
}

FigInfo* CFigures::SplitFigureAt(SegmentPnt* node)
{
    FigInfo* old = node ? node->owner : nullptr;
    // Splitting at the first node would leave an empty figure behind.
    if (!old || node == old->First())
        return nullptr;
    FigInfo* figure = NewFigInfo();
    figure->number = static_cast<short>(GetNextNumAvailFrom(old->number));
    figure->feature = old->feature;
    figure->ended = old->ended;
    figure->source = old->source;
    figure->index = static_cast<short>(GetNextFeatureIndex(old->feature));
    figure->name = old->name;
    figure->closed = 0;
    old->closed = 0;
    const int oldNumber = old->number;
    old->CutFrom(node);
    figure->AdoptChain(node);
    node->nodeKind = kStraight;
    const CString code = CodeOf(figure);
    int sequence = 0;
    for (SegmentPnt* v = figure->First(); v; v = v->next) {
        const int oldSequence = v->sequence;
        v->sequence = ++sequence;
        if (!m_DB.IsOpen())
            continue;
        const SegmentRec record = FigureDB::RecordOf(*v, code);
        if (m_DB.RecFind(oldNumber, oldSequence))
            m_DB.RecUpdate(record, 0);
        else
            m_DB.RecAdd(record, 0);
    }
    AddFigure(figure, 1);
    PostTopoRefresh();
    m_DB.DBFlush();
    return figure;
}

int CFigures::SetSplineMode(FigInfo* figure, int on)
{
    if (!figure)
        return 1;
    const CString code = CodeOf(figure);
    for (SegmentPnt* node = figure->First(); node; node = node->next) {
        const int from = on ? kStraight : kSpline;
        if (node->nodeKind == from) {
            node->nodeKind = static_cast<short>(on ? kSpline : kStraight);
            m_DB.UpdateSegment(*node, code, 0);
        }
        DeleteMapItem(node);
    }
    m_DB.DBFlush();
    return 1;
}

void CFigures::SplineOn(FigInfo* figure)
{
    SetSplineMode(figure, 1);
    DrawFigure(figure, 0, 0);
}

void CFigures::SplineOff(FigInfo* figure)
{
    SetSplineMode(figure, 0);
    DrawFigure(figure, 0, 0);
}

// ---- The figures table and XML ----

CString CFigures::CodeOf(const FigInfo* figure)
{
    return figure && figure->feature ? figure->feature->m_strCode : CString();
}

CString CFigures::UnlistedCodeOf(const FigInfo* figure) { return figure ? UnlistedCode(*figure) : CString(); }

int CFigures::SaveFigure(FigInfo* figure) { return CFiguresBase::SaveFigure(figure, CodeOf(figure)); }

int CFigures::SaveSegment(const SegmentPnt* node)
{
    if (!node)
        return 0;
    return m_DB.IsOpen() ? m_DB.UpdateSegment(*node, CodeOf(node->owner), 0) : 1;
}

int CFigures::LoadFiguresTable(CSvPnts* points, LPCTSTR projectDbfPath)
{
    m_pPoints = points;
    ClearFigures();
    m_DB.DBClose();
    if (projectDbfPath)
        m_TablePath = FigureDB::TablePath(projectDbfPath);
    if (m_TablePath.IsEmpty())
        return 0;
    const CString path = m_TablePath;
    bool ok = false;
    if (CProjectFiles::IsFileExist(path)) {
        int version = -1;
        if (OpenAndLoad(path, &version))
            return 1;
        if (version < FigureDB::kVersion) {
            m_DB.DBClose();
            const int upgraded = m_DB.DBUpgrade(path);
            m_DB.DBClose();
            if (upgraded && OpenAndLoad(path, &version))
                return 1;
        }
    } else {
        ok = m_DB.DBCreate(path) != 0;
    }
    if (ok)
        return 1;
    m_DB.DBClose();
    ShowMessage(IDS_TABLE_TITLE, CString(CLoadStr(IDS_TABLE_FAILED)));
    return 0;
}

int CFigures::OpenAndLoad(const CString& path, int* version)
{
    // The figures are built as the table is read to be indexed: one walk.
    CVLBaseApp* app = App();
    std::unique_ptr<CProgressWnd> progress;
    bool progressTried = false;
    CEdFcfDoc* library = FeatureLibrary();
    CgPointsVL* collection = m_pPoints ? m_pPoints->GetCollection() : nullptr;

    // One figure per number: a figure's records need not lie together (a
    // point stored to an earlier figure after another figure was started
    // appends its record behind that figure's), so a number met again
    // carries on its figure after the node it reached. The figures join
    // the model once the table is read, in the order they were first met.
    std::vector<std::unique_ptr<FigInfo>> built;
    std::unordered_map<int, FigInfo*> byNumber;
    FigInfo* building = nullptr;
    SegmentPnt* previous = nullptr;
    int number = 0;
    int stepped = 0;
    const auto visit = [&](const SegmentRec& record, long read, long count) {
        if (!progressTried) {
            progressTried = true;
            if (MayPrompt() && app->GetMainWnd()) {
                progress = std::make_unique<CProgressWnd>();
                if (progress->Create(nullptr, CString(CLoadStr(IDS_LOAD_TITLE)), FALSE, FALSE)) {
                    progress->SetRange(0, 100, 5);
                    progress->SetText(CString(CLoadStr(IDS_LOAD_TEXT)).GetString(), static_cast<int>(count));
                    progress->PeekAndPump(FALSE);
                } else {
                    progress.reset();
                }
            }
        }
        const int percent = count > 0 ? static_cast<int>(read * 100 / count) : 100;
        if (percent - stepped >= 5) {
            stepped = percent;
            if (app)
                app->CheckMemory(kLoadMemoryKb, 1);
            if (progress) {
                progress->StepIt();
                progress->PeekAndPump(FALSE);
            }
        }
        // The table comes from a project folder: numbers the model cannot
        // hold are skipped like numbers of no figure.
        if (record.figure <= 0 || record.figure > SHRT_MAX)
            return;
        if (record.figure != number || !building) {
            number = record.figure;
            if (const auto known = byNumber.find(number); known != byNumber.end()) {
                building = known->second;
                previous = building->Last();
            } else {
                building = built.emplace_back(NewFigInfo()).get();
                byNumber.emplace(number, building);
                previous = nullptr;
                building->number = static_cast<short>(record.figure);
                building->index = static_cast<short>(std::clamp(record.index, SHRT_MIN, SHRT_MAX));
                building->source = record.source;
                building->ended = record.ended;
                building->name = record.description;
                CString code = record.code;
                if (library && !library->FindFeatNotDefault(code))
                    code = code.Left(kLibraryKeyChars);
                building->feature = library ? library->FindFeat(code) : nullptr;
            }
        }
        // A node needs its stored point and a place in the figure; the
        // record stays in the table either way.
        CgPoint* point = m_pPoints ? m_pPoints->FindPoint(record.pointId) : nullptr;
        if (!point || record.sequence <= 0)
            return;
        int kind = record.kind;
        // An unknown kind, or an arc's middle node with no node before it or
        // right after another middle node, is drawn and measured straight.
        if (!IsKnownKind(kind) || (IsArcMiddle(kind) && (!previous || IsArcMiddle(previous->nodeKind))))
            kind = kStraight;
        previous = NewSegmentPnt(building, point->getPnt(), kind, previous);
        previous->sequence = record.sequence;
        const int geometry = IsArcMiddle(kind) || kind == kSpline ? 2 : 1;
        if (point->getPointGeometry() != geometry) {
            point->setPointGeometry(geometry);
            if (collection)
                collection->UpdateRecord(point);
        }
    };
    const int opened = m_DB.DBOpen(path, version, visit);
    if (progress) {
        progress->Hide();
        progress->DestroyWindow();
    }
    // A table that did not open leaves no figure behind.
    if (!opened) {
        ClearFigures();
        return opened;
    }
    for (std::unique_ptr<FigInfo>& figure : built)
        AddFigure(figure.release(), 1);
    return opened;
}

void CFigures::WriteFigureXml(FStream& stream, const FigInfo* figure)
{
    if (!figure)
        return;
    CString name, code, description;
    const FeatureControl* feature = figure->feature;
    const int index = figure->index;
    if (const CString own = UnlistedCode(*figure); !own.IsEmpty()) {
        code = own;
        name.Format(L"%s%d", code.GetString(), index);
    } else if (feature && !feature->m_strCode.IsEmpty()) {
        code = IsPlaceholder(feature->m_strCode) ? CString(L"NODESC") : feature->m_strCode;
        name.Format(L"%s%d", code.GetString(), index);
        description = figure->name;
    } else if (feature) {
        code = IsPlaceholder(feature->m_strDescription) ? CString(L"NODESC") : feature->m_strDescription;
        name.Format(L"%s%d ", code.GetString(), index);
        if (figure->name.CompareNoCase(feature->m_strDescription) != 0)
            description = figure->name;
    } else {
        name.Format(L"\"\":%d %s", index, figure->name.GetString());
    }
    const int dtm = feature && feature->m_nDtmExclude ? 11 : 12;

    stream.write("<Chain name=\"");
    StringObject::streamOut(stream, name);
    stream.write("\"");
    if (description == CString(CLoadStr(IDS_TAP_FOR_CODE)))
        description = L"NODESC";
    if (!description.IsEmpty()) {
        stream.write(" desc=\"");
        StringObject::streamOut(stream, description);
        stream.write("\"");
    }
    stream.write(" code=\"");
    StringObject::streamOut(stream, code);
    stream.write("\" DTMAttribute=\"");
    EnumDTMAttributeType::streamOut(stream, dtm);
    stream.write("\">");

    const bool withCodes = PointsServices::Get().GetChainPointCodes() != 0;
    CString entries;
    for (const SegmentPnt* node = figure->First(); node; node = node->next) {
        const CString id = node->point.GetIdTxt();
        CString entry;
        if (withCodes) {
            // A point no longer stored has no code to give.
            const CgPoint* point = m_pPoints ? m_pPoints->FindPoint(id) : nullptr;
            const CString pointCode = point ? point->getCode() : CString();
            entry = pointCode.IsEmpty() || IsPlaceholder(pointCode) ? CString(L"NODESC") : pointCode;
        }
        entry += id;
        if (node != figure->First())
            entries += L" ";
        entries += entry;
    }
    StringObject::streamOut(stream, entries);
    stream.write("</Chain>");
}

