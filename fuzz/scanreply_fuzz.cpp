// Replies of the scanning total station and what the program makes of the
// data file name it reports: the first line of the input is the awaited
// request, each further line a reply handed to the driver's reader; a line
// starting with "=" changes the awaited request.
//
// Promises checked: the reader answers 0 or 1; a progress reply leaves a
// progress the reply's field held or the one before; the shown name holds no
// backslash and no quote; the name the download would use is empty or a bare
// name (no separator, not "." or "..").
#include "FuzzSupport.h"
#include "GeoComLines.h"

#include "ScanCompleteDlg.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "T2.h"

#include <cstring>
#include <string>

namespace {

CScanParameters& Parameters()
{
    static CScanParameters parameters;
    return parameters;
}

T2& Driver()
{
    static T2* driver = [] {
        auto* t2 = new T2;
        InstrumentModelRecord record;
        record.ModelId = CScanDriver::kScanningModel;
        record.CommandSeparator = '\n';
        record.ReplyTerminators[0] = '\r';
        record.ReplyTimeout = 1;
        t2->SetModelTable({record});
        t2->SelectModel(static_cast<int>(record.ModelId), 0);
        CScanDriver::Of(*t2)->SetParameters(&Parameters());
        return t2;
    }();
    return *driver;
}

bool BareOrEmpty(const CString& name)
{
    return name.IsEmpty() ||
           (name.Find(L'\\') < 0 && name.Find(L'/') < 0 && name != L"." && name != L"..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    T2& driver = Driver();
    CScanParameters& parameters = Parameters();
    parameters.ResetResult();
    const std::string input(reinterpret_cast<const char*>(data), size);
    ForEachGeoComReply(driver, input, [&](std::string& line) {
        const int before = parameters.GetProgress();
        const int result = driver.Dispatch(line.data(), static_cast<int>(line.size()), 0);
        VL_FUZZ_CHECK(result == 0 || result == 1);
        const int after = parameters.GetProgress();
        if (after != before) {
            // The new value is written in the reply.
            VL_FUZZ_CHECK(line.find(std::to_string(after)) != std::string::npos);
        }

        const CString shown = parameters.GetFileName(0);
        VL_FUZZ_CHECK(shown.Find(L'\\') < 0 && shown.Find(L'"') < 0);
        VL_FUZZ_CHECK(BareOrEmpty(CScanCompleteDlg::DownloadName(parameters.GetFileName(1))));
    });
    return 0;
}
