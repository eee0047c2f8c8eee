#pragma once

#include <QRect>

class QFont;

// The Material two-line list row that the Schedule and the Summary lists both draw, so that their
// rows have one height and their lines stand at the same places: 72 px high at least, the text
// 16 px from the row's start, 8 px at least above and below the two lines, each line as high as
// its type scale's line height (24 px for body large, 20 px for body medium) or its font,
// whichever is more, the pair centred in the row.
namespace TwoLineRow {

inline constexpr int startPadding = 16;

struct Lines {
    QRect first;
    QRect second;
};

// The height of every row whose lines are in these fonts.
int height(const QFont& headline, const QFont& supporting);

// The two lines of a row whose text takes `text` (the row less its start padding and whatever
// stands at its end), in these fonts.
Lines lines(const QRect& text, const QFont& headline, const QFont& supporting);

} // namespace TwoLineRow
