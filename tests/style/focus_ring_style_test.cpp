/*
 * Drives the focus ring with real key presses and clicks in a shown window, then reads pixels from
 * a picture of it. The drawing tests fill a Window, show it, move the focus, and compare the
 * picture with the colour and widget that the application's FocusRingStyle reports. That style and
 * the theme outlive a single test, so the fixture resets both first. The window has to be active
 * before the focus moves, or there is no focus widget to send keys to.
 */
#include "style/focus_ring_style.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "test_theme.h"

#include "theme.h"

namespace {

// A window of controls in a column, with room around each for the ring.
struct Window {
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    // `top` owns this layout, and add() makes it the parent of the controls, so all of them are
    // deleted with it. It must stay declared before this line, which reads it.
    QVBoxLayout* column = new QVBoxLayout(top.get());

    Window() {
        // The ring reaches 5 px out (a 2 px gap, then 3 px of line), so these distances keep it
        // inside the picture and off the neighbouring controls.
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
    }

    // Controls take their place in the Tab order as they are added. A null `buttonStyle` leaves
    // the property unset, as for fields and tab bars.
    template <class Control> Control* add(Control* control, const char* buttonStyle = nullptr) {
        control->setParent(top.get());
        if (buttonStyle != nullptr) {
            setStyleProperty(control, "buttonStyle", QString::fromLatin1(buttonStyle));
        }
        column->addWidget(control, 0, Qt::AlignLeft);
        return control;
    }

    bool show() {
        top->resize(320, 360);
        top->show();
        top->activateWindow();
        return QTest::qWaitForWindowActive(top.get());
    }

    // RGB32 makes every pixel opaque, so pixel() can be compared whole with QColor::rgb(), whose
    // alpha is 255.
    QImage render() const { return top->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

FocusRingStyle& style() {
    return *FocusRingStyle::ofApplication();
}

// Some widget must already have the focus, since the key goes straight to it.
void tab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

class FocusRingStyleTest : public testing::Test {
protected:
    void SetUp() override {
        applyTheme(testMaterial().light());
        // style() dereferences this pointer; a fatal failure here keeps the test's body from
        // running.
        ASSERT_NE(FocusRingStyle::ofApplication(), nullptr);
        // A Tab press in an earlier test may have left the ring showing.
        style().setFocusVisible(false);
    }
};

struct Shape {
    const char* name;
    // Whether the ring runs straight down the middle of the control's left side (a rectangle
    // with small corners) rather than curving there (a pill or a circle).
    bool straightSides;
    // The radius of the control's corners.
    double corner;
};

// How far apart two colours are, channel by channel.
int distance(QRgb a, QRgb b) {
    // From 0 for equal colours to 765 for black against white; alpha does not count.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

class RingShapes : public FocusRingStyleTest, public testing::WithParamInterface<Shape> {};

TEST_P(RingShapes, TheRingRunsOutsideTheControlAndFollowsItsCorners) {
    Window window;
    auto* first = window.add(new QPushButton(QStringLiteral("Before")), "text");
    window.add(new QPushButton(QStringLiteral("Filled")), "filled");
    window.add(new QPushButton(QStringLiteral("+")), "fab");
    window.add(new QPushButton(QStringLiteral("i")), "icon");
    window.add(new QLineEdit);
    ASSERT_TRUE(window.show());
    // No case asks for the "text" button, so each target is reached by a key press, which is what
    // brings out the ring.
    first->setFocus();

    QWidget* target = nullptr;
    // Six steps are enough to go once round the five controls; a kind that is never met leaves
    // `target` null.
    for (int step = 0; step < 6 && target == nullptr; ++step) {
        tab();
        QWidget* focused = QApplication::focusWidget();
        const QString kind = qobject_cast<QLineEdit*>(focused) != nullptr
                                 ? QStringLiteral("field")
                                 : focused->property("buttonStyle").toString();
        if (kind == QLatin1String(GetParam().name)) {
            target = focused;
        }
    }
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(style().ringedWidget(), target);

    const QImage image = window.render();
    const QRect control = target->geometry();
    const QRgb ring = style().ringColor().rgb();
    // The middle of the 3 px band that starts 2 px outside the control.
    const int band = FocusRingStyle::offset + FocusRingStyle::thickness / 2 + 1;
    EXPECT_EQ(image.pixel(control.center().x(), control.top() - band), ring);
    EXPECT_EQ(image.pixel(control.center().x(), control.bottom() + band), ring);
    // No square box: nothing at the outer corner, and nothing on the control itself.
    EXPECT_NE(image.pixel(control.left() - band, control.top() - band), ring);
    EXPECT_NE(image.pixel(control.center().x(), control.top() + 2), ring);
    // 12 px above the middle, a 40 px pill's ring has already curved away: its middle line has a
    // radius of 23.5 px and lies about 3 px further in there. A field with 4 px corners is still
    // straight at that height.
    EXPECT_EQ(image.pixel(control.left() - band, control.top() + control.height() / 2 - 12) == ring,
              GetParam().straightSides);
    // Round the corner too: the ring's middle line, half way round the top left corner.
    const double corner = GetParam().corner;
    const double middle = corner + FocusRingStyle::offset + FocusRingStyle::thickness / 2.0;
    // For a 20 px corner the middle line is 23.5 px from the corner's centre, so the point lies 20
    // - 23.5 / 1.414, about 3.4 px, in from the left and top edges.
    const QPointF atCorner = QPointF(control.left() + corner, control.top() + corner) -
                             QPointF(middle, middle) / std::sqrt(2.0);
    // Starts at the greatest distance there can be. The curve is antialiased and the point rounded
    // to a whole pixel, so the closest of nine pixels counts, and it need only be near the ring's
    // colour.
    int nearest = 3 * 255;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at = atCorner.toPoint() + QPoint(dx, dy);
            nearest = std::min(nearest, distance(image.pixel(at), ring));
        }
    }
    EXPECT_LT(nearest, 40);
}

INSTANTIATE_TEST_SUITE_P(Controls, RingShapes,
                         testing::Values(Shape{"filled", false, 20}, Shape{"fab", true, 16},
                                         Shape{"icon", false, 20}, Shape{"field", true, 4}),
                         [](const testing::TestParamInfo<Shape>& info) {
                             // The name is also what the Tab loop compares with `buttonStyle`, so
                             // it must match the property's value as well as be a valid test name.
                             return std::string(info.param.name);
                         });

TEST_F(FocusRingStyleTest, KeysShowTheRingAndTheMouseHidesIt) {
    Window window;
    auto* first = window.add(new QPushButton(QStringLiteral("One")), "filled");
    auto* second = window.add(new QPushButton(QStringLiteral("Two")), "tonal");
    ASSERT_TRUE(window.show());

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(style().ringedWidget(), nullptr);

    tab();
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(style().ringedWidget(), second);

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(style().ringedWidget(), nullptr);
    const QRgb ring = style().ringColor().rgb();
    // 4 px above the button is the middle of the band, where a ring would show.
    EXPECT_NE(window.render().pixel(first->geometry().center().x(), first->geometry().top() - 4),
              ring);
}

TEST_F(FocusRingStyleTest, TabsGetTheRingInsideTheCurrentTab) {
    Window window;
    auto* before = window.add(new QPushButton(QStringLiteral("Before")), "text");
    auto* tabs = window.add(new QTabBar);
    for (const char* name : {"Schedule", "Timer", "Summary"}) {
        tabs->addTab(QString::fromLatin1(name));
    }
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(window.show());
    before->setFocus();
    tab();
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    // The tab bar has the focus but is not reported as ringed: its ring is looked for within the
    // current tab instead.
    EXPECT_EQ(style().ringedWidget(), nullptr);

    const QImage image = window.render();
    const QRgb ring = style().ringColor().rgb();
    const QRect current = tabs->tabRect(1).translated(tabs->pos());
    // Counted inwards from the tab's top row, the gap is rows 0 and 1 and the ring rows 2 to 4, so
    // row 3 is its middle. Outside a control the same sum needs one more.
    const int band = FocusRingStyle::offset + FocusRingStyle::thickness / 2;
    EXPECT_EQ(image.pixel(current.center().x(), current.top() + band), ring);
    const QRect other = tabs->tabRect(0).translated(tabs->pos());
    EXPECT_NE(image.pixel(other.center().x(), other.top() + band), ring);
}

TEST_F(FocusRingStyleTest, TheRingTakesTheThemesSecondaryColour) {
    EXPECT_EQ(style().ringColor(), ColorScheme::light().secondary);
    applyTheme(testMaterial().dark());
    EXPECT_EQ(style().ringColor(), ColorScheme::dark().secondary);
    applyTheme(testMaterial().light());
}

} // namespace
