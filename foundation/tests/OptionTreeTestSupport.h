// A host window for option-tree tests: the tree's parent and notify window.
// It records every notification and can veto one code.
#pragma once

#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vl::test {

class TreeHost : public CWnd {
public:
    struct Note {
        UINT code = 0;
        COptionTreeItem* item = nullptr;
    };
    std::vector<Note> notes;
    UINT vetoCode = 0;          // answered with 1
    LRESULT answerAll = 0;      // the answer to every other code

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMOPTIONTREE*>(lParam);
        notes.push_back({nm->hdr.code, nm->otiItem});
        *pResult = nm->hdr.code == vetoCode ? 1 : answerAll;
        return TRUE;
    }

    int Count(UINT code) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.code == code ? 1 : 0;
        return n;
    }
    const Note* Last(UINT code) const
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
};

// Where screenshots of the tests go (looked at by a person, never compared).
inline std::string ShotPath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(BuildDir()) / "shots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline int SX(int v) { return COptionTree::ScaleX(v); }
inline int SY(int v) { return COptionTree::ScaleY(v); }

} // namespace vl::test
