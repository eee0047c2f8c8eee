/*
 * Measures WCAG contrast and holds the table of colour pairs to measure. The table stores names,
 * not colours, so the same rows serve the light and the dark scheme: namedColor() resolves a name
 * against the scheme it is given, and contrastRatio() reduces two resolved colours to one number
 * through luminance() and channel(). The names are plain strings matched at run time, so renaming
 * a role means changing the table too.
 */
#include "contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QByteArray>

namespace {

// Turns one 0 to 255 sRGB component into linear light from 0 to 1. Dark values take the straight
// part of the curve: 10 / 255 = 0.0392 is just under the limit, so 10 is the last value divided by
// 12.92 and 11 the first to take the power.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha is not read, so a translucent
// colour has to be blended with what lies behind it before it gets here.
double luminance(const QColor& color) {
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant and keeps the
    // result at 1 or more. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::span<const ColorPair> colorPairs() {
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static constexpr std::array pairs{
        ColorPair{"Text on the page", "onSurface", "surface", true, false},
        ColorPair{"Second lines of list rows", "onSurfaceVariant", "surface", true, false},
        ColorPair{"Behind line of the timer", "error", "surface", true, false},
        ColorPair{"Text buttons", "primary", "surface", true, false},
        ColorPair{"App bar title", "onSurface", "inversePrimary", true, false},
        ColorPair{"Tabs on the app bar", "onSurfaceVariant", "inversePrimary", true, false},
        ColorPair{"Selected tab", "primary", "inversePrimary", true, false},
        ColorPair{"Filled button", "onPrimary", "primary", true, false},
        ColorPair{"Tonal button", "onSecondaryContainer", "secondaryContainer", true, false},
        ColorPair{"Add button", "onPrimaryContainer", "primaryContainer", true, false},
        ColorPair{"Selected list row", "onSecondaryContainer", "secondaryContainer", true, false},
        ColorPair{"Text field", "onSurface", "surfaceContainerHighest", true, false},
        ColorPair{"Text field label", "onSurfaceVariant", "surfaceContainerHighest", true, false},
        ColorPair{"Error under a text field", "error", "surfaceContainerLow", true, false},
        ColorPair{"Menu", "onSurface", "surfaceContainer", true, false},
        ColorPair{"Segment editor", "onSurface", "surfaceContainerLow", true, false},
        ColorPair{"Dialogs and the About box", "onSurface", "surfaceContainerHigh", true, true},
        ColorPair{"Dialog buttons", "primary", "surfaceContainerHigh", true, true},
        ColorPair{"Tooltips", "onInverseSurface", "inverseSurface", true, true},
        ColorPair{"Focus ring on the page", "secondary", "surface", false, true},
        ColorPair{"Focus ring on the app bar", "secondary", "inversePrimary", false, true},
        ColorPair{"Focus ring in a selected row", "secondary", "secondaryContainer", false, true},
        ColorPair{"Focus ring in the segment editor", "secondary", "surfaceContainerLow", false,
                  true},
        ColorPair{"Focus ring in dialogs", "secondary", "surfaceContainerHigh", false, true},
        ColorPair{"Text field indicator", "onSurfaceVariant", "surfaceContainerHighest", false,
                  false},
        ColorPair{"Countdown in overtime", "error", "surface", true, true},
        ColorPair{"Bar, enough time", "levelGreen", "surface", false, false},
        ColorPair{"Bar, running out", "levelYellow", "surface", false, false},
        ColorPair{"Bar, nearly out and overtime", "levelRed", "surface", false, false},
        ColorPair{"Track, enough time", "levelGreenTrack", "surface", false, false},
        ColorPair{"Track, running out", "levelYellowTrack", "surface", false, false},
        ColorPair{"Track, nearly out and overtime", "levelRedTrack", "surface", false, false},
    };
    return pairs;
}

QColor namedColor(const ColorScheme& scheme, const char* name) {
    QByteArray wanted(name);
    // "levelRedTrack" loses its five-letter suffix and is looked up again as "levelRed"; the level
    // is then blended over this scheme's surface. An unknown level stays invalid instead of being
    // blended.
    if (wanted.endsWith("Track")) {
        wanted.chop(5);
        const QColor level = namedColor(scheme, wanted.constData());
        return level.isValid() ? layeredColor(scheme.surface, level, LevelColors::trackOpacity)
                               : QColor();
    }
    // The level colours do not depend on the scheme, unlike their tracks.
    if (wanted == "levelRed") {
        return LevelColors::red;
    }
    if (wanted == "levelYellow") {
        return LevelColors::yellow;
    }
    if (wanted == "levelGreen") {
        return LevelColors::green;
    }
    for (const auto& role : ColorScheme::roles()) {
        if (wanted == role.name) {
            // role.color is a pointer to a member, so one list of roles can read from whichever
            // scheme was passed.
            return scheme.*role.color;
        }
    }
    return {};
}
