// The user coordinate-system file reader: the input is written as a ".csmap"
// file and imported into the user dictionary (replacing existing systems
// without asking); the user systems are then exported, the dictionary
// emptied, and the export imported again.
//
// Promises checked: the import answers -1 exactly when the file has no
// 4-byte format word; it never counts more systems than whole records fit
// in the file; every system it kept is defined afterwards; the export writes
// the header and one whole record per user-defined system; importing the
// export gives back the same user-defined systems with the same records;
// the imported and the skipped records together never outnumber the whole
// records of the file; every kept system is user-defined, and the
// predefined systems stay as they were.
#include "FuzzSupport.h"

#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeocsCollection.h"
#include "WinFile.h"

#include <cstring>
#include <set>
#include <string>

namespace {

constexpr wchar_t kPath[] = L"\\Programs\\Veltrano\\mapping\\Fuzz.csmap";
constexpr wchar_t kWritten[] = L"\\Programs\\Veltrano\\mapping\\Written.csmap";

constexpr std::size_t kRecord = CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED + CGeoCoordSys::ELLIPSOID_SIZE;
constexpr std::size_t kOldRecord =
    CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED_OLD + CGeoCoordSys::ELLIPSOID_SIZE;

// Keys of the user-defined systems of the dictionary; each can be added to
// a collection.
std::set<std::wstring> UserSystems()
{
    std::set<std::wstring> systems;
    CStringArray keys;
    CGeocsCollection::ListUserSystems(keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        CGeocsCollection one;
        VL_FUZZ_CHECK(one.AddSystem(keys[i]) == 1);
        systems.insert(keys[i].GetString());
    }
    return systems;
}

// The description of a predefined system, empty when the key is no longer
// a predefined system.
CString PredefinedDescription(const wchar_t* key)
{
    CGeoCoordSys system;
    system.SetKeyName(key);
    return system.IsUserDefined() ? CString() : system.GetDescription();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The dictionaries the imports write into: a small copy of the built ones.
    static const bool installed = [] {
        vl::test::CopyDictionaries(VL_FUZZ_MAPPING, vl::fuzz::Root() + "/mapping", true);
        return true;
    }();
    (void)installed;
    CGeoCoordSys::ClearUserDictionary();
    vl::fuzz::WriteDeviceFile(kPath, std::string_view(reinterpret_cast<const char*>(data), size));

    static const CString predefined[] = {PredefinedDescription(L"LL84"), PredefinedDescription(L"UTM83-11")};
    CGeocsCollection importer;
    int skipped = 0;
    const int count = importer.ImportFile(kPath, 1, &skipped);
    if (size < 4) {
        VL_FUZZ_CHECK(count == -1);
        return 0;
    }
    VL_FUZZ_CHECK(count >= 0);
    VL_FUZZ_CHECK(static_cast<std::size_t>(count + skipped) <= (size - 4) / kOldRecord);
    VL_FUZZ_CHECK(importer.GetCount() <= count);
    for (int i = 0; i < importer.GetCount(); ++i) {
        VL_FUZZ_CHECK(importer.GetAt(i)->IsDefined() == 1);
        VL_FUZZ_CHECK(importer.GetAt(i)->IsUserDefined());
    }
    VL_FUZZ_CHECK(PredefinedDescription(L"LL84") == predefined[0]);
    VL_FUZZ_CHECK(PredefinedDescription(L"UTM83-11") == predefined[1]);

    CStringArray keys;
    CGeocsCollection exporter;
    CGeocsCollection::ListUserSystems(keys);
    VL_FUZZ_CHECK(exporter.AddSystemsFromList(keys, nullptr) == 1);
    const int written = exporter.WriteFile(kWritten);
    VL_FUZZ_CHECK(written == static_cast<int>(keys.GetSize()));
    std::string bytes;
    VL_FUZZ_CHECK(vl::file::ReadAllBytes(kWritten, bytes));
    VL_FUZZ_CHECK(bytes.size() == 5 + written * kRecord);
    VL_FUZZ_CHECK(bytes.compare(0, 5, std::string("\x01\x00\x00\x00\xFF", 5)) == 0);

    const std::set<std::wstring> before = UserSystems();
    CGeoCoordSys::ClearUserDictionary();
    CGeocsCollection again;
    VL_FUZZ_CHECK(again.ImportFile(kWritten, 1) == written);
    VL_FUZZ_CHECK(UserSystems() == before);
    // The records of the second import are the bytes of the export.
    for (int i = 0; i < again.GetCount(); ++i) {
        const CGeoCoordSys* system = again.GetAt(i);
        const char* record = bytes.data() + 5 + static_cast<std::size_t>(i) * kRecord;
        VL_FUZZ_CHECK(std::memcmp(system->GetSystemRecord(), record, CGeoCoordSys::SYS_CLEARED) == 0);
        VL_FUZZ_CHECK(std::memcmp(system->GetEllipsoidRecord(), record + CGeoCoordSys::SYSTEM_SIZE +
                                                                    CGeoCoordSys::DATUM_STORED,
                                  CGeoCoordSys::ELLIPSOID_SIZE) == 0);
    }
    return 0;
}
