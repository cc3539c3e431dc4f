#pragma once
// The application object: starts the engine's first scene and follows the app between
// background and foreground.

struct GLContextAttributes {
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits;
};

class GameApplication {
  public:
    static constexpr const char* kWindowTitle = "Skyvane";
    GameApplication();
    ~GameApplication();
    // Asked before the window exists.
    static GLContextAttributes initGLContextAttrs() { return {0, 0, 0, 0, 0, 8}; }
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};

// The host's start-up hook: creates the one application object (a second call replaces it).
GameApplication* hostStartup();
GameApplication* currentApplication();
void hostShutdown();
