#pragma once
// The harness's way to have runs flown: from the call on, every run that the launch options
// (common/LaunchOptions.h) ask to be flown gets the pilot they name as its first frame begins.
namespace pilot {

void flyRunsAsLaunchAsks();

} // namespace pilot
