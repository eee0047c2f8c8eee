#pragma once

#include <string>
#include <vector>

// Attaches the process to its parent's console, so that a program started from a command prompt
// writes there. Without one, a console is created only when a debugger is attached; otherwise the
// standard streams go nowhere.
void AttachConsoleIfAny();

// Creates a console and points the standard output and error streams, the engine's included, at
// it. Does nothing when no console can be created.
void CreateConsoleAndRedirect();

// The process's command-line arguments without the program name, as UTF-8, in order. An argument
// that is not valid UTF-16 becomes an empty text in its place.
std::vector<std::string> CommandLineArguments();

// `text` as UTF-8; empty for none and for text that is not valid UTF-16 (an unpaired surrogate).
std::string ToUtf8(const wchar_t* text);
