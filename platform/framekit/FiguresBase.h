// The base of the project's figures model: the figure list (newest first)
// and its count, the current figure, the figures table and the
// immediate-update flag, with the services every figures model needs:
// the last node of a figure, a free figure number, and writing a figure's
// node records to the table. The list owns its figures.
#pragma once

#include "DXFObject.h"
#include "FigureDB.h"
#include "Object.h"

#include <memory>
#include <vector>

class CFiguresBase : public Object {
public:
    explicit CFiguresBase(Object* owner = nullptr);
    ~CFiguresBase() override;

    // The figures, newest first.
    int GetFigureCount() const { return static_cast<int>(m_Figures.size()); }
    FigInfo* GetFigure(int at) const;
    // The first figure (newest first) with that number, or null (always
    // for 0, which is no figure).
    FigInfo* FindFigure(int number) const;
    // Puts a figure at the head of the list, which owns it from then on.
    FigInfo* AddFigureToList(std::unique_ptr<FigInfo> figure);
    // Takes a figure out of the list and hands it back (null when it is not
    // in the list); the current figure is cleared when it was that one.
    std::unique_ptr<FigInfo> RemoveFigureFromList(FigInfo* figure);
    // Frees every figure.
    void FreeFigures();

    // The last node of the figure, or null.
    static SegmentPnt* GetLastSegment(const FigInfo* figure);
    // A figure number that no figure uses, searched upward from n (from 1
    // when n is below 1); 0 when every number up to the largest is in use.
    int GetNextNumAvailFrom(int n) const;
    // Numbers the figure's nodes 1, 2, 3 ... and writes their records
    // (code: the figure's feature code); records of the figure beyond its
    // last node, left by a figure that had more nodes, are deleted. 1 on
    // success (also without an open table: nothing to write).
    int SaveFigure(FigInfo* figure, LPCTSTR code);
    // Writes one node's record; 1 on success.
    int SaveSegment(const SegmentPnt* node, LPCTSTR code);

    FigInfo* m_pCurFigure = nullptr;
    FigureDB m_DB;
    int m_ImmediateUpdate = 1;

private:
    std::vector<std::unique_ptr<FigInfo>> m_Figures;
};
