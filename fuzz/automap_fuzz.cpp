// The automap file reader: the input is written as a project's automap file,
// the feature-code library loads it into its entries and the project's
// automap collection, the collection writes it back (8-bit, UTF-8 or
// UTF-16LE, as the first input byte chooses) and the library loads that file
// again.
//
// Promises checked: a ".csv" file that exists always loads; the entry count
// is the default entry plus one per line read; every code is at most 50
// characters and every description at most 255; numbers read are finite;
// every collection key is a non-empty code whose entry points back to the
// library entry of that code, and its record has no line feed and at least
// 32 fields; the written file loads again and, when every line kept its
// quotes balanced and fits a line read, gives the same codes with the same
// records.
#include "FuzzSupport.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "WinFile.h"

#include <cmath>
#include <map>
#include <string>

namespace {

constexpr wchar_t kPath[] = L"\\VL Projects\\Fuzz\\Fuzz_automap.csv";
constexpr wchar_t kWritten[] = L"\\VL Projects\\Fuzz\\Written_automap.csv";

// Balanced quotes and no half of a surrogate pair (which no encoding
// writes back as it was).
bool Balanced(const CString& text)
{
    int quotes = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        quotes += c == L'"' ? 1 : 0;
    }
    return quotes % 2 == 0;
}

std::map<std::wstring, std::wstring> Check(const CEdFcfDoc& doc, const AutomapCollectionVL& automap)
{
    VL_FUZZ_CHECK(doc.GetCount() == static_cast<int>(doc.GetFeatures().size()));
    VL_FUZZ_CHECK(doc.GetListStrings().size() == doc.GetFeatures().size());
    for (const auto& entry : doc.GetFeatures()) {
        VL_FUZZ_CHECK(entry->m_strCode.GetLength() <= CEdFcfDoc::kMaxCodeChars);
        VL_FUZZ_CHECK(entry->m_strDescription.GetLength() <= 255);
        VL_FUZZ_CHECK(std::isfinite(entry->m_fMarkerSize));
        VL_FUZZ_CHECK(std::isfinite(entry->m_dUnitScale));
    }
    std::map<std::wstring, std::wstring> records;
    for (const auto& [code, entry] : automap.GetMap()) {
        VL_FUZZ_CHECK(!code.empty());
        VL_FUZZ_CHECK(entry != nullptr && entry->GetFeature() != nullptr);
        VL_FUZZ_CHECK(entry->GetFeature()->m_strCode.wstr() == code);
        VL_FUZZ_CHECK(doc.FindFeatNotDefault(code.c_str()) == entry->GetFeature());
        VL_FUZZ_CHECK(entry->GetRecord().Find(L'\n') < 0);
        VL_FUZZ_CHECK(entry->GetRecord().GetLength() >= AutomapObjectVL::kRecordFields - 1);
        records[code] = entry->GetRecord().wstr();
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input input(data, size);
    const int encoding = input.Pick(1, 3);
    vl::fuzz::WriteDeviceFile(kPath, input.Rest());

    AutomapCollectionVL automap;
    CEdFcfDoc doc;
    doc.SetAutomapSource([&automap] { return &automap; });
    VL_FUZZ_CHECK(doc.LoadFile(kPath) == 1);
    const std::map<std::wstring, std::wstring> first = Check(doc, automap);

    // Lines the writer can give back unchanged: no zero character (which
    // ends a line read), balanced quotes (an open quote swallows the commas
    // that pad a record), whole characters, and short enough to be read as
    // one line.
    bool comparable = input.Rest().find('\0') == std::string_view::npos && Balanced(automap.GetHeader());
    for (const auto& [code, entry] : automap.GetMap())
        comparable = comparable && Balanced(entry->GetRecord()) && entry->GetRecord().GetLength() < 1000;

    VL_FUZZ_CHECK(automap.WriteFileEncoded(kWritten, encoding));
    AutomapCollectionVL again;
    CEdFcfDoc reread;
    reread.SetAutomapSource([&again] { return &again; });
    VL_FUZZ_CHECK(reread.LoadFile(kWritten) == 1);
    const std::map<std::wstring, std::wstring> second = Check(reread, again);
    if (comparable)
        VL_FUZZ_CHECK(first == second);
    return 0;
}
