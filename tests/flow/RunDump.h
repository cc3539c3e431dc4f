#pragma once
// The run part of a state dump, for the flow tests that play a run.
#include "engine/io/Json.h"

// The dump's "run" object (null when there is none or no dump).
inline const engine::JsonValue& runOf(const engine::JsonValue& dump) {
    static const engine::JsonValue none;
    const engine::JsonValue* run = dump.find("run");
    return run ? *run : none;
}

// A number of the run, or -1e9 when it is missing, so that a missing value fails a comparison.
inline double number(const engine::JsonValue& object, const char* key) {
    const engine::JsonValue* value = object.find(key);
    return value ? value->asNumber(-1e9) : -1e9;
}

inline bool flag(const engine::JsonValue& object, const char* key) {
    const engine::JsonValue* value = object.find(key);
    return value && value->asBool();
}
