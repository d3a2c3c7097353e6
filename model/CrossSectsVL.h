// Cross sections of an alignment: a set (CrossSectsVL) of sections, each at
// one station (CrossSectVL) with one or more surfaces (CrossSectSurfVL) of
// offset and elevation pairs. Sections are found by station; surface points
// become plan points through the alignment.
#pragma once

#include "AlignmentBase.h"

#include <string>
#include <vector>

class AlignmentVL;
class CrossSectVL;

// A flat list of doubles read as (offset, elevation) pairs.
class PntList2D {
public:
    std::vector<double>& Values() { return m_Values; }
    const std::vector<double>& Values() const { return m_Values; }
    int getCount() const { return static_cast<int>(m_Values.size() / 2); }
    void Add(double offset, double elevation) { m_Values.push_back(offset); m_Values.push_back(elevation); }
    // Sorts the pairs by offset (a lone last value stays last).
    void Sort();
    void ReadText(const char* text, int length);
    void toXml(FStream& stream) const;

private:
    std::vector<double> m_Values;
};

class CrossSectSurfVL : public Object {
public:
    enum : UINT { IDS_HUD_SURFACE = 27710 };
    explicit CrossSectSurfVL(Object* owner = nullptr) : Object(owner) {}
    ~CrossSectSurfVL() override;

    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    std::vector<PntList2D*>& PointLists() { return m_Lists; }
    // The index-th pair over all point lists; false past the last pair (a
    // lone last value of a list has no partner and is not a pair).
    bool getOffsetElevAt(int index, double* offset, double* elevation) const;
    int getCount() const;
    void CalcMinMax();
    double m_MinOffset = 0, m_MaxOffset = 0, m_MinElev = 0, m_MaxElev = 0;
    // "name (desc)" with a description, else the name.
    CString GetLabel() const;
    bool PointAt(Pnt& out, int index, double baseOffset, int mirror);
    // The surface's points as one polyline in the open map segment (points
    // relative to the map's local origin); the last item's key, 0 for none.
    long DrawPlan();
    // The surface in the cross-section graph (the open segment): one
    // polyline per point list at (offset, elevation x scale), each point
    // marked.
    void DrawGraph(double verticalScale);
    void getHUDInfo(CString& text) override;
    // Cut and fill values of a design section, and the base flag set when
    // the surface was built from a template.
    double m_Cut = 0, m_Fill = 0;
    int m_Base = 0;

    void ReadAttributes(const char** attributes);
    // Written only with at least one offset/elevation pair: LandXML 1.0
    // requires a point list of two values or more.
    bool IsWritable() const { return getCount() > 0; }
    void toXml(FStream& stream) override;

    // A design surface (LandXML 1.2 DesignCrossSectSurf): the element as
    // read, kept whole (UTF-8, in the LandXML 1.2 namespace), so that its
    // side, material, thickness, point codes and the rest survive a save.
    // Its offset/elevation points are the surface's point list. The 1.0
    // files this program writes have no such element: the surface is written
    // as a CrossSectSurf of those points carrying the element in a Feature
    // (code kDesignFeatureCode), which other readers may pass over and this
    // reader turns back into the design surface.
    static constexpr const char* kDesignFeatureCode = "DesignCrossSectSurf";
    std::string& DesignXml() { return m_DesignXml; }
    bool IsDesign() const { return !m_DesignXml.empty(); }

protected:
    virtual void AttrChanged() {}
    std::vector<PntList2D*> m_Lists;
    std::string m_DesignXml;
};

class CrossSectVL : public Object {
public:
    enum : UINT { IDS_HUD_SECTION = 27663 };
    explicit CrossSectVL(Object* owner = nullptr) : Object(owner) {}
    ~CrossSectVL() override;

    VL_MODEL_ATTR(Sta, double)
    VL_MODEL_ATTR(AngleSkew, double)
    VL_MODEL_ATTR(AreaCut, double)
    VL_MODEL_ATTR(AreaFill, double)
    VL_MODEL_ATTR(CentroidCut, double)
    VL_MODEL_ATTR(CentroidFill, double)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(SectType, CString)
    VL_MODEL_ATTR(VolumeCut, double)
    VL_MODEL_ATTR(VolumeFill, double)

public:
    std::vector<CrossSectSurfVL*>& Surfaces() { return m_Surfaces; }
    FeatureCollection* Feature() { return &m_Features; }
    CString& StationText(CString& text);
    void getHUDInfo(CString& text) override;
    CrossSectSurfVL* FindSurface(const CString& label);
    void OnEndElement();
    void Draw();
    void ReadAttributes(const char** attributes);
    // A section is written only with a surface that can be written (LandXML
    // 1.0 requires one); a section without one holds nothing to stake.
    bool IsWritable() const;
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    std::vector<CrossSectSurfVL*> m_Surfaces;
    FeatureCollection m_Features;
};

class CrossSectsVL : public Object {
public:
    explicit CrossSectsVL(Object* owner = nullptr) : Object(owner) {}
    ~CrossSectsVL() override;

    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(State, int)
    VL_MODEL_ATTR(CalcMethod, CString)
    VL_MODEL_ATTR(CurveCorrection, bool)
    VL_MODEL_ATTR(SwellFactor, double)
    VL_MODEL_ATTR(ShrinkFactor, double)

public:
    std::vector<CrossSectVL*>& Sections() { return m_Sections; }
    FeatureCollection* Feature() { return &m_Features; }
    CrossSectVL* FindAtStation(double station);
    CrossSectVL* FindNextAfter(double station);
    CrossSectVL* FindPreviousBefore(double station);
    void CreateSegment(LPCTSTR name);
    AlignmentVL* GetAlignment();
    void ReadAttributes(const char** attributes);
    bool IsWritable() const;
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    std::vector<CrossSectVL*> m_Sections;
    FeatureCollection m_Features;
};
