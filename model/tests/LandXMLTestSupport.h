// Helpers of the LandXML tests: the English texts, a text form of what a
// document holds (to compare a model before and after a round trip), reading
// and writing through the device root, and schema validation with xmllint.
#pragma once

#include "Encoding.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace vl::test::landxml {

inline std::string U8(const CString& s) { return vl::enc::ToUtf8(s.GetString()); }

// Gives one number as the dump prints it, and keeps a coordinate that was never set apart from a
// real one.
inline std::string Num(double v)
{
    // The marker is compared exactly, so an elevation that came back from a round trip as 0
    // instead of unset shows up as a difference.
    if (v == CgPoint::kUnset)
        return "unset";
    // Two values that Format renders alike count as equal in a comparison of dumps.
    return DoubleObject::Format(v);
}

// What a document holds that LandXML carries, as text.
inline std::string Dump(LXDocVL& doc)
{
    // Lines follow the order in which the containers iterate, so two dumps are equal only if the
    // contents and their order both agree.
    std::ostringstream o;
    // An entry with no selected unit system adds no line.
    for (auto& u : doc.units())
        if (UnitSystem* s = u->getSelectedUnits())
            o << "units " << (s->IsMetricSystem() ? "metric" : "imperial") << " " << s->getAreaUnit() << " "
              << s->getLinearUnit() << " " << s->getVolumeUnit() << " " << s->getPressureUnit() << " "
              << s->getAngularUnit() << " " << s->getDirectionUnit() << "\n";
    for (auto& g : doc.GetCgPointsCollection()->GetMap()) {
        o << "points " << U8(g.first) << " desc=" << U8(g.second->getDesc()) << "\n";
        for (const auto& p : g.second->GetMap())
            o << "  " << U8(p.first) << " " << Num(p.second->getNorthing()) << " " << Num(p.second->getEasting())
              << " " << Num(p.second->getElevation()) << " desc=" << U8(p.second->getDesc())
              << " code=" << U8(p.second->getCode()) << " time=" << U8(p.second->getTimeStamp()) << "\n";
    }
    for (auto& set : doc.GetSurfaces()->GetMap())
        for (auto& s : set.second->GetMap()) {
            // A surface without a state prints -1, which keeps it distinct from one whose state is
            // 0.
            SurfaceVL* surface = s.second;
            o << "surface " << U8(s.first) << " desc=" << U8(surface->GetDesc()) << " oid=" << U8(surface->GetOID())
              << " state=" << (surface->HasSurfState() ? surface->GetSurfState() : -1) << "\n";
            if (Definition* d = surface->getDefinition()) {
                o << "  type " << d->GetSurfType() << "\n";
                if (d->GetPnts())
                    for (const LXP& p : d->GetPnts()->GetList())
                        o << "  P " << p.id << " " << Num(p.northing) << " " << Num(p.easting) << " "
                          << Num(p.elevation) << "\n";
                for (auto& f : d->GetFacesMap()) {
                    o << "  faces " << U8(f.first) << "\n";
                    // Faces marked invisible are skipped, so documents that differ only in those
                    // faces give the same dump. A visible face with count 3 and vertices 4, 5, 6
                    // prints as "F 4 5 6".
                    for (const LXF& face : f.second->GetList())
                        if (face.invisible != 1) {
                            o << "   F";
                            for (int i = 0; i < face.count; ++i)
                                o << " " << face.v[i];
                            o << "\n";
                        }
                }
            }
        }
    for (auto& set : doc.GetParcels()->GetMap()) {
        o << "parcels " << U8(set.first) << " desc=" << U8(set.second->GetDesc()) << "\n";
        for (auto& p : set.second->GetParcelCollection()->GetMap()) {
            o << "  parcel";
            // Attributes are printed by enum number and only when present: an absent one prints
            // nothing, while one holding empty text still prints its number and "=".
            for (int a = 0; a < ParcelVL::ATTR_COUNT; ++a)
                if (p.second->has(static_cast<ParcelVL::Attr>(a)))
                    o << " " << a << "=" << U8(p.second->get(static_cast<ParcelVL::Attr>(a)));
            if (CgPoint* c = p.second->GetCenter())
                o << " centre " << Num(c->getNorthing()) << " " << Num(c->getEasting()) << " "
                  << Num(c->getElevation());
            o << "\n";
        }
    }
    // Alignments and grade models as their classes write them.
    FStream roads;
    // This part relies on the classes' own toXml, so a value that toXml leaves out is absent from
    // both dumps and a comparison cannot reveal its loss.
    doc.GetAlignments()->toXml(roads);
    doc.GetGradeModels()->toXml(roads);
    o << roads.str() << "\n";
    return o.str();
}

// Loads the English texts for the test's lifetime.
class LandXMLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_langbase = vl::res::ResourceLibrary::LoadHost(BuildDir() + "/bin/langbase.dll", &error);
        // A fatal failure here returns from this SetUp only: a derived SetUp that called it
        // carries on, but GoogleTest then skips the test body and still runs TearDown.
        ASSERT_TRUE(m_langbase) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_langbase.get());
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        // The library was registered as a raw pointer, so the registration is cleared here, before
        // the fixture's destructor frees m_langbase.
        vl::res::SetBase(nullptr);
    }

    static std::string Corpus(const std::string& name) { return SourceDir() + "/testdata/landxml/corpus/" + name; }
    static std::string Schema(const std::string& version)
    {
        return SourceDir() + "/testdata/landxml/LandXML-" + version + ".xsd";
    }
    // Puts the bytes into the device root at the device path.
    static CString Put(const std::wstring& devicePath, const std::string& bytes)
    {
        // The bytes go to the host path, but the caller gets the device path back, which is the
        // form that Read and the document's save take.
        WriteHostFile(HostPath(devicePath), bytes);
        return CString(devicePath.c_str());
    }
    static bool Read(const CString& path, LXDocVL& doc, CString* error = nullptr, CString* warnings = nullptr)
    {
        LandXML reader;
        CString e, w;
        const bool ok = reader.Load(path, &doc, nullptr, &e, &w);
        // Both texts are copied out whether or not the load succeeded, so a test can also check
        // the warnings of a read that worked.
        if (error)
            *error = e;
        if (warnings)
            *warnings = w;
        return ok;
    }
    // xmllint's verdict on a file against a schema; its output in *output.
    static bool Validates(const std::string& hostFile, const std::string& schema, std::string* output = nullptr)
    {
        bool ok = false;
        // The single quotes keep a path with spaces, such as one under "VL Projects", in one
        // argument, so the path itself must not contain a single quote. xmllint reports schema
        // errors on stderr, hence the redirection into the captured text. The verdict is the flag,
        // not that text.
        const std::string out = RunCommand("xmllint --noout --schema '" + schema + "' '" + hostFile + "' 2>&1", ok);
        if (output)
            *output = out;
        return ok;
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_langbase;
};

} // namespace vl::test::landxml
