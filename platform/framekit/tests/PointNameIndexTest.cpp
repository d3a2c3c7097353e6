#include "PointNameIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<long> RecordsNamed(PointNameIndex& index, const std::string& name)
{
    std::vector<long> found;
    index.ForEach(name, [&](long rec) {
        found.push_back(rec);
        return false;
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Names kept once in the arena survive renames (and the arena's compaction)
// and the index finds every record of a name, duplicates included, after
// the table has grown many times.
TEST(PointNameIndexTest, FindsEveryRecordOfANameThroughGrowthRenamesAndErases)
{
    PointNameIndex index;
    constexpr long kCount = 20000;
    for (long rec = 1; rec <= kCount; ++rec) {
        index.SetName(rec, rec % 1000 == 0 ? std::string("SAME") : "P" + std::to_string(rec));
        // Half placed at once, half held back for a few calls (a scan).
        if (rec % 3 == 0)
            index.Insert(rec);
        else
            index.InsertSoon(rec);
    }
    EXPECT_EQ(index.IndexSize(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(RecordsNamed(index, "P17"), std::vector<long>{17});
    EXPECT_EQ(RecordsNamed(index, "SAME").size(), 20u);
    EXPECT_TRUE(RecordsNamed(index, "P1000").empty());
    EXPECT_TRUE(RecordsNamed(index, "").empty());

    // Renames: erase under the old name, name, insert. Every second record
    // renamed twice, so that most of the arena is replaced names.
    for (int round = 0; round < 2; ++round)
        for (long rec = 2; rec <= kCount; rec += 2) {
            const std::string old(index.Name(rec));
            ASSERT_TRUE(index.Erase(old, rec)) << rec;
            index.SetName(rec, "R" + std::to_string(round) + "-" + std::to_string(rec));
            index.Insert(rec);
        }
    for (const long rec : {1L, 2L, 999L, 1000L, 19999L, 20000L}) {
        const std::string expected = rec % 2 == 0 ? "R1-" + std::to_string(rec)
                                     : rec % 1000 == 0 ? "SAME"
                                                       : "P" + std::to_string(rec);
        EXPECT_EQ(index.Name(rec), expected) << rec;
        EXPECT_EQ(RecordsNamed(index, expected), std::vector<long>{rec}) << rec;
    }
    EXPECT_TRUE(RecordsNamed(index, "P2").empty());
    EXPECT_TRUE(RecordsNamed(index, "R0-2").empty());
    EXPECT_FALSE(index.Erase("P2", 2));
    EXPECT_EQ(index.IndexSize(), static_cast<std::size_t>(kCount));

    // An entry held back, then renamed: found under its new name only.
    index.SetName(kCount + 2, "HELD");
    index.InsertSoon(kCount + 2);
    ASSERT_TRUE(index.Erase("HELD", kCount + 2));
    index.SetName(kCount + 2, "MOVED");
    index.InsertSoon(kCount + 2);
    index.SetName(kCount + 3, "OTHER");
    index.InsertSoon(kCount + 3);
    index.SetName(kCount + 3, "OTHER2");   // without telling the index first: placed under OTHER
    EXPECT_TRUE(RecordsNamed(index, "HELD").empty());
    EXPECT_EQ(RecordsNamed(index, "MOVED"), std::vector<long>{kCount + 2});
    EXPECT_TRUE(index.Erase("OTHER", kCount + 3));
    EXPECT_TRUE(index.Erase("MOVED", kCount + 2));

    // An entry removed while visiting: the others of the run stay found.
    index.SetName(kCount + 1, "P1");
    index.Insert(kCount + 1);
    index.ForEach("P1", [](long rec) { return rec == 1; });
    EXPECT_EQ(RecordsNamed(index, "P1"), std::vector<long>{kCount + 1});
    for (long rec = 3; rec <= kCount; rec += 2)
        if (rec % 1000 != 0)
            ASSERT_EQ(RecordsNamed(index, "P" + std::to_string(rec)), std::vector<long>{rec}) << rec;

    index.ClearIndex();
    EXPECT_TRUE(RecordsNamed(index, "P3").empty());
    EXPECT_EQ(index.Name(3), "P3");   // names stay without the index
    EXPECT_EQ(index.Name(kCount + 5), "");
    EXPECT_EQ(index.Name(0), "");
}

} // namespace
