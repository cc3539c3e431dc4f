/*
 * Defines the design size once: 1024 wide and 768 high.
 */
#include "common/DesignResolution.h"

const engine::Size designResolutionSize(1024, 768);
