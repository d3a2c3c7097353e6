/*
 * Keeps the list of background layers (drawings, LandXML files, images and feature codes) as a
 * tree of nodes, and makes the map show what is checked. The nodes live in m_Nodes and their
 * parent links in m_Parents, so loading, saving and visibility work without a window; tree items
 * are only a view that carries node pointers. Saved entries come in through ReloadFile and go out
 * by index through GetLayerFile and GetLayerSettings. Changes to check states end in
 * ApplyVisibility, which passes them to the scene objects, sets the icons and rebuilds m_Extents.
 * EnsureTree has to run before anything looks up a root node.
 */
#include "BackGndMgrDlg.h"

#include "BackGndDXFDlg.h"
#include "BackGndImageDlg.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "BackgroundManager.h"
#include "Btn.h"
#include "CgPointsVL.h"
#include "DXFCollectionVL.h"
#include "HScene.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "NDCDxf.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "TreeIcons.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "ViewServices.h"
#include "ViewUpdateLock.h"

#include <algorithm>
#include <cwchar>

namespace {

// Icon indexes of the image list.
enum : int { kIconUnchecked = 0, kIconChecked = 1, kIconPartly = 2, kIconRoot = 3 };

// The menu resumes when the manager closes.
constexpr UINT kResumeMenuCommand = 2589;

// The test relies on the numeric order of the node kinds: a kind placed between these two is
// counted by GetFileCount and gets an index in the saved list.
bool IsFileKind(int kind)
{
    return kind >= kNodeDrawingFile && kind <= kNodeLandXMLFile;
}

CString FileTitle(const CString& path)
{
    // ReverseFind gives -1 when a separator is absent, so a bare name has cut = -1 and is returned
    // whole; "Data\site.dxf" has cut = 4 and gives "site.dxf".
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(cut + 1);
}

// A path is absolute when it starts at the device root (or a drive).
bool IsAbsolute(const CString& path)
{
    return !path.IsEmpty() && (path[0] == L'\\' || path[0] == L'/' || path.Find(L':') >= 0);
}

const CHiDpi& Dpi()
{
    // The static object gives the function something lasting to return by reference when there is
    // no application.
    static CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

void NoticeText(const CString& text)
{
    CPrompt prompt(CString(CLoadStr(CBackGndMgrDlg::IDS_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

void Notice(UINT textId)
{
    NoticeText(CString(CLoadStr(textId)));
}

} // namespace

// Check marks are not toggled by these handlers: a tap on an icon is caught earlier, in
// PreTranslateMessage.
BEGIN_MESSAGE_MAP(CBackGndMgrDlg, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(CBackGndMgrDlg::IDC_ADD, &CBackGndMgrDlg::OnAdd)
    ON_BN_CLICKED(CBackGndMgrDlg::IDC_REMOVE, &CBackGndMgrDlg::OnRemoveButton)
    ON_BN_CLICKED(CBackGndMgrDlg::IDC_PROPERTIES, &CBackGndMgrDlg::OnPropertiesButton)
    ON_NOTIFY(NM_CLICK, CBackGndMgrDlg::IDC_TREE, &CBackGndMgrDlg::OnTreeClick)
    ON_NOTIFY(NM_DBLCLK, CBackGndMgrDlg::IDC_TREE, &CBackGndMgrDlg::OnTreeDblClk)
END_MESSAGE_MAP()

CBackGndMgrDlg::CBackGndMgrDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CBackGndMgrDlg::~CBackGndMgrDlg() = default;

void CBackGndMgrDlg::SetDrawingTarget(DXFCollectionVL* collection, NDCModel* model)
{
    m_pCollection = collection;
    m_pModel = model;
}

// Fills each pointer on its own, the one set by SetDrawingTarget first and the application's
// otherwise. The result is true only when both were found, but the outputs are filled either way;
// callers that need just one of them ignore the result and test that pointer.
bool CBackGndMgrDlg::ResolveDrawingTarget(DXFCollectionVL*& collection, NDCModel*& model) const
{
    collection = m_pCollection;
    model = m_pModel;
    if (!collection || !model) {
        CVLBaseApp* app = GetVLBaseApp();
        if (!collection)
            collection = ViewServices::Get().GetDXFCollection();
        if (!model && app)
            model = app->GetNDCModel();
    }
    return collection && model;
}

// Once this was called, the given pointers are used even when they are null. Passing two nulls
// therefore means "no feature codes" and switches off the lookup in the open project, unlike
// SetDrawingTarget, where a null is replaced.
void CBackGndMgrDlg::SetCodeSource(AutomapCollectionVL* automap, CgPointsVL* points)
{
    m_pAutomap = automap;
    m_pCodePoints = points;
    m_HasCodeSource = true;
}

void CBackGndMgrDlg::ResolveCodeSource(AutomapCollectionVL*& automap, CgPointsVL*& points) const
{
    automap = m_pAutomap;
    points = m_pCodePoints;
    if (m_HasCodeSource)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    // Without an open project both outputs stay as set above, so callers have to expect null.
    CVLBaseDoc* doc = app && app->IsProjectOpen() ? app->GetProjDocBase() : nullptr;
    if (doc) {
        automap = ModelServices::Get().GetProjectAutomapCollection();
        points = doc->GetCgPoints();
    }
}

CString CBackGndMgrDlg::ProjectFolder() const
{
    if (m_HasProjectFolder)
        return m_ProjectFolder;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetProjectFolder() : CString();
}

// ---- Nodes -----------------------------------------------------------------------------------

RecTree* CBackGndMgrDlg::AddNode(int kind, const CString& text, const CString& path, RecTree* parent, int checked)
{
    auto node = std::make_unique<RecTree>();
    node->kind = kind;
    node->text = text;
    node->path = path;
    node->checked = checked;
    // The raw pointer stays valid while m_Nodes grows, because the vector moves only the owning
    // pointers and not the nodes. Links, tree items and callers depend on this until RemoveNodes
    // or ClearLayers frees the node.
    RecTree* raw = node.get();
    m_Nodes.push_back(std::move(node));
    // Parent links are kept through the tree items when a window exists and
    // through the node order otherwise (see Parent).
    m_Parents.emplace_back(raw, parent);
    InsertItem(raw, parent);
    return raw;
}

void CBackGndMgrDlg::InsertItem(RecTree* node, RecTree* parent)
{
    // Without a window the node simply has no item; FillTreeControl makes the items later from the
    // links.
    if (!m_Tree.GetSafeHwnd())
        return;
    const int icon = node->kind <= kNodeLandXMLRoot ? kIconRoot : (node->checked ? kIconChecked : kIconUnchecked);
    // A parent without an item puts the node at the top level, so a parent has to be inserted
    // before its children.
    node->item = m_Tree.InsertItem(node->text, icon, icon, parent && parent->item ? parent->item : TVI_ROOT, TVI_LAST);
    // The item carries the bare node pointer, which GetSelectedNode and the icon tap cast back. An
    // item must therefore be gone before its node is freed.
    m_Tree.SetItemData(node->item, reinterpret_cast<DWORD_PTR>(node));
}

// Null stands both for a top-level node and for one without a link. The search is linear over all
// links.
RecTree* CBackGndMgrDlg::Parent(const RecTree* node) const
{
    for (const auto& [child, parent] : m_Parents)
        if (child == node)
            return parent;
    return nullptr;
}

// Returns a copy in link order, which is also the order of names in the saved settings. Since it
// is a snapshot, nodes may be added or links changed while a caller walks through it.
std::vector<RecTree*> CBackGndMgrDlg::Children(const RecTree* parent) const
{
    std::vector<RecTree*> out;
    for (const auto& [child, p] : m_Parents)
        if (p == parent)
            out.push_back(child);
    return out;
}

// The shown text is part of the key, so the roots are looked up with the same string resource that
// EnsureTree used to name them. The first match in creation order wins.
RecTree* CBackGndMgrDlg::FindNode(int kind, const CString& text) const
{
    for (const auto& node : m_Nodes)
        if (node->kind == kind && node->text == text)
            return node.get();
    return nullptr;
}

void CBackGndMgrDlg::EnsureTree()
{
    if (m_TreeBuilt)
        return;
    const CString group = kCodeGroupPath;
    // The fixed nodes are made in parent-first order: the project root, its code group and the
    // group's default code, then the three roots under which files are added.
    RecTree* project = AddNode(kNodeProjectRoot, CString(CLoadStr(IDS_PROJECT_DATA)), CString(), nullptr, 1);
    RecTree* codes = AddNode(kNodeCodeGroup, CString(CLoadStr(IDS_CODE_GROUP)), group, project, 1);
    AddNode(kNodeFeatureCode, CString(CLoadStr(IDS_DEFAULT_CODE)), group, codes, 1);
    AddNode(kNodeDrawingsRoot, CString(CLoadStr(IDS_DRAWINGS)), CString(), nullptr, 1);
    AddNode(kNodeLandXMLRoot, CString(CLoadStr(IDS_LANDXML)), CString(), nullptr, 1);
    AddNode(kNodeImagesRoot, CString(CLoadStr(IDS_IMAGES)), CString(), nullptr, 1);
    m_TreeBuilt = 1;
    OnMoveOrSize();
}

// Puts every node into a newly made tree control, parents before children
// (the node order guarantees it).
void CBackGndMgrDlg::FillTreeControl()
{
    if (!m_Tree.GetSafeHwnd())
        return;
    // Nodes added while the control already existed have items of their own, for instance when
    // EnsureTree runs in OnInitDialog. Clearing first keeps them from appearing twice.
    m_Tree.DeleteAllItems();
    for (const auto& [node, parent] : m_Parents)
        InsertItem(node, parent);
    if (RecTree* project = FindNode(kNodeProjectRoot, CString(CLoadStr(IDS_PROJECT_DATA))); project && project->item)
        m_Tree.Expand(project->item, TVE_EXPAND);
    // Expanding waits until all items are in, because an item can only be opened once it has
    // children.
    for (const auto& node : m_Nodes)
        if (node->kind <= kNodeLandXMLRoot && node->item)
            m_Tree.Expand(node->item, TVE_EXPAND);
}

void CBackGndMgrDlg::SetIcon(RecTree* node, int icon)
{
    if (node->item && m_Tree.GetSafeHwnd())
        m_Tree.SetItemImage(node->item, icon, icon);
}

int CBackGndMgrDlg::GetImageCount() const
{
    return static_cast<int>(std::count_if(m_Nodes.begin(), m_Nodes.end(),
                                          [](const auto& n) { return n->kind == kNodeImage; }));
}

// ---- Settings texts ------------------------------------------------------------------------

bool CBackGndMgrDlg::IsListed(const CString& settings, const CString& name)
{
    // Commas around both texts make this a match of whole fields: "WALL" is not found in
    // "WALLS,DOOR", because ",WALL," does not occur in ",WALLS,DOOR,". Case counts, unlike for
    // feature codes. An empty settings text lists no named layer.
    return (L"," + settings + L",").Find(L"," + name + L",") >= 0;
}

// Reads the comma-separated field with the given zero-based index. For "1,75" and field 1, the
// comma at 1 moves start to 2, no further comma is found, and "75" gives 75. A missing, empty or
// not fully numeric field gives -1, so a stored -1 can't be told from an absent one.
int CBackGndMgrDlg::GetSettingsNumber(const CString& settings, int field)
{
    int start = 0;
    for (int i = 0; i < field; ++i) {
        start = settings.Find(L',', start);
        if (start < 0)
            return -1;
        ++start;
    }
    int end = settings.Find(L',', start);
    if (end < 0)
        end = settings.GetLength();
    CString text = settings.Mid(start, end - start);
    text.Trim();
    if (text.IsEmpty())
        return -1;
    wchar_t* stop = nullptr;
    const long value = std::wcstol(text.GetString(), &stop, 10);
    // The whole field has to be digits: "75x" stops at the x and counts as no number.
    return stop && *stop == 0 ? static_cast<int>(value) : -1;
}

// Restores one saved entry, choosing the loader by extension; the second argument is not used. The
// extension is brought to lower case with a leading dot first, so "DXF" and ".dxf" choose the same
// case. An extension not handled here adds no node.
void CBackGndMgrDlg::ReloadFile(LPCTSTR pathText, LPCTSTR, LPCTSTR extension, LPCTSTR settingsText)
{
    CString path = pathText ? pathText : L"";
    const CString settings = settingsText ? settingsText : L"";
    CString ext = extension ? extension : L"";
    ext.MakeLower();
    if (!ext.IsEmpty() && ext[0] != L'.')
        ext = L"." + ext;
    // A tree that already exists first takes in the codes drawn since the last call, before this
    // entry is applied.
    if (m_TreeBuilt)
        RefreshFeatureCodes();
    EnsureTree();

    // The feature-code group is recognised before anything is done to the
    // path: its value carries no folder.
    if (path == kCodeGroupPath) {
        HideFeatureCodes(settings);
        return;
    }
    // A relative path lies below the project folder.
    if (!IsAbsolute(path)) {
        CString folder = ProjectFolder();
        if (!folder.IsEmpty() && folder.Right(1) != L"\\")
            folder += L"\\";
        // This reverses GetLayerFile: with the folder "C:\Jobs\A", the entry "maps\site.dxf"
        // becomes "C:\Jobs\A\maps\site.dxf".
        path = folder + path;
    }

    if (ext == L".dwg" || ext == L".dgn") {
        // For these formats the DXF file named after the whole original name is read: "plan.dwg"
        // leads to "plan.dwg.dxf". The node keeps that longer path, so its next reload takes the
        // .dxf case.
        AddDrawing(path + L".dxf", 0, settings);
    } else if (ext == L".dxf") {
        AddDrawing(path, 0, settings);
    } else if (ext == L".jpg" || ext == L".jpeg" || ext == L".tif" || ext == L".tiff") {
        AddImage(path, ext, settings.GetString());
        return;
    } else if (ext == L".xml") {
        // Reloaded points are never stored again.
        const int before = GetFileCount();
        AddLandXML(path, settings, 0, 0);
        // An unchanged file count shows that no file node was added. A placeholder then keeps the
        // entry, and GetLayerSettings returns its saved text unaltered.
        if (GetFileCount() == before) {
            RecTree* root = FindNode(kNodeLandXMLRoot, CString(CLoadStr(IDS_LANDXML)));
            RecTree* node = AddNode(kNodeLandXMLFile, FileTitle(path), path, root, 1);
            node->unread = true;
            node->savedSettings = settings;
        }
    }
    ApplyVisibility();
}

// Reads a drawing into the scene and builds its file node with one child per layer. showNotices
// separates the two uses: nonzero reports problems to the user and leaves no node for an
// unreadable file, zero restores a saved entry silently.
void CBackGndMgrDlg::AddDrawing(const CString& path, int showNotices, const CString& settings)
{
    CVLBaseApp* base = GetVLBaseApp();
    if (base && !base->CheckMemory(kAddMemoryKb, 1))
        return;
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    CString error;
    // The tests stop at the first failure, so read being true guarantees that collection and its
    // reader are not null. The code after the early return relies on this.
    const bool read = ResolveDrawingTarget(collection, model) && collection->GetReader() &&
                      collection->GetReader()->ReadDxf(model, path, &error) != 0;
    // A drawing read again replaces its layer objects: the old nodes must
    // not keep the deleted objects.
    if (collection)
        DropStaleDrawingLayers();
    RecTree* root = FindNode(kNodeDrawingsRoot, CString(CLoadStr(IDS_DRAWINGS)));
    if (!read) {
        if (showNotices) {
            if (!error.IsEmpty())
                NoticeText(error);
        } else {
            // A saved entry whose file cannot be read now keeps its node and
            // settings, so that it is not lost from the project.
            RecTree* file = AddNode(kNodeDrawingFile, FileTitle(path), path, root, 1);
            file->fileVisible = GetSettingsNumber(settings, 0) == 0 ? 0 : 1;
            file->unread = true;
            file->savedSettings = settings;
        }
        return;
    }
    if (showNotices) {
        CString report;
        if (collection->GetReader()->GetUnsupportedReport(&report) && !report.IsEmpty())
            NoticeText(report);
    }
    // Without a drawings root there is nowhere to list the layers; the drawing read stays in the
    // scene and only a repaint is asked for.
    if (!root) {
        if (m_Tree.GetSafeHwnd())
            Invalidate();
        return;
    }
    // The layers this read made: the layer table, or the one default layer
    // of a file without one; in name order.
    std::vector<CString> names;
    for (const NDCDxf::LayerRecord& layer : collection->GetReader()->GetLayers())
        names.push_back(layer.name);
    if (names.empty())
        names.emplace_back(NDCDxf::kDefaultLayer);
    // Sorting also brings equal names together, which unique needs to drop them all. The
    // comparison is case-sensitive, so "Wall" and "WALL" remain two layers.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const bool hasSettings = !settings.IsEmpty();
    const bool fileHidden = hasSettings && GetSettingsNumber(settings, 0) == 0;
    // Layer names after the first field of the settings are the hidden ones.
    const int comma = settings.Find(L',');
    // For "1,WALL,DOOR" the first field makes the file visible and "WALL,DOOR" is the hidden list;
    // for "0" there is no comma, so the file is hidden and no layer is unchecked.
    const CString hidden = comma >= 0 ? settings.Mid(comma + 1) : CString();
    // The file node is made also for a drawing without layers, so that the
    // user sees it was read and can remove it.
    RecTree* file = AddNode(kNodeDrawingFile, FileTitle(path), path, root, 1);
    file->fileVisible = fileHidden ? 0 : 1;
    for (const CString& name : names) {
        DXFObjectVL* object = collection->FindLayer(name, path);
        if (!object)
            continue;
        // Without saved settings a layer starts as the file has it (off or
        // frozen layers unchecked).
        int checked = hasSettings ? 1 : (object->getLayerVisible() ? 1 : 0);
        if (hasSettings && IsListed(hidden, name))
            checked = 0;
        RecTree* layer = AddNode(kNodeDrawingLayer, name, path, file, checked);
        // The node only points at the layer object, which belongs to the collection.
        // DropStaleDrawingLayers removes the node when the collection no longer holds that object.
        layer->entity = static_cast<Object*>(object);
    }
    if (root->item && m_Tree.GetSafeHwnd())
        m_Tree.Expand(root->item, TVE_EXPAND);
    collection->SetTextVisible(1);
    ApplyDrawingFileVisibility(file);
    ApplyVisibility();
    if (m_Tree.GetSafeHwnd())
        Invalidate();
}

// Removes layer nodes whose object is no longer the one the collection finds for their name and
// path. Only pointer values are compared and the old object is not touched, because it may already
// be deleted. Without a collection, each layer node that has an object counts as stale.
void CBackGndMgrDlg::DropStaleDrawingLayers()
{
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    ResolveDrawingTarget(collection, model);
    // The nodes are gathered first, because RemoveNodes changes m_Nodes and would upset the loop.
    std::vector<RecTree*> stale;
    for (const auto& node : m_Nodes)
        if (node->kind == kNodeDrawingLayer && node->entity &&
            (!collection || static_cast<Object*>(collection->FindLayer(node->text, node->path)) != node->entity))
            stale.push_back(node.get());
    RemoveNodes(stale);
}

int CBackGndMgrDlg::GetFileCount() const
{
    return static_cast<int>(std::count_if(m_Nodes.begin(), m_Nodes.end(),
                                          [](const auto& n) { return IsFileKind(n->kind); }));
}

namespace {
// Finds the file node with the given zero-based index in creation order. The index is counted down
// only at file kinds, since the right side of && is skipped for others: index 1 passes the first
// file and stops at the second. The numbering shifts when a node is removed, so read path and
// settings of one index together.
const RecTree* NthFile(const std::vector<std::unique_ptr<RecTree>>& nodes, int index)
{
    if (index < 0)
        return nullptr;
    for (const auto& node : nodes)
        if (IsFileKind(node->kind) && index-- == 0)
            return node.get();
    return nullptr;
}
} // namespace

CString CBackGndMgrDlg::GetLayerFile(int index) const
{
    const RecTree* node = NthFile(m_Nodes, index);
    if (!node)
        return CString();
    const CString& path = node->path;
    // The closing backslash makes the prefix test stop at a folder boundary: "C:\Jobs\A\" does not
    // match "C:\Jobs\AB\site.dxf". Letter case is ignored, and a path elsewhere is returned whole.
    CString folder = ProjectFolder();
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    // In the project folder or below it: relative (a prefix test).
    if (!folder.IsEmpty() && path.GetLength() > folder.GetLength() &&
        path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
        return path.Mid(folder.GetLength());
    return path;
}

// Builds the text that ReloadFile reads back. Drawings give their visibility and then the
// unchecked layers, as in "1,WALL,DOOR"; images give check state and value, as in "1,75"; code
// groups and LandXML files give just the unchecked names, as in "A,B". An index out of range gives
// an empty text.
CString CBackGndMgrDlg::GetLayerSettings(int index) const
{
    const RecTree* node = NthFile(m_Nodes, index);
    if (!node)
        return CString();
    // An unread image is left out here because AddImage has already put its saved state and value
    // into the node, from which the text can be built.
    if (node->unread && node->kind != kNodeImage)
        return node->savedSettings;
    CString out;
    // Appends the names of the unchecked children of one kind. leadingComma is for a text that
    // already has a first field; without it the comma comes only between names. The default code
    // is skipped, so its check state is not saved.
    const auto unchecked = [&](int kind, CString& text, bool leadingComma) {
        for (const RecTree* child : Children(node))
            if (child->kind == kind && !child->checked && !(kind == kNodeFeatureCode && child->text ==
                                                                                            CString(CLoadStr(IDS_DEFAULT_CODE)))) {
                if (leadingComma || !text.IsEmpty())
                    text += L",";
                text += child->text;
            }
    };
    switch (node->kind) {
    case kNodeDrawingFile:
        out = node->fileVisible ? L"1" : L"0";
        unchecked(kNodeDrawingLayer, out, true);
        break;
    case kNodeImage:
        out.Format(L"%d,%d", node->checked ? 1 : 0, node->imageValue);
        break;
    case kNodeCodeGroup:
        unchecked(kNodeFeatureCode, out, false);
        break;
    case kNodeLandXMLFile:
        unchecked(kNodeLandXMLItem, out, false);
        break;
    default:
        break;
    }
    return out;
}

// Unchecks the codes in a comma-separated list and leaves others as they are. Names match without
// regard to case but are not trimmed.
void CBackGndMgrDlg::HideFeatureCodes(LPCTSTR namesText)
{
    EnsureTree();
    RecTree* group = FindNode(kNodeCodeGroup, CString(CLoadStr(IDS_CODE_GROUP)));
    const CString names = namesText ? namesText : L"";
    int start = 0;
    // The bound includes the length so that the last name is handled too. For "A,,B" start goes 0,
    // 2, 3 and then 5, which ends the loop; the empty name between the commas is skipped.
    while (group && start <= names.GetLength()) {
        int end = names.Find(L',', start);
        if (end < 0)
            end = names.GetLength();
        const CString name = names.Mid(start, end - start);
        start = end + 1;
        if (name.IsEmpty())
            continue;
        RecTree* code = nullptr;
        for (RecTree* child : Children(group))
            if (child->text.CompareNoCase(name) == 0)
                code = child;
        // A hidden code gets its node now, so that it is saved again even
        // before its style is drawn.
        if (!code)
            code = AddNode(kNodeFeatureCode, name, CString(kCodeGroupPath), group, 0);
        code->checked = 0;
    }
    ApplyVisibility();
}

namespace {
// The map segment of a feature code's display style: the sub-segment of the
// project's point collection in which its points are drawn with the style
// (named after the style); null while none is drawn.
HSegment* StyledSegment(const FeatureControl* feature, const CgPointsVL* points)
{
    const std::string style = AutomapCollectionVL::StylePathOf(feature);
    HSegment* collection = points && points->GetSegmentKey() ? HFindSegmentByKey(points->GetSegmentKey()) : nullptr;
    // Only the part after the last slash names the segment. Without a slash, rfind gives npos and
    // adding 1 wraps to 0, so the whole text is used.
    return collection && !style.empty() ? collection->Find(style.substr(style.rfind('/') + 1)) : nullptr;
}

// Shows a code's points (the local settings go, so that the segment
// inherits) or hides their markers, lines and texts.
void ShowCodeSegment(HSegment* segment, bool shown)
{
    if (shown) {
        for (const char* kind : {"visibility markers", "visibility lines", "visibility text"})
            segment->Options().erase(kind);
    } else if (rh::OpenSegmentByKey(segment->Key())) {
        rh::SetVisibility("markers=off, lines=off, text=off");
        rh::CloseSegment();
    }
}
} // namespace

// Adds a node for each code whose style is now drawn, sorts the group and reapplies visibility.
// Codes are only added here, so one that is no longer drawn keeps its node and check state.
void CBackGndMgrDlg::RefreshFeatureCodes()
{
    AutomapCollectionVL* automap = nullptr;
    CgPointsVL* points = nullptr;
    ResolveCodeSource(automap, points);
    RecTree* project = FindNode(kNodeProjectRoot, CString(CLoadStr(IDS_PROJECT_DATA)));
    RecTree* group = FindNode(kNodeCodeGroup, CString(CLoadStr(IDS_CODE_GROUP)));
    // The box is still wanted when no tree was built, so it is taken from the project's points
    // alone, and is left invalid without them.
    if (!project || !group) {
        // No tree yet: the box is the project's points.
        m_Extents.valid = 0;
        if (points)
            ExtendExtentsBySegment(points->GetSegmentKey());
        return;
    }
    if (automap) {
        for (const auto& [code, entry] : automap->GetMap()) {
            if (!entry || !StyledSegment(entry->GetFeature(), points))
                continue;
            const CString name = entry->getName();
            // The children are read again for each entry, so that two entries whose names differ
            // only in case lead to one node.
            const std::vector<RecTree*> codes = Children(group);
            if (std::none_of(codes.begin(), codes.end(),
                             [&name](const RecTree* node) { return node->text.CompareNoCase(name) == 0; }))
                AddNode(kNodeFeatureCode, name, CString(kCodeGroupPath), group, 1);
        }
    }
    // The group's children in alphabetical order (as the tree control sorts
    // them), in the node links too, so that a new window lists them so.
    std::vector<std::pair<RecTree*, RecTree*>> codes;
    for (const auto& link : m_Parents)
        if (link.second == group)
            codes.push_back(link);
    std::stable_sort(codes.begin(), codes.end(),
                     [](const auto& a, const auto& b) { return a.first->text.CompareNoCase(b.first->text) < 0; });
    // The sorted links go back into the slots the group's links had before, so links of other
    // nodes keep their places. With slots 2, 6 and 7 holding C, A and B, they hold A, B and C
    // afterwards.
    auto next = codes.begin();
    for (auto& link : m_Parents)
        if (link.second == group)
            link = *next++;
    if (group->item && m_Tree.GetSafeHwnd())
        m_Tree.SortChildren(group->item);
    ApplyVisibility();
    if (m_Tree.GetSafeHwnd())
        Invalidate();
}

// Shows or hides the segments in which a code's points are drawn. An ordinary code may match
// several map entries by name, and each of them is switched. A code without a drawn segment
// changes nothing on the map, but its node keeps the check state.
void CBackGndMgrDlg::ApplyCodeVisibility(RecTree* node, AutomapCollectionVL* automap, CgPointsVL* points)
{
    const bool shown = node->checked != 0;
    std::vector<HSegment*> segments;
    // The default code is recognised by its label and has no map entry to look up. Its style comes
    // from the feature document, that of the automap collection first and the open project's
    // otherwise.
    if (node->text == CString(CLoadStr(IDS_DEFAULT_CODE))) {
        // The feature-code document's default entry.
        CEdFcfDoc* features = automap ? automap->GetFeatureDoc() : nullptr;
        if (!features)
            if (CVLBaseApp* app = GetVLBaseApp(); app && app->IsProjectOpen())
                if (CVLBaseDoc* doc = app->GetProjDocBase())
                    features = doc->GetFeatDoc();
        if (HSegment* segment = StyledSegment(features ? features->GetDefaultFeature() : nullptr, points))
            segments.push_back(segment);
    } else if (automap) {
        for (const auto& [code, entry] : automap->GetMap()) {
            HSegment* segment = entry ? StyledSegment(entry->GetFeature(), points) : nullptr;
            if (!segment || entry->getName().CompareNoCase(node->text) != 0)
                continue;
            // The style's visible flag.
            if (shown)
                entry->OrState(Object::STATE_SHOWN);
            else
                entry->ClearState(Object::STATE_SHOWN);
            segments.push_back(segment);
        }
    }
    for (HSegment* segment : segments) {
        ShowCodeSegment(segment, shown);
        if (shown)
            ExtendExtentsBySegment(segment->Key());
    }
}

// Empties the manager and leaves it ready for EnsureTree to build anew. Image graphics go first,
// because their scene names are stored in the nodes, and tree items go before the nodes they point
// to.
void CBackGndMgrDlg::ClearLayers()
{
    // An image's picture is its pixel buffer: it goes with the layer.
    for (const auto& node : m_Nodes)
        if (node->kind == kNodeImage)
            RemoveImageGraphics(node.get());
    if (m_Tree.GetSafeHwnd())
        m_Tree.DeleteAllItems();
    m_Parents.clear();
    m_Nodes.clear();
    m_Extents = BackgroundExtents();
    if (IsModelessCreated())
        CloseModeless();
    // With the flag cleared, the next EnsureTree makes the fixed nodes again; left set, later root
    // lookups would return null.
    m_TreeBuilt = 0;
}

// ---- Visibility and extents ---------------------------------------------------------------

void CBackGndMgrDlg::ExtendExtentsByBox(double minX, double minY, double maxX, double maxY)
{
    if (minX > maxX)
        std::swap(minX, maxX);
    if (minY > maxY)
        std::swap(minY, maxY);
    if (!m_Extents.valid) {
        m_Extents.minX = minX;
        m_Extents.minY = minY;
        m_Extents.maxX = maxX;
        m_Extents.maxY = maxY;
        m_Extents.valid = 1;
        return;
    }
    m_Extents.minX = std::min(m_Extents.minX, minX);
    m_Extents.minY = std::min(m_Extents.minY, minY);
    m_Extents.maxX = std::max(m_Extents.maxX, maxX);
    m_Extents.maxY = std::max(m_Extents.maxY, maxY);
}

void CBackGndMgrDlg::ExtendExtentsBySegment(long segmentKey)
{
    // A zero key, an unknown segment or one without bounds adds nothing, so callers need not check
    // for them.
    const HSegment* segment = segmentKey ? HFindSegmentByKey(segmentKey) : nullptr;
    HPoint min{}, max{};
    if (!segment || !segment->GetBounds(min, max))
        return;
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    ResolveDrawingTarget(collection, model);
    // Segment bounds are relative to the model's origin while the box holds project coordinates. A
    // local x of 10 with an origin x of 500000 therefore counts as 500010.
    const HPoint origin = model ? model->GetOrigin() : HPoint{};
    ExtendExtentsByBox(min.x + origin.x, min.y + origin.y, max.x + origin.x, max.y + origin.y);
}

// Layers are matched by path and not by parent link. This sets only the objects' visibility; the
// icons and the box follow in ApplyVisibility, which callers run afterwards.
void CBackGndMgrDlg::ApplyDrawingFileVisibility(RecTree* fileNode)
{
    for (const auto& node : m_Nodes)
        if (node->kind == kNodeDrawingLayer && node->path == fileNode->path && node->entity)
            node->entity->setVisible(fileNode->fileVisible && node->checked);
}

// Brings scene, icons and box in line with the nodes. The box starts empty and is extended only by
// what is shown, so hidden layers don't count. The second loop derives the parents' states and so
// has to follow all changes to the children.
void CBackGndMgrDlg::ApplyVisibility()
{
    m_Extents.valid = 0;
    AutomapCollectionVL* automap = nullptr;
    CgPointsVL* points = nullptr;
    ResolveCodeSource(automap, points);
    for (const auto& node : m_Nodes) {
        switch (node->kind) {
        case kNodeDrawingLayer: {
            const RecTree* file = Parent(node.get());
            // A layer needs its own check and its file's visibility to be drawn. Hiding the file
            // leaves the layer checks alone, so showing it again restores the same selection.
            const bool shown = node->checked && (!file || file->fileVisible);
            if (node->entity) {
                node->entity->setVisible(shown);
                if (shown)
                    ExtendExtentsBySegment(node->entity->GetSegmentKey());
            }
            // The icon shows the layer's own check, also while the whole file is hidden.
            SetIcon(node.get(), node->checked ? kIconChecked : kIconUnchecked);
            break;
        }
        case kNodeImage:
            ApplyImageVisibility(node.get());
            SetIcon(node.get(), node->checked ? kIconChecked : kIconUnchecked);
            break;
        case kNodeLandXMLItem:
            // The item's collection follows its check state.
            if (auto* collection = static_cast<Object*>(node->modelObject)) {
                collection->setVisible(node->checked != 0);
                if (node->checked)
                    ExtendExtentsBySegment(collection->GetSegmentKey());
            }
            SetIcon(node.get(), node->checked ? kIconChecked : kIconUnchecked);
            break;
        case kNodeFeatureCode:
            ApplyCodeVisibility(node.get(), automap, points);
            SetIcon(node.get(), node->checked ? kIconChecked : kIconUnchecked);
            break;
        default:
            break;
        }
    }
    // A parent follows its children: all checked (or none there) checked,
    // some checked partly, none unchecked.
    for (const auto& node : m_Nodes) {
        if (node->kind != kNodeDrawingFile && node->kind != kNodeLandXMLFile && node->kind != kNodeCodeGroup)
            continue;
        const std::vector<RecTree*> children = Children(node.get());
        const auto on = std::count_if(children.begin(), children.end(), [](const RecTree* c) { return c->checked; });
        if (children.empty() || on == static_cast<long>(children.size())) {
            node->checked = 1;
            SetIcon(node.get(), kIconChecked);
        } else if (on > 0) {
            node->checked = 1;
            // A partly checked parent counts as checked, so the next tap on its icon clears all
            // its children.
            SetIcon(node.get(), kIconPartly);
        } else {
            node->checked = 0;
            SetIcon(node.get(), kIconUnchecked);
        }
    }
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
}

// Recomputes the box from what is visible now and adds the instrument's segment and the position
// arrow. These additions go into m_Extents too and last until the next ApplyVisibility resets it.
BackgroundExtents CBackGndMgrDlg::GetExtents()
{
    // The map is redrawn once, after the box is rebuilt from everything
    // visible.
    ViewUpdateLock lock;
    RefreshFeatureCodes();
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr) {
        // A total station (or its demonstration) and a distance meter show
        // the instrument's orientation; the position arrow counts too.
        const int type = app->GetInstrumentType();
        if (type == 2 || type == 3 || type == 256)
            if (HSegment* orientation = view->GetWorkarea() ? view->GetWorkarea()->Find("orientation") : nullptr)
                ExtendExtentsBySegment(orientation->Key());
        double northing = 0, easting = 0;
        if (view->GetArrowPosition(northing, easting)) {
            DXFCollectionVL* collection = nullptr;
            NDCModel* model = nullptr;
            ResolveDrawingTarget(collection, model);
            // Without a model that has an origin, the arrow counts at 0, 0 instead of its reported
            // position.
            if (!model || !model->HasOrigin())
                northing = easting = 0.0;
            // Easting is the x and northing the y of the box, the reverse of the order in which
            // the arrow position is read.
            ExtendExtentsByBox(easting, northing, easting, northing);
        }
    }
    BackgroundExtents out = m_Extents;
    // A box that is a single point has no size to zoom to and is returned as invalid. One with
    // extent in just one direction, such as a level line, stays valid. Only the copy is changed.
    if (out.valid && out.maxY == out.minY && out.minX == out.maxX)
        out.valid = 0;
    return out;
}

// Toggles a leaf, or sets all children of a parent to the opposite of the parent's state. With one
// of three layers on, the parent counts as checked: the first tap clears all three and the second
// checks all three. Root nodes don't react.
void CBackGndMgrDlg::TapNodeIcon(RecTree* node)
{
    if (!node || node->kind <= kNodeLandXMLRoot)
        return;
    switch (node->kind) {
    case kNodeDrawingFile:
    case kNodeCodeGroup:
    case kNodeLandXMLFile: {
        const int to = node->checked ? 0 : 1;
        // Only the children are set, because ApplyVisibility works out the parent from them. A
        // parent without children therefore stays checked after a tap.
        for (RecTree* child : Children(node))
            child->checked = to;
        break;
    }
    default:
        node->checked = node->checked ? 0 : 1;
        break;
    }
    ApplyVisibility();
}

// ---- Removal and buttons ------------------------------------------------------------------

void CBackGndMgrDlg::RemoveNodes(const std::vector<RecTree*>& nodes)
{
    // Going backwards takes children before their parents, provided the list is in creation order.
    // Deleting a parent item first would also delete its child items, whose handles would then be
    // used once more.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        RecTree* node = *it;
        if (node->item && m_Tree.GetSafeHwnd())
            m_Tree.DeleteItem(node->item);
        std::erase_if(m_Parents, [node](const auto& link) { return link.first == node; });
        // Erasing the owning pointer frees the node, so the pointers in the caller's list must not
        // be used after this call.
        std::erase_if(m_Nodes, [node](const auto& owned) { return owned.get() == node; });
    }
}

// Removes the selected file or image with everything belonging to it. Fixed roots, single layers
// and feature codes can't be removed and lead to a notice.
void CBackGndMgrDlg::OnRemove()
{
    RecTree* selected = GetSelectedNode();
    if (!selected || (selected->kind != kNodeDrawingFile && selected->kind != kNodeImage &&
                      selected->kind != kNodeLandXMLFile)) {
        Notice(IDS_NOTHING_TO_REMOVE);
        return;
    }
    std::vector<RecTree*> taken;
    if (selected->kind == kNodeImage) {
        RemoveImageGraphics(selected);
        taken.push_back(selected);
    } else {
        // Takes nodes of the same kind and path as well as the children of the selected one, so a
        // file listed twice goes completely. Creation order puts parents first, as RemoveNodes
        // expects.
        for (const auto& node : m_Nodes)
            if (node->path == selected->path && (node->kind == selected->kind || Parent(node.get()) == selected))
                taken.push_back(node.get());
    }
    // A drawing's layers leave the map (their objects stay in the drawing
    // collection); a background LandXML document leaves the list (the
    // project's own document is not in it and stays).
    std::vector<LXDocVL*> documents;
    // What is needed from the nodes is collected here, because RemoveNodes frees them.
    for (RecTree* node : taken) {
        if (node->kind == kNodeDrawingLayer && node->entity)
            node->entity->CacheUnload();
        if (node->kind == kNodeLandXMLFile && node->modelObject)
            documents.push_back(static_cast<LXDocVL*>(node->modelObject));
    }
    RemoveNodes(taken);
    // The documents go after the nodes, so that no listed node refers to a removed document while
    // visibility is reapplied.
    if (!documents.empty()) {
        if (CBackgroundManager* manager = ViewServices::Get().GetBackgroundManager())
            for (LXDocVL* document : documents)
                manager->RemoveDocument(document);
    }
    ApplyVisibility();
}

// Picks the file type offered first from the selected node: drawings give 1, LandXML 2 and images
// 3. No selection is mapped to -1 and, like a layer or a code, gives 0.
int CBackGndMgrDlg::GetAddFilter() const
{
    const RecTree* node = GetSelectedNode();
    switch (node ? node->kind : -1) {
    case kNodeDrawingsRoot:
    case kNodeDrawingFile:
        return 1;
    case kNodeImagesRoot:
    case kNodeImage:
        return 3;
    case kNodeLandXMLRoot:
    case kNodeLandXMLFile:
        return 2;
    default:
        return 0;
    }
}

void CBackGndMgrDlg::OnAdd()
{
    AddFile(0, GetAddFilter());
}

void CBackGndMgrDlg::OnProperties()
{
    RecTree* node = GetSelectedNode();
    if (!node || (node->kind != kNodeDrawingFile && node->kind != kNodeImage)) {
        Notice(IDS_NO_PROPERTIES);
        return;
    }
    if (node->kind == kNodeDrawingFile) {
        CBackGndDXFDlg dlg(this);
        if (dlg.Edit(node) == IDOK) {
            // The dialog may have changed fileVisible, which affects the layers and the box. The
            // image dialog changes only imageValue, on which neither depends, so a redraw is
            // enough there.
            ApplyDrawingFileVisibility(node);
            ApplyVisibility();
        }
    } else {
        CBackGndImageDlg dlg(this);
        if (dlg.Edit(node) == IDOK)
            if (CVLBaseApp* app = GetVLBaseApp())
                if (NDCView* view = app->GetNDCView())
                    view->Update(0);
    }
}

// Saves the list to the project and hides the window without destroying it, so nodes and check
// states remain for the next opening.
void CBackGndMgrDlg::CloseManager()
{
    if (GetVLBaseApp()) {
        ViewServices::Get().WriteProjectIni();
        HideModeless();
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
        return;
    }
    HideModeless();
}

void CBackGndMgrDlg::OnCancel()
{
    // The base handler is not called, because it would end the dialog where this one should only
    // be hidden.
    CloseManager();
}

RecTree* CBackGndMgrDlg::GetSelectedNode() const
{
    if (!m_Tree.GetSafeHwnd())
        return nullptr;
    const HTREEITEM item = m_Tree.GetSelectedItem();
    return item ? reinterpret_cast<RecTree*>(m_Tree.GetItemData(item)) : nullptr;
}

void CBackGndMgrDlg::SelectNode(RecTree* node)
{
    if (node && node->item && m_Tree.GetSafeHwnd())
        m_Tree.SelectItem(node->item);
}

// ---- Window -----------------------------------------------------------------------------------

void CBackGndMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // From here on m_Tree has a window. Methods that may run earlier test GetSafeHwnd and then
    // work on the nodes alone.
    DDX_Control(pDX, IDC_TREE, m_Tree);
}

BOOL CBackGndMgrDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"DXF_Layer_Manager.htm");
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296(), 0);
    CKWDialog::OnInitDialog();

    for (UINT id : {static_cast<UINT>(IDC_ADD), static_cast<UINT>(IDC_REMOVE), static_cast<UINT>(IDC_PROPERTIES)}) {
        const UINT label = id == IDC_ADD ? IDS_ADD : id == IDC_REMOVE ? IDS_REMOVE : IDS_PROPERTIES;
        if (CWnd* button = GetDlgItem(id))
            button->SetWindowText(CString(CLoadStr(label)));
    }

    // The order of the icons has to match the kIcon values, which are used as indexes into this
    // list.
    if (LoadTreeIcons(m_Images, {IDI_UNCHECKED, IDI_CHECKED, IDI_PARTLY, IDI_ROOT}))
        m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);

    EnsureTree();
    // The items are made from the nodes first, with plain checked or unchecked icons;
    // RefreshFeatureCodes then adds drawn codes and, through ApplyVisibility, sets the partly
    // checked ones.
    FillTreeControl();
    RefreshFeatureCodes();
    OnMoveOrSize();
    return TRUE;
}

// Places three equal buttons and gives the close button the rest. For a content from 0 to 240 and
// a limit of 100, b is 59: the buttons span 1 to 60, 61 to 120 and 121 to 180, and close spans 181
// to 239. At a width of 640 the limit holds b at 100 and close takes 304 to 639.
void CBackGndMgrDlg::ComputeButtonRow(const CRect& content, int barHeight, int maxButtonWidth, CRect out[4])
{
    const int b = std::min(content.Width() / 4 - 1, maxButtonWidth);
    const int x0 = content.left + 1;
    const int y = content.bottom - 1;
    out[0] = CRect(x0, y, x0 + b, y + barHeight);
    out[1] = CRect(x0 + b + 1, y, x0 + 2 * b + 1, y + barHeight);
    out[2] = CRect(x0 + 2 * b + 2, y, x0 + 3 * b + 2, y + barHeight);
    const int closeX = x0 + 3 * b + 3;
    out[3] = CRect(closeX, y, closeX + (content.right - closeX - content.left - 1), y + barHeight);
}

void CBackGndMgrDlg::OnPaint()
{
    // Read before the base paint, so that the placing below doesn't depend on what the base does
    // with the flag.
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    const CRect content = GetContentRect(Dpi());
    CRect row[4];
    ComputeButtonRow(content, GetButtonBarHeight(), Dpi().ScaleX(100), row);
    const UINT ids[3] = {IDC_ADD, IDC_REMOVE, IDC_PROPERTIES};
    for (int i = 0; i < 3; ++i)
        if (CWnd* button = GetDlgItem(ids[i]))
            button->MoveWindow(row[i]);
    if (CBtn* close = GetBottomButton(1))
        close->MoveWindow(row[3]);
    if (m_Tree.GetSafeHwnd())
        m_Tree.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3);
}

BOOL CBackGndMgrDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN && m_Tree.GetSafeHwnd() && pMsg->hwnd == m_Tree.GetSafeHwnd()) {
        UINT flags = 0;
        // Going through short keeps the sign of the coordinates, which can be negative while the
        // mouse is captured.
        const CPoint at(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
        const HTREEITEM item = m_Tree.HitTest(at, &flags);
        if (item && (flags & TVHT_ONITEMICON))
            TapNodeIcon(reinterpret_cast<RecTree*>(m_Tree.GetItemData(item)));
    }
    // The message goes on after a tap as well, so the tree still selects the node whose icon was
    // hit.
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CBackGndMgrDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

// Opens the properties for files and images only; on other nodes OnProperties would answer a
// double click with a notice.
void CBackGndMgrDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    RecTree* node = GetSelectedNode();
    if (node && (node->kind == kNodeDrawingFile || node->kind == kNodeImage))
        OnProperties();
}
