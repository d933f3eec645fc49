// Debian's OpenXR loader (1.0.20) keeps a few records of every instance after xrDestroyInstance;
// LeakSanitizer is told to leave the loader's own allocations alone so that leaks of ours still
// show.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libopenxr_loader.so\n";
}
