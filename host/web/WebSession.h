#pragma once
// The desktop host's session in a browser tab: the page's activity, and the query string's
// --seed making the run's random numbers repeatable as they are headless.
#include "host/desktop/HarnessSession.h"

class WebSession : public HarnessSession {
  public:
    WebSession(CommandLine options, bool seedGiven)
        : HarnessSession(std::move(options), {}), seedGiven_(seedGiven) {}

  protected:
    std::unique_ptr<DesktopActivity> makeActivity() override;
    void installServices() override;

  private:
    bool seedGiven_;
};
