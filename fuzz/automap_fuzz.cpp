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
// quotes balanced, gives the same codes with the same records. The record
// writer: a description or layer the entry accepts (any text taken from the
// input) leaves the record's fields where they were, and the file written
// reads back to that description and layer.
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

// Every line of the input bytes closes its quotes (a UTF-16LE input, whose
// quote bytes can be halves of other characters, never counts as closed).
bool QuotesClosedPerLine(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return false;
    int quotes = 0;
    for (const char c : bytes) {
        if (c == '\n') {
            if (quotes % 2 != 0)
                return false;
            quotes = 0;
        }
        quotes += c == '"' ? 1 : 0;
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
        VL_FUZZ_CHECK(doc.FindFeatNotDefault(CString(code)) == entry->GetFeature());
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
    // that pad a record) and whole characters.
    bool comparable = input.Rest().find('\0') == std::string_view::npos && Balanced(automap.GetHeader());
    for (const auto& [code, entry] : automap.GetMap())
        comparable = comparable && Balanced(entry->GetRecord());
    // A line whose quote was left open gets it closed in its record, which
    // the next read takes as part of the last field.
    comparable = comparable && QuotesClosedPerLine(input.Rest());

    VL_FUZZ_CHECK(automap.WriteFileEncoded(kWritten, encoding));
    AutomapCollectionVL again;
    CEdFcfDoc reread;
    reread.SetAutomapSource([&again] { return &again; });
    VL_FUZZ_CHECK(reread.LoadFile(kWritten) == 1);
    const std::map<std::wstring, std::wstring> second = Check(reread, again);
    if (comparable)
        VL_FUZZ_CHECK(first == second);

    // The record writer, given the last record's text as a description and
    // as a layer.
    if (automap.GetMap().empty())
        return 0;
    AutomapObjectVL* entry = automap.GetMap().begin()->second;
    const CString code = entry->getName();
    const CString text = automap.GetMap().rbegin()->second->GetRecord().Left(80);
    const int fields = entry->CountFields();
    automap.BeginChanges();   // the edits write nothing; the file is written below
    const bool description = entry->EditDescription(text);
    const bool layer = entry->EditLineLayer(text);
    VL_FUZZ_CHECK(entry->CountFields() == fields);
    VL_FUZZ_CHECK(entry->GetRecord().Find(L'\n') < 0);
    VL_FUZZ_CHECK(!layer || AutomapObjectVL::IsValidLayer(text));
    VL_FUZZ_CHECK(automap.WriteFileEncoded(kWritten, encoding));
    AutomapCollectionVL edited;
    CEdFcfDoc reload;
    reload.SetAutomapSource([&edited] { return &edited; });
    VL_FUZZ_CHECK(reload.LoadFile(kWritten) == 1);
    Check(reload, edited);
    // Texts the file gives back as they were: whole characters, no zero
    // character and no U+0080 of their own (the file's comma mark).
    bool plain = Balanced(text) && text.Find(L'\0') < 0 && text.Find(CEdFcfDocBase::kQuotedComma) < 0 &&
                 Balanced(entry->GetRecord()) && input.Rest().find('\0') == std::string_view::npos;
    const AutomapObjectVL* back = edited.Lookup(code);
    if (plain && back && back->GetFeature()) {
        if (description)
            VL_FUZZ_CHECK(back->GetFeature()->m_strDescription == text.Left(255));
        if (layer && !text.IsEmpty())
            VL_FUZZ_CHECK(back->GetFeature()->m_strLineLayer == text.Left(50));
    }
    return 0;
}
