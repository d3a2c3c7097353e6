// The auto-locator kept by the application: it finds targets with an
// instrument that can search for them. Until the auto-location subsystem is
// built it holds no results and locates nothing.
#pragma once

class CAutoLocator {
public:
    CAutoLocator() = default;
    virtual ~CAutoLocator() = default;
    CAutoLocator(const CAutoLocator&) = delete;
    CAutoLocator& operator=(const CAutoLocator&) = delete;

    // Deletes the result objects and lists (there are none in this form).
    void ClearResults() { m_nResults = 0; }
    int GetResultCount() const { return m_nResults; }

private:
    int m_nResults = 0;
};
