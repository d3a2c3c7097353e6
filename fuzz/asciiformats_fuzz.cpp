// The ASCII output formats and export settings as "Settings.xml" holds
// them: the input is the text of a settings root with "AsciiOutputFormats"
// and "AsciiOutputSpec", loaded as the settings store loads them (formats
// first), saved and loaded again.
//
// Promises checked, for any input: the collection begins with Standard,
// Extended and CST; every user format has a name the name check accepts (or
// a built-in name); the settings' values lie in their tables and its
// format is in the collection; saving and loading again gives the same
// formats (names, fields, codes) and the same export settings.
#include "FuzzSupport.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"

#include <tinyxml.h>

#include <string>

namespace {

struct Loaded {
    CAsciiOutFormatCollection formats{nullptr};
    CAsciiOutSpec spec{&formats};
};

void Load(const TiXmlElement* root, Loaded& out)
{
    auto* formats = const_cast<TiXmlElement*>(root ? root->FirstChildElement("AsciiOutputFormats") : nullptr);
    auto* spec = const_cast<TiXmlElement*>(root ? root->FirstChildElement("AsciiOutputSpec") : nullptr);
    out.formats.LoadXml(formats, 2.2);
    if (spec)
        out.spec.LoadXml(spec, 2.2);
}

void CheckSound(const Loaded& l)
{
    VL_FUZZ_CHECK(l.formats.GetCount() >= 3);
    VL_FUZZ_CHECK(l.formats.GetAt(0)->m_Name == L"Standard");
    VL_FUZZ_CHECK(l.formats.GetAt(1)->m_Name == L"Extended");
    VL_FUZZ_CHECK(l.formats.GetAt(2)->m_Name == L"CST");
    for (int i = 3; i < l.formats.GetCount(); ++i)
        VL_FUZZ_CHECK(l.formats.AcceptName(l.formats.GetAt(i)->m_Name, nullptr));
    VL_FUZZ_CHECK(l.spec.m_Precision >= 0 && l.spec.m_Precision <= 7);
    VL_FUZZ_CHECK(l.spec.m_Delimiter == 0 || l.spec.m_Delimiter == 1);
    VL_FUZZ_CHECK(l.spec.m_AngularFormat == 0 || l.spec.m_AngularFormat == 1);
    VL_FUZZ_CHECK(l.spec.GetFormat() != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    Loaded first;
    Load(doc.RootElement(), first);
    CheckSound(first);

    TiXmlElement saved("TSettings");
    first.formats.SaveXml(&saved);
    first.spec.SaveXml(&saved);
    Loaded again;
    Load(&saved, again);
    CheckSound(again);
    VL_FUZZ_CHECK(again.formats.GetCount() == first.formats.GetCount());
    for (int i = 0; i < first.formats.GetCount(); ++i) {
        const CAsciiOutFormat* a = first.formats.GetAt(i);
        const CAsciiOutFormat* b = again.formats.GetAt(i);
        VL_FUZZ_CHECK(a->m_Name == b->m_Name);
        VL_FUZZ_CHECK(a->m_Fields == b->m_Fields);
        // The codes written are the store's (here none): the defaults.
        VL_FUZZ_CHECK(a->m_BuiltIn == 1 || (b->m_Sort == 1000 && b->m_GnssTime == 2000));
    }
    VL_FUZZ_CHECK(again.spec.m_Precision == first.spec.m_Precision);
    VL_FUZZ_CHECK(again.spec.m_Delimiter == first.spec.m_Delimiter);
    VL_FUZZ_CHECK(again.spec.m_AngularFormat == first.spec.m_AngularFormat);
    VL_FUZZ_CHECK(again.spec.m_IncludeHeader == (first.spec.m_IncludeHeader ? 1 : 0));
    VL_FUZZ_CHECK(again.spec.m_IncludeAvgMeas == (first.spec.m_IncludeAvgMeas ? 1 : 0));
    VL_FUZZ_CHECK(again.spec.m_OutputFormat.CompareNoCase(first.spec.m_OutputFormat) == 0);
    return 0;
}
