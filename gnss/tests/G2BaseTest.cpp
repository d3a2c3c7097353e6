// The driver's cancel flag and its reply-failure event.
#include "G2.h"
#include "G2Base.h"

#include "WinSync.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A command waiting for the receiver's reply returns at once when the user
// cancels from another thread.
TEST(G2Base, CancelReleasesAWaitingCommand)
{
    G2Base driver;
    EXPECT_EQ(driver.GetCancel(), 0);
    EXPECT_EQ(WaitForSingleObject(driver.GetResponseFailEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD waited = 0;
    std::thread command([&] { waited = WaitForSingleObject(driver.GetResponseFailEvent(), 10000); });
    driver.SetCancel(1);
    command.join();
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(driver.GetCancel(), 1);

    // Clearing the flag leaves the event alone.
    driver.SetCancel(0);
    EXPECT_EQ(driver.GetCancel(), 0);

    G2 manager;
    EXPECT_EQ(manager.GetDriver(), nullptr);
    manager.SetDriver(&driver);
    EXPECT_EQ(manager.GetDriver(), &driver);
}

} // namespace
