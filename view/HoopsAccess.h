// The drawing adapter through which framekit's model objects draw into the
// map scene. The application makes it in its constructor and deletes it last
// at exit. The model objects that draw through it come with the project data
// model; until then it carries no operations.
#pragma once

class CHoopsAccess {
public:
    CHoopsAccess() = default;
    virtual ~CHoopsAccess() = default;
    CHoopsAccess(const CHoopsAccess&) = delete;
    CHoopsAccess& operator=(const CHoopsAccess&) = delete;
};
