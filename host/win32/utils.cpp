/*
 * Connects the program to a console and turns the system's UTF-16 text into UTF-8. The parent's
 * console is tried first; a new one is made at startup only when that fails and a debugger is
 * attached. Arguments are split by the shell's rules and converted one by one, so a text that
 * cannot be converted leaves its neighbours in place.
 */
#include "utils.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>
#include <limits>
#include <memory>

#include "vantrel/engine.h"

void AttachConsoleIfAny() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        return;
    }
    if (::IsDebuggerPresent() != FALSE) {
        CreateConsoleAndRedirect();
    }
}

void CreateConsoleAndRedirect() {
    if (::AllocConsole() == FALSE) {
        return;
    }
    if (std::freopen("CONOUT$", "w", stdout) == nullptr) {
        _dup2(_fileno(stdout), 1);
    }
    if (std::freopen("CONOUT$", "w", stderr) == nullptr) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    VtEngineResyncOutputStreams();
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    // The pointers and the texts they point to share one block, so a single LocalFree releases
    // both, after each argument has been copied into its own UTF-8 string.
    const std::unique_ptr<wchar_t*, decltype(&::LocalFree)> split(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    // The first argument is the program's name.
    for (int i = 1; i < count; ++i) {
        arguments.push_back(ToUtf8(split.get()[i]));
    }
    return arguments;
}

std::string ToUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    // An unpaired surrogate fails the conversion instead of turning into U+FFFD.
    constexpr DWORD flags = WC_ERR_INVALID_CHARS;
    const int length =
        ::WideCharToMultiByte(CP_UTF8, flags, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 is a failure; 1 is the terminator alone.
    if (length <= 1) {
        return {};
    }
    const std::size_t units = std::wcslen(text);
    if (units > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    // The measured length counts the terminator, while the second call gets the exact number of
    // units and so writes none: for "é", length is 3, units is 1 and two bytes are written.
    std::string utf8(static_cast<std::size_t>(length - 1), '\0');
    const int written = ::WideCharToMultiByte(CP_UTF8, flags, text, static_cast<int>(units),
                                              utf8.data(), length - 1, nullptr, nullptr);
    if (written == 0) {
        return {};
    }
    return utf8;
}
