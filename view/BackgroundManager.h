// The project's background layer manager. Least form until the map view and
// background layers subsystem is built: the document makes it on first use
// and deletes it at close.
#pragma once

class CBackgroundManager {
public:
    CBackgroundManager() = default;
    virtual ~CBackgroundManager() = default;
    CBackgroundManager(const CBackgroundManager&) = delete;
    CBackgroundManager& operator=(const CBackgroundManager&) = delete;
};
