#pragma once
// The engine's process-wide state as a fresh process has it: no transfer in flight and no reply
// waiting, no Director, empty picture caches, the store closed and back on its default file, no
// search path, the null audio and render devices, and the real clocks, random numbers, log and
// device language. Test fixtures call it before and after each test, so that no test sees what
// another left behind.
namespace testsupport {

void resetEngineState();

} // namespace testsupport
