#include "DXFCollectionVL.h"

#include "CgPoint.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "ModelGraphics.h"
#include "NDCDxf.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// State bits a registered layer gets beside "drawn".
constexpr unsigned kLayerBits = 0xe200;
// The block library of the drawings.
constexpr const char* kBlockLibrary = NDCDxf::kBlockLibrary;

using vl::model::Scene;

HPoint Origin()
{
    NDCModel* scene = Scene();
    return scene ? scene->GetOrigin() : HPoint{};
}

HC_KEY PickedKey()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPickedKey() : HC_NO_KEY;
}

void RedrawMap()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

} // namespace

// ---- A layer ---------------------------------------------------------------------------

DXFObjectVL::DXFObjectVL(Object* parent) : DXFObject(parent) {}

DXFObjectVL::~DXFObjectVL()
{
    if (GetSegmentKey() != 0)
        CacheUnload();
}

void DXFObjectVL::getHUDInfo(CString& text)
{
    text += CString(CLoadStr(IDS_HUD_LAYER));
    text += CString(CLoadStr(IDS_HUD_LAYER_NAME));
    text += getName();
    text += L"\r\n";
}

void DXFObjectVL::CacheUnload()
{
    if (GetSegmentKey() != 0)
        DeleteSegmentByKey(GetSegmentKey());
    SetSegmentKey(0);
    ClearState(STATE_DRAWN);
    resetCache();
}

void DXFObjectVL::toXml(FStream&) {}

bool DXFObjectVL::PickedIs(const char* type)
{
    const HC_KEY key = PickedKey();
    return key != HC_NO_KEY && rh::ShowKeyType(key) == type;
}

bool DXFObjectVL::IsPickedMarker() { return PickedIs("marker"); }
bool DXFObjectVL::IsPickedCircle() { return PickedIs("circle"); }
bool DXFObjectVL::IsPickedPolyline() { return PickedIs("polyline"); }
bool DXFObjectVL::IsPickedCircularArc() { return PickedIs("circular arc"); }

bool DXFObjectVL::GetPickedBlockName(CString& out)
{
    HC_KEY key = PickedKey();
    if (key == HC_NO_KEY)
        return false;
    // An include hands out the key of the segment it includes; a pick
    // inside a drawn block gives an item of that segment.
    if (rh::ShowKeyType(key) != "segment")
        key = rh::ShowOwnerByKey(key);
    // A symbol drawn by an insert lies in (a sub-segment of) the insert's
    // own segment, which the reader recorded with the block's name.
    auto* collection = dynamic_cast<DXFCollectionVL*>(GetOwner());
    if (NDCDxf* reader = collection ? collection->GetReader() : nullptr) {
        HC_KEY at = key;
        for (int depth = 0; depth < 64 && at != HC_NO_KEY && HFindSegmentByKey(at); ++depth) {
            for (const auto& insert : reader->GetInserts())
                if (insert->GetSegmentKey() == at) {
                    out = insert->GetBlockName();
                    return true;
                }
            at = rh::ShowOwnerByKey(at);
        }
    }
    const HSegment* library = rh::FindSegment(kBlockLibrary);
    const std::string path = rh::ShowSegmentPath(key);
    if (!library || path.empty())
        return false;
    const std::string prefix = library->Path() + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::size_t slash = path.find_last_of('/');
    out = CString(vl::enc::FromUtf8(path.substr(slash + 1)).c_str());
    return true;
}

CgPoint* DXFObjectVL::CreatePointFromPick(long key)
{
    if (rh::ShowKeyType(key) != "marker")
        return nullptr;
    double x = 0, y = 0, z = 0;
    if (!DpGetMarkerPosition(key, &x, &y, &z))
        return nullptr;
    const HPoint o = Origin();
    return new CgPoint(CLoadStr(IDS_PICKED_POINT), x + o.x, y + o.y, z + o.z, getName());
}

FigInfo* DXFObjectVL::BuildLineFromPick()
{
    const HC_KEY key = PickedKey();
    if (key == HC_NO_KEY)
        return nullptr;
    const std::string type = rh::ShowKeyType(key);
    const HPoint o = Origin();
    FigInfo& record = LineRecord();
    if (type == "polyline") {
        int count = 0;
        if (!DpGetPolylinePoints(key, &count, nullptr) || count <= 0)
            return nullptr;
        std::vector<double> xyz(static_cast<std::size_t>(count) * 3);
        DpGetPolylinePoints(key, &count, xyz.data());
        record.ClearVertices();
        for (int i = 0; i < count; ++i)
            record.Append(xyz[3 * i] + o.x, xyz[3 * i + 1] + o.y, xyz[3 * i + 2] + o.z, 0, 0, key);
    } else if (type == "circular arc") {
        double s[3], m[3], e[3];
        if (!DpGetArcPoints(key, s, m, e))
            return nullptr;
        record.ClearVertices();
        record.Append(s[0] + o.x, s[1] + o.y, s[2] + o.z, 0, 0, key);
        record.Append(m[0] + o.x, m[1] + o.y, m[2] + o.z, 3, 2, key);
        record.Append(e[0] + o.x, e[1] + o.y, e[2] + o.z, 0, 0, key);
    } else if (type == "circle") {
        const std::vector<HPoint> p = rh::ShowPoints(key);
        if (p.size() < 3)
            return nullptr;
        // The graphics system holds a circle's three defining points in
        // single precision.
        auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
        HPoint q[3];
        for (int i = 0; i < 3; ++i)
            q[i] = HPoint{single(p[i].x), single(p[i].y), single(p[i].z)};
        const HPoint mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2, (q[0].z + q[2].z) / 2};
        const HPoint opposite{2 * mid.x - q[1].x, 2 * mid.y - q[1].y, 2 * mid.z - q[1].z};
        record.ClearVertices();
        for (const HPoint& v : {mid, q[0], q[1], q[2], opposite})
            record.Append(v.x + o.x, v.y + o.y, v.z + o.z, 7, 7, key);
    } else {
        return nullptr;
    }
    record.source = kDxfLineKind;
    record.feature = m_pStore ? m_pStore->FindFeature(getName()) : nullptr;
    record.name = getName();
    return &record;
}

// ---- The collection ----------------------------------------------------------------------

DXFCollectionVL::DXFCollectionVL() : m_pReader(new NDCDxf(this)) {}

DXFCollectionVL::~DXFCollectionVL()
{
    POSITION pos = GetStartPosition();
    while (pos) {
        CString name;
        DXFObjectVL* layer = nullptr;
        GetNextAssoc(pos, name, layer);
        delete layer;
    }
    RemoveAll();
    delete m_pReader;
}

CString DXFCollectionVL::LayerKey(LPCTSTR file, LPCTSTR name)
{
    // A line feed never stands in a drawing's path or a layer name (the
    // file is read line by line).
    return CString(file ? file : L"") + L"\n" + CString(name ? name : L"");
}

DXFObjectVL* DXFCollectionVL::FindLayer(LPCTSTR name, LPCTSTR file) const
{
    DXFObjectVL* layer = nullptr;
    if (file)
        return Lookup(LayerKey(file, name), layer) ? layer : nullptr;
    const CString wanted = name ? name : L"";
    POSITION pos = GetStartPosition();
    while (pos) {
        CString key;
        GetNextAssoc(pos, key, layer);
        if (layer && layer->getName() == wanted)
            return layer;
    }
    return nullptr;
}

long DXFCollectionVL::DrawingSegment(const CString& file)
{
    const std::wstring key(file.GetString());
    if (const auto it = m_DrawingSegments.find(key); it != m_DrawingSegments.end() && HFindSegmentByKey(it->second))
        return it->second;
    if (GetSegmentKey() == 0 || !rh::OpenSegmentByKey(GetSegmentKey()))
        return 0;
    char name[32];
    std::snprintf(name, sizeof name, "drawing%d", m_NextDrawing++);
    const HC_KEY drawing = rh::OpenSegment(name);
    rh::CloseSegment();
    rh::CloseSegment();
    m_DrawingSegments[key] = drawing;
    return drawing;
}

void DXFCollectionVL::DropDrawingSegmentIfEmpty(const CString& file)
{
    const auto it = m_DrawingSegments.find(std::wstring(file.GetString()));
    if (it == m_DrawingSegments.end())
        return;
    POSITION pos = GetStartPosition();
    while (pos) {
        CString key;
        DXFObjectVL* layer = nullptr;
        GetNextAssoc(pos, key, layer);
        if (layer && layer->getFile() == file)
            return;
    }
    if (HFindSegmentByKey(it->second))
        DeleteSegmentByKey(it->second);
    m_DrawingSegments.erase(it);
}

DXFObjectVL* DXFCollectionVL::AddLayer(LPCTSTR name, LPCTSTR file)
{
    // The layers go into the project document's "DXF layers" segment, which
    // the map view knows; without one (no view) into a segment of that name
    // in the map's model.
    if (GetSegmentKey() == 0) {
        CVLBaseApp* app = GetVLBaseApp();
        NDCView* view = app ? app->GetNDCView() : nullptr;
        if (view && view->GetDxfLayerKey() != HC_NO_KEY)
            SetSegmentKey(view->GetDxfLayerKey());
        else if (NDCModel* scene = Scene())
            SetSegmentKey(scene->GetModelSegment()->Open("DXF layers")->Key());
    }
    const CString key = LayerKey(file, name);
    // The layer this one replaces goes first, with its segment, which the
    // new layer would otherwise share.
    if (DXFObjectVL* old = FindLayer(name, file ? file : L"")) {
        RemoveKey(key);
        delete old;
    }
    auto* layer = new DXFObjectVL(this);
    layer->setName(name);
    layer->setFile(file);
    layer->m_pStore = m_pStore;
    const std::string segment = vl::enc::ToUtf8(name ? name : L"");
    if (const long drawing = DrawingSegment(file ? file : L""); drawing && !segment.empty() &&
                                                                rh::OpenSegmentByKey(drawing)) {
        layer->SetSegmentKey(rh::OpenSegment(segment.c_str()));
        rh::CloseSegment();
        rh::CloseSegment();
    }
    layer->OrState(STATE_DRAWN);
    layer->setCache();
    layer->OrState(kLayerBits);
    SetAt(key, layer);
    return layer;
}

bool DXFCollectionVL::RemoveLayer(LPCTSTR name, LPCTSTR file)
{
    DXFObjectVL* layer = FindLayer(name, file);
    if (!layer)
        return false;
    const CString drawing = layer->getFile();
    RemoveKey(LayerKey(drawing, layer->getName()));
    delete layer;
    DropDrawingSegmentIfEmpty(drawing);
    return true;
}

void DXFCollectionVL::CacheUnload()
{
    POSITION pos = GetStartPosition();
    while (pos) {
        CString name;
        DXFObjectVL* layer = nullptr;
        GetNextAssoc(pos, name, layer);
        layer->CacheUnload();
        delete layer;
    }
    RemoveAll();
    m_DrawingSegments.clear();
    if (GetSegmentKey() != 0) {
        if (rh::OpenSegmentByKey(GetSegmentKey())) {
            FlushSegment(".", "everything");
            rh::CloseSegment();
        }
        // Blocks of a drawing never outlive it.
        if (rh::FindSegment(kBlockLibrary)) {
            rh::OpenSegment(kBlockLibrary);
            FlushSegment(".", "everything");
            rh::CloseSegment();
        }
        RedrawMap();
        ClearState(STATE_DRAWN);
    }
}

void DXFCollectionVL::SetTextVisible(int flag)
{
    m_TextVisible = flag;
    if (GetSegmentKey() != 0 && rh::OpenSegmentByKey(GetSegmentKey())) {
        rh::SetVisibility(flag == 1 ? "text=on" : "text=off");
        rh::CloseSegment();
    }
    RedrawMap();
}

void DXFCollectionVL::toXml(FStream&) {}

int DXFCollectionVL::StoreLinePoints(FigInfo* record)
{
    if (!record || !m_pStore)
        return 0;
    FeatureControl* feature = record->feature ? record->feature : m_pStore->CurrentFeature();
    SegmentPnt* first = record->First();
    int pointsOnly = 0;
    if (first && first->calcType != 7) {
        CPrompt prompt(IDS_STORE_TITLE, nullptr, 4, 0);
        pointsOnly = prompt.AskTwoChoices(CString(CLoadStr(IDS_STORE_POINTS_ONLY)), 1, CString()) == 1 ? 1 : 0;
    }
    const CString description = CLoadStr(IDS_STORED_DESCRIPTION);
    auto pnt = [](const SegmentPnt* v) { return Pnt(nullptr, v->point.x, v->point.y, v->point.z); };
    auto store = [&](const SegmentPnt* v) { return m_pStore->StoreComputedPoint(pnt(v), description) != 0; };
    void* figure = nullptr;
    auto node = [&](const SegmentPnt* v, int command) {
        if (!pointsOnly)
            figure = m_pStore->AddPointToFigure(pnt(v), command, feature, figure);
    };
    for (SegmentPnt* v = first; v;) {
        SegmentPnt* n = v->next;
        if (n && n->nodeKind == 0) {
            if (!store(v) || !store(n))
                return 0;
            node(v, kStraightNode);
            node(n, kStraightNode);
            v = n;
        } else if (n && n->nodeKind == 3 && n->next) {
            SegmentPnt* end = n->next;
            if (!store(v) || !store(n) || !store(end))
                return 0;
            node(v, kStraightNode);
            node(n, kArcNode);
            node(end, kStraightNode);
            if (figure)
                m_pStore->SaveFigure(figure);
            v = end;
        } else {
            if (v->calcType == 7 && !store(v))
                return 0;
            v = n;
        }
    }
    if (figure)
        m_pStore->SaveFigure(figure);
    return 1;
}
