// Building small alignments for the model tests: an application with the
// staking manager's base (the state the model reads and sets), and elements
// appended by their geometry.
#pragma once

#include "AlignmentVL.h"
#include "LXDocVL.h"
#include "ModelTestApp.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "StkManagerBase.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>

class AlignmentTestApp : public ModelTestApp {
public:
    AlignmentTestApp()
    {
        m_Texts = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", nullptr);
        vl::res::SetBase(m_Texts.get());
        CPrompt::ResetTestHook();
    }
    void CreateStakeManager() override
    {
        if (!m_pStakeManager)
            m_pStakeManager = new StkManagerBase;
    }
    ~AlignmentTestApp() override
    {
        delete m_pStakeManager;
        m_pStakeManager = nullptr;
        vl::res::SetBase(nullptr);
        CPrompt::ResetTestHook();
    }
    StkManagerBase* Stake() { return GetStakeManagerBase(); }

private:
    std::unique_ptr<vl::res::ResourceLibrary> m_Texts;
};

inline Pnt At(double e, double n, double z = Pnt::kUnset)
{
    return Pnt(nullptr, e, n, z);
}

// Appends elements to an alignment's geometry, each starting where the last
// ended.
class AlignmentBuilder {
public:
    explicit AlignmentBuilder(AlignmentVL& a, double startStation = 0.0) : m_A(a)
    {
        m_A.setStaStart(startStation);
        m_Geom = m_A.GetCoordGeoms()->GetFirst();
    }
    LineVL* Line(Pnt from, Pnt to)
    {
        auto* l = new LineVL(m_Geom);
        l->SetEndPoints(from, to);
        m_Geom->GeomList().push_back(l);
        return l;
    }
    // A curve of radius r turning (1 clockwise, 2 counter-clockwise) by
    // the angle (degrees), from a start point in a direction.
    CurveVL* Curve(Pnt from, double dir, double r, double angle, int rot)
    {
        auto* c = new CurveVL(m_Geom);
        const double ca = (dir + (rot == 1 ? 90.0 : -90.0)) * M_PI / 180;
        const Pnt centre = At(from.x + r * std::sin(ca), from.y + r * std::cos(ca));
        const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
        const double a1 = a0 + (rot == 1 ? -1 : 1) * angle * M_PI / 180;
        c->Init(from, centre, At(centre.x + r * std::cos(a1), centre.y + r * std::sin(a1)), rot);
        m_Geom->GeomList().push_back(c);
        return c;
    }
    SpiralVL* Spiral(Pnt from, double dir, double r0, double r1, double length, int rot)
    {
        auto* s = new SpiralVL(m_Geom);
        s->setStart(new PointType(from.x, from.y, from.z));
        s->setLength(length);
        if (r0 == 0)
            s->setRadiusStartInfinite();
        else
            s->setRadiusStartValue(r0);
        if (r1 == 0)
            s->setRadiusEndInfinite();
        else
            s->setRadiusEndValue(r1);
        s->setRot(rot);
        s->setDirStartAttr(dir);
        s->Validate();
        m_Geom->GeomList().push_back(s);
        return s;
    }
    CoordGeomVL* Geometry() { return m_Geom; }

private:
    AlignmentVL& m_A;
    CoordGeomVL* m_Geom;
};
