// The fixture of tests that work on the surface engine's state: each test
// starts and ends with an engine just started (no surfaces, start
// settings, empty log), and the message boxes the engine shows are kept.
#pragma once

#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

class SurfaceEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        vl::surf::clear_all_surfaces();
        vl::surf::init_engine();
        vl::surf::clear_engine_log();
        dfSetMessageHook(&SurfaceEngineFixture::Box, this);
    }
    void TearDown() override
    {
        dfSetPolylineSink(nullptr, nullptr);
        dfSetMessageHook(nullptr, nullptr);
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        vl::surf::engine().polygon.clear();
        vl::surf::engine().polygonClip = false;
        vl::surf::clear_all_surfaces();
        vl::surf::init_engine();
    }
    static void Box(void* self, const char*, const char* text, int)
    {
        static_cast<SurfaceEngineFixture*>(self)->boxes.push_back(text);
    }
    std::vector<std::string> boxes;
};
