// GeoCOM replies: the first line of the input is the awaited request, each
// further line a reply handed to the driver's reader; a line starting with
// "=" changes the awaited request.
//
// Promises checked: the reader answers 0 or 1; readings and track values are
// finite or unset; the pole texts stay terminated inside their buffers; the
// transfer block never claims more than its 3600 bytes; a reply with another
// transaction id than the awaited one changes nothing.
#include "FuzzSupport.h"
#include "GeoComLines.h"

#include "T2.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

T2& Driver()
{
    static T2* driver = [] {
        auto* t2 = new T2;
        InstrumentModelRecord record;
        record.ModelId = 0x10001;
        record.CommandSeparator = '\n';
        record.ReplyTerminators[0] = '\r';
        record.ReplyTimeout = 1;
        record.LaserPointerOnCommand.Set("%R1Q,1004,1004:1\r\n");
        t2->SetModelTable({record});
        t2->SelectModel(0x10001, 0);
        return t2;
    }();
    return *driver;
}

// Unset is -99999999.0, itself finite: every stored value is a number.
bool FiniteOrUnset(double value)
{
    return std::isfinite(value);
}

bool Terminated(const char* text, std::size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    T2& driver = Driver();
    driver.SelectModel(0x10001, 0);
    const std::string input(reinterpret_cast<const char*>(data), size);
    ForEachGeoComReply(driver, input, [&](std::string& line) {
        const std::string awaited = driver.GetLastCommand();
        const InstrumentStatus& status = driver.GetStatus();
        const double hzBefore = status.ReadingHz;
        std::string head;
        int replyId = -1, awaitedId = -2;
        const bool replyHasId = T2::GetField(line.c_str(), ',', 2, &head) && T2::GetFieldInt(head.c_str(), ':', 0, &replyId);
        std::string awaitedHead;
        if (T2::GetField(awaited.c_str(), ',', 2, &awaitedHead))
            T2::GetFieldInt(awaitedHead.c_str(), ':', 0, &awaitedId);

        const int result = driver.Dispatch(line.data(), static_cast<int>(line.size()), 0);
        VL_FUZZ_CHECK(result == 0 || result == 1);
        if (replyHasId && replyId != awaitedId && !(awaited.size() > 0 && awaited[0] == 'c')) {
            VL_FUZZ_CHECK(result == 0);
            VL_FUZZ_CHECK(status.ReadingHz == hzBefore);
        }
        VL_FUZZ_CHECK(FiniteOrUnset(status.ReadingHz) && FiniteOrUnset(status.ReadingV) &&
                      FiniteOrUnset(status.ReadingSlope));
        VL_FUZZ_CHECK(FiniteOrUnset(status.TrackHz) && FiniteOrUnset(status.TrackV) &&
                      FiniteOrUnset(status.TrackSlope));
        VL_FUZZ_CHECK(Terminated(driver.PoleNameText, sizeof driver.PoleNameText));
        VL_FUZZ_CHECK(Terminated(driver.PoleDeviceName, sizeof driver.PoleDeviceName));
        VL_FUZZ_CHECK(Terminated(driver.PoleDeviceAddress, sizeof driver.PoleDeviceAddress));
        VL_FUZZ_CHECK(driver.TransferBlockLength <= T2::kTransferBlockSize);
    });
    return 0;
}
