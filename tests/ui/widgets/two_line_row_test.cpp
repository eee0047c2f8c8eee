#include "ui/widgets/two_line_row.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTest>

#include "theme.h"

class TwoLineRowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void followsAChangeOfThemeAndOfTypeScale();
    void paintsTheHeadlineAboveTheSupportingLineWithinTheText();
};

namespace {

const TextTheme& baseText() {
    static const TextTheme text = TextTheme::fromBase(QApplication::font());
    return text;
}

// The rows of ink in `image`, and the columns: the bounding box of what was drawn.
QRect inkOf(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

} // namespace

void TwoLineRowTest::init() {
    applyTheme(MaterialTheme(baseText()).light());
}

// The row is painted, not a widget the style restyles: what it reads of the theme is read anew
// each time, so that rows painted after a change of theme are in the new colours and sizes.
void TwoLineRowTest::followsAChangeOfThemeAndOfTypeScale() {
    QListView list;
    const TwoLineRow row(&list, QStringLiteral("test"));
    QCOMPARE(row.headlineColor(), ColorScheme::light().onSurface);
    QCOMPARE(row.supportingColor(), ColorScheme::light().onSurfaceVariant);
    QCOMPARE(row.headlineFont().pixelSize(), 16);
    QCOMPARE(row.supportingFont().pixelSize(), 14);
    QCOMPARE(row.height(), 72);

    // A headline font taller than its line: the row grows by what the font needs.
    TextTheme large = baseText();
    large.bodyLarge.setPixelSize(40);
    applyTheme(MaterialTheme(large).dark());
    QCOMPARE(row.headlineColor(), ColorScheme::dark().onSurface);
    QCOMPARE(row.supportingColor(), ColorScheme::dark().onSurfaceVariant);
    QCOMPARE(row.headlineFont().pixelSize(), 40);
    const int lines = QFontMetrics(row.headlineFont()).height() +
                      std::max(20, QFontMetrics(row.supportingFont()).height());
    QCOMPARE(row.height(), std::max(72, lines + 16));
    QVERIFY(row.height() > 72);
}

void TwoLineRowTest::paintsTheHeadlineAboveTheSupportingLineWithinTheText() {
    QListView list;
    const TwoLineRow row(&list, QStringLiteral("test"));
    const QRect text(TwoLineRow::startPadding, 0, 200, row.height());
    const auto paint = [&](const QString& headline, const QString& supporting) {
        QImage image(text.right() + 60, row.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        row.paint(&painter, text, headline, supporting);
        painter.end();
        return inkOf(image);
    };
    const QRect headline = paint(QStringLiteral("Welcome"), QString());
    const QRect supporting = paint(QString(), QStringLiteral("5:00"));
    QVERIFY(!headline.isEmpty());
    QVERIFY(!supporting.isEmpty());
    QVERIFY2(headline.bottom() < supporting.top(), "the headline stands above the length");
    // The pair sits in the middle of the row: as much space above the headline's ink as below the
    // length's, but for what the glyphs leave inside their own lines.
    QVERIFY(qAbs(headline.top() - (row.height() - 1 - supporting.bottom())) <= 4);

    // A name too long for the text's width is cut short there, never drawn over what stands
    // after it (the Schedule list's menu button).
    const QRect longName = paint(QString(80, QLatin1Char('W')), QString(80, QLatin1Char('9')));
    QVERIFY(longName.left() >= text.left());
    QVERIFY(longName.right() <= text.right());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TwoLineRowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "two_line_row_test.moc"
