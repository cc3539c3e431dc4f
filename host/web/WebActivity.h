#pragma once
// The browser's host activity: the desktop's ad simulator and call record, pages opened in a
// new tab without a handle back to the game, and analytics also handed to the page.
#include "host/desktop/DesktopActivity.h"

class WebActivity : public DesktopActivity {
  public:
    using DesktopActivity::DesktopActivity;
    void sendFlurryMap(const std::string& name, const Parameters& parameters) override;

  protected:
    bool openPage(const std::string& address) override;
};
