// The point value's texts: copies share one block until either side writes,
// and behave in every way as values of their own.
#include "Pnt.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

Pnt Sample()
{
    Pnt p(L"101", 500000.0, 4200000.0, 12.5);
    p.SetDesc(L"FENCE");
    p.SetNote(L"north corner");
    return p;
}

void ExpectTexts(const Pnt& p, const wchar_t* id, const wchar_t* desc, const wchar_t* note)
{
    EXPECT_EQ(p.GetIdTxt(), CString(id));
    EXPECT_EQ(p.GetDesc(), CString(desc));
    EXPECT_EQ(p.GetNote(), CString(note));
}

// A set on either side of a copy, of each text, to a new or an empty text,
// leaves the other side as it was.
TEST(PntTexts, CopiesStayIndependentAfterASetOnEitherSide)
{
    enum Side { kOriginal, kCopy };
    const struct {
        Side side;
        void (Pnt::*set)(LPCTSTR);
        const wchar_t* text;
        const wchar_t* id;
        const wchar_t* desc;
        const wchar_t* note;
    } cases[] = {
        {kOriginal, &Pnt::SetIdTxt, L"102", L"102", L"FENCE", L"north corner"},
        {kCopy, &Pnt::SetIdTxt, L"102", L"102", L"FENCE", L"north corner"},
        {kOriginal, &Pnt::SetDesc, L"", L"101", L"", L"north corner"},
        {kCopy, &Pnt::SetDesc, nullptr, L"101", L"", L"north corner"},
        {kOriginal, &Pnt::SetNote, L"moved", L"101", L"FENCE", L"moved"},
        {kCopy, &Pnt::SetNote, L"", L"101", L"FENCE", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        Pnt original = Sample();
        Pnt copy = original;
        Pnt assigned;
        assigned = original;
        Pnt& changed = c.side == kOriginal ? original : copy;
        const Pnt& kept = c.side == kOriginal ? copy : original;
        (changed.*c.set)(c.text);
        ExpectTexts(changed, c.id, c.desc, c.note);
        ExpectTexts(kept, L"101", L"FENCE", L"north corner");
        ExpectTexts(assigned, L"101", L"FENCE", L"north corner");
        EXPECT_FALSE(changed == kept);
        EXPECT_TRUE(kept == assigned);
    }

    // Texts emptied one by one on a copy, then set again: the source keeps its
    // texts throughout.
    const Pnt source = Sample();
    Pnt copy = source;
    copy.SetIdTxt(L"");
    copy.SetDesc(L"");
    copy.SetNote(L"");
    ExpectTexts(copy, L"", L"", L"");
    copy.SetDesc(L"WALL");
    ExpectTexts(copy, L"", L"WALL", L"");
    ExpectTexts(source, L"101", L"FENCE", L"north corner");
}

TEST(PntTexts, SelfAssignmentMoveAndClear)
{
    Pnt p = Sample();
    Pnt& same = p;
    p = same;
    ExpectTexts(p, L"101", L"FENCE", L"north corner");
    p = std::move(same);
    ExpectTexts(p, L"101", L"FENCE", L"north corner");

    // A move takes the texts and the coordinates; the moved-from value has
    // empty texts and takes new ones as any value.
    Pnt moved(std::move(p));
    ExpectTexts(moved, L"101", L"FENCE", L"north corner");
    EXPECT_EQ(moved.y, 4200000.0);
    ExpectTexts(p, L"", L"", L"");
    p.SetNote(L"again");
    ExpectTexts(p, L"", L"", L"again");
    Pnt target = Sample();
    target = std::move(moved);
    ExpectTexts(target, L"101", L"FENCE", L"north corner");
    ExpectTexts(moved, L"", L"", L"");

    // Clear and InitPnt on a value sharing its block leave the other holder's
    // texts.
    Pnt a = Sample();
    Pnt b = a;
    a.Clear();
    ExpectTexts(a, L"", L"", L"");
    EXPECT_FALSE(a.IsDefined());
    ExpectTexts(b, L"101", L"FENCE", L"north corner");
    Pnt c = b;
    c.InitPnt();
    ExpectTexts(c, L"", L"", L"");
    EXPECT_EQ(c.x, 0.0);
    ExpectTexts(b, L"101", L"FENCE", L"north corner");
    EXPECT_TRUE(a == Pnt());
}

TEST(PntTexts, EqualityWithAndWithoutTexts)
{
    const Pnt sample = Sample();
    Pnt emptied = Sample();   // its texts set, then all emptied
    emptied.SetIdTxt(L"");
    emptied.SetDesc(nullptr);
    emptied.SetNote(L"");
    Pnt bare(L"", 500000.0, 4200000.0, 12.5);
    Pnt rebuilt(L"101", 500000.0, 4200000.0, 12.5);   // the same texts in a block of its own
    rebuilt.SetNote(L"north corner");
    rebuilt.SetDesc(L"FENCE");
    Pnt otherNote = sample;
    otherNote.SetNote(L"south corner");
    Pnt otherCoords = sample;
    otherCoords.z = 12.6;
    const Pnt none, alsoNone;
    const Pnt copied = sample;
    const struct {
        const Pnt& a;
        const Pnt& b;
        bool equal;
    } cases[] = {
        {none, alsoNone, true},
        {emptied, bare, true},
        {bare, emptied, true},
        {sample, copied, true},
        {sample, rebuilt, true},
        {sample, bare, false},
        {bare, sample, false},
        {sample, otherNote, false},
        {sample, otherCoords, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

// Copies of one source made, changed, copied on and dropped in eight
// threads at once: each thread sees its own texts, and the source keeps its
// own (run under the sanitizers, a lost or doubled count shows).
TEST(PntTexts, CopiesOfOneSourceInEightThreads)
{
    const Pnt source = Sample();
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&source, &wrong, t] {
            const std::wstring mine = L"T" + std::to_wstring(t);
            for (int r = 0; r < kRounds; ++r) {
                Pnt copy = source;
                Pnt second = copy;
                if (r % 2)
                    copy.SetIdTxt(mine.c_str());
                else
                    second.SetNote(mine.c_str());
                const Pnt& changed = r % 2 ? copy : second;
                const Pnt& kept = r % 2 ? second : copy;
                Pnt third = changed;
                third.SetDesc(L"");
                if (kept.GetIdTxt() != CString(L"101") || kept.GetNote() != CString(L"north corner") ||
                    (r % 2 ? changed.GetIdTxt() : changed.GetNote()) != CString(mine.c_str()) ||
                    changed.GetDesc() != CString(L"FENCE") || !third.GetDesc().IsEmpty())
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
    ExpectTexts(source, L"101", L"FENCE", L"north corner");
}

} // namespace
