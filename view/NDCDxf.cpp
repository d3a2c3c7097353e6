/*
 * Turns a drawing given as values into scene segments: blocks go into the block library, then each
 * layer is registered with the owner's collection and drawn into that layer's segment.
 * DrawEntities draws into whatever segment is open, so Load opens and closes one around each call.
 * Positions pass through the scene's local origin, which the first point drawn may fix.
 */
#include "NDCDxf.h"

#include "DXFCollectionVL.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <cstdlib>

namespace {

void DrawEntities(NDCModel* scene, const std::vector<NDCDxfEntity>& entities)
{
    for (const NDCDxfEntity& e : entities) {
        std::vector<double> xyz;
        // The points are flattened to x, y, z triples, so point 0 starts at index 0, point 1 at 3
        // and point 2 at 6. The count tests in the cases below keep those indexes inside the
        // array; an entity with too few points is skipped.
        for (const Pnt& p : e.points) {
            const HPoint l = scene->ToLocalFixing(p.x, p.y, p.z);
            xyz.insert(xyz.end(), {l.x, l.y, l.z});
        }
        const std::size_t n = e.points.size();
        switch (e.kind) {
        case NDCDxfEntity::Kind::Point:
            if (n >= 1)
                InsertMarkerKeepingDoubles(".", xyz[0], xyz[1], xyz[2]);
            break;
        case NDCDxfEntity::Kind::Polyline:
            if (n >= 2)
                InsertPolylineKeepingDoubles(".", static_cast<int>(n), xyz.data());
            break;
        case NDCDxfEntity::Kind::Arc:
            if (n >= 3)
                InsertArcKeepingDoubles(".", &xyz[0], &xyz[3], &xyz[6]);
            break;
        case NDCDxfEntity::Kind::Circle:
            if (n >= 3)
                rh::InsertCircle(HPoint{xyz[0], xyz[1], xyz[2]}, HPoint{xyz[3], xyz[4], xyz[5]},
                                 HPoint{xyz[6], xyz[7], xyz[8]});
            break;
        case NDCDxfEntity::Kind::Text:
            if (n >= 1)
                rh::InsertText(xyz[0], xyz[1], xyz[2], e.text.GetString());
            break;
        case NDCDxfEntity::Kind::Insert: {
            const std::string path = "?include library/block/" + vl::enc::ToUtf8(e.text.GetString());
            // An include is made only when the block's segment already exists, so a name with no
            // block draws nothing.
            if (n >= 1 && rh::FindSegment(path.c_str()))
                rh::IncludeSegment(path.c_str());
            break;
        }
        }
    }
}

} // namespace

int NDCDxf::Load(LPCTSTR path, const NDCDxfDrawing& drawing)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    if (!m_pOwner || !scene)
        return 0;
    // Blocks come before layers because an Insert entity looks its block up while it is being
    // drawn.
    for (const auto& [name, entities] : drawing.blocks) {
        const std::string blockPath = "?include library/block/" + vl::enc::ToUtf8(name);
        rh::OpenSegment(blockPath.c_str());
        DrawEntities(scene, entities);
        rh::CloseSegment();
    }
    std::vector<NDCDxfLayer> layers = drawing.layers;
    if (layers.empty()) {
        NDCDxfLayer only;
        only.name = kDefaultLayer;
        only.entities = drawing.entities;
        layers.push_back(std::move(only));
    }
    int count = 0;
    for (const NDCDxfLayer& layer : layers) {
        DXFObjectVL* object = m_pOwner->AddLayer(layer.name, path);
        // A layer that can't be registered or opened is passed over before anything is opened,
        // which keeps opens and closes paired and leaves it out of the count.
        if (!object || !rh::OpenSegmentByKey(object->GetSegmentKey()))
            continue;
        ++count;
        // A negative colour switches the layer off; white follows the map's
        // drawing colour so that it shows on the map's background.
        int colour = std::abs(layer.colour);
        if (colour == 7)
            colour = app->GetDrawingColourIndex();
        rh::SetColorByIndex("geometry", colour);
        // The sign is read from the layer, since colour has already lost it: -3 draws in colour 3
        // with visibility off.
        const bool visible = layer.colour >= 0 && !layer.frozen;
        rh::SetVisibility(visible ? "on" : "off");
        object->setLayerVisible(visible ? 1 : 0);
        DrawEntities(scene, layer.entities);
        rh::CloseSegment();
    }
    return count;
}
