#include "WinCollections.h"
#include "WinGeometry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(CRect, NormalizeIntersectUnion)
{
    CRect flipped(10, 20, 0, 5);
    flipped.NormalizeRect();
    EXPECT_EQ(Edges(flipped), (std::vector<LONG>{0, 5, 10, 20}));

    struct Case { RECT a; RECT b; BOOL meets; RECT inter; BOOL any; RECT uni; };
    const Case cases[] = {
        // overlapping
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}},
        // one inside the other
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, TRUE, {0, 0, 10, 10}},
        // touching edges do not overlap (right and bottom are outside)
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 20, 10}},
        // apart
        {{0, 0, 1, 1}, {5, 5, 6, 6}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 6, 6}},
        // an empty rectangle takes no part in a union
        {{3, 3, 3, 9}, {5, 5, 6, 6}, FALSE, {0, 0, 0, 0}, TRUE, {5, 5, 6, 6}},
        {{3, 3, 3, 9}, {1, 1, 1, 1}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom);
        CRect inter(99, 99, 99, 99);
        EXPECT_EQ(inter.IntersectRect(&c.a, &c.b), c.meets);
        EXPECT_EQ(Edges(inter), Edges(c.inter));
        CRect uni(99, 99, 99, 99);
        EXPECT_EQ(uni.UnionRect(&c.a, &c.b), c.any);
        EXPECT_EQ(Edges(uni), Edges(c.uni));
        EXPECT_EQ(CRect(c.a) & c.b, CRect(c.inter));
        EXPECT_EQ(CRect(c.a) | c.b, CRect(c.uni));
    }
}

TEST(CRect, MeasuresMovesAndTestsPoints)
{
    CRect r(10, 20, 50, 80);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(r.Size(), CSize(40, 60));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(50, 80));
    EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 50)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 80)));
    EXPECT_TRUE(r.PtInRect(CPoint(49, 79)));

    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(15, 15, 55, 75));
    r += CPoint(1, 1);
    r -= CSize(2, 2);
    EXPECT_EQ(r, CRect(14, 14, 54, 74));
    r.InflateRect(4, 4);
    EXPECT_EQ(r, CRect(10, 10, 58, 78));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(11, 12, 55, 74));
    r.DeflateRect(CSize(100, 0));
    EXPECT_TRUE(r.IsRectEmpty());            // inverted counts as empty
    EXPECT_FALSE(r.IsRectNull());
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());

    CRect fromParts(CPoint(1, 2), CSize(3, 4));
    EXPECT_EQ(fromParts, CRect(1, 2, 4, 6));
    RECT plain = fromParts;                   // the plain structure is the base
    EXPECT_TRUE(EqualRect(&plain, fromParts));
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(5, 7) + CSize(1, 1), CPoint(6, 8));
    EXPECT_TRUE(CSize(1, 2) != CSize(2, 1));
}

TEST(CArray, IndexesGrowthAndRemoval)
{
    CUIntArray a;
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(6), 1);
    a.InsertAt(4, 9);                         // past the end: the gap is zero-filled
    EXPECT_EQ(std::vector<UINT>(a.begin(), a.end()), (std::vector<UINT>{5, 6, 0, 0, 9}));
    a.InsertAt(1, 7, 2);
    a.RemoveAt(4, 2);
    EXPECT_EQ(std::vector<UINT>(a.begin(), a.end()), (std::vector<UINT>{5, 7, 7, 6, 9}));
    a.RemoveAt(3, 99);                        // clamped to the end
    a.RemoveAt(10);                           // outside: nothing
    EXPECT_EQ(a.GetSize(), 3);
    a.SetSize(5);
    EXPECT_EQ(a[4], 0u);
    a[4] = 1;
    a.SetAt(3, 2);
    a.ElementAt(0) += 10;
    EXPECT_EQ(std::vector<UINT>(a.GetData(), a.GetData() + a.GetSize()), (std::vector<UINT>{15, 7, 7, 2, 1}));
    EXPECT_THROW(a.GetAt(5), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);

    CUIntArray b;
    b.Copy(a);
    EXPECT_EQ(b.Append(a), 5);
    EXPECT_EQ(b.Append(b), 10);               // appending itself doubles it
    EXPECT_EQ(b.GetSize(), 20);
    b.SetAtGrow(24, 3);
    EXPECT_EQ(b.GetCount(), 25);

    CStringArray names;
    names.Add(L"UTM83-11");
    names.Add(CString(L"other"));
    names.InsertAt(0, L"first");
    EXPECT_EQ(names[0], L"first");
    EXPECT_EQ(names.GetAt(2), L"other");
    names.RemoveAll();
    EXPECT_TRUE(names.IsEmpty());
}

std::vector<int> Forward(const CList<int, int>& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

std::vector<int> Backward(const CList<int, int>& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(list.GetPrev(pos));
    return out;
}

TEST(CList, PositionsSurviveOtherInsertionsAndRemovals)
{
    CList<int, int> list;
    const POSITION a = list.AddTail(1);
    const POSITION b = list.AddTail(2);
    const POSITION c = list.AddTail(3);
    list.AddHead(0);
    list.InsertBefore(b, 15);
    list.InsertAfter(b, 25);
    list.InsertBefore(nullptr, -1);           // null: at the head
    list.InsertAfter(nullptr, 9);             // null: at the tail
    EXPECT_EQ(Forward(list), (std::vector<int>{-1, 0, 1, 15, 2, 25, 3, 9}));
    EXPECT_EQ(Backward(list), (std::vector<int>{9, 3, 25, 2, 15, 1, 0, -1}));

    list.RemoveAt(a);
    list.RemoveAt(c);
    EXPECT_EQ(list.RemoveHead(), -1);
    EXPECT_EQ(list.RemoveTail(), 9);
    EXPECT_EQ(list.GetAt(b), 2);              // still names the same element
    list.SetAt(b, 20);
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 15, 20, 25}));
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 25);
    EXPECT_EQ(list.GetCount(), 4);

    EXPECT_EQ(list.Find(20), b);
    EXPECT_EQ(list.Find(20, b), nullptr);     // the search starts after b
    EXPECT_EQ(list.Find(42), nullptr);
    EXPECT_EQ(list.FindIndex(2), b);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // Removing the element just returned by GetNext is safe.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const POSITION cur = pos;
        if (list.GetNext(pos) % 2 != 0)
            list.RemoveAt(cur);
    }
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 20}));

    CList<int, int> copy(list);
    copy.AddTail(&list);
    EXPECT_EQ(Forward(copy), (std::vector<int>{0, 20, 0, 20}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_THROW(list.RemoveHead(), std::out_of_range);
}

struct structTravRec {
    CString name;
    double distance = 0;
};

TEST(CTypedPtrList, HoldsTypedPointers)
{
    CTypedPtrList<CList<void*, void*>, structTravRec*> list(10);
    list.AddTail(new structTravRec{L"A", 1.5});
    list.AddTail(new structTravRec{L"B", 2.5});
    list.AddHead(new structTravRec{L"S", 0});
    EXPECT_EQ(list.GetHead()->name, L"S");
    EXPECT_EQ(list.GetTail()->distance, 2.5);
    double total = 0;
    CString names;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        structTravRec* rec = list.GetNext(pos);
        total += rec->distance;
        names += rec->name;
    }
    EXPECT_EQ(names, L"SAB");
    EXPECT_EQ(total, 4.0);
    while (!list.IsEmpty())
        delete list.RemoveHead();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CMap, IterationVisitsEveryEntryOnce)
{
    CMap<int, int, CString, const CString&> map;
    std::map<int, CString> expected;
    for (int k = 0; k < 200; k += 3) {
        map.SetAt(k, CString(std::to_wstring(k)));
        expected[k] = CString(std::to_wstring(k));
    }
    for (int k = 0; k < 200; k += 9) {
        EXPECT_TRUE(map.RemoveKey(k));
        expected.erase(k);
    }
    EXPECT_FALSE(map.RemoveKey(1));
    map[4] = L"four";                         // operator[] adds
    expected[4] = L"four";
    map[3] = L"three";                        // and replaces
    expected[3] = L"three";

    std::map<int, CString> seen;
    int visits = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int key;
        CString value;
        map.GetNextAssoc(pos, key, value);
        seen[key] = value;
        ++visits;
    }
    EXPECT_EQ(visits, map.GetCount());
    EXPECT_EQ(seen, expected);

    CString v;
    EXPECT_TRUE(map.Lookup(3, v));
    EXPECT_EQ(v, L"three");
    EXPECT_FALSE(map.Lookup(9, v));
    EXPECT_EQ(map.PLookup(6)->value, L"6");

    // Removing each entry as it is visited empties the map.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int key;
        CString value;
        map.GetNextAssoc(pos, key, value);
        map.RemoveKey(key);
    }
    EXPECT_TRUE(map.IsEmpty());
}

TEST(CMap, StringKeysAndTypedPointerMaps)
{
    CMap<CString, LPCTSTR, int, int> byName;
    byName.SetAt(L"Job1", 1);
    byName[CString(L"Job2")] = 2;
    int n = 0;
    EXPECT_TRUE(byName.Lookup(L"Job2", n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(byName.Lookup(L"job2", n));  // keys are case-sensitive

    structTravRec a{L"a", 1}, b{L"b", 2};
    CTypedPtrMap<CMapStringToPtr, CString, structTravRec*> points;
    points.SetAt(L"P1", &a);
    points[L"P2"] = &b;
    structTravRec* found = nullptr;
    EXPECT_TRUE(points.Lookup(L"P2", found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(points.Lookup(L"P3", found));
    EXPECT_EQ(points[L"P1"]->distance, 1.0);

    // Entries come back in the order they were first added.
    std::vector<CString> keys;
    for (POSITION pos = points.GetStartPosition(); pos;) {
        CString key;
        structTravRec* rec;
        points.GetNextAssoc(pos, key, rec);
        keys.push_back(key + L"=" + rec->name);
    }
    EXPECT_EQ(keys, (std::vector<CString>{L"P1=a", L"P2=b"}));

    CTypedPtrArray<CPtrArray, structTravRec*> arr;
    arr.Add(&a);
    arr.SetAtGrow(2, &b);
    arr[1] = &a;
    EXPECT_EQ(arr[1]->name, L"a");
    EXPECT_EQ(arr.GetAt(2), &b);
    EXPECT_EQ(arr.GetSize(), 3);
}

} // namespace
