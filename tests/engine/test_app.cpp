// A stand-in for the application code, loaded by the engine in tests. Its default entry prints
// the arguments it was given (as hex, one line each) so that a test running the whole program
// can read them, and puts a root widget into the view; the other entries let tests choose when
// the root appears.

#include <cstdio>
#include <string>

#include <QLabel>
#include <QWidget>

#include "test_app.h"

namespace {

vantrel::AppHost* lastHost = nullptr;
int entryRuns = 0;

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

} // namespace

extern "C" {

// NOLINTNEXTLINE(readability-identifier-naming): the name the engine looks the entry up by.
TEST_APP_EXPORT void vantrel_app_main(vantrel::AppHost* host) {
    lastHost = host;
    ++entryRuns;
    std::printf("arguments %zu\n", host->arguments().size());
    for (const std::string& argument : host->arguments()) {
        std::printf("argument [%s]\n", hex(argument).c_str());
    }
    std::fflush(stdout);
    test_app_show_root();
}

TEST_APP_EXPORT void no_root_main(vantrel::AppHost* host) {
    lastHost = host;
    ++entryRuns;
}

TEST_APP_EXPORT vantrel::AppHost* test_app_last_host() {
    return lastHost;
}

TEST_APP_EXPORT int test_app_entry_runs() {
    return entryRuns;
}

TEST_APP_EXPORT void test_app_reset() {
    lastHost = nullptr;
    entryRuns = 0;
}

TEST_APP_EXPORT QWidget* test_app_show_root() {
    auto* root = new QLabel(QStringLiteral("Root"), lastHost->view());
    root->setObjectName(QStringLiteral("testRoot"));
    root->setAlignment(Qt::AlignCenter);
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::darkGreen);
    root->setPalette(palette);
    root->show();
    return root;
}

} // extern "C"
