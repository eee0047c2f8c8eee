#include "ui/widgets/two_line_row.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>

namespace {

constexpr int verticalPadding = 8;
constexpr int minimumHeight = 72;
constexpr int headlineLineHeight = 24;
constexpr int supportingLineHeight = 20;

int firstHeight(const QFont& headline) {
    return std::max(QFontMetrics(headline).height(), headlineLineHeight);
}

int secondHeight(const QFont& supporting) {
    return std::max(QFontMetrics(supporting).height(), supportingLineHeight);
}

} // namespace

namespace TwoLineRow {

int height(const QFont& headline, const QFont& supporting) {
    return std::max(minimumHeight,
                    firstHeight(headline) + secondHeight(supporting) + 2 * verticalPadding);
}

Lines lines(const QRect& text, const QFont& headline, const QFont& supporting) {
    const int first = firstHeight(headline);
    const int second = secondHeight(supporting);
    const int top = text.top() + (text.height() - first - second) / 2;
    const QRect firstLine(text.left(), top, text.width(), first);
    return {firstLine, QRect(text.left(), firstLine.bottom() + 1, text.width(), second)};
}

} // namespace TwoLineRow
