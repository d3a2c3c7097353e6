// The segment-array form of a figure.
#include "FigureSegments.h"

void align_figseg::InitAlignFigSeg(FigSeg& segment) { segment = FigSeg(); }

void Figure::InitFigure()
{
    number = 0;
    index = 0;
    description.Empty();
    code.Empty();
    startStation = FigSeg::kUnset;
    type = 0;
    m_segments.clear();
}

FigSeg* Figure::GetSegment(int at)
{
    return at >= 0 && at < GetSegCount() ? &m_segments[static_cast<std::size_t>(at)] : nullptr;
}

const FigSeg* Figure::GetSegment(int at) const
{
    return at >= 0 && at < GetSegCount() ? &m_segments[static_cast<std::size_t>(at)] : nullptr;
}

int Figure::AppendSegment(const FigSeg& segment)
{
    m_segments.push_back(segment);
    return 1;
}

int Figure::InsertNewSegment(int at)
{
    if (at < 0 || at > GetSegCount())
        return 0;
    m_segments.insert(m_segments.begin() + at, FigSeg());
    return 1;
}
