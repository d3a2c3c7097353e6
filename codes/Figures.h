// The project's figures (the linework built from coded points). Until the
// feature-codes subsystem is built this holds only the number of the figure
// that the next coded point continues (0: none).
#pragma once

class CFigures {
public:
    CFigures() = default;
    virtual ~CFigures() = default;
    CFigures(const CFigures&) = delete;
    CFigures& operator=(const CFigures&) = delete;

    // Ends the current figure (0) or makes the figure with that number current.
    void SetCurrentFigure(int number) { m_nCurrent = number; }
    int GetCurrentFigure() const { return m_nCurrent; }

private:
    int m_nCurrent = 0;
};
