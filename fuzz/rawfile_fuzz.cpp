// The raw file reader and the ASCII export's record parser: the input (after
// its first byte, which chooses a plain ".raw" or an enciphered ".rae" file)
// is the project's raw file. The raw file object opens it (converting a file
// without byte-order mark), reads every record back, and each line goes
// through the record parser and an output line of every field.
//
// Promises checked: a plain line read back holds at most 1,023 characters
// and an enciphered one at most 1,024; reading ends; the file reads the same
// lines a second time; every output line is built.
#include "FuzzSupport.h"

#include "RawRecord.h"
#include "ProjectRawFile.h"

#include <string>
#include <vector>

namespace {

class Collector : public CRawRecordConsumer {
public:
    void Write(const CString& line) override { lines.push_back(line); }
    std::vector<CString> lines;
};

std::vector<CString> ReadAll(CTDSRaw& raw, const wchar_t* path)
{
    Collector collector;
    raw.SetRecordConsumer(&collector);
    if (!raw.SetFile(path, 1))
        return {};
    raw.m_Consumer = 1;
    if (raw.Open(1)) {
        fseek(raw.m_pFile, 0, SEEK_SET);
        std::size_t guard = 0;
        while (raw.ReadNextRecord(nullptr, nullptr))
            VL_FUZZ_CHECK(++guard < 1000000);
        raw.Close();
    }
    raw.m_Consumer = 0;
    raw.SetRecordConsumer(nullptr);
    return collector.lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input input(data, size);
    const bool enciphered = input.Flag();
    const wchar_t* path = enciphered ? L"\\VL Projects\\Fuzz\\fuzz.rae" : L"\\VL Projects\\Fuzz\\fuzz.raw";
    vl::fuzz::WriteDeviceFile(path, input.Rest());
    CProjectRawFile raw;
    raw.m_Encipher = enciphered ? 1 : 0;
    const std::vector<CString> lines = ReadAll(raw, path);
    for (const CString& line : lines)
        VL_FUZZ_CHECK(line.GetLength() <= (enciphered ? 1024 : 1023));
    VL_FUZZ_CHECK(ReadAll(raw, path) == lines);

    RawOutputSpec spec;
    for (int id = 0; id <= 62; ++id)
        spec.fieldIds.push_back(id);
    CRawRecord* previous = nullptr;
    std::vector<std::unique_ptr<CRawRecord>> done;
    auto current = std::make_unique<CRawRecord>();
    for (const CString& line : lines) {
        current->ParseLine(line, previous);
        if (current->IsPointRecord()) {
            CString out;
            VL_FUZZ_CHECK(current->FormatLine(&spec, &out) == 1);
            previous = current.get();
            done.push_back(std::move(current));
            current = std::make_unique<CRawRecord>();
            current->CopyCarriedValues(previous);
        }
    }
    return 0;
}
