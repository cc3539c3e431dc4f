/*
 * Holds the one options object, created on the first call.
 */
#include "common/LaunchOptions.h"

LaunchOptions& launchOptions() {
    static LaunchOptions options;
    return options;
}
