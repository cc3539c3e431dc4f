#pragma once
// Work finished on other threads (HTTP replies) is posted here and run on the main
// thread by the Director at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    static MainThreadQueue& shared();
    void post(std::function<void()> task); // any thread
    void drain();                          // main thread; runs tasks posted before the call
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace engine
