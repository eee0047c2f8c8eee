#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QLabel;
class QPainter;
class QString;
class QWidget;

// The Material two-line list row that the Schedule and the Summary lists both draw, so that their
// rows have one height and their lines stand at the same places: 72 px high at least, the text
// 16 px from the row's start, 8 px at least above and below the two lines, each line as high as
// its type scale's line height (24 px for body large, 20 px for body medium) or its font,
// whichever is more, the pair centred in the row.
//
// The headline is in body large and onSurface, the supporting line in body medium and
// onSurfaceVariant, as the application's style gives those text styles. A painted row is no
// widget for the style to reach, so the two are carried by two hidden labels, children of the
// list, which the style restyles with every other widget (at a change of theme too); the row
// reads them each time it is measured or painted.
class TwoLineRow final {
public:
    static constexpr int startPadding = 16;

    // Makes the two hidden labels in `list`, which owns them and must outlive the row; `name`
    // begins their object names ("schedule": "scheduleHeadlineStyle").
    TwoLineRow(QWidget* list, const QString& name);
    Q_DISABLE_COPY_MOVE(TwoLineRow)

    QFont headlineFont() const;
    QFont supportingFont() const;
    QColor headlineColor() const;
    QColor supportingColor() const;

    // The height of every row.
    int height() const;

    // Paints `headline` above `supporting` in `text` (the row less its start padding and whatever
    // stands at its end), each on one line and cut short with "…" where it is too long.
    void paint(QPainter* painter, const QRect& text, const QString& headline,
               const QString& supporting) const;

private:
    QLabel* _headline;
    QLabel* _supporting;
};
