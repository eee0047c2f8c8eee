#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

// Puts the whole process in a locale for as long as it lives, as the toolkit does at start from
// the user's environment, and back in the one before when it goes. The locales besides the C
// library's own come from the folder the test_locales fixture makes them in.
class ProcessLocale final {
public:
    // `name` as the user gives it in LANG or LC_ALL: "de_DE.UTF-8".
    explicit ProcessLocale(const char* name)
        : _before(std::setlocale(LC_ALL, nullptr)) {
        ::setenv("LOCPATH", VANTREL_TEST_LOCALES, 1);
        _active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, _before.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    // False when there is no such locale; the text says where it was looked for.
    bool active() const { return _active; }
    static std::string missing(const char* name) {
        return std::string("no locale ") + name +
               " in " VANTREL_TEST_LOCALES " (the ctest fixture test_locales makes it)";
    }

private:
    std::string _before;
    bool _active = false;
};
