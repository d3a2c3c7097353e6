// The caster of a rover's day over the controller's internet: the test
// caster serving the first 3000 or so bytes of the recorded RTCM 3 stream
// on one mount point (user "rover", password "s3cret"), with a source table
// naming it at the day's position (34.05, -117.60).
#pragma once

#include "../../../gnss/tests/NtripPeers.h"
#include "TestSupport.h"

#include <string>

struct CasterDay {
    std::string Stream;   // the bytes the rover is to receive
    int Port = 0;         // 0: the caster did not start
};

// `name` names the day's files in the device root.
inline CasterDay StartDayCaster(ntriptest::Peer& peer, const std::string& name, const std::string& mount)
{
    CasterDay day;
    for (const std::string& f : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        day.Stream += f;
        if (day.Stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/" + name + ".rtcm3";
    vl::test::WriteHostFile(data, day.Stream);
    const std::string table = vl::test::DeviceRoot() + "/" + name + ".table";
    vl::test::WriteHostFile(table, "STR;" + mount +
                                       ";Test;RTCM 3.2;1004(1);2;GPS;TEST;USA;34.05;-117.60;0;0;test;none;B;N;"
                                       "9600;\r\nENDSOURCETABLE\r\n");
    day.Port = ntriptest::StartTestCaster(peer, {"--mode", "basic", "--mount", mount, "--user", "rover", "--password",
                                                 "s3cret", "--data", data, "--table", table, "--block", "400",
                                                 "--interval", "0.01", "--hold"});
    return day;
}
