// Minimal construction-inspection object until the construction-inspection
// subsystem is built: the object the application holds (made by the
// inspection subsystem, deleted by the application's destructor).
#pragma once

class ConstInspManager {
public:
    ConstInspManager() = default;
    virtual ~ConstInspManager() = default;
    ConstInspManager(const ConstInspManager&) = delete;
    ConstInspManager& operator=(const ConstInspManager&) = delete;
};
