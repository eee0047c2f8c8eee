// A library that looks like application code but has no entry.

extern "C" __attribute__((visibility("default"))) int not_an_entry() {
    return 0;
}
