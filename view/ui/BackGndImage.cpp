// Background images: a JPEG or TIFF picture placed on the map by its world
// file, drawn as one textured shell under the scene's "orthophoto" segment.
//
// Each image keeps its own picture and texture in "orthophoto/texture"
// ("image<n>" and "texture<n>", n the manager's image counter), so that every
// image layer stays drawn when more are loaded; the picture in the scene is
// the layer's one copy of its RGB pixels; removing a layer takes its
// picture, texture and shell segment out again. The shell's corners lie on
// the outer edges of the picture's pixels; only the texture coordinates are
// kept a thousandth inside the picture so that no texel beyond an edge is
// sampled.
#include "BackGndMgrDlg.h"

#include "DevicePath.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "ProgressWnd.h"
#include "RenderHull.h"
#include "RenderHullImages.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WorldFile.h"
#include "ximage.h"

#include <cstdio>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

CString FileTitleOf(const CString& path)
{
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(cut + 1);
}

void ImageNotice(UINT textId)
{
    CPrompt prompt(CString(CLoadStr(CBackGndMgrDlg::IDS_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(textId)), CString(), nullptr, CKWDialog::IDI_OK,
                            CKWDialog::IDI_OK_DISABLED);
}

// Bytes of memory the system can still give without swapping (64-bit, so
// that pictures beyond 4 GB of pixels are measured right): MemAvailable,
// which counts the page cache that can be dropped.
unsigned long long AvailableBytes()
{
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(f);
        if (found)
            return kb * 1024ull;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return ~0ull;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
}

// Rows copied between two pumps of the progress window's messages.
constexpr int kRowsPerPump = 64;

} // namespace

int CBackGndMgrDlg::AddImage(const CString& path, const CString& extension, LPCTSTR settingsText)
{
    EnsureTree();
    // The user adds one image at a time; a project reload brings back all
    // of its images.
    if (!settingsText && GetImageCount() > 0) {
        ImageNotice(IDS_ONE_IMAGE);
        return 0;
    }
    if (CVLBaseApp* app = GetVLBaseApp(); app && !app->CheckMemory(kImageMemoryKb, 1))
        return 0;

    CString ext = extension;
    ext.MakeLower();
    if (!ext.IsEmpty() && ext[0] != L'.')
        ext = L"." + ext;
    auto loaded = std::make_unique<RecTree>();
    const int ok = LoadImageLayer(loaded.get(), path, ext);
    if (!ok && !settingsText)
        return 0;

    RecTree* root = FindNode(kNodeImagesRoot, CString(CLoadStr(IDS_IMAGES)));
    RecTree* node = AddNode(kNodeImage, FileTitleOf(path), path, root, 1);
    // The loaded members move into the node the tree holds.
    node->pixels = std::move(loaded->pixels);
    std::memcpy(node->imageName, loaded->imageName, sizeof node->imageName);
    std::memcpy(node->textureName, loaded->textureName, sizeof node->textureName);
    std::memcpy(node->shellName, loaded->shellName, sizeof node->shellName);
    node->width = loaded->width;
    node->height = loaded->height;
    node->corner1 = loaded->corner1;
    node->corner2 = loaded->corner2;
    node->imageValue = 100;
    if (root && root->item && m_Tree.GetSafeHwnd())
        m_Tree.Expand(root->item, TVE_EXPAND);
    if (settingsText) {
        const CString settings = settingsText;
        if (GetSettingsNumber(settings, 0) == 0)
            node->checked = 0;
        const int value = GetSettingsNumber(settings, 1);
        if (value != -1)
            node->imageValue = value >= 0 && value <= 100 ? value : 100;
        // A saved image that cannot be read now keeps its entry (and its
        // settings) so that it is not lost from the project.
        if (!ok) {
            node->unread = true;
            node->savedSettings = settings;
        }
    }
    ApplyVisibility();
    return ok;
}

int CBackGndMgrDlg::LoadImageLayer(RecTree* node, const CString& path, const CString& extension)
{
    if (!node)
        return 0;
    const CString title = FileTitleOf(path);
    std::unique_ptr<CProgressWnd> progress;
    if (AfxGetMainWnd()) {
        progress = std::make_unique<CProgressWnd>(AfxGetMainWnd(), CString(CLoadStr(IDS_LOADING_IMAGE)), FALSE, FALSE);
        progress->StepIt();
        progress->PeekAndPump(FALSE);
    }
    const auto fail = [&](UINT text) {
        if (progress)
            progress->Hide();
        progress.reset();
        ImageNotice(text);
        return 0;
    };

    // The world file beside the picture.
    CString ext = extension;
    ext.MakeLower();
    const std::wstring worldPath = WorldFilePath(path.GetString(), ext.GetString());
    std::string worldText;
    if (worldPath.empty() || !vl::file::ReadAllBytes(worldPath.c_str(), worldText))
        return fail(IDS_NO_WORLD_FILE);
    WorldFile world;
    if (ParseWorldFile(worldText, world) != 0)
        return fail(IDS_BAD_WORLD_FILE);

    if (progress) {
        progress->SetText(title + CString(CLoadStr(IDS_DECODING_IMAGE)));
        progress->PeekAndPump(FALSE);
    }
    CxImage picture;
    if (!picture.Load(vl::path::ToHost(path.GetString())) || !picture.IsValid())
        return fail(IDS_BAD_IMAGE);
    const int width = static_cast<int>(picture.GetWidth());
    const int height = static_cast<int>(picture.GetHeight());
    const ImagePlacement place = PlaceImage(world, width, height);
    if (!IsPlacementFinite(place))
        return fail(IDS_BAD_WORLD_FILE);
    node->width = width;
    node->height = height;
    node->corner1 = Pnt(nullptr, place.corner1X, place.corner1Y, 0.0);
    node->corner2 = Pnt(nullptr, place.corner2X, place.corner2Y, 0.0);

    if (progress) {
        progress->SetText(title + CString(CLoadStr(IDS_COPYING_IMAGE)));
        progress->SetRange(0, height);
        progress->SetPos(0);
    }
    const int n = m_ImageCounter++;
    std::snprintf(node->imageName, sizeof node->imageName, "image%d", n);
    std::snprintf(node->textureName, sizeof node->textureName, "texture%d", n);
    std::snprintf(node->shellName, sizeof node->shellName, "shell%d", n);

    // Sizes in 64 bits, checked against the memory the system can give.
    const unsigned long long bytes = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 3ull;
    if (bytes > AvailableBytes())
        return fail(IDS_NO_IMAGE_MEMORY);
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    ResolveDrawingTarget(collection, model);
    // The rows are gathered into one buffer (never zero-filled first) that
    // becomes the scene's picture, which the texture draws from: with a map
    // that is the one copy the layer keeps (the node's own buffer stays
    // empty); without one the node keeps it.
    std::vector<unsigned char> pixels;
    try {
        pixels.reserve(static_cast<std::size_t>(bytes));
        CxImage::AdviseLargePages(pixels.data(), pixels.capacity());
    } catch (const std::bad_alloc&) {
        return fail(IDS_NO_IMAGE_MEMORY);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3u;
    std::vector<unsigned char> rowBuffer(rowBytes);
    for (int row = 0; row < height; ++row) {
        picture.CopyRowRgb(static_cast<std::uint32_t>(row), rowBuffer.data());
        pixels.insert(pixels.end(), rowBuffer.begin(), rowBuffer.end());
        if (progress && (row % kRowsPerPump == 0 || row == height - 1)) {
            progress->SetPos(row + 1);
            progress->PeekAndPump(FALSE);
        }
    }
    picture.Destroy();
    if (!model) {
        node->pixels = std::move(pixels);
        if (progress)
            progress->Hide();
        return 1;
    }
    if (!rh::OpenSegmentByKey(model->GetModelKey()))
        return fail(IDS_NO_IMAGE_MEMORY);
    rh::OpenSegment("orthophoto");
    rh::OpenSegment("texture");
    rh::SetVisibility("off");
    const std::string format = std::string("rgb,name=") + node->imageName;
    // The scene refuses a picture too large to be a texture.
    const HC_KEY image = rh::InsertImageTaking(0.0, 0.0, 0.0, format.c_str(), width, height, pixels);
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
    if (image == HC_NO_KEY)
        return fail(IDS_NO_IMAGE_MEMORY);

    HPoint shell[4];
    shell[0] = model->ToLocalFixing(place.shell[0].x, place.shell[0].y, 0.0);
    for (int i = 1; i < 4; ++i)
        shell[i] = model->ToLocal(place.shell[i].x, place.shell[i].y, 0.0);
    for (HPoint& p : shell)
        p.z = 0.0;
    static const float kParams[12] = {0.001f, 0.001f, 0.0f, 0.999f, 0.001f, 0.0f,
                                      0.999f, 0.999f, 0.0f, 0.001f, 0.999f, 0.0f};
    static const int kFaces[5] = {4, 0, 1, 2, 3};

    rh::OpenSegmentByKey(model->GetModelKey());
    rh::OpenSegment("orthophoto");
    rh::OpenSegment("texture");
    const std::string definition = std::string("source=") + node->imageName +
                                   ", interpolation filter=off, parameterization source=uv, no tiling, "
                                   "value scale=(0.0, 1.0)";
    rh::DefineTexture(node->textureName, definition.c_str());
    rh::CloseSegment();
    rh::OpenSegment(node->shellName);
    const HC_KEY key = rh::InsertShell(4, shell, 5, kFaces);
    rh::SetVertexParameters(key, 0, 4, 3, kParams);
    rh::SetColor((std::string("faces=") + node->textureName).c_str());
    rh::SetVisibility("edges=off, lines=off, markers=off");
    rh::SetRenderingOptions("no color interpolation, no lighting interpolation, quantization=threshold");
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
    if (progress)
        progress->Hide();
    return 1;
}

void CBackGndMgrDlg::RemoveImageGraphics(RecTree* node)
{
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    ResolveDrawingTarget(collection, model);
    if (!node || !model || !node->shellName[0])
        return;
    rh::UndefineTexture(node->textureName);
    if (const HC_KEY image = rh::FindImageByName(node->imageName); image != HC_NO_KEY)
        rh::DeleteByKey(image);
    if (HSegment* ortho = model->GetModelSegment()->Find("orthophoto"))
        ortho->Delete(node->shellName);
}

void CBackGndMgrDlg::ApplyImageVisibility(RecTree* node)
{
    DXFCollectionVL* collection = nullptr;
    NDCModel* model = nullptr;
    ResolveDrawingTarget(collection, model);
    if (!node || !model || !node->shellName[0])
        return;
    HSegment* ortho = model->GetModelSegment()->Find("orthophoto");
    HSegment* shell = ortho ? ortho->Find(node->shellName) : nullptr;
    if (!shell)
        return;
    if (!rh::OpenSegmentByKey(shell->Key()))
        return;
    rh::SetVisibility(node->checked ? "faces=on" : "faces=off");
    rh::CloseSegment();
    if (node->checked)
        ExtendExtentsBySegment(shell->Key());
}
