#pragma once
// Every piece of process-wide state the game and the engine keep, as a fresh process has it:
// the engine's (see EngineState.h), then the game's shared utilities, the ad pacer, the host
// activity, the launch options and the loaded texts. Game test fixtures call it before and
// after each test.
namespace testsupport {

void resetProcessState();

} // namespace testsupport
