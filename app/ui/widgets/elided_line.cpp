#include "ui/widgets/elided_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QTextLayout>

void drawElidedLine(QPainter* painter, const QRect& rect, const QString& text) {
    constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const auto plainly = [&] {
        painter->drawText(
            rect, flags,
            QFontMetrics(painter->font()).elidedText(text, Qt::ElideRight, rect.width()));
    };
    // In a right-to-left painter "left" is the line's end; the shaping once is for the rows of a
    // left-to-right window.
    if (painter->layoutDirection() == Qt::RightToLeft) {
        plainly();
        return;
    }
    // What drawText makes of a single line: line breaks, returns and tabs become spaces.
    QString line = text;
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            c = QLatin1Char(' ');
        }
    }
    QTextLayout layout(line, painter->font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    // Measured with its trailing spaces, as eliding measures it.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine shaped = layout.createLine();
    layout.endLayout();
    if (!shaped.isValid() || line.size() <= 1 || shaped.naturalTextWidth() > rect.width()) {
        plainly();
        return;
    }
    // Centred on the line's own height, unrounded, as drawText centres it.
    const qreal height = shaped.ascent() + shaped.descent();
    const qreal top = rect.y() + (rect.height() - height) / 2;
    const bool clip =
        !QRectF(rect).contains(QRectF(rect.x(), top, shaped.naturalTextWidth(), height));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    shaped.draw(painter, QPointF(rect.x(), top));
    if (clip) {
        painter->restore();
    }
}
