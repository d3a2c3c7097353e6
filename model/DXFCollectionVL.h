// Background drawing (DXF) layers in the project model: one DXFObjectVL per
// drawing layer, gathered in the document's DXFCollectionVL, which owns the
// drawing reader. The reader draws the file's entities into the layer
// segments and registers each layer here. Drawn entities can be picked on
// the map: a picked marker becomes a temporary point, a picked polyline,
// circular arc or circle a line record that can be stored as points and,
// on request, as a figure.
//
// Background layers are not written to the LandXML file.
#pragma once

#include "DXFObject.h"
#include "Object.h"
#include "Pnt.h"
#include "WinCollections.h"
#include "WinString.h"

#include <map>
#include <string>

class CgPoint;
class FeatureControl;
class NDCDxf;

// What storing a picked line asks of the point store and the figures (the
// points and feature-code subsystems); the document hands the program's
// services to the collection, tests their own.
class DXFLineStore {
public:
    virtual ~DXFLineStore() = default;
    // Stores a point computed from geometry under the next free point name
    // with the description (the point store settles a point at the same
    // coordinates as an existing one); 0 when it was not stored.
    virtual int StoreComputedPoint(const Pnt& point, LPCTSTR description) = 0;
    // Appends a point to a figure by line command (2332 straight node, 2334
    // point on an arc), starting one when none is given; the figure.
    virtual void* AddPointToFigure(const Pnt& point, int lineCommand, FeatureControl* feature, void* figure) = 0;
    // Stores the figure.
    virtual void SaveFigure(void* figure) = 0;
    // The feature of the topo tool bar's current code, or none.
    virtual FeatureControl* CurrentFeature() = 0;
    // The feature whose code equals the text, or none.
    virtual FeatureControl* FindFeature(const CString& code) = 0;
};

class DXFObjectVL : public DXFObject {
public:
    // Text numbers.
    enum : UINT {
        IDS_PICKED_POINT = 27820,
        IDS_HUD_LAYER = 27826,
        IDS_HUD_LAYER_NAME = 27827,
    };

    explicit DXFObjectVL(Object* parent = nullptr);
    ~DXFObjectVL() override;

    // The map's information line: the layer's heading and name.
    void getHUDInfo(CString& text) override;
    // Deletes the layer's segment and resets its cache state.
    void CacheUnload() override;
    void toXml(FStream& stream) override;

    // A new point (not stored) at a picked marker of the layer, named text
    // 27820 with the layer name as description; null for another item.
    CgPoint* CreatePointFromPick(long key);
    // The line record built from the item picked last: a polyline's points,
    // an arc's start, arc point and end, or a circle's five points; null for
    // a marker, no pick or another kind of item.
    FigInfo* BuildLineFromPick();

    // The item picked last is of that graphics type.
    bool IsPickedMarker();
    bool IsPickedCircle();
    bool IsPickedPolyline();
    bool IsPickedCircularArc();
    // The block name when the picked item belongs to a drawn block insert
    // (or lies in the block library).
    bool GetPickedBlockName(CString& out);

    // The line record kind of a line from a drawing layer.
    static constexpr int kDxfLineKind = FigInfo::kDxfLine;

    // The store used to find the feature of the layer name (null: none).
    DXFLineStore* m_pStore = nullptr;

private:
    bool PickedIs(const char* type);
};

class DXFCollectionVL : public Object, public CTypedPtrMap<CMapStringToPtr, CString, DXFObjectVL*> {
public:
    // Text numbers of the store question.
    enum : UINT {
        IDS_STORE_TITLE = 27802,
        IDS_STORE_POINTS_ONLY = 27803,
        IDS_STORED_DESCRIPTION = 27806,
    };
    // Figure line commands.
    enum : int { kStraightNode = 2332, kArcNode = 2334 };

    DXFCollectionVL();
    ~DXFCollectionVL() override;
    DXFCollectionVL(const DXFCollectionVL&) = delete;
    DXFCollectionVL& operator=(const DXFCollectionVL&) = delete;

    // Called by the drawing reader for each layer of the file it loads (and
    // once for a file without layers): a new layer object with its segment,
    // registered under the drawing and the name (a layer of that drawing and
    // name already registered is replaced and deleted). Layers are keyed by
    // drawing, so that two drawings with a layer of the same name each keep
    // their own. Each drawing's layer segments lie in a segment of their own
    // ("DXF layers/drawing<n>/<layer>").
    DXFObjectVL* AddLayer(LPCTSTR name, LPCTSTR file);
    // Removes and deletes the layer of that drawing and name (with its
    // segment; file null: the first layer of that name found); false when
    // there is none.
    bool RemoveLayer(LPCTSTR name, LPCTSTR file = nullptr);
    // Removes every layer and the drawing from the map, and empties the
    // block library.
    void CacheUnload() override;
    // Shows (1) or hides the drawings' texts.
    void SetTextVisible(int flag);
    int GetTextVisible() const { return m_TextVisible; }
    // Stores a picked line's vertices as points and, unless the user asks
    // for points only, as a figure. 1 when done, 0 without a record or when
    // a point could not be stored.
    int StoreLinePoints(FigInfo* record);
    void toXml(FStream& stream) override;

    NDCDxf* GetReader() { return m_pReader; }
    // The layer of that drawing and name, or null; file null: the first
    // layer of that name found (of any drawing).
    DXFObjectVL* FindLayer(LPCTSTR name, LPCTSTR file = nullptr) const;
    // The map key of a drawing's layer.
    static CString LayerKey(LPCTSTR file, LPCTSTR name);
    // The point store and figures used by StoreLinePoints (not owned).
    void SetLineStore(DXFLineStore* store) { m_pStore = store; }

private:
    // The segment of a drawing's layers (made on first use).
    long DrawingSegment(const CString& file);
    // Drops the drawing's segment once it has no layer left.
    void DropDrawingSegmentIfEmpty(const CString& file);

    NDCDxf* m_pReader = nullptr;
    // Each drawing's segment key, and the number of the next one made.
    std::map<std::wstring, long> m_DrawingSegments;
    int m_NextDrawing = 1;
    int m_TextVisible = 0;
    DXFLineStore* m_pStore = nullptr;
};
