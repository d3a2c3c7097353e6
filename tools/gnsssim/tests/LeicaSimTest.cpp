// The simulator's older proprietary-sentence receiver: its checksums, the
// position it is polled for, its file store and its faults, read back with
// the driver's own grammar.
#include "G2LeicaGrammar.h"
#include "GnssSim.h"
#include "LeicaSim.h"
#include "SimFamilies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the checksum with the driver's own function, so the simulator's check is tested against
// what the driver would send. The reply comes back exactly as Feed returned it, line end included.
std::string LsAsk(gnsssim::LeicaReceiver& receiver, const std::string& sentence)
{
    return receiver.Feed(leica::WithChecksum(sentence));
}

// Strips the line end from a local copy before the driver's grammar splits it. The copy has to
// outlive the fields, which only view its text.
int LsFields(const std::string& reply)
{
    std::string line = reply;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return leica::SentenceFields(line).Count();
}

// One receiver serves the whole test, so the order matters: the set is refused before it is
// created, and the position before the first epoch.
TEST(LeicaSim, AnswersWithCheckedSentences)
{
    ASSERT_NE(gnsssim::FindSimFamily("--leica", "older"), nullptr);
    ASSERT_NE(gnsssim::FindSimFamily("--leica", "older-sr530"), nullptr);
    gnsssim::LeicaReceiver receiver;
    // A sentence with a wrong checksum is refused.
    EXPECT_EQ(receiver.Feed("$PLEIQ,BAT,0,200*00\r\n"), gnsssim::Sentence("PLEIR,ACK,BAT,1"));
    EXPECT_EQ(LsFields(LsAsk(receiver, "$PLEIQ,BAT,0,200")), 10);
    // The configuration set is chosen only once it was created.
    EXPECT_EQ(LsAsk(receiver, "$PLEIS,CNF,Veltrana"), gnsssim::Sentence("PLEIR,ACK,CNF,1"));
    // The reply is not checked here; the next answer shows the effect, its code going from 1 to 0.
    LsAsk(receiver, "$PLEIS,SCC,1,Veltrana,Veltrano Tessarine,Veltrano");
    EXPECT_EQ(LsAsk(receiver, "$PLEIS,CNF,Veltrana"), gnsssim::Sentence("PLEIR,ACK,CNF,0"));
    // Before the first epoch there is no position; then 27 fields.
    EXPECT_EQ(LsAsk(receiver, "$PLEIQ,TPV,0,200,0"), gnsssim::Sentence("PLEIR,ACK,TPV,4"));
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    // Both angles are negative, and the longitude has no whole degrees: -0.12 is -7.2 in degrees
    // and minutes, so the sign must survive without a degree part.
    state.Latitude = -33.5;
    state.Longitude = -0.12;
    receiver.Epoch(state);
    const std::string tpv = LsAsk(receiver, "$PLEIQ,TPV,0,200,0");
    EXPECT_EQ(LsFields(tpv), 27);
    // The fields view the sentence's text, which must outlive them.
    const std::string sentence = tpv.substr(0, tpv.size() - 2);
    const leica::SentenceFields f(sentence);
    double latitude = 0.0, longitude = 0.0;
    ASSERT_TRUE(f.Double(13, latitude) && f.Double(14, longitude));
    EXPECT_NEAR(leica::NmeaAngleToDegrees(latitude), -33.5, 1e-7);
    EXPECT_NEAR(leica::NmeaAngleToDegrees(longitude), -0.12, 1e-7);
    EXPECT_TRUE(f.Is(8, "2"));

    // Each fault is added just before the request it alters and must not linger: 26 fields, then
    // 28, and later code 0 after the refusal with 3.
    receiver.AddFault(gnsssim::LeicaFault::ShortTpv);
    EXPECT_EQ(LsFields(LsAsk(receiver, "$PLEIQ,TPV,0,200,0")), 26);
    receiver.AddFault(gnsssim::LeicaFault::LongTpv);
    EXPECT_EQ(LsFields(LsAsk(receiver, "$PLEIQ,TPV,0,200,0")), 28);
    receiver.AddFault(gnsssim::LeicaFault::GateAbove1750);
    EXPECT_TRUE(leica::SentenceFields(LsAsk(receiver, "$PLEIQ,TPV,0,200,0")).Is(5, "1800"));
    receiver.AddFault(gnsssim::LeicaFault::RefuseCode3);
    EXPECT_EQ(LsAsk(receiver, "$PLEIS,STP,0,0"), gnsssim::Sentence("PLEIR,ACK,STP,3"));
    receiver.AddFault(gnsssim::LeicaFault::Silence);
    EXPECT_TRUE(LsAsk(receiver, "$PLEIS,STP,0,0").empty());
    receiver.AddFault(gnsssim::LeicaFault::SplitSentence);
    // Only the first part is returned; Deferred gives the rest, and the two must join into one
    // whole sentence.
    const std::string first = LsAsk(receiver, "$PLEIS,STP,0,0");
    EXPECT_EQ(first + receiver.Deferred(), gnsssim::Sentence("PLEIR,ACK,STP,0"));
}

TEST(LeicaSim, FilesListedRecordedAndDeleted)
{
    gnsssim::LeicaReceiver receiver;
    std::vector<gnsssim::LeicaReceiver::File> files;
    // With 50 files to a reply, 120 files take three requests: 50, 50 and 20.
    for (int i = 0; i < 120; ++i)
        files.push_back({"F" + std::to_string(1000 + i) + ".m00", 2500, "101500", "140326", 0});
    receiver.SetFiles(files);
    const std::string first = LsAsk(receiver, "$PLEIQ,DIR,0,200,1,54,0,DBX\\|.m00");
    EXPECT_TRUE(leica::SentenceFields(first).Is(3, "0"));
    EXPECT_TRUE(leica::SentenceFields(first).Is(4, "50"));
    // This reply is dropped, but the request moves the listing on from file 50 to 100; without it
    // the next reply would not be the last.
    LsAsk(receiver, "$PLEIQ,DIR,0,200,1,54,1,DBX\\|.m00");
    const std::string last = LsAsk(receiver, "$PLEIQ,DIR,0,200,1,54,1,DBX\\|.m00");
    EXPECT_TRUE(leica::SentenceFields(last).Is(3, "1"));
    EXPECT_TRUE(leica::SentenceFields(last).Is(4, "20"));
    // The listing has already ended, yet under this fault field 3 says again that more follows.
    receiver.AddFault(gnsssim::LeicaFault::EndlessDir, 2);
    EXPECT_TRUE(leica::SentenceFields(LsAsk(receiver, "$PLEIQ,DIR,0,200,1,54,1,DBX\\|.m00")).Is(3, "0"));

    LsAsk(receiver, "$PLEIS,LOG,4,4,10,1,0,0601C,,1.500,0");
    EXPECT_TRUE(receiver.Recording());
    EXPECT_EQ(receiver.Files().back().Name, "0601C.m00");
    LsAsk(receiver, "$PLEIS,LOG,0,0,0,1,0,,,0,0");
    EXPECT_FALSE(receiver.Recording());
    EXPECT_EQ(LsAsk(receiver, "$PLEIS,DEL,1,200,0,DBX\\0601C.|"), gnsssim::Sentence("PLEIR,ACK,DEL,0"));
    // The recording had made it 121 files, so 120 shows that only that one went.
    EXPECT_EQ(receiver.Files().size(), 120u);
    EXPECT_EQ(LsAsk(receiver, "$PLEIS,DEL,1,200,0,DBX\\NOPE.|"), gnsssim::Sentence("PLEIR,ACK,DEL,6"));
    // An empty name before the bar deletes every file.
    LsAsk(receiver, "$PLEIS,DEL,1,200,0,DBX\\|.|");
    EXPECT_TRUE(receiver.Files().empty());
}

}   // namespace
