// The round-trip corpus: each file is read, written, validated against the
// schema of the namespace the written file declares, and read again; the
// model must be the same both times.
#include "LandXMLTestSupport.h"

#include "ModelTestApp.h"

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

// The parameter is the name of a corpus file, so each file runs as a test of its own with a fresh
// fixture.
class LandXMLCorpus : public LandXMLTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LandXMLCorpus, ReadWriteValidateReadGivesTheSameModel)
{
    ModelTestApp app;
    const std::string name = GetParam();
    const CString source = Put(L"\\VL Projects\\Job1\\source.xml", ReadHostFile(Corpus(name)));
    LXDocVL first;
    CString error;
    ASSERT_TRUE(Read(source, first, &error)) << U8(error);
    const std::string before = Dump(first);
    // Two empty dumps would compare equal and the case would pass without having tested anything.
    ASSERT_FALSE(before.empty());

    // Every section the model can write.
    for (auto s : {LXDoc::WRITE_POINT_GROUPS, LXDoc::WRITE_ALIGNMENTS, LXDoc::WRITE_GRADE_MODELS,
                   LXDoc::WRITE_PARCELS, LXDoc::WRITE_SURFACES, LXDoc::WRITE_PROJECT, LXDoc::WRITE_APPLICATION})
        first.SetWriteFlag(s, true);
    const std::wstring written = L"\\VL Projects\\Job1\\written.xml";
    {
        // The stream has a block of its own and is closed, with the result checked, before the
        // file is read back. Reading earlier could find it incomplete.
        FStream stream(written.c_str());
        first.toXml(stream);
        ASSERT_TRUE(stream.Close());
    }
    const std::string host = HostPath(written);
    const std::string text = ReadHostFile(host);
    // The written file declares LandXML 1.0 whatever the source was, the 1.2 files included, which
    // is why it is validated against the 1.0 schema.
    ASSERT_NE(text.find("xmlns=\"http://www.landxml.org/schema/LandXML-1.0\""), std::string::npos);
    std::string report;
    // A schema error does not end the case, so the second read still runs and shows whether the
    // model survived as well.
    EXPECT_TRUE(Validates(host, Schema("1.0"), &report)) << report << "\n" << text;

    LXDocVL second;
    ASSERT_TRUE(Read(CString(written.c_str()), second, &error)) << U8(error);
    EXPECT_EQ(Dump(second), before) << text;
}

INSTANTIATE_TEST_SUITE_P(Files, LandXMLCorpus,
                         ::testing::Values("points-1.0.xml", "surfaces-1.2.xml", "parcels-1.0.xml",
                                           "road-1.0.xml", "corridor-1.2.xml"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name: "points-1.0.xml" becomes "points_1_0_xml". The names must
                             // also stay different from each other after this change.
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

} // namespace
