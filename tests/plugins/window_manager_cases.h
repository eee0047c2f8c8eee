/*
 * Lists method calls as raw text, each with the success flag and exact answer expected. Accepted
 * calls come first, then unknown methods and arguments that are not an object, then objects with
 * missing, mistyped or out-of-range values.
 */
#pragma once

// Calls on the window manager's channel and their answers, the same for the plug-in of every
// platform. Each test runs them against a shown window of outer size 400 x 720 that is not held
// above others; none of them changes it.

struct WindowManagerCase {
    const char* label;
    const char* method;
    // Kept as raw text rather than a JSON value, so that a row can hold malformed input such as
    // "{width: 400".
    const char* arguments;
    bool ok;
    // The text "null" in the rows that succeed, the full error message in those that fail.
    const char* answer;
};

inline constexpr const char* setSizeError =
    R"(setSize needs a whole "width" and "height" from 1 to 16777215.)";
inline constexpr const char* setAlwaysOnTopError =
    R"(setAlwaysOnTop needs a true or false "alwaysOnTop".)";

// The accepted setSize asks for 400 x 720, the size the window already has. 16777216 is one past
// the largest side, and 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer
// holds, so it must be refused rather than wrap to 0. 400.0 is refused although its value is
// whole.
inline constexpr WindowManagerCase windowManagerCases[] = {
    {"EnsureInitialized", "ensureInitialized", "{}", true, "null"},
    {"SetSizeToTheSizeItHas", "setSize", R"({"width": 400, "height": 720})", true, "null"},
    {"LetGoOfAWindowNotHeld", "setAlwaysOnTop", R"({"alwaysOnTop": false})", true, "null"},

    {"UnknownMethod", "maximize", "{}", false, R"(The window manager has no method "maximize".)"},
    {"NotJson", "setSize", "{width: 400", false, "The arguments of setSize are not a JSON object."},
    {"NotAnObject", "setSize", "[400, 250]", false,
     "The arguments of setSize are not a JSON object."},
    {"EnsureInitializedWithoutAnObject", "ensureInitialized", "null", false,
     "The arguments of ensureInitialized are not a JSON object."},

    {"HeightMissing", "setSize", R"({"width": 400})", false, setSizeError},
    {"WidthAsText", "setSize", R"({"width": "400", "height": 250})", false, setSizeError},
    {"FractionalWidth", "setSize", R"({"width": 400.5, "height": 250})", false, setSizeError},
    {"WholeWidthWrittenAsAFraction", "setSize", R"({"width": 400.0, "height": 250})", false,
     setSizeError},
    {"ZeroWidth", "setSize", R"({"width": 0, "height": 250})", false, setSizeError},
    {"NegativeHeight", "setSize", R"({"width": 400, "height": -250})", false, setSizeError},
    {"BeyondTheLongestSide", "setSize", R"({"width": 16777216, "height": 250})", false,
     setSizeError},
    {"Beyond64Bits", "setSize", R"({"width": 18446744073709551616, "height": 250})", false,
     setSizeError},

    {"OnTopAsANumber", "setAlwaysOnTop", R"({"alwaysOnTop": 1})", false, setAlwaysOnTopError},
    {"OnTopMissing", "setAlwaysOnTop", "{}", false, setAlwaysOnTopError},
};
