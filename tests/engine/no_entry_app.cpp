// A library that looks like application code but has no entry.

// NOLINTNEXTLINE(readability-identifier-naming): a C function, named as one.
extern "C" __attribute__((visibility("default"))) int not_an_entry() {
    return 0;
}
