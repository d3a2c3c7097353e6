/*
 * Runs a tree window over the project's surface sets: top items are sets, their children surfaces,
 * and below those the display options, with object pointers or option indices as item data. A tap
 * on an icon changes a surface's state flags, then UpdateDisplays makes missing map segments and
 * redraws, and UpdateTreeIcons copies the flags back into the icons. m_pCurrentSurface narrows
 * that redraw to one surface; while it is null, every surface is updated. Static helpers fill
 * other dialogs' combo boxes from the same sets, and another part turns file sets into project
 * settings text and back.
 */
#include "SurfaceMgrDlg.h"

#include "SurfaceServices.h"
#include "SurfaceSettingDlg.h"
#include "SurfaceVolumeDlg.h"

#include "BackgroundManager.h"
#include "Controls.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "HiDpi.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "MapViewWindow.h"
#include "Mesaform.h"
#include "ModelCollections.h"
#include "NDCView.h"
#include "Pnt.h"
#include "Prompt.h"
#include "SurfacesVL.h"
#include "TextDlg.h"
#include "TreeIcons.h"
#include "VLBaseApp.h"
#include "ViewServices.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// The menu resumes when the manager closes.
constexpr UINT kResumeMenuCommand = 2589;
// Option items' data: contours, TIN, TIN faces.
constexpr unsigned kOptionFlags[3] = {SurfaceVL::STATE_CONTOUR, SurfaceVL::STATE_TIN, SurfaceVL::STATE_TINFACE};
// The union of kOptionFlags. CountFlags counts with the array and TapItemIcon clears with this
// mask, so a flag in the array alone would keep a surface counted as on after it was cleared.
constexpr unsigned kDisplayFlags = SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE;
constexpr const wchar_t* kSurfaceFilter = L"Dunefold Binary (*.dfb)|*.dfb||";
constexpr const wchar_t* kSurfacePattern = L"*.dfb";
constexpr UINT kSaveChooserMode = 20, kOpenChooserMode = 2;

const CHiDpi& Dpi()
{
    static CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

bool HasOptions(const SurfaceVL* surface)
{
    return surface->GetSourceKind() != SurfaceVL::SOURCE_LANDXML_TIN;
}

// Gives 0 to 3. Zero is the test used elsewhere for a surface that needs no segment, no rebuild
// and no change of view.
int CountFlags(const SurfaceVL* surface)
{
    int n = 0;
    for (unsigned flag : kOptionFlags)
        if (surface->GetState() & flag)
            ++n;
    return n;
}

void RedrawMap()
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
}

// Every built surface of every set, in set order, then map order.
template <class F>
void ForEachSurface(F&& visit)
{
    const int sets = CSurfaceMgrDlg::GetSetCount();
    for (int n = 0; n < sets; ++n) {
        SurfacesVL* set = CSurfaceMgrDlg::GetSet(n);
        if (!set)
            continue;
        // The visitor runs inside the iteration of the set's own map, so it must not add or remove
        // surfaces there.
        for (auto& entry : set->GetMap())
            if (entry.second)
                visit(set, entry.second);
    }
}

// Cuts at the last dot only: "Hill.v2.dfb" gives "Hill.v2". A name whose only dot comes first,
// such as ".dfb", has dot 0 and is returned whole.
CString FileTitleOf(const CString& name)
{
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

CSurfaceMgrDlg::CSurfaceMgrDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CSurfaceMgrDlg::~CSurfaceMgrDlg() = default;

// ---- The sets ---------------------------------------------------------------------------------

int CSurfaceMgrDlg::GetSetCount()
{
    CBackgroundManager* manager = ViewServices::Get().GetBackgroundManager();
    return manager ? manager->GetSurfaceCount() : 0;
}

SurfacesVL* CSurfaceMgrDlg::GetSet(int n, CString* name)
{
    CBackgroundManager* manager = ViewServices::Get().GetBackgroundManager();
    return manager ? manager->GetSurface(n, name) : nullptr;
}

// Compares addresses only and never reads through the argument, so a pointer that is in none of
// the sets just yields null. ForEachSurface cannot stop early, hence the test that keeps the first
// match.
SurfacesVL* CSurfaceMgrDlg::SetOf(const SurfaceVL* surface)
{
    SurfacesVL* found = nullptr;
    ForEachSurface([&](SurfacesVL* set, SurfaceVL* s) {
        if (s == surface && !found)
            found = set;
    });
    return found;
}

// ---- Combo boxes of other dialogs -------------------------------------------------------------

void CSurfaceMgrDlg::FillSurfaceCombo(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd())
        return;
    combo->ResetContent();
    SurfaceVL* active = ViewServices::Get().GetActiveSurface();
    ForEachSurface([&](SurfacesVL*, SurfaceVL* surface) {
        if (!surface->IsBuilt())
            return;
        const int index = combo->AddString(surface->GetName());
        combo->SetItemDataPtr(index, surface);
        if (surface == active)
            combo->SetCurSel(index);
    });
    if (combo->GetCount() > 0) {
        combo->EnableWindow(TRUE);
        if (combo->GetCurSel() < 0)
            combo->SetCurSel(0);
    } else {
        combo->EnableWindow(FALSE);
    }
}

SurfaceVL* CSurfaceMgrDlg::FillSurfaceComboExcept(CComboBox* combo, SurfaceVL* selected, SurfaceVL* excluded)
{
    if (!combo || !combo->GetSafeHwnd())
        return nullptr;
    combo->ResetContent();
    // Stays 0 when `selected` is null, excluded or not built. The first entry is then picked, so
    // callers have to take the returned surface and not assume that `selected` was kept.
    int chosen = 0;
    ForEachSurface([&](SurfacesVL*, SurfaceVL* surface) {
        if (!surface->IsBuilt() || surface == excluded)
            return;
        const int index = combo->AddString(surface->GetName());
        combo->SetItemDataPtr(index, surface);
        if (selected && surface == selected)
            chosen = index;
    });
    if (combo->GetCount() == 0) {
        combo->EnableWindow(FALSE);
        return nullptr;
    }
    combo->EnableWindow(TRUE);
    combo->SetCurSel(chosen);
    return static_cast<SurfaceVL*>(combo->GetItemDataPtr(chosen));
}

void CSurfaceMgrDlg::SetComboToRefill(CComboBox* combo)
{
    // The window handle is kept instead of the object's pointer, since the dialog that owns the
    // combo may be gone by the time this one closes.
    m_hComboToRefill = combo ? combo->GetSafeHwnd() : nullptr;
}

CComboBox* CSurfaceMgrDlg::GetComboToRefill() const
{
    if (!m_hComboToRefill || !::IsWindow(m_hComboToRefill))
        return nullptr;
    // FromHandlePermanent finds only an object already attached to the handle and makes no
    // temporary one; the cast then rejects a handle that now belongs to another kind of window.
    return dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(m_hComboToRefill));
}

// ---- The tree ---------------------------------------------------------------------------------

void CSurfaceMgrDlg::RefreshTree()
{
    BuildTree();
    m_TreeFilled = true;
}

// Reads the set's present name first, then matches the top items by pointer. An item with that
// name but another pointer is deleted, and null tells BuildTree to insert a fresh one. The search
// has to end right after the deletion, because the item's handle is no longer valid.
HTREEITEM CSurfaceMgrDlg::FindSetItem(SurfacesVL* set)
{
    CString name;
    for (int n = 0, count = GetSetCount(); n < count; ++n)
        if (GetSet(n, &name) == set)
            break;
    for (HTREEITEM item = m_Tree.GetRootItem(); item; item = m_Tree.GetNextSiblingItem(item)) {
        if (reinterpret_cast<SurfacesVL*>(m_Tree.GetItemData(item)) == set)
            return item;
        // A set gone and another made under its name: the old item goes.
        if (m_Tree.GetItemText(item) == name) {
            m_Tree.DeleteItem(item);
            return nullptr;
        }
    }
    return nullptr;
}

// The item data is an index into kOptionFlags, not the position among the children: without the
// contour item, the first child still carries 1. Taps and icon updates rely on that number.
void CSurfaceMgrDlg::AddDisplayItems(HTREEITEM surfaceItem, const SurfaceVL* surface)
{
    if (HasOptions(surface)) {
        HTREEITEM item = m_Tree.InsertItem(CString(CLoadStr(IDS_CONTOURS)), kImageOff, kImageOff, surfaceItem);
        m_Tree.SetItemData(item, 0);
    }
    HTREEITEM tin = m_Tree.InsertItem(CString(CLoadStr(IDS_TIN)), kImageOff, kImageOff, surfaceItem);
    m_Tree.SetItemData(tin, 1);
    HTREEITEM faces = m_Tree.InsertItem(CString(CLoadStr(IDS_TIN_FACES)), kImageOff, kImageOff, surfaceItem);
    m_Tree.SetItemData(faces, 2);
}

void CSurfaceMgrDlg::BuildTree()
{
    if (!m_Tree.GetSafeHwnd())
        return;
    if (!m_TreeFilled)
        m_Tree.DeleteAllItems();
    for (int n = 0, count = GetSetCount(); n < count; ++n) {
        CString key;
        SurfacesVL* set = GetSet(n, &key);
        // Sets already listed are skipped together with their children, which keeps their expanded
        // and selected state across calls.
        if (!set || FindSetItem(set))
            continue;
        HTREEITEM setItem = m_Tree.InsertItem(key, kImageSet, kImageSet, TVI_ROOT, TVI_LAST);
        m_Tree.SetItemData(setItem, reinterpret_cast<DWORD_PTR>(set));
        for (auto& [surfaceKey, surface] : set->GetMap()) {
            if (!surface)
                continue;
            HTREEITEM item = m_Tree.InsertItem(surfaceKey, kImageOff, kImageOff, setItem);
            m_Tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(surface));
            AddDisplayItems(item, surface);
        }
        m_Tree.Expand(setItem, TVE_EXPAND);
    }
    UpdateTreeIcons();
    UpdateButtons();
    OnMoveOrSize();
}

void CSurfaceMgrDlg::UpdateTreeIcons()
{
    if (!m_Tree.GetSafeHwnd())
        return;
    for (HTREEITEM setItem = m_Tree.GetRootItem(); setItem; setItem = m_Tree.GetNextSiblingItem(setItem)) {
        for (HTREEITEM item = m_Tree.GetChildItem(setItem); item; item = m_Tree.GetNextSiblingItem(item)) {
            auto* surface = reinterpret_cast<SurfaceVL*>(m_Tree.GetItemData(item));
            if (!surface)
                continue;
            for (HTREEITEM option = m_Tree.GetChildItem(item); option; option = m_Tree.GetNextSiblingItem(option)) {
                const auto index = static_cast<std::size_t>(m_Tree.GetItemData(option));
                const int image = index < 3 && (surface->GetState() & kOptionFlags[index]) ? kImageOn : kImageOff;
                m_Tree.SetItemImage(option, image, image);
            }
            const int on = CountFlags(surface);
            const int options = HasOptions(surface) ? 3 : 2;
            // With TIN and contours on, a point surface has 2 of 3 options and shows as partly on;
            // a LandXML surface with TIN and faces has 2 of 2 and shows as on.
            const int image = on == 0 ? kImageOff : on >= options ? kImageOn : kImagePartly;
            m_Tree.SetItemImage(item, image, image);
        }
    }
}

// Searches sets and surfaces only. Option items are left out because their data is a number from 0
// to 2, not an address.
HTREEITEM CSurfaceMgrDlg::FindItem(const void* object) const
{
    if (!m_Tree.GetSafeHwnd() || !object)
        return nullptr;
    for (HTREEITEM setItem = m_Tree.GetRootItem(); setItem; setItem = m_Tree.GetNextSiblingItem(setItem)) {
        if (reinterpret_cast<const void*>(m_Tree.GetItemData(setItem)) == object)
            return setItem;
        for (HTREEITEM item = m_Tree.GetChildItem(setItem); item; item = m_Tree.GetNextSiblingItem(item))
            if (reinterpret_cast<const void*>(m_Tree.GetItemData(item)) == object)
                return item;
    }
    return nullptr;
}

int CSurfaceMgrDlg::GetItemImage(HTREEITEM item) const
{
    int image = -1, selected = -1;
    if (!item || !m_Tree.GetItemImage(item, image, selected))
        return -1;
    return image;
}

void CSurfaceMgrDlg::UpdateButtons()
{
    // Remove only for a selected set read from a surface file.
    bool removable = false;
    if (m_Tree.GetSafeHwnd())
        if (HTREEITEM item = m_Tree.GetSelectedItem(); item && !m_Tree.GetParentItem(item))
            if (auto* set = reinterpret_cast<SurfacesVL*>(m_Tree.GetItemData(item)))
                removable = !set->GetFilePath().IsEmpty();
    if (CWnd* remove = GetSafeHwnd() ? GetDlgItem(IDC_REMOVE) : nullptr)
        remove->EnableWindow(removable ? TRUE : FALSE);
}

// ---- Taps -------------------------------------------------------------------------------------

void CSurfaceMgrDlg::TapItemIcon(HTREEITEM item)
{
    if (!item || !m_Tree.GetSafeHwnd())
        return;
    HTREEITEM parent = m_Tree.GetParentItem(item);
    if (!parent)
        return;   // a set's icon changes nothing
    // The depth decides what the item data means: a parent without a parent of its own is a set,
    // so this item is a surface; one level deeper it is an option.
    if (!m_Tree.GetParentItem(parent)) {
        // A surface's icon.
        auto* surface = reinterpret_cast<SurfaceVL*>(m_Tree.GetItemData(item));
        if (!surface)
            return;
        // Another surface: the library lets go of everything first, so that
        // at most the current surface stays loaded.
        if (m_pCurrentSurface != surface) {
            m_pCurrentSurface = surface;
            dfClearManager();
        }
        // A partly shown surface counts as on, so a tap switches it off completely and the next
        // tap switches on all its options. With TIN alone the count goes from 1 to 0, then to 3,
        // or to 2 for a LandXML surface.
        if (CountFlags(surface) == 0) {
            if (HasOptions(surface))
                surface->OrState(SurfaceVL::STATE_CONTOUR);
            surface->OrState(SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
            ViewServices::Get().SetActiveSurface(surface);
            SurfaceServices::Get().SetUseSurface(1);
        } else {
            surface->ClearState(kDisplayFlags);
            ViewServices::Get().SetActiveSurface(nullptr);
            SurfaceServices::Get().SetUseSurface(0);
        }
        if (CountFlags(surface) > 0)
            MarkCurrentForRebuild();
    } else {
        // An option's icon: its surface becomes current, the option toggles.
        auto* surface = reinterpret_cast<SurfaceVL*>(m_Tree.GetItemData(parent));
        const auto index = static_cast<std::size_t>(m_Tree.GetItemData(item));
        if (!surface || index >= 3)
            return;
        // Set even when the option goes off, since UpdateDisplays handles just the current
        // surface. Unlike a tap on a surface's icon, this neither clears the library nor changes
        // the active surface.
        m_pCurrentSurface = surface;
        if (surface->GetState() & kOptionFlags[index])
            surface->ClearState(kOptionFlags[index]);
        else
            surface->OrState(kOptionFlags[index]);
    }
    UpdateDisplays(false);
    UpdateTreeIcons();
}

// Prepares fresh data according to the source: a surface file is reloaded through its set, a point
// surface is built at once, and any other kind is only marked as not built. It has to run before
// UpdateDisplays, which draws the result.
void CSurfaceMgrDlg::MarkCurrentForRebuild()
{
    SurfaceVL* surface = m_pCurrentSurface;
    if (!surface)
        return;
    surface->SetBuilt(0);
    if (surface->GetSourceKind() == SurfaceVL::SOURCE_SURFACE_FILE) {
        if (SurfacesVL* set = SetOf(surface))
            set->ReloadFile();
    } else if (surface->GetSourceKind() == SurfaceVL::SOURCE_POINT_DATABASE) {
        // Built now: the display update that follows only draws it.
        if (surface->BuildFromPoints(nullptr))
            surface->SetBuilt(1);
    }
}

// A segment key of 0 means that none exists yet, so repeated calls change nothing. UpdateDisplays
// calls this only for surfaces with a display flag set, so hidden ones get no segment here.
void CSurfaceMgrDlg::EnsureSegments(SurfaceVL* surface)
{
    // A surface is drawn into its own map segment inside its set's.
    if (SurfacesVL* set = SetOf(surface); set && set->GetSegmentKey() == 0) {
        set->CreateSegment(set->GetName());
        set->setVisible(true);
    }
    if (surface->GetSegmentKey() == 0) {
        // Making the segment clears the display flags: they are kept.
        const unsigned flags = surface->GetState() & kDisplayFlags;
        surface->CreateSegment(surface->GetName());
        surface->OrState(flags);
        surface->setVisible(true);
    }
}

void CSurfaceMgrDlg::UpdateDisplays(bool force)
{
    CWaitCursor wait;
    // The surfaces are collected before the first one is updated, so building and drawing do not
    // run inside the walk over the sets' maps.
    std::vector<SurfaceVL*> surfaces;
    ForEachSurface([&](SurfacesVL*, SurfaceVL* s) {
        if (!m_pCurrentSurface || s == m_pCurrentSurface)
            surfaces.push_back(s);
    });
    for (SurfaceVL* surface : surfaces) {
        if (CountFlags(surface) > 0)
            EnsureSegments(surface);
        if (!surface->UpdateDisplay(force ? 1 : 0, this))
            Notice(IDS_BUILD_FAILED);
        if (!surface->IsBuilt() || CountFlags(surface) == 0)
            continue;
        // A surface file recentres the view, a point surface zooms the map window to the extents,
        // and a LandXML surface leaves the view alone. When several are shown, the last one that
        // moves the view decides where it ends up.
        if (surface->GetSourceKind() == SurfaceVL::SOURCE_SURFACE_FILE) {
            RecenterOnSurface(surface);
        } else if (surface->GetSourceKind() == SurfaceVL::SOURCE_POINT_DATABASE) {
            CVLBaseApp* app = GetVLBaseApp();
            NDCView* view = app ? app->GetNDCView() : nullptr;
            if (auto* window = view ? dynamic_cast<CMapViewWindow*>(view->GetWindow()) : nullptr)
                window->ZoomExtents();
        }
    }
}

void CSurfaceMgrDlg::RecenterOnSurface(const SurfaceVL* surface)
{
    double extents[6] = {};
    unsigned int counts[3] = {};
    float values[6] = {};
    char description[64] = {};
    unsigned int breakLines = 0;
    if (!dfGetStats(surface->LibraryName().c_str(), extents, counts, values, description,
                    static_cast<int>(sizeof description), &breakLines))
        return;
    CVLBaseApp* app = GetVLBaseApp();
    // Each coordinate is the midpoint of two entries three apart: 100 in extents[0] and 300 in
    // extents[3] give 200 as the first coordinate.
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->RecenterOnPoint(Pnt(L"", (extents[0] + extents[3]) / 2, (extents[1] + extents[4]) / 2,
                                  (extents[2] + extents[5]) / 2),
                              0);
}

// Resolves the tree's selection to a built surface: a surface item directly, an option item
// through its parent. Anything else gives null, with a notice only when prompt is 1; saving asks
// for the notice, the info window stays silent.
SurfaceVL* CSurfaceMgrDlg::GetSelectedSurface(int prompt)
{
    const auto fail = [&](UINT text) -> SurfaceVL* {
        if (prompt == 1)
            Notice(text);
        return nullptr;
    };
    HTREEITEM item = m_Tree.GetSafeHwnd() ? m_Tree.GetSelectedItem() : nullptr;
    if (!item)
        return fail(IDS_NO_SURFACE);
    HTREEITEM parent = m_Tree.GetParentItem(item);
    if (!parent)
        return fail(IDS_NO_SURFACE);   // a set
    if (m_Tree.GetParentItem(parent))
        item = parent;                 // an option: its surface
    auto* surface = reinterpret_cast<SurfaceVL*>(m_Tree.GetItemData(item));
    if (!surface)
        return fail(IDS_NO_SURFACE);
    if (!surface->IsBuilt())
        return fail(IDS_NOT_BUILT);
    return surface;
}

// ---- Commands -----------------------------------------------------------------------------------

void CSurfaceMgrDlg::Notice(UINT textId)
{
    NoticeText(GetTitle(), CString(CLoadStr(textId)));
}

void CSurfaceMgrDlg::NoticeText(const CString& title, const CString& text)
{
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

void CSurfaceMgrDlg::OnSettings()
{
    CSurfaceSettingDlg dlg;
    if (dlg.DoModal() == IDOK)
        UpdateDisplays(true);
}

void CSurfaceMgrDlg::OnVolume()
{
    HideModeless();
    if (CSurfaceVolumeDlg* volume = SurfaceServices::Get().GetSurfaceVolumeDlg()) {
        volume->ShowModeless(1);
        volume->Refresh();
    }
}

void CSurfaceMgrDlg::OnOpenSurfaceFile()
{
    CFileBrowse browse;
    browse.SetMode(kOpenChooserMode);
    browse.SetTitle(CString(CLoadStr(IDS_OPEN_TITLE)));
    browse.SetFilter(kSurfacePattern, kSurfaceFilter);
    CString data;
    ViewServices::Get().GetDataPath(data);
    browse.SetInitialPath(data);
    if (browse.DoModal() != IDOK)
        return;
    const CString name = browse.GetFileName();
    // A space or a hyphen anywhere in the name is refused: "North-1.dfb" fails, "North1.dfb"
    // passes. Saving applies the same test, so a name accepted there is accepted here too.
    if (name.FindOneOf(L" -") >= 0) {
        NoticeText(CString(CLoadStr(IDS_OPEN_TITLE)), CString(CLoadStr(IDS_OPEN_BAD_NAME)));
        return;
    }
    SurfacesCollectionVL* collection = SurfaceServices::Get().GetProjectSurfaces();
    if (collection && collection->AddSurfaceFile(browse.GetPathName(), name, 0, 0, 0))
        BuildTree();
}

void CSurfaceMgrDlg::OnRemoveSurfaceFile()
{
    HTREEITEM item = m_Tree.GetSafeHwnd() ? m_Tree.GetSelectedItem() : nullptr;
    if (!item) {
        Notice(IDS_NOTHING_TO_REMOVE);
        return;
    }
    // The selected set itself (the command is offered for file sets only).
    auto* set = m_Tree.GetParentItem(item) ? nullptr : reinterpret_cast<SurfacesVL*>(m_Tree.GetItemData(item));
    if (!set || set->GetFilePath().IsEmpty()) {
        Notice(IDS_NOTHING_TO_REMOVE);
        return;
    }
    SurfacesCollectionVL* collection = SurfaceServices::Get().GetProjectSurfaces();
    if (!collection)
        return;
    // References into the set are dropped before the set itself: first the current surface, then
    // the active one. SetOf finds only surfaces of listed sets, so the test of the active surface
    // cannot move below RemoveFileSets.
    for (HTREEITEM child = m_Tree.GetChildItem(item); child; child = m_Tree.GetNextSiblingItem(child))
        if (reinterpret_cast<SurfaceVL*>(m_Tree.GetItemData(child)) == m_pCurrentSurface)
            m_pCurrentSurface = nullptr;
    if (SurfaceVL* active = ViewServices::Get().GetActiveSurface(); active && SetOf(active) == set) {
        ViewServices::Get().SetActiveSurface(nullptr);
        SurfaceServices::Get().SetUseSurface(0);
    }
    set->CacheUnload();
    collection->RemoveFileSets(set);
    RedrawMap();
    // The item carries the set's pointer as data and its children carry surface pointers, so they
    // must not outlive the set's place in the collection: a later tap would use them.
    m_Tree.DeleteItem(item);
    UpdateButtons();
}

void CSurfaceMgrDlg::OnSaveSurface()
{
    SurfaceVL* surface = GetSelectedSurface(1);
    if (!surface)
        return;
    if (surface->GetSourceKind() == SurfaceVL::SOURCE_LANDXML_TIN) {
        NoticeText(GetTitle(), L"LandXML surfaces cannot be saved to a surface file.");
        return;
    }
    if (surface->GetSourceKind() == SurfaceVL::SOURCE_SURFACE_FILE) {
        NoticeText(GetTitle(), L"This surface already exists as a surface file.");
        return;
    }
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetProjectFolder() : CString();
    // Repeats only after a refused name; cancelling, a finished write and a failed write all leave
    // the loop.
    for (;;) {
        CFileBrowse browse;
        browse.SetMode(kSaveChooserMode);
        browse.SetTitle(CString(CLoadStr(IDS_SAVE_TITLE)));
        browse.SetFilter(kSurfacePattern, kSurfaceFilter);
        browse.SetInitialPath(folder);
        if (browse.DoModal() != IDOK)
            return;
        const CString name = browse.GetFileName();
        if (name.FindOneOf(L" -") >= 0) {
            Notice(IDS_SAVE_BAD_NAME);
            continue;
        }
        const std::string title = vl::enc::ToUtf8(std::wstring(FileTitleOf(name).GetString()));
        // The limit counts UTF-8 bytes, not characters, because that is the form handed to the
        // library: a letter such as é takes 2.
        if (title.empty() || static_cast<int>(title.size()) > kMaxFileSurfaceName) {
            Notice(IDS_SAVE_NAME_TOO_LONG);
            continue;
        }
        const CString path = browse.GetPathName();
        // The library writes to the host file of the chosen device path.
        const std::string host = vl::path::ToHost(std::wstring_view(path.GetString()));
        const int written =
            host.empty() ? 0 : dfWriteDFBfile(surface->LibraryName().c_str(), host.c_str(), title.c_str());
        std::error_code ec;
        // Success needs both the return value 1 and a regular file at the host path. An empty host
        // path skips the write and ends in the failure notice. The error_code overload reports a
        // file system error as false instead of throwing.
        if (written == 1 && std::filesystem::is_regular_file(host, ec))
            browse.ReportFileWritten();
        else
            Notice(IDS_SAVE_FAILED);
        return;
    }
}

void CSurfaceMgrDlg::OnShowInfo()
{
    if (SurfaceVL* surface = GetSelectedSurface(0)) {
        CTextDlg text;
        text.ShowText(CString(CLoadStr(IDS_INFO_TITLE)), surface->GetInfoText(), 0, L"");
    }
}

// ---- The project settings file ----------------------------------------------------------------

namespace {
// Counts file sets only, because index is decremented last in the condition, after the path test.
// With a project set followed by file sets A and B, index 1 skips the project set, drops to 0 at A
// and returns B.
SurfacesVL* NthFileSet(int index)
{
    if (index < 0)
        return nullptr;
    for (int n = 0, count = CSurfaceMgrDlg::GetSetCount(); n < count; ++n)
        if (SurfacesVL* set = CSurfaceMgrDlg::GetSet(n); set && !set->GetFilePath().IsEmpty() && index-- == 0)
            return set;
    return nullptr;
}
} // namespace

// Gives text such as Contour=off,TIN=on,TINFace=off. LoadSurfaceFile searches for these exact
// words, so a change of spelling or case has to be made in both places.
CString CSurfaceMgrDlg::FormatConf(const SurfaceVL* surface)
{
    const auto onOff = [surface](unsigned flag) { return (surface->GetState() & flag) ? L"on" : L"off"; };
    CString text;
    text.Format(L"Contour=%s,TIN=%s,TINFace=%s", onOff(SurfaceVL::STATE_CONTOUR), onOff(SurfaceVL::STATE_TIN),
                onOff(SurfaceVL::STATE_TINFACE));
    return text;
}

CString CSurfaceMgrDlg::GetSurfaceFileEntry(int n) const
{
    SurfacesVL* set = NthFileSet(n);
    if (!set)
        return CString();
    const CString path = set->GetFilePath();
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetProjectFolder() : CString();
    // In the project folder: the name after it.
    if (!folder.IsEmpty() && path.GetLength() > folder.GetLength() &&
        path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
        return path.Mid(folder.GetLength());
    return path;
}

CString CSurfaceMgrDlg::GetSurfaceFileConf(int n) const
{
    SurfacesVL* set = NthFileSet(n);
    CString text;
    // Each surface overwrites the text, so with several the last in map order decides. A set
    // without surfaces, or an n out of range, gives an empty string.
    if (set)
        for (auto& entry : set->GetMap())
            if (entry.second)
                text = FormatConf(entry.second);
    return text;
}

void CSurfaceMgrDlg::LoadSurfaceFile(LPCTSTR path, LPCTSTR name, LPCTSTR, LPCTSTR config)
{
    const CString conf = config ? config : L"";
    // "TIN=on" cannot match inside "TINFace=on", because there TIN is followed by Face. A missing
    // config leaves all three flags at 0.
    const int tin = conf.Find(L"TIN=on") >= 0 ? 1 : 0;
    const int faces = conf.Find(L"TINFace=on") >= 0 ? 1 : 0;
    const int contours = conf.Find(L"Contour=on") >= 0 ? 1 : 0;
    ShowModeless(0);
    SurfacesCollectionVL* collection = SurfaceServices::Get().GetProjectSurfaces();
    if (!collection || !path)
        return;
    // The stored value comes from a file: taken as a device path, read only
    // where it stays inside the device root (the library's path refuses
    // the rest).
    const std::wstring device = vl::path::Normalize(path);
    // The flags go in as TIN, faces, contours, an order that differs from the stored text. All
    // three are plain ints, so a swap would compile unnoticed.
    collection->AddSurfaceFile(device.c_str(), name ? name : L"", tin, faces, contours);
    UpdateDisplays(false);
}

// Drops the state that refers to the project's surfaces: the tree's item data, the current surface
// and the combo to refill. With m_TreeFilled false, the next BuildTree starts from an empty tree.
void CSurfaceMgrDlg::ClearTree()
{
    if (m_Tree.GetSafeHwnd())
        m_Tree.DeleteAllItems();
    m_TreeFilled = false;
    m_pCurrentSurface = nullptr;
    m_hComboToRefill = nullptr;
    if (IsModelessCreated())
        CloseModeless();
}

// ---- Window -----------------------------------------------------------------------------------

void CSurfaceMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE, m_Tree);
}

BOOL CSurfaceMgrDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"surface_sets.htm");
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296(), 0);
    CKWDialog::OnInitDialog();

    const std::pair<UINT, UINT> labels[] = {{IDC_SETTINGS, IDS_SETTINGS}, {IDC_VOLUME, IDS_VOLUME},
                                            {IDC_OPEN, IDS_OPEN},         {IDC_REMOVE, IDS_REMOVE},
                                            {IDC_SAVE, IDS_SAVE}};
    for (const auto& [id, text] : labels)
        if (CWnd* button = GetDlgItem(id))
            button->SetWindowText(CString(CLoadStr(text)));

    // The order of the icons sets their image indices, so it has to agree with kImageOff,
    // kImageOn, kImagePartly and kImageSet. The tree is attached by DoDataExchange, so this
    // follows the base class's OnInitDialog.
    if (LoadTreeIcons(m_Images, {IDI_OFF, IDI_ON, IDI_PARTLY, IDI_SET}))
        m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
    // A new window starts from an empty tree.
    m_TreeFilled = false;
    UpdateButtons();
    OnMoveOrSize();
    return TRUE;
}

void CSurfaceMgrDlg::OnPaint()
{
    // Read before the base class paints, so the decision to lay out the controls does not depend
    // on what that call does to the flag.
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    // Five buttons of a sixth of the width each (at most 100 pixels), one
    // pixel apart; the close button takes the rest of the row.
    const CRect content = GetContentRect(Dpi());
    // A content width of 480 gives 480 / 6 - 1 = 79 pixels for each button, and x advances by 80.
    // At 900 the sixth would be 149, so the scaled limit of 100 applies and the close button gets
    // the extra room.
    const int width = std::min(content.Width() / 6 - 1, Dpi().ScaleX(100));
    const int bar = GetButtonBarHeight();
    const int y = content.bottom - 1;
    int x = content.left + 1;
    for (UINT id : {static_cast<UINT>(IDC_SETTINGS), static_cast<UINT>(IDC_VOLUME), static_cast<UINT>(IDC_OPEN),
                    static_cast<UINT>(IDC_REMOVE), static_cast<UINT>(IDC_SAVE)}) {
        if (CWnd* button = GetDlgItem(id))
            button->MoveWindow(x, y, width, bar);
        x += width + 1;
    }
    if (CBtn* close = GetBottomButton(1))
        reinterpret_cast<CWnd*>(close)->MoveWindow(x, y, content.right - x - 1, bar);
    if (m_Tree.GetSafeHwnd())
        m_Tree.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3);
}

BOOL CSurfaceMgrDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN && m_Tree.GetSafeHwnd() && pMsg->hwnd == m_Tree.GetSafeHwnd()) {
        UINT flags = 0;
        // The message belongs to the tree, so its position is already in the client coordinates
        // that HitTest expects. The casts to short keep negative values, which LOWORD and HIWORD
        // alone would turn into large positive ones.
        const CPoint at(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
        const HTREEITEM item = m_Tree.HitTest(at, &flags);
        if (item && (flags & TVHT_ONITEMICON)) {
            TapItemIcon(item);
            // Taking the message here keeps the tree from also selecting or expanding the item; a
            // click on the text goes on to the tree.
            return TRUE;
        }
    }
    const BOOL handled = CKWDialog::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_LBUTTONUP || pMsg->message == WM_KEYUP)
        UpdateButtons();
    return handled;
}

BOOL CSurfaceMgrDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SETTINGS: OnSettings(); return TRUE;
        case IDC_VOLUME: OnVolume(); return TRUE;
        case IDC_OPEN: OnOpenSurfaceFile(); return TRUE;
        case IDC_REMOVE: OnRemoveSurfaceFile(); return TRUE;
        case IDC_SAVE: OnSaveSurface(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CSurfaceMgrDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TREE) {
        if (header->code == NM_DBLCLK) {
            // The nonzero result set after this call tells the tree to skip its own reaction to
            // the double click, which would expand or collapse the item.
            OnShowInfo();
            *pResult = 1;
            return TRUE;
        }
        if (header->code == TVN_SELCHANGED)
            UpdateButtons();
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CSurfaceMgrDlg::OnCancel()
{
    // Refilled before the handle is dropped, so the dialog that registered its combo sees surfaces
    // added or removed here. The fill selects the active surface or the first entry, not the one
    // chosen before.
    if (CComboBox* combo = GetComboToRefill())
        FillSurfaceCombo(combo);
    m_hComboToRefill = nullptr;
    ViewServices::Get().WriteProjectIni();
    HideModeless();
    // The command is posted, not sent, so the frame handles it only after this handler has saved
    // the project settings, hidden the window and returned.
    if (GetVLBaseApp())
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}
