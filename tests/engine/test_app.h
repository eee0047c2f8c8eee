#pragma once

// The test application's own functions, which tests reach after loading it.

#include "vantrel/app_api.h"

class QWidget;

#define TEST_APP_EXPORT __attribute__((visibility("default")))

// Named as C functions are, like the entry itself.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {
// The host of the entry that ran last, and how many entries ran.
TEST_APP_EXPORT vantrel::AppHost* test_app_last_host();
TEST_APP_EXPORT int test_app_entry_runs();
TEST_APP_EXPORT void test_app_reset();
// Puts the root widget (a dark green label, "testRoot") into the last host's view.
TEST_APP_EXPORT QWidget* test_app_show_root();
// An entry that puts nothing into the view.
TEST_APP_EXPORT void no_root_main(vantrel::AppHost* host);
}
// NOLINTEND(readability-identifier-naming)
