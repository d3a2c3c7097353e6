// Adding background files: the chooser, the copy into the project folder
// (replace, rename or keep an existing copy), and the add operation of each
// kind (DXF drawings, DWG and DGN drawings through the converter, LandXML
// files with the import of their survey points). Images go to the image
// functions of the layer manager.
#include "BackGndMgrDlg.h"

#include "BackgroundManager.h"
#include "CgPointsVL.h"
#include "DwgConverter.h"
#include "FileBrowse.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "OcSurvey.h"
#include "Prompt.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "ViewServices.h"
#include "WinFile.h"
#include "WinNumber.h"

namespace {

CString TitleOf(const CString& path)
{
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(cut + 1);
}

void ShowText(const CString& text)
{
    CPrompt prompt(CString(CLoadStr(CBackGndMgrDlg::IDS_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

// A path followed by an empty line and a text.
void ShowPathText(const CString& path, UINT textId)
{
    ShowText(path + L"\r\n\r\n" + CString(CLoadStr(textId)));
}

bool Exists(const CString& path)
{
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// Removes every occurrence of what (case-sensitive); how many were removed.
int RemoveAll(CString& text, const wchar_t* what)
{
    return text.Replace(what, L"");
}

double ReadNumber(CString text)
{
    double value = Pnt::kUnset;
    if (text.Trim().IsEmpty() || !vl::num::ParseDouble(text.GetString(), value))
        return Pnt::kUnset;
    return value;
}

} // namespace

void CBackGndMgrDlg::GetChooserFilter(int kind, int preselect, CString& patterns, CString& fileTypes, int& index)
{
    switch (kind) {
    case 1:
        patterns = L"*.dwg,*.dxf,*.dgn";
        fileTypes = L"AutoCad Dwg/Dxf + Dgn(*.dwg;*.dxf;*.dgn)|*.dwg;*.dxf;*.dgn||";
        index = 1;
        break;
    case 2:
        patterns = L"*.xml";
        fileTypes = L"LandXML (*.xml)|*.xml||";
        index = 1;
        break;
    case 3:
        patterns = L"*.jpg,*.tif";
        fileTypes = L"Jpeg Image (*.jpg)|*.jpg| Tiff Image (*.tif)|*.tif||";
        index = 1;
        break;
    default:
        patterns = L"*.dwg,*.dxf,*.dgn,*.xml,*.jpg,*.tif";
        fileTypes = L"AutoCAD Dwg/Dxf + Dgn(*.dwg;*.dxf;*.dgn)|*.dwg;*.dxf;*.dgn| LandXML (*.xml)|*.xml| Jpeg "
                    L"Image (*.jpg)|*.jpg| Tiff Image (*.tif)|*.tif||";
        index = preselect >= 1 && preselect <= 3 ? preselect : 1;
        break;
    }
}

CBackGndMgrDlg::ProjectCopy CBackGndMgrDlg::DeriveProjectCopy(const CString& chosen, const CString& projectFolder)
{
    ProjectCopy out;
    CString folder = projectFolder;
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    out.name = TitleOf(chosen);
    const int dot = out.name.ReverseFind(L'.');
    out.extension = dot >= 0 ? out.name.Mid(dot) : CString();
    out.extension.MakeLower();
    out.copy = folder + out.name;
    if (out.extension == L".dwg" || out.extension == L".dgn") {
        // The converted drawing: the name without ".dwg" (and, unless
        // exactly one was removed, without ".dgn"), then ".dxf". Both
        // searches heed letter case, so "Site.DWG" gives "Site.DWG.dxf".
        CString base = out.name;
        if (RemoveAll(base, L".dwg") != 1)
            RemoveAll(base, L".dgn");
        out.dxf = folder + base + L".dxf";
    }
    return out;
}

int CBackGndMgrDlg::Open(int show, int addFirst, int kind)
{
    if (m_TreeBuilt)
        RefreshFeatureCodes();
    if (addFirst == 1 && !AddFile(kind, 0))
        return 0;
    ShowModeless(show == 1 ? 1 : 0);
    return 1;
}

int CBackGndMgrDlg::CheckNotLoaded(const CString& path)
{
    for (const auto& node : m_Nodes)
        if (node->kind >= kNodeDrawingFile && node->path.CompareNoCase(path) == 0) {
            ShowText(CString(CLoadStr(IDS_ALREADY_LOADED)));
            return 0;
        }
    return 1;
}

int CBackGndMgrDlg::AskReplaceProjectCopy(const CString& chosen, const CString& copy)
{
    if (chosen.CompareNoCase(copy) == 0 || !Exists(copy))
        return -1;
    // The project's own LandXML file holds its roads and surfaces: the
    // question says so.
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    const bool own = doc && TitleOf(copy).CompareNoCase(doc->GetProjectName() + LXDocVL::kUserXmlSuffix) == 0;
    CString message;
    message.Format(CString(CLoadStr(own ? IDS_REPLACE_OWN_FILE : IDS_REPLACE_COPY)), TitleOf(copy).GetString());
    CPrompt prompt(CString(CLoadStr(IDS_TITLE)), nullptr, 4, 0);
    prompt.SetOkButton(CString(CLoadStr(IDS_REPLACE)));
    prompt.SetThirdButton(CString(CLoadStr(IDS_RENAME)));
    return prompt.ShowThreeButtons(message, 1, CString());
}

int CBackGndMgrDlg::AddFile(int kind, int filterIndex)
{
    if (m_TreeBuilt)
        RefreshFeatureCodes();
    EnsureTree();
    if (!GetSafeHwnd())
        ShowModeless(0);

    CString patterns, fileTypes;
    int index = 1;
    GetChooserFilter(kind, filterIndex, patterns, fileTypes, index);
    CString dataPath;
    ViewServices::Get().GetDataPath(dataPath);
    CFileBrowse browse;
    browse.SetTitle(CString(CLoadStr(IDS_CHOOSE_TITLE)));
    browse.SetMode(2);
    browse.SetFilter(patterns, fileTypes);
    browse.m_nFilterIndex = index;
    browse.SetInitialPath(dataPath);
    if (browse.DoModal() != IDOK)
        return 0;
    const CString chosen = browse.GetPathName();
    if (chosen.IsEmpty())
        return 0;

    const ProjectCopy paths = DeriveProjectCopy(chosen, ProjectFolder());
    const bool drawing = paths.extension == L".dwg" || paths.extension == L".dgn";
    CString copy = paths.copy;
    // The chosen file is the project copy itself: it must not be shown yet.
    if (chosen.CompareNoCase(copy) == 0 && !CheckNotLoaded(drawing ? paths.dxf : copy))
        return 0;

    const int answer = AskReplaceProjectCopy(chosen, copy);
    // Replacing or keeping a copy that is shown already would show it twice
    // (and replace the layers of the shown one): refused like choosing the
    // shown copy itself. A rename makes a new copy.
    if (answer != CPrompt::IDC_THIRD_BUTTON && answer != -1 && !CheckNotLoaded(drawing ? paths.dxf : copy))
        return 0;
    if (answer == 1) {
        // Replace: the chosen file takes the copy's place in one step, so
        // that the old copy (the project's own file, perhaps) stays whole
        // until the new one is complete; then a converted drawing of the
        // old one goes.
        std::string bytes;
        if (!vl::file::ReadAllBytes(chosen.GetString(), bytes) ||
            !vl::file::WriteFileAtomically(copy.GetString(), bytes)) {
            ShowPathText(copy, IDS_COPY_FAILED);
            return 0;
        }
        if (drawing && Exists(paths.dxf) && !DeleteFile(paths.dxf)) {
            ShowPathText(paths.dxf, IDS_DELETE_FAILED);
            return 0;
        }
    } else if (answer == CPrompt::IDC_THIRD_BUTTON) {
        // Rename: the copy goes under the name the user types.
        CString message;
        message.Format(CString(CLoadStr(IDS_RENAME_PROMPT)), TitleOf(chosen).GetString());
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), nullptr, 4, 0);
        if (prompt.AskText(message, copy, 0) != 1)
            return 0;
        copy = prompt.GetInputText();
        if (copy == chosen) {
            ShowPathText(chosen, IDS_RENAME_TO_ITSELF);
            return 0;
        }
        if (!CopyFile(chosen, copy, TRUE)) {
            ShowPathText(copy, IDS_COPY_FAILED);
            return 0;
        }
    }
    // Otherwise (nothing asked, or the second button: the existing copy is
    // kept and added).
    if (!Exists(copy) && !CopyFile(chosen, copy, TRUE)) {
        ShowPathText(copy, IDS_COPY_FAILED);
        return 0;
    }

    if (paths.extension == L".dxf") {
        AddDrawing(copy, 1, CString());
    } else if (drawing) {
        AddConvertedDrawing(copy);
    } else if (paths.extension == L".xml") {
        AddLandXML(copy, CString(), 0, 1);
    } else if (paths.extension == L".jpg" || paths.extension == L".tif") {
        // The layer reads the chosen file, next to which its world file lies.
        if (!AddImageFile(chosen, paths.extension, CString()))
            return 0;
    } else {
        ShowPathText(chosen, IDS_UNSUPPORTED_TYPE);
        return 0;
    }
    return 1;
}

void CBackGndMgrDlg::AddConvertedDrawing(const CString& path)
{
    CString dxf, error;
    int converted = 0;
    {
        CDwgConverter converter;
        converted = converter.ConvertToDxf(path, &dxf, &error);
    }
    if (converted)
        AddDrawing(dxf, 1, CString());
    else if (!error.IsEmpty())
        ShowText(error);
}

int CBackGndMgrDlg::StoreDocumentPoints(COcPointCollection* points, int store)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CgPointsVL* project = doc ? doc->GetCgPoints() : nullptr;
    CSvPnts* store_ = app ? app->GetPnts() : nullptr;
    if (!store || !points || !project || !store_)
        return 1;
    TraverseCtrl* traverse = app->GetTraverseCtrl();
    project->SetFlush(0);
    for (int i = 0; i < points->GetCount(); ++i) {
        const COcPoint* record = points->GetAt(i);
        if (!record)
            continue;
        Pnt point;
        point.SetDesc(record->GetCode());
        point.SetCoords(ReadNumber(record->GetEasting()), ReadNumber(record->GetNorthing()),
                        ReadNumber(record->GetOrthometricHeight()));
        // Stored under the next shot id, not under the file's name.
        const CString next = traverse ? traverse->GetPointId() : CString();
        point.SetIdTxt(store_->NextFreeName(next.IsEmpty() ? CString(L"1") : next));
        if (!store_->StorePoint(point, 0, 0, 0, 0, 0, 1, 0, CSvPnts::LINE_NONE, 0, CSvPnts::LOOKUP_RULES, L""))
            return 0;   // flushing stays off, as the store left it
        if (traverse)
            traverse->SetPointId(store_->NextFreeName(point.GetIdTxt()), 0, 0);
    }
    if (traverse)
        traverse->SetPointId(traverse->GetPointId(), 0, 1);
    project->SetFlush(1);
    return 1;
}

void CBackGndMgrDlg::AddLandXML(const CString& path, const CString& settings, int alreadyRead, int storePoints)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && !app->CheckMemory(kAddMemoryKb, 1))
        return;
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CBackgroundManager* manager = doc ? ViewServices::Get().GetBackgroundManager() : nullptr;
    const CString ownName = doc ? doc->GetProjectName() + LXDocVL::kUserXmlSuffix : CString();
    const bool own = !ownName.IsEmpty() && TitleOf(path).CompareNoCase(ownName) == 0;
    LXDocVL* document = nullptr;
    if (!own) {
        if (!manager || !manager->LoadDocument(path, &document) || !document)
            return;
    } else {
        document = ViewServices::Get().GetProjectLXDoc();
        if (!document || (!alreadyRead && !manager) ||
            (!alreadyRead && !manager->ReadLandXMLFile(path, document)))
            return;
    }
    ClearSurfaceMarks(document);
    if (!StoreDocumentPoints(document->GetSurveyPoints(), storePoints)) {
        ShowText(CString(CLoadStr(IDS_POINT_STORE_FAILED)));
        return;
    }
    if (RecTree* root = FindNode(kNodeLandXMLRoot, CString(CLoadStr(IDS_LANDXML)))) {
        RecTree* file = AddNode(kNodeLandXMLFile, TitleOf(path), path, root, 1);
        file->modelObject = document;
        if (own)
            MoveToFirstChild(file);
        if (root->item && m_Tree.GetSafeHwnd())
            m_Tree.Expand(root->item, TVE_EXPAND);
        // modelObject of an item holds the collection as an Object.
        const struct {
            const wchar_t* name;
            Object* object;
        } items[] = {{L"Points", document->GetCgPointsCollection()},
                     {L"Chains", document->GetFigures()},
                     {L"Alignments", document->GetAlignments()},
                     {L"Parcels", document->GetParcels()}};
        for (const auto& item : items) {
            RecTree* node = AddNode(kNodeLandXMLItem, item.name, path, file, 1);
            node->modelObject = item.object;
            if (!settings.IsEmpty() && IsListed(settings, item.name))
                node->checked = 0;
        }
    }
    ApplyVisibility();
    if (m_Tree.GetSafeHwnd())
        Invalidate();
}

void CBackGndMgrDlg::ClearSurfaceMarks(LXDocVL* document)
{
    SurfacesCollectionVL* sets = document ? document->GetSurfaces() : nullptr;
    if (!sets)
        return;
    for (auto& [name, set] : sets->GetMap())
        if (set)
            for (auto& [key, surface] : set->GetMap())
                if (surface)
                    surface->ClearState(kSurfaceMarks);
}

void CBackGndMgrDlg::AddWrittenLandXML(const CString& path)
{
    if (m_TreeBuilt)
        RefreshFeatureCodes();
    EnsureTree();
    if (!GetSafeHwnd())
        ShowModeless(0);
    AddLandXML(path, CString(), 0, 1);
    ViewServices::Get().WriteProjectIni();
}

void CBackGndMgrDlg::MoveToFirstChild(RecTree* node)
{
    RecTree* parent = Parent(node);
    // The node order keeps parents before children: the node goes right
    // after its parent, ahead of its earlier siblings.
    const auto link = std::find_if(m_Parents.begin(), m_Parents.end(),
                                   [node](const auto& l) { return l.first == node; });
    if (link == m_Parents.end())
        return;
    const auto entry = *link;
    m_Parents.erase(link);
    const auto at = std::find_if(m_Parents.begin(), m_Parents.end(),
                                 [parent](const auto& l) { return l.first == parent; });
    m_Parents.insert(at == m_Parents.end() ? m_Parents.begin() : std::next(at), entry);
    if (node->item && m_Tree.GetSafeHwnd()) {
        m_Tree.DeleteItem(node->item);
        node->item = m_Tree.InsertItem(node->text, 1, 1, parent && parent->item ? parent->item : TVI_ROOT, TVI_FIRST);
        m_Tree.SetItemData(node->item, reinterpret_cast<DWORD_PTR>(node));
    }
}

int CBackGndMgrDlg::AddImageFile(const CString& path, const CString& extension, const CString& settings)
{
    // The user's add (no settings): the image layer gives its own notices.
    return AddImage(path, extension, settings.IsEmpty() ? nullptr : settings.GetString());
}
