// Shared by the window-core tests: a resource library of dialog templates
// installed as the process's base library for one test.
#pragma once

#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vl::ui::testing {

// Keeps a library alive as the base and current library until destroyed.
class TemplateLibrary {
public:
    explicit TemplateLibrary(const vl::res::LibraryContents& contents)
    {
        vl::res::LibraryContents c = contents;
        if (c.version.empty())
            c.version = L"test";
        const std::string path = vl::test::DeviceRoot() + "/templates.dll";
        vl::test::WriteHostFile(path, vl::res::Serialize(c));
        std::wstring error;
        library_ = vl::res::ResourceLibrary::LoadHost(path, &error);
        EXPECT_TRUE(library_) << std::string(error.begin(), error.end());
        vl::ui::test::Reset();
        vl::res::SetBase(library_.get());
        vl::res::SetCurrent(library_.get());
    }
    ~TemplateLibrary()
    {
        vl::res::SetCurrent(nullptr);
        vl::res::SetBase(nullptr);
    }
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

private:
    std::unique_ptr<vl::res::ResourceLibrary> library_;
};

inline vl::res::DialogControl Control(int id, vl::res::ControlKind kind, std::wstring text, int x, int y, int w, int h,
                                      DWORD style = 0, std::wstring className = {})
{
    vl::res::DialogControl c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.style = style;
    c.className = std::move(className);
    return c;
}

} // namespace vl::ui::testing
