// Minimal localisation controller until the localisation subsystem is built:
// the object the application makes at start-up and deletes at exit, with the
// reset it is asked for. No localisation is kept yet.
#pragma once

class CTransform {
public:
    CTransform() = default;
    virtual ~CTransform() = default;
    CTransform(const CTransform&) = delete;
    CTransform& operator=(const CTransform&) = delete;

    // Resets the localisation; ask 0: without asking, files 0: without
    // writing files. Nothing is held to reset yet.
    void Reset(int ask, int files)
    {
        (void)ask;
        (void)files;
        ++m_ResetCount;
    }
    int GetResetCount() const { return m_ResetCount; }

private:
    int m_ResetCount = 0;
};
