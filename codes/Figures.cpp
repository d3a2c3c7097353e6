#include "Figures.h"

FigInfo* CFigures::NewFigure()
{
    m_Figures.push_back(std::make_unique<FigInfo>());
    return m_Figures.back().get();
}

void CFigures::DeleteFigure(FigInfo* figure)
{
    for (auto it = m_Figures.begin(); it != m_Figures.end(); ++it) {
        if (it->get() == figure) {
            const int number = static_cast<int>(it - m_Figures.begin()) + 1;
            if (m_nCurrent == number)
                m_nCurrent = 0;
            else if (m_nCurrent > number)
                --m_nCurrent;
            m_Figures.erase(it);
            return;
        }
    }
}

SegmentPnt* CFigures::AppendNode(FigInfo* figure, const Pnt& point, int kind, SegmentPnt* after)
{
    if (!figure)
        return nullptr;
    const short calcType = kind == SEG_STRAIGHT ? 0 : kind == 7 ? 7 : 2;
    SegmentPnt* node = nullptr;
    if (!after || after == figure->Last()) {
        node = figure->Append(point.x, point.y, point.z, static_cast<short>(kind), calcType, 0);
    } else {
        node = new SegmentPnt;
        node->owner = figure;
        node->point.x = point.x;
        node->point.y = point.y;
        node->point.z = point.z;
        node->nodeKind = static_cast<short>(kind);
        node->calcType = calcType;
        node->prev = after;
        node->next = after->next;
        after->next->prev = node;
        after->next = node;
    }
    node->point.SetIdTxt(point.GetIdTxt());
    return node;
}

FigInfo* CFigures::AddPointToFigure(const Pnt& point, int command, int tangent)
{
    int kind = 0;
    switch (command) {
    case 2332: kind = SEG_STRAIGHT; break;
    case 2333: kind = SEG_SPLINE; break;
    case 2334: kind = SEG_ON_ARC; break;
    case 2336: kind = tangent ? SEG_ARC_LONG : SEG_ARC_SHORT; break;
    default: return nullptr;
    }
    if (m_nCurrent < 1 || m_nCurrent > static_cast<int>(m_Figures.size())) {
        NewFigure();
        m_nCurrent = static_cast<int>(m_Figures.size());
    }
    FigInfo* figure = m_Figures[m_nCurrent - 1].get();
    AppendNode(figure, point, kind);
    return figure;
}
