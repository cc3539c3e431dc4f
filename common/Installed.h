#pragma once
// The one implementation of an interface that a higher layer installs at start-up, for a
// lower layer that may not name it.
#include "engine/system/Services.h"

#include <cstdlib>

template <class Interface> class Installed {
  public:
    // constexpr, so that an install from another file's static initialiser finds it ready.
    constexpr explicit Installed(const char* what) : what_(what) {}
    void install(Interface* implementation) { implementation_ = implementation; }
    Interface& get() const {
        if (!implementation_) {
            // Only a program that leaves out the application layer gets here.
            engine::logError(what_, "nothing installed");
            std::abort();
        }
        return *implementation_;
    }

  private:
    const char* what_;
    Interface* implementation_ = nullptr;
};
