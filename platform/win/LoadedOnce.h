// A table of a library's entries found at run time (dlopen), made once by
// the first caller that succeeds and kept for the rest of the process, as
// the library is: later calls from any thread read it without locking. A
// failed load keeps its error text and is tried again on the next call.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace vl::lib {

template <class Functions>
class LoadedOnce {
public:
    // True once the table is made; load(Functions&, std::string& error)
    // fills a new table or says why it cannot.
    template <class Load>
    bool Get(Load load)
    {
        if (loaded_.load(std::memory_order_acquire))
            return true;
        std::lock_guard<std::mutex> guard(lock_);
        if (loaded_.load(std::memory_order_relaxed))
            return true;
        auto* table = new Functions{};
        if (!load(*table, error_)) {
            delete table;
            return false;
        }
        error_.clear();
        loaded_.store(table, std::memory_order_release);   // kept until exit
        return true;
    }

    std::string Error() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return error_;
    }

    // Only after Get gave true.
    const Functions& Table() const { return *loaded_.load(std::memory_order_acquire); }

private:
    mutable std::mutex lock_;
    std::atomic<const Functions*> loaded_{nullptr};
    std::string error_;   // under lock_
};

} // namespace vl::lib
