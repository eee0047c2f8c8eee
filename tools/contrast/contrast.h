#pragma once

#include <span>

#include <QColor>

#include "theme.h"

// The WCAG 2 contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// A colour the screens draw against another, named by its Material role ("onSurface"), by a
// level of the timer's bar ("levelRed", "levelYellow", "levelGreen") or by the bar's track at a
// level ("levelRedTrack": the level's colour at the track's opacity over the surface).
struct ColorPair {
    const char* where;
    const char* foreground;
    const char* background;
    // Text needs 4.5:1; a part that is not text (the focus ring, the bar) 3:1.
    bool text;
    // The pairing is our own choice (the focus ring, dialogs, the About box, tooltips), not one
    // that the colour scheme and the Material rules make, so it must reach its minimum.
    bool ours;

    double minimum() const { return text ? 4.5 : 3.0; }
};

// Every pair of colours the screens draw, text and the parts that carry meaning.
std::span<const ColorPair> colorPairs();

// The colour of `name` in `scheme` (see ColorPair); an invalid colour for an unknown name.
QColor namedColor(const ColorScheme& scheme, const char* name);
