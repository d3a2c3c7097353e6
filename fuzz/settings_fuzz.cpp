// The settings store: the input is the program folder's "Settings.xml",
// loaded by CSettingsXML into the store and the sections' owners (targets,
// Bluetooth devices, output formats, GNSS profiles and correction servers,
// group codes, offsets, total-station profiles), as at start-up. What was
// loaded is then saved and loaded again, as the program does at its end and
// next start.
//
// Promises checked, for any input: the saved file is one the store reads
// (the root is found). For a file in valid UTF-8: the store's own values
// (instrument type, camera name) read back from the saved file as they were.
// For a well-formed file in UTF-8 that holds only what the XML library reads
// (no document type, no processing instructions; Expat decides): the saved
// file is well-formed too, and loading it and saving again writes the same
// bytes. The XML library reads other files by guesswork that a save need not
// repeat: it takes a malformed UTF-8 sequence at the length its lead byte
// announces, swallowing the markup after it, and ends a processing
// instruction at its first '>'.
#include "FuzzSupport.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "SettingsXML.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <expat.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";
constexpr wchar_t kSettings[] = L"\\Programs\\Veltrano\\Settings.xml";
constexpr wchar_t kSaved[] = L"\\Programs\\Veltrano\\Saved.xml";
constexpr wchar_t kSavedAgain[] = L"\\Programs\\Veltrano\\SavedAgain.xml";
constexpr wchar_t kBaseline[] = L"\\Programs\\Veltrano\\Baseline.xml";

// Every section, empty. Owners keep what they hold when a file lacks their
// section, so each input starts from this file and not from the one before.
constexpr char kBaselineText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<TSettings Version=\"2.2\"><TargetCollection /><BTDevices />"
    "<AsciiOutputFormats /><AsciiOutputSpec /><GNSS_Profiles /><GNSS_Correction_Servers /><GroupCodeDefaults />"
    "<Offsets /><INSTRUMENT /><Camera /><TS_Profiles /><Disto_Profiles /><MultiSetSetting /></TSettings>\n";

CVeltranoApp& App()
{
    static CVeltranoApp* app = [] {
        auto* a = new CVeltranoApp;
        vl::file::CreateDirectories(kProgramFolder);
        a->SetExeDir(kProgramFolder);
        a->CreateManagers();
        vl::fuzz::WriteDeviceFile(kBaseline, kBaselineText);
        return a;
    }();
    return *app;
}

std::string ReadDevice(const wchar_t* path)
{
    std::ifstream in(vl::path::ToHost(path), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Well-formed XML by Expat's judgement, and whether it holds what the XML
// library does not read as XML does: a document type (whose entities it does
// not expand) or processing instructions.
struct XmlCheck {
    bool wellFormed = false;
    bool unsupported = false;
};

XmlCheck CheckXml(std::string_view bytes)
{
    XmlCheck result;
    if (bytes.size() > INT_MAX)
        return result;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &result);
    XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<XmlCheck*>(data)->unsupported = true;
    });
    XML_SetProcessingInstructionHandler(parser, [](void* data, const XML_Char*, const XML_Char*) {
        static_cast<XmlCheck*>(data)->unsupported = true;
    });
    result.wellFormed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return result;
}

// A camera name as it can come back from the file: characters XML cannot
// hold are left out, and the XML library reads runs of white space as one
// blank, so white space is left out of the comparison.
std::wstring Comparable(const CString& name)
{
    std::wstring out;
    for (wchar_t c : name.wstr()) {
        const auto u = static_cast<std::uint32_t>(c);
        const bool xmlChar = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                             (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
        if (c == 0)
            break;
        if (xmlChar && c != L' ' && c != L'\t' && c != L'\n' && c != L'\r')
            out.push_back(c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVeltranoApp& app = App();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CSettingsXML().Load(kBaseline);
    app.SetInstrumentType(2);
    vl::fuzz::WriteDeviceFile(kSettings, input);

    CSettingsXML store;
    store.Load(kSettings);
    vl::fuzz::RemoveDamagedCopies(kProgramFolder);
    const int type = app.GetInstrumentType();
    const std::wstring camera = Comparable(store.m_strCameraName);
    VL_FUZZ_CHECK(store.SaveTo(kSaved) == 1);

    CSettingsXML second;
    app.SetInstrumentType(-2);
    VL_FUZZ_CHECK(second.Load(kSaved) == 1);
    VL_FUZZ_CHECK(second.SaveTo(kSavedAgain) == 1);
    if (!vl::enc::IsValidUtf8(input))
        return 0;
    VL_FUZZ_CHECK(app.GetInstrumentType() == type);
    VL_FUZZ_CHECK(Comparable(second.m_strCameraName) == camera);

    const XmlCheck checked = CheckXml(input);
    if (checked.wellFormed && !checked.unsupported) {
        const std::string saved = ReadDevice(kSaved);
        VL_FUZZ_CHECK(CheckXml(saved).wellFormed);
        VL_FUZZ_CHECK(saved == ReadDevice(kSavedAgain));
    }
    return 0;
}
