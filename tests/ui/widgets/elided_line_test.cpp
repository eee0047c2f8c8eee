/*
 * Renders the same string twice into off-screen images and requires them to be equal, once through
 * Qt's own eliding and drawText and once through drawElidedLine. Each data row gives a text, a
 * pixel size and a painter direction, and the test repeats the comparison at several widths. Both
 * renderings go through one helper, so they differ only in the drawing call. The theme is applied
 * in main before any case runs.
 */
#include "ui/widgets/elided_line.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "test_theme.h"
#include "theme.h"

// A row's line drawn by drawElidedLine must be the very pixels drawText draws of what elidedText
// gives, for names that fit, that just fit, that are cut, and that hold what drawText treats in
// its own way on one line.
class ElidedLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsWhatDrawTextDrawsOfTheElidedText_data();
    void drawsWhatDrawTextDrawsOfTheElidedText();
};

namespace {

// Larger than the line, so ink outside it is compared too: the widest rect ends at x = 16 + 200 =
// 216 of 260, with 8 pixels free above and below.
constexpr QSize canvas{260, 40};
const QRect line{16, 8, 200, 24};

QImage drawn(const QFont& font, Qt::LayoutDirection direction,
             const std::function<void(QPainter&)>& draw) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill, equal drawings could compare
    // unequal.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setLayoutDirection(direction);
    draw(painter);
    return image;
}

} // namespace

void ElidedLineTest::drawsWhatDrawTextDrawsOfTheElidedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addRow("a short name") << "Welcome" << 16 << false;
    QTest::addRow("the supporting line") << "12:30" << 14 << false;
    QTest::addRow("one character") << "Q" << 16 << false;
    // The expected image stays plain white here, so drawElidedLine must leave no mark.
    QTest::addRow("nothing") << "" << 16 << false;
    QTest::addRow("a name that is cut")
        << "Quarterly results and questions from the floor" << 16 << false;
    QTest::addRow("no space to cut at") << QString(60, QLatin1Char('W')) << 16 << false;
    QTest::addRow("spaces at the end")
        << QStringLiteral("Roadmap") + QString(40, QLatin1Char(' ')) << 16 << false;
    QTest::addRow("a tab, a return and a line break") << "One\ttwo\rthree\nfour" << 16 << false;
    QTest::addRow("right-to-left text") << QString::fromUtf8("שלום עולם, and more") << 16 << false;
    // Under this direction drawText mirrors AlignLeft, so the text is expected at the rect's right
    // edge.
    QTest::addRow("a right-to-left painter") << QString::fromUtf8("שלום עולם") << 16 << true;
    QTest::addRow("a symbol from another font")
        << QString::fromUtf8("Coffee ☕ break") << 16 << false;
    QTest::addRow("markup stays text") << "<b>Bold</b> &amp;" << 16 << false;
}

void ElidedLineTest::drawsWhatDrawTextDrawsOfTheElidedText() {
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, rightToLeft);
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Every width from too narrow for anything to room to spare.
    for (int width : {8, 40, 120, line.width()}) {
        const QRect rect(line.topLeft(), QSize(width, line.height()));
        const QImage expected = drawn(font, direction, [&](QPainter& p) {
            p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
        });
        // The text goes in whole, as the shortening is part of what is tested.
        const QImage actual =
            drawn(font, direction, [&](QPainter& p) { drawElidedLine(&p, rect, text); });
        // A mismatch ends the row at once, so the message names the first width that differs.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("width %1").arg(width)));
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    applyTheme(testMaterial().light());
    ElidedLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "elided_line_test.moc"
