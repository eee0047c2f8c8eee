/*
 * Measures and paints a row of two text lines with fonts and colours read from two hidden labels.
 * The constructor sets the style properties that select each label's look, and the getters polish
 * a label before reading it. Both height and paint take their line heights from the same two
 * helpers, so the measured height has room for the lines as painted.
 */
#include "ui/widgets/two_line_row.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include "theme.h"
#include "ui/widgets/elided_line.h"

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

QLabel* styleCarrier(QWidget* list, const QString& name) {
    auto* label = new QLabel(list);
    label->setObjectName(name);
    label->hide();
    return label;
}

// The label's palette and font, as the style gives them once it has polished the label.
const QLabel& polished(const QLabel& label) {
    // A label that is never shown may not have been polished yet, and would then still report its
    // unstyled font and palette.
    label.ensurePolished();
    return label;
}

} // namespace

TwoLineRow::TwoLineRow(QWidget* list, const QString& name)
    : _headline(styleCarrier(list, name + QStringLiteral("HeadlineStyle")))
    , _supporting(styleCarrier(list, name + QStringLiteral("SupportingStyle"))) {
    setStyleProperty(_headline, "textStyle", QStringLiteral("bodyLarge"));
    setStyleProperty(_supporting, "textStyle", QStringLiteral("bodyMedium"));
    setStyleProperty(_supporting, "tone", QStringLiteral("variant"));
}

QFont TwoLineRow::headlineFont() const {
    return polished(*_headline).font();
}

QFont TwoLineRow::supportingFont() const {
    return polished(*_supporting).font();
}

QColor TwoLineRow::headlineColor() const {
    return polished(*_headline).palette().color(QPalette::WindowText);
}

QColor TwoLineRow::supportingColor() const {
    return polished(*_supporting).palette().color(QPalette::WindowText);
}

int TwoLineRow::height() const {
    // With lines of 24 and 20 the sum is 24 + 20 + 16 = 60, so the minimum of 72 applies; lines of
    // 40 and 30 give 86.
    return std::max(minimumHeight, firstHeight(headlineFont()) + secondHeight(supportingFont()) +
                                       2 * verticalPadding);
}

void TwoLineRow::paint(QPainter* painter, const QRect& text, const QString& headline,
                       const QString& supporting) const {
    const QFont headlineFont = this->headlineFont();
    const QFont supportingFont = this->supportingFont();
    const int first = firstHeight(headlineFont);
    const int second = secondHeight(supportingFont);
    // In a 72 px rectangle with lines of 24 and 20, the pair starts 14 px down.
    const int top = text.top() + (text.height() - first - second) / 2;
    const QRect firstLine(text.left(), top, text.width(), first);
    // QRect::bottom() is the last row inside the rectangle, so the next line starts one below it.
    const QRect secondLine(text.left(), firstLine.bottom() + 1, text.width(), second);

    painter->save();
    painter->setFont(headlineFont);
    painter->setPen(headlineColor());
    drawElidedLine(painter, firstLine, headline);
    painter->setFont(supportingFont);
    painter->setPen(supportingColor());
    drawElidedLine(painter, secondLine, supporting);
    painter->restore();
}
