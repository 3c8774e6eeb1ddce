// Built into every program of the sanitized build (the program, the tests,
// the benchmarks), so that a binary started by hand behaves as under ctest:
// the first finding stops it with a report. Settings given in ASAN_OPTIONS,
// UBSAN_OPTIONS or LSAN_OPTIONS still take precedence.
#define BRM_SANITIZER_HOOK \
  extern "C" __attribute__((used, visibility("default"), no_sanitize("address", "undefined")))

BRM_SANITIZER_HOOK const char* __asan_default_options() {
  return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1";
}

BRM_SANITIZER_HOOK const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

// BRM_LSAN_SUPPRESSIONS: the suppression file in the source tree (from the build).
BRM_SANITIZER_HOOK const char* __lsan_default_options() {
  return "suppressions=" BRM_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
