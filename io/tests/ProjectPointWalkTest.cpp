// The walk of the project's points shared by the file exports: records in
// record order, each with the point the store holds under its name, also
// when the store's own order differs from the records' and when a record's
// point is not in the store.
#include "FileExportTestSupport.h"

#include "ProjectPointWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProjectPointWalkTest : public FileExportTest {
protected:
    // "id:elevation" of every point visited, in visiting order.
    std::vector<std::string> Walk()
    {
        std::vector<std::string> seen;
        ForEachProjectPoint(&m_store, [&](CgPoint& point) {
            seen.push_back(vl::enc::ToUtf8(point.getNameRef().GetString()) + ":" +
                           std::to_string(static_cast<int>(point.getElevation())));
            return true;
        });
        return seen;
    }
};

TEST_F(ProjectPointWalkTest, RecordOrderWhateverTheStoresOrder)
{
    for (int i = 1; i <= 6; ++i)
        Store(std::to_wstring(i).c_str(), 100.0 + i, 200.0 + i, 10.0 * i, L"P");
    EXPECT_EQ(Walk(), (std::vector<std::string>{"1:10", "2:20", "3:30", "4:40", "5:50", "6:60"}));

    // The store takes points 2 and 1 last (its order 3 4 5 6 2 1), and no
    // longer holds point 5, whose record stays: the walk still goes by the
    // records, each with its own point, and passes record 5 over.
    CgPointCollectionVL& map = m_points->GetMap();
    CgPoint* one = map.Find(L"1");
    CgPoint* two = map.Find(L"2");
    CgPoint* five = map.Find(L"5");
    ASSERT_TRUE(one && two && five);
    map.RemoveKey(L"1");
    map.RemoveKey(L"2");
    map.RemoveKey(L"5");
    map.SetAt(L"2", two);
    map.SetAt(L"1", one);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"1:10", "2:20", "3:30", "4:40", "6:60"}));
    map.SetAt(L"5", five);   // the store owns it again
}

} // namespace
