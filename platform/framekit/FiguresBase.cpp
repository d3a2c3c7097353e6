// The base of the project's figures model.
#include "FiguresBase.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

CFiguresBase::CFiguresBase(Object* owner) : Object(owner) {}

CFiguresBase::~CFiguresBase() = default;

FigInfo* CFiguresBase::GetFigure(int at) const
{
    return at >= 0 && at < GetFigureCount() ? m_Figures[static_cast<std::size_t>(at)].get() : nullptr;
}

FigInfo* CFiguresBase::FindFigure(int number) const
{
    if (number == 0)
        return nullptr;   // no figure
    for (const auto& f : m_Figures)
        if (f->number == number)
            return f.get();
    return nullptr;
}

FigInfo* CFiguresBase::AddFigureToList(std::unique_ptr<FigInfo> figure)
{
    if (!figure)
        return nullptr;
    m_Figures.insert(m_Figures.begin(), std::move(figure));
    return m_Figures.front().get();
}

std::unique_ptr<FigInfo> CFiguresBase::RemoveFigureFromList(FigInfo* figure)
{
    const auto it =
        std::find_if(m_Figures.begin(), m_Figures.end(), [&](const auto& f) { return f.get() == figure; });
    if (it == m_Figures.end())
        return nullptr;
    std::unique_ptr<FigInfo> out = std::move(*it);
    m_Figures.erase(it);
    if (m_pCurFigure == figure)
        m_pCurFigure = nullptr;
    return out;
}

void CFiguresBase::FreeFigures()
{
    m_pCurFigure = nullptr;
    m_Figures.clear();
}

SegmentPnt* CFiguresBase::GetLastSegment(const FigInfo* figure) { return figure ? figure->Last() : nullptr; }

int CFiguresBase::GetNextNumAvailFrom(int n) const
{
    std::unordered_set<int> used;
    for (const auto& f : m_Figures)
        used.insert(f->number);
    constexpr int kLargest = std::numeric_limits<short>::max();
    for (int number = std::max(n, 1); number <= kLargest; ++number)
        if (!used.count(number))
            return number;
    return 0;
}

int CFiguresBase::SaveFigure(FigInfo* figure, LPCTSTR code)
{
    if (!figure)
        return 0;
    int sequence = 0;
    for (SegmentPnt* node = figure->First(); node; node = node->next)
        node->sequence = ++sequence;
    if (!m_DB.IsOpen())
        return 1;
    int ok = 1;
    for (SegmentPnt* node = figure->First(); node && ok; node = node->next)
        ok = m_DB.UpdateSegment(*node, code, 0);
    for (int next = sequence + 1; ok && m_DB.RecFind(figure->number, next); ++next)
        ok = m_DB.RecDel();
    return m_DB.DBFlush() && ok ? 1 : 0;
}

int CFiguresBase::SaveSegment(const SegmentPnt* node, LPCTSTR code)
{
    if (!node)
        return 0;
    return m_DB.IsOpen() ? m_DB.UpdateSegment(*node, code) : 1;
}
