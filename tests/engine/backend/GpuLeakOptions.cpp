// The GL driver behind SDL's offscreen video driver (Mesa's llvmpipe) keeps allocations that
// it never frees and that leak checking then blames on this program; only this test program,
// which creates GL renderers, turns leak checking off. Every other check of the sanitizers
// stays on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
