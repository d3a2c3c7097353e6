// STAND-IN for the map's DXF reader until the map subsystem's reader is
// built: it reads no file. A caller gives it a drawing's layers and entities
// as values; Load then does what the reader does for each layer: registers
// it with the background DXF collection, draws its entities into the layer's
// segment (positions in project coordinates, relative to the map's local
// origin, with their double-precision copies), and sets the layer's colour
// and visibility.
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <map>
#include <string>
#include <vector>

class DXFCollectionVL;

struct NDCDxfEntity {
    // Point (a marker at points[0]), Polyline (points in order), Arc
    // (start, a point on the arc, end), Circle (three points on it), Text
    // (at points[0]), Insert (a block at points[0]).
    enum class Kind { Point, Polyline, Arc, Circle, Text, Insert };
    Kind kind = Kind::Point;
    std::vector<Pnt> points;
    CString text;        // Text: the text; Insert: the block name
};

struct NDCDxfLayer {
    CString name;
    int colour = 7;      // negative: the layer is off (drawn in the positive colour)
    bool frozen = false;
    std::vector<NDCDxfEntity> entities;
};

struct NDCDxfDrawing {
    std::vector<NDCDxfLayer> layers;
    // Entities of a file without layers (one layer of the default name).
    std::vector<NDCDxfEntity> entities;
    // Blocks by name, drawn into the block library "?include library/block".
    std::map<std::wstring, std::vector<NDCDxfEntity>> blocks;
};

class NDCDxf {
public:
    // Name of the one layer of a file without layers.
    static constexpr const wchar_t* kDefaultLayer = L"0";

    explicit NDCDxf(DXFCollectionVL* owner) : m_pOwner(owner) {}
    NDCDxf(const NDCDxf&) = delete;
    NDCDxf& operator=(const NDCDxf&) = delete;

    // Loads the drawing given for the file path; the number of layers
    // registered.
    int Load(LPCTSTR path, const NDCDxfDrawing& drawing);

private:
    DXFCollectionVL* m_pOwner;
};
