// A layer of a background drawing as a model object (name, file, layer
// visibility), and the figure record shared by the lines a pick on the map
// builds (source 6) and the figures of the feature codes: a doubly linked
// list of nodes, stored node by node in the figures table (FigureDB.h).
#pragma once

#include "Object.h"
#include "Pnt.h"
#include "WinString.h"

class FeatureControl;
class FigInfo;

// One vertex of a line record: a copy of the stored point it stands for
// (id, x easting, y northing, z elevation; a drawing vertex has no id), the
// node kind (0 straight, 1 and 2
// centre of an arc about it, the shorter way (at most 180 degrees) and the
// longer way, 3 arc through-point, 6 spline, 7 circle), the calculation type (0 straight, 2 arc, 7 single
// point) and the map item: the graphics key of what the map drew for the
// segment that starts here (0 when nothing is drawn). The sequence is the node's
// 1-based place in its figure; with the figure number it keys the node's
// record in the figures table.
//
// The members a walk along the figure reads (the link to the next node, the
// kind and the point's coordinates) come first, in the node's first 40 bytes,
// so that a walk touches as few cache lines as it can.
struct SegmentPnt {
    SegmentPnt* next = nullptr;
    short nodeKind = 0;
    short calcType = 0;
    int sequence = 0;
    Pnt point;
    SegmentPnt* prev = nullptr;
    FigInfo* owner = nullptr;
    long key = 0;
};

static_assert(sizeof(SegmentPnt) == 88, "a figure node: the point value and 40 bytes of links and kinds");

// A figure: its number (unique in the project, 0 for none), its index among
// the figures of its feature code, its source (0 stored points, 6 a
// line taken from a drawing layer), the feature of its code (for a drawing
// line the one whose code equals the layer name, or none), the station of
// its first node, its description in name, the state word (1 once created
// or loaded), whether it is ended (new points no longer continue it) and
// closed (its last node repeats its first point), and the nodes with their
// count. The record owns its nodes; the count is kept by every change of
// the list made here.
class FigInfo {
public:
    static constexpr int kDxfLine = 6;

    FigInfo() = default;
    ~FigInfo() { ClearVertices(); }
    FigInfo(const FigInfo&) = delete;
    FigInfo& operator=(const FigInfo&) = delete;

    short number = 0;
    short index = 0;
    int source = 0;
    FeatureControl* feature = nullptr;
    double startStation = 0.0;
    CString name;
    unsigned state = 0;
    int ended = 0;
    int closed = 0;

    SegmentPnt* First() const { return m_pFirst; }
    SegmentPnt* Last() const { return m_pLast; }
    int Count() const { return m_nCount; }
    // Appends a vertex and returns it.
    SegmentPnt* Append(double x, double y, double z, short nodeKind, short calcType, long key)
    {
        auto* v = new SegmentPnt;
        v->point.x = x;
        v->point.y = y;
        v->point.z = z;
        v->nodeKind = nodeKind;
        v->calcType = calcType;
        v->key = key;
        return Link(v, m_pLast);
    }
    // Links a node that is in no list after the node previous of this
    // figure, at the front when previous is null; the figure owns it from
    // then on. The node.
    SegmentPnt* Link(SegmentPnt* node, SegmentPnt* previous)
    {
        node->owner = this;
        node->prev = previous;
        node->next = previous ? previous->next : m_pFirst;
        if (node->next)
            node->next->prev = node;
        else
            m_pLast = node;
        if (previous)
            previous->next = node;
        else
            m_pFirst = node;
        ++m_nCount;
        return node;
    }
    // Takes a node of this figure out of the list; the caller owns it.
    void Unlink(SegmentPnt* node)
    {
        if (node->prev)
            node->prev->next = node->next;
        else
            m_pFirst = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            m_pLast = node->prev;
        node->prev = node->next = nullptr;
        --m_nCount;
    }
    // Takes node and every node after it out of the list, still linked to
    // each other, and hands back how many they are (node's prev is cut).
    int CutFrom(SegmentPnt* node)
    {
        int moved = 0;
        for (SegmentPnt* v = node; v; v = v->next)
            ++moved;
        m_pLast = node->prev;
        if (node->prev)
            node->prev->next = nullptr;
        else
            m_pFirst = nullptr;
        node->prev = nullptr;
        m_nCount -= moved;
        return moved;
    }
    // Takes over a chain of nodes (first, linked by next, belonging to no
    // list) as this empty figure's nodes; their owner becomes this figure.
    void AdoptChain(SegmentPnt* first)
    {
        m_pFirst = first;
        m_pLast = nullptr;
        m_nCount = 0;
        for (SegmentPnt* v = first; v; v = v->next) {
            v->owner = this;
            m_pLast = v;
            ++m_nCount;
        }
    }
    // Turns the vertex order round.
    void Reverse()
    {
        for (SegmentPnt* v = m_pFirst; v;) {
            SegmentPnt* next = v->next;
            v->next = v->prev;
            v->prev = next;
            v = next;
        }
        SegmentPnt* first = m_pFirst;
        m_pFirst = m_pLast;
        m_pLast = first;
    }
    void ClearVertices()
    {
        while (m_pFirst) {
            SegmentPnt* next = m_pFirst->next;
            delete m_pFirst;
            m_pFirst = next;
        }
        m_pLast = nullptr;
        m_nCount = 0;
    }
    // The figure's display name: "%s:%d" of its feature's code and its
    // index; for a feature without a code its description and the index,
    // followed by the figure's description when that differs from the
    // feature's (letter case ignored). Empty without a feature's code or
    // description. Defined with the feature library, which knows the
    // feature's fields.
    CString GetDisplayName() const;

private:
    SegmentPnt* m_pFirst = nullptr;
    SegmentPnt* m_pLast = nullptr;
    int m_nCount = 0;
};

// A drawing layer as a model object.
class DXFObject : public Object {
public:
    explicit DXFObject(Object* owner = nullptr) : Object(owner) {}

    CString getName() const { return m_Name; }
    void setName(LPCTSTR name) { m_Name = name ? name : L""; }
    CString getFile() const { return m_File; }
    void setFile(LPCTSTR file) { m_File = file ? file : L""; }
    int getLayerVisible() const { return m_LayerVisible; }
    void setLayerVisible(int visible) { m_LayerVisible = visible; }

    // The line record the last pick built.
    FigInfo& LineRecord() { return m_Line; }

private:
    CString m_Name;
    CString m_File;
    int m_LayerVisible = 1;
    FigInfo m_Line;
};
