// The simulator's #sic receiver on its own: its NMEA, "$PSIC" and "$PTNL"
// sentences pass gpsd's decoder with good checksums and the position it
// was given; keys echo as the receiver does and answer what was set; the
// network, recording, radio and calibration keys keep their state; faults
// spoil the next answer.
#include "ArdenoSim.h"
#include "GnssSim.h"
#include "GpsdecodeCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Ends the command with CR LF and hands back what the receiver answers to it. No port or thread is
// involved, so a test can compare the reply at once.
std::string ArSimSend(gnsssim::ArdenoReceiver& r, const std::string& line) { return r.Feed(line + "\r\n"); }

// Uses an outside decoder as the judge, so that a mistake shared by the simulator and the
// program's own parser would still show.
TEST(ArdenoSim, SentencesPassGpsdecode)
{
    // Without the tool the test is skipped, not failed, since its absence says nothing about the
    // simulator.
    if (!GpsdecodeInstalled())
        GTEST_SKIP() << "gpsdecode is not installed (Debian gpsd-clients; scripts/setup installs it)";
    gnsssim::ArdenoReceiver receiver(0x80030800, 5);
    // Each sentence kind is switched on by its own key, except GST, which is expected below
    // without a command of its own.
    for (const char* command : {"#sic,,set,gnss.nmea.gga,1", "#sic,,set,gnss.psic.sicedp,1", "#sic,,set,gnss.psic.sicvcv,1",
                                "#sic,,set,gnss.psic.sicbsi,10", "#sic,,set,gnss.psic.sicaat,onchanged",
                                "#sic,,log,bpq,ontime,10"})
        ArSimSend(receiver, command);
    gnsssim::ReceiverState s = gnsssim::DefaultState();
    std::string stream = receiver.Epoch(s);
    // Moves the state on between the two epochs. Afterwards s describes the last epoch in the
    // stream, and this is the state the decoder's fix is compared with.
    gnsssim::Advance(s, 1000);
    stream += receiver.Epoch(s);
    for (const char* kind : {"$GPGGA,", "$GPGST,", "$PSIC,EDP,", "$PSIC,VCV,", "$PSIC,BSI,", "$PSIC,AAT,", "$PTNL,BPQ,"})
        EXPECT_NE(stream.find(kind), std::string::npos) << kind;
    ASSERT_NO_FATAL_FAILURE(ExpectGpsdecodeReadsFix(stream, s, "ardeno.nmea"));

    // Every output off: the epochs are silent.
    ArSimSend(receiver, "#sic,,set,gnss.nmea.all,off");
    // The outputs are switched off in three groups: NMEA, "$PSIC" and the logged sentences.
    // Leaving out any of the three commands would keep part of the stream alive.
    ArSimSend(receiver, "#sic,,set,gnss.psic.all,off");
    ArSimSend(receiver, "#sic,,unlog,all");
    EXPECT_EQ(receiver.Epoch(s), "");
}

// Compares whole answers, including the line end. A set echoes key and value and then OK; a get
// puts OK before the value. Both come back in capitals.
TEST(ArdenoSim, EchoesAndAnswers)
{
    gnsssim::ArdenoReceiver five(0x80030800, 5);
    // The order of the rows matters, because all go to the same receiver: the work mode reads
    // ROVER first, and BASE only after the set between the two queries. The unknown key at the end
    // must give ERROR.
    const struct {
        const char* command;
        const char* answer;
    } rows[] = {
        {"#sic,,set,gnss.cutangle,10", "SIC,,SET,GNSS.CUTANGLE,10,OK\r\n"},
        {"#sic,,get,gnss.cutangle", "SIC,,GET,GNSS.CUTANGLE,OK,10\r\n"},
        {"#sic,,get,device.cur_sysmode", "SIC,,GET,DEVICE.CUR_SYSMODE,OK,ROVER\r\n"},
        {"#sic,,set,device.cur_sysmode,base", "SIC,,SET,DEVICE.CUR_SYSMODE,BASE,OK\r\n"},
        {"#sic,,get,device.cur_sysmode", "SIC,,GET,DEVICE.CUR_SYSMODE,OK,BASE\r\n"},
        {"#sic,,set,device.cur_datalink,cellular_net", "SIC,,SET,DEVICE.CUR_DATALINK,CELLULAR_NET,OK\r\n"},
        {"#sic,,get,device.cur_datalink", "SIC,,GET,DEVICE.CUR_DATALINK,OK,CELLULAR_NET\r\n"},
        {"#sic,,get,device.power_free", "SIC,,GET,DEVICE.POWER_FREE,OK,87\r\n"},
        {"#sic,,get,disk.info.freememory", "SIC,,GET,DISK.INFO.FREEMEMORY,OK,1000\r\n"},
        {"#sic,,get,uhf.info.model", "SIC,,GET,UHF.INFO.MODEL,OK,BERS01\r\n"},
        {"#sic,,get,device.record.status", "SIC,,GET,DEVICE.RECORD.STATUS,OK,0\r\n"},
        {"#sic,,frob,x", "SIC,,FROB,X,ERROR\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ArSimSend(five, row.command), row.answer) << row.command;
    // rfind with position 0 tests only the beginning of the answer, so the fields after the serial
    // number are left open.
    EXPECT_EQ(ArSimSend(five, "#sic,,log,gpxxx").rfind("$GPXXX,AR04175,", 0), 0u);
    EXPECT_NE(ArSimSend(five, "#sic,,get,device.info").find("|Ardeno|SIM-5|x|SIC-FW-5.2"), std::string::npos);

    // The older firmware: text states, the radio tree.
    gnsssim::ArdenoReceiver three(0x80030002, 3);
    // The newer receiver answers the same query with 0, so a reader of the status has to know both
    // forms.
    EXPECT_EQ(ArSimSend(three, "#sic,,get,device.record.status"), "SIC,,GET,DEVICE.RECORD.STATUS,OK,IDLE\r\n");
    EXPECT_EQ(ArSimSend(three, "#sic,,get,radio.info.model"), "SIC,,GET,RADIO.INFO.MODEL,OK,SDL400\r\n");
    // Eight frequencies are stored and must come back unchanged, in the same order and with three
    // decimals.
    ArSimSend(three, "#sic,,set,radio.frequency,440.000|441.000|442.000|443.000|444.000|445.000|446.000|447.000");
    ArSimSend(three, "#sic,,set,radio.cur_channel,6");
    EXPECT_EQ(three.RadioChannel(), 6);
    EXPECT_EQ(ArSimSend(three, "#sic,,get,radio.frequency"),
              "SIC,,GET,RADIO.FREQUENCY,OK,440.000|441.000|442.000|443.000|444.000|445.000|446.000|447.000\r\n");
}

TEST(ArdenoSim, RecordingBandsCalibrationAndShake)
{
    gnsssim::ArdenoReceiver five(0x80030800, 5);
    // The name is set first; the start then opens a recording under it, and RecordingFile stays
    // empty whenever none is running.
    ArSimSend(five, "#sic,,set,device.record.file_name,PT7");
    ArSimSend(five, "#sic,,set,device.record.start_record");
    EXPECT_EQ(five.RecordingFile(), "PT7");
    EXPECT_EQ(ArSimSend(five, "#sic,,get,device.record.status"), "SIC,,GET,DEVICE.RECORD.STATUS,OK,1\r\n");
    // A mark is kept as the text that was sent, without being split into its fields.
    ArSimSend(five, "#sic,,set,device.record.mark,PT7|1800|60|start");
    ASSERT_EQ(five.Marks().size(), 1u);
    EXPECT_EQ(five.Marks()[0], "PT7|1800|60|start");
    ArSimSend(five, "#sic,,set,device.record.stop_record");
    EXPECT_EQ(five.RecordingFile(), "");

    // Each protocol keeps its band list: 20 channels with satel, 10 with farlink.
    ArSimSend(five, "#sic,,set,uhf.protocol,satel");
    const std::string satel = ArSimSend(five, "#sic,,get,uhf.band_frequency,1");
    EXPECT_EQ(satel.rfind("SIC,,GET,UHF.BAND_FREQUENCY,1,OK,410.000|410.500|", 0), 0u) << satel;
    // 19 separators stand between 20 frequencies.
    EXPECT_EQ(std::count(satel.begin(), satel.end(), '|'), 19);
    ArSimSend(five, "#sic,,set,uhf.protocol,farlink");
    // The 1 before the first "|" selects the same list as the 1 in the query. It is not a
    // frequency, so ten values follow it.
    ArSimSend(five, "#sic,,set,uhf.band_frequency,1|430.000|431.000|432.000|433.000|434.000|435.000|436.000|437.000|"
                    "438.000|439.000");
    const std::string farlink = ArSimSend(five, "#sic,,get,uhf.band_frequency,1");
    EXPECT_EQ(farlink.rfind("SIC,,GET,UHF.BAND_FREQUENCY,1,OK,430.000|431.000|", 0), 0u) << farlink;
    // Nine separators for ten frequencies: the answer has the list written for this protocol, not
    // the twenty of the one before.
    EXPECT_EQ(std::count(farlink.begin(), farlink.end(), '|'), 9);

    // A level calibration: status 2 with progress to 100, then the heading again.
    ArSimSend(five, "#sic,,set,gnss.psic.sicaat,onchanged");
    // With two epochs each one adds half, so the progress reads 50 and then 100.
    five.SetCalibrationEpochs(2);
    const gnsssim::ReceiverState s = gnsssim::DefaultState();
    // Status 3 before the calibration is the normal state, to which the last check of this block
    // returns.
    EXPECT_NE(five.Epoch(s).find("$PSIC,AAT,3,"), std::string::npos);
    ArSimSend(five, "#sic,,set,sensor.acc");
    EXPECT_NE(five.Epoch(s).find(",x,x,x,x,x,50,0,0*"), std::string::npos);
    // Kept in a variable because two things are checked on the same epoch; another call to Epoch
    // would already be past the calibration. Status is still 2 when the progress reaches 100.
    const std::string done = five.Epoch(s);
    EXPECT_NE(done.find("$PSIC,AAT,2,"), std::string::npos) << done;
    EXPECT_NE(done.find(",x,x,x,x,x,100,0,0*"), std::string::npos) << done;
    EXPECT_NE(five.Epoch(s).find("$PSIC,AAT,3,"), std::string::npos);

    // Shake on: "$PSIC,SMC" of 16 fields (with the checksum) in place of GGA.
    ArSimSend(five, "#sic,,set,gnss.nmea.gga,1");
    // GGA has just been switched on, so its absence below shows that the shake output replaces it
    // and not that it was never asked for.
    ArSimSend(five, "#sic,,set,sensor.smc,on");
    const std::string shake = five.Epoch(s);
    EXPECT_EQ(shake.find("$GPGGA"), std::string::npos);
    const std::size_t smc = shake.find("$PSIC,SMC,");
    ASSERT_NE(smc, std::string::npos);
    // The cut ends before the "*", so 14 commas make 15 fields, and the checksum is the sixteenth.
    const std::string line = shake.substr(smc, shake.find('*', smc) - smc);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 14) << line;
}

TEST(ArdenoSim, NetworkAndFaults)
{
    // Without a caster the module answers its own table.
    gnsssim::ArdenoReceiver three(0x80030002, 3);
    const std::string table = ArSimSend(three, "#sic,,get,network.sourcetable");
    EXPECT_NE(table.find("STR;SIC1;"), std::string::npos);
    EXPECT_NE(table.find("ENDSOURCETABLE"), std::string::npos);
    // The fault waits for the next answer, so it can be added before the table is set. The table
    // then breaks off after its first entry.
    three.AddFault(gnsssim::ArdenoFault::NoCarrierMidTable);
    three.SetSourceTable({"STR;A;x;RTCM 3.2;;2;GPS;n;DEU;1;1;1;0;x;none;B;N;9600;", "STR;B;x;RTCM 3.2;;2;GPS;n;DEU;1;1;1;0;x;none;B;N;9600;"});
    const std::string broken = ArSimSend(three, "#sic,,get,network.sourcetable");
    EXPECT_NE(broken.find("STR;A;"), std::string::npos);
    EXPECT_EQ(broken.find("STR;B;"), std::string::npos);
    EXPECT_NE(broken.find("NO CARRIER"), std::string::npos);
    // The same command is sent twice: the first uses up the fault, and the second succeeds and
    // reports the data stream in an additional status line.
    three.AddFault(gnsssim::ArdenoFault::ConnectIsDown);
    EXPECT_EQ(ArSimSend(three, "#sic,,set,network.init"), "CONNECT IS DOWN! 2\r\n");
    EXPECT_EQ(ArSimSend(three, "#sic,,set,network.init"),
              "SIC,,SET,NETWORK.INIT,OK\r\nSIC,,GET,NETWORK.STATUS,OK,SUCCESS.DATASTREAM\r\n");

    gnsssim::ArdenoReceiver five(0x80030800, 5);
    // Refused once and accepted on the repeat, which is what a driver that tries again depends on.
    five.AddFault(gnsssim::ArdenoFault::RefusedVersion);
    EXPECT_EQ(ArSimSend(five, "#sic,,set,device.sic_version,sic_2.0"), "SIC,,SET,DEVICE.SIC_VERSION,SIC_2.0,ERROR\r\n");
    EXPECT_EQ(ArSimSend(five, "#sic,,set,device.sic_version,sic_2.0"), "SIC,,SET,DEVICE.SIC_VERSION,SIC_2.0,OK\r\n");
    // The SIM state reads 0 for one query and 1 for the next, as with a card that is not ready at
    // first.
    five.AddFault(gnsssim::ArdenoFault::SimQueryFails);
    EXPECT_EQ(ArSimSend(five, "#sic,,get,network.cellular_net.sim_status"),
              "SIC,,GET,NETWORK.CELLULAR_NET.SIM_STATUS,OK,0\r\n");
    EXPECT_EQ(ArSimSend(five, "#sic,,get,network.cellular_net.sim_status"),
              "SIC,,GET,NETWORK.CELLULAR_NET.SIM_STATUS,OK,1\r\n");
    // Only the plain key is refused; the encoded one still answers, so a client has a second way
    // to the table.
    five.AddFault(gnsssim::ArdenoFault::PlainTableRefused);
    EXPECT_EQ(ArSimSend(five, "#sic,,get,transportation.ntrip.sourcetable"),
              "SIC,,GET,TRANSPORTATION.NTRIP.SOURCETABLE,ERROR\r\n");
    EXPECT_EQ(ArSimSend(five, "#sic,,get,transportation.ntrip.sourcetable_encode"),
              "SIC,,GET,TRANSPORTATION.NTRIP.SOURCETABLE_ENCODE,OK,SIC1\r\n");
    // Six separators mean seven frequencies, for testing readers that expect a longer list.
    five.AddFault(gnsssim::ArdenoFault::SevenFrequencies);
    const std::string seven = ArSimSend(five, "#sic,,get,uhf.frequency");
    EXPECT_EQ(std::count(seven.begin(), seven.end(), '|'), 6) << seven;
    // The receiver gives no answer at all, yet the command is still entered in its log, so a test
    // can tell a silent receiver from a command that was never sent.
    five.AddFault(gnsssim::ArdenoFault::Silence);
    EXPECT_EQ(ArSimSend(five, "#sic,,get,device.info"), "");
    EXPECT_TRUE(five.HasCommand("#sic,,get,device.info"));
}

} // namespace
