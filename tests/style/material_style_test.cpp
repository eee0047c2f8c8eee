/*
 * Checks what the application's style makes of widgets that carry style properties such as
 * "buttonStyle", "tone" or "surface". Sizes and text rectangles are asked of the widget or its
 * style directly, while colours are read from palettes or from single pixels of a rendered widget.
 * The fixture applies the light theme before each test, and the tests that switch to dark put
 * light back at their end. Several tests read a value straight after changing a property or the
 * theme, with no event loop in between, so those changes have to take effect within the call.
 */
#include "style/material_style.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

#include "test_theme.h"

#include "style/icons.h"
#include "theme.h"

namespace {

class MaterialStyleTest : public testing::Test {
protected:
    void SetUp() override { applyTheme(testMaterial().light()); }
    // Matches the theme that SetUp() applies; a test that has switched to dark must ask
    // ColorScheme::dark() itself.
    const ColorScheme& colors() const { return ColorScheme::light(); }
};

// ---- Buttons ------------------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    const char* style;
    bool withText;
    // The size hint beyond the label's own width (text, and the icon with its spacing).
    int extraWidth;
    // A default QSize is -1 by -1, which counts as empty, so `{}` in the table selects the checks
    // for labelled buttons.
    QSize fixed; // empty: only the height is given
};

class ButtonSizes : public MaterialStyleTest, public testing::WithParamInterface<ButtonCase> {};

// Takes one of two routes. Kinds with a fixed size must have it as hint, minimum and maximum
// alike, so that no layout can stretch or squeeze them. The others grow with their label and are
// held only to a height, an icon size and a font.
TEST_P(ButtonSizes, FollowTheComponentSpecification) {
    const ButtonCase& c = GetParam();
    QPushButton button(materialIcon(IconName::Pause),
                       c.withText ? QStringLiteral("Go") : QString());
    setStyleProperty(&button, "buttonStyle", QString::fromLatin1(c.style));
    // The button is never shown, and showing is what would otherwise have the style polish it.
    button.ensurePolished();
    const QSize hint = button.sizeHint();
    if (!c.fixed.isEmpty()) {
        EXPECT_EQ(hint, c.fixed);
        EXPECT_EQ(button.minimumSize(), c.fixed);
        EXPECT_EQ(button.maximumSize(), c.fixed);
        return;
    }
    // QPushButton's own measure of its contents: the text, the icon and 4 px between them. With an
    // 18 px icon, a filled button is then the text's width + 18 + 4 + 44, and a text button the
    // text's width + 18 + 4 + 24.
    const int label = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width() +
                      button.iconSize().width() + 4;
    EXPECT_EQ(button.iconSize(), QSize(18, 18));
    EXPECT_EQ(hint.width(), label + c.extraWidth);
    EXPECT_EQ(hint.height(), 40);
    EXPECT_EQ(button.minimumHeight(), 40);
    EXPECT_EQ(button.font().pixelSize(), 14);
    EXPECT_EQ(button.font().weight(), QFont::Medium);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonSizes,
                         testing::Values(ButtonCase{"text", "text", true, 24, {}},
                                         ButtonCase{"filled", "filled", true, 44, {}},
                                         ButtonCase{"tonal", "tonal", true, 44, {}},
                                         ButtonCase{"outlined", "outlined", true, 44, {}},
                                         ButtonCase{"icon", "icon", false, 0, {40, 40}},
                                         ButtonCase{"fab", "fab", false, 0, {56, 56}}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

// An icon button is pinned to 40 by 40. If those limits stayed after the change, the filled button
// could never be wider than 40 px, whatever its label.
TEST_F(MaterialStyleTest, AChangeOfButtonStyleTakesBackTheSizeLimitsOfTheOldOne) {
    QPushButton button(materialIcon(IconName::Add), QString());
    setStyleProperty(&button, "buttonStyle", QStringLiteral("icon"));
    button.ensurePolished();
    ASSERT_EQ(button.maximumSize(), QSize(40, 40));
    setStyleProperty(&button, "buttonStyle", QStringLiteral("filled"));
    EXPECT_EQ(button.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // A width of 0 means no minimum, while the 40 px height now comes from the new kind.
    EXPECT_EQ(button.minimumSize(), QSize(0, 40));
    EXPECT_EQ(button.iconSize(), QSize(18, 18));
}

TEST_F(MaterialStyleTest, ButtonsDrawTheirStateOverTheirContainer) {
    QPushButton button(QStringLiteral("Go"));
    setStyleProperty(&button, "buttonStyle", QStringLiteral("filled"));
    button.resize(120, 40);
    button.show();
    // Half way up the left round end: inside the pill, and left of the centred label, so only the
    // container's colour is there.
    const QPoint inside(8, 20);
    EXPECT_EQ(rendered(button).pixelColor(inside), colors().primary);
    button.setDown(true);
    // Pressed, the button shows its content colour laid at 12 % over its container.
    EXPECT_EQ(rendered(button).pixelColor(inside),
              layeredColor(colors().primary, colors().onPrimary, 0.12));
    // Released first, so that the picture below shows the disabled state alone.
    button.setDown(false);
    button.setEnabled(false);
    // Disabled, the container is onSurface at 12 % over the page.
    EXPECT_NE(rendered(button).pixelColor(inside), colors().primary);
    // The corners are round: the pill's corner shows what is behind it.
    EXPECT_NE(rendered(button).pixelColor(0, 0), colors().primary);
}

// ---- Text fields --------------------------------------------------------------------------

TEST_F(MaterialStyleTest, TheFieldsTextStaysPutWhenTheLineThickensWithTheFocus) {
    // The first pass sets no "fieldStyle", so it covers the default, which the messages call
    // filled.
    for (const bool outlined : {false, true}) {
        QLineEdit field;
        if (outlined) {
            setStyleProperty(&field, "fieldStyle", QStringLiteral("outlined"));
        }
        field.resize(200, 40);
        field.ensurePolished();
        QStyleOptionFrame option;
        option.initFrom(&field);
        option.rect = field.rect();
        const QRect rest =
            field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
        // Only the flag in the option changes between the two measurements, so no window has to be
        // active. Differing rectangles would make the text jump as the field gains or loses the
        // focus.
        option.state |= QStyle::State_HasFocus;
        const QRect focused =
            field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
        EXPECT_EQ(rest, focused) << (outlined ? "outlined" : "filled");
        EXPECT_EQ(field.sizeHint().height(), 40) << (outlined ? "outlined" : "filled");
        EXPECT_EQ(field.minimumHeight(), 40) << (outlined ? "outlined" : "filled");
        EXPECT_EQ(field.font().pixelSize(), 16);
    }
}

TEST_F(MaterialStyleTest, AFailedCheckTurnsTheFieldsLineToTheErrorColour) {
    QLineEdit field;
    field.resize(200, 40);
    field.show();
    // The bottom row of a 40 px high field, half way along it.
    const QPoint line(100, 39);
    EXPECT_EQ(rendered(field).pixelColor(line), colors().onSurfaceVariant);
    setStyleProperty(&field, "error", true);
    EXPECT_EQ(rendered(field).pixelColor(line), colors().error);
    // Only the line changes colour; the middle of the field keeps its container's.
    EXPECT_EQ(rendered(field).pixelColor(100, 20), colors().surfaceContainerHighest);
}

// ---- Tabs and menus -----------------------------------------------------------------------

TEST_F(MaterialStyleTest, TheSelectedTabAloneHasTheIndicator) {
    QTabBar tabs;
    tabs.setExpanding(true);
    tabs.setDocumentMode(true);
    tabs.addTab(QStringLiteral("Schedule"));
    tabs.addTab(QStringLiteral("Timer"));
    tabs.setCurrentIndex(1);
    // The bar gets exactly its hinted height, so that its last rows are the indicator's.
    tabs.resize(300, tabs.sizeHint().height());
    tabs.show();
    EXPECT_EQ(tabs.tabRect(0).height(), 48) << "a 45 px label over a 3 px indicator";
    const QImage image = rendered(tabs);
    const int bottom = tabs.height() - 1;
    EXPECT_EQ(image.pixelColor(tabs.tabRect(1).center().x(), bottom), colors().primary);
    // Two rows up is the top row of the 3 px indicator: in a bar 48 px high it covers rows 45 to
    // 47, and both ends are checked.
    EXPECT_EQ(image.pixelColor(tabs.tabRect(1).center().x(), bottom - 2), colors().primary);
    EXPECT_NE(image.pixelColor(tabs.tabRect(0).center().x(), bottom), colors().primary);
    // QTabBar draws a base line unless told not to, so the style has to have turned it off.
    EXPECT_FALSE(tabs.drawBase());
}

// Asks the style for the size directly, with a hand-made option, so the menu is never opened. The
// contents passed in are 8 by 17 px: the width is raised to the minimum of 88, and the height is
// kept.
TEST_F(MaterialStyleTest, MenuEntriesAreAtLeastTheirMinimumWide) {
    QMenu menu;
    QAction* entry = menu.addAction(QStringLiteral("A"));
    menu.addSeparator();
    menu.ensurePolished();
    QStyleOptionMenuItem option;
    option.initFrom(&menu);
    option.text = entry->text();
    option.menuItemType = QStyleOptionMenuItem::Normal;
    const QSize size = menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, {8, 17}, &menu);
    // 88 px of contents, 12 px before and 24 px after it, 14 px above and below.
    EXPECT_EQ(size, QSize(88 + 36, 17 + 28));
    // The 2 px of contents passed in do not decide a separator's height.
    option.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, {8, 2}, &menu).height(),
              17);
}

// ---- Themes -------------------------------------------------------------------------------

TEST_F(MaterialStyleTest, ToneTextStyleAndButtonColoursFollowAChangeOfTheme) {
    QLabel label(QStringLiteral("01:15 behind"));
    setStyleProperty(&label, "tone", QStringLiteral("error"));
    setStyleProperty(&label, "textStyle", QStringLiteral("headlineSmall"));
    QPushButton button(QStringLiteral("Go"));
    setStyleProperty(&button, "buttonStyle", QStringLiteral("tonal"));
    label.ensurePolished();
    button.ensurePolished();
    // Comes before the change of theme, so a failure here returns with the light theme still in
    // place.
    ASSERT_EQ(label.palette().color(label.foregroundRole()), ColorScheme::light().error);

    // Both widgets were polished under the light theme and are not touched again, so the new
    // colours must reach them through this call. The label's text style has to survive it too.
    applyTheme(testMaterial().dark());
    EXPECT_EQ(label.palette().color(label.foregroundRole()), ColorScheme::dark().error);
    EXPECT_EQ(label.font().pixelSize(), 24);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText),
              ColorScheme::dark().onSecondaryContainer);

    // A property taken away gives the widget back what it inherits.
    setStyleProperty(&label, "tone", QVariant());
    EXPECT_EQ(label.palette().color(label.foregroundRole()), ColorScheme::dark().onSurface);
    applyTheme(testMaterial().light());
}

TEST_F(MaterialStyleTest, AWindowAlreadyOpenTakesTheNewColoursAtOnce) {
    QWidget window;
    // The window owns the list, which is deleted with it.
    auto* list = new QListView(&window);
    window.show();
    ASSERT_EQ(list->palette().color(QPalette::Base), ColorScheme::light().surface);
    // No turn of the event loop in between: a window the toolkit tells late, or never (one
    // inside a window of the host's own), must not keep the old colours.
    applyTheme(testMaterial().dark());
    EXPECT_EQ(list->palette().color(QPalette::Base), ColorScheme::dark().surface);
    // The viewport is a widget with a palette of its own, and the entries are drawn on it, so it
    // is checked apart from the list.
    EXPECT_EQ(list->viewport()->palette().color(QPalette::Base), ColorScheme::dark().surface);
    applyTheme(testMaterial().light());
    EXPECT_EQ(list->palette().color(QPalette::Base), ColorScheme::light().surface);
}

TEST_F(MaterialStyleTest, SurfacesDrawTheirRoleBehindTheirChildren) {
    // The first entry has to spell out std::pair, since a type cannot be deduced from nested
    // braces alone; the others then convert to it.
    for (const auto& [surface, color] : {std::pair{"appBar", ColorScheme::light().inversePrimary},
                                         {"sheet", ColorScheme::light().surfaceContainerLow},
                                         {"dialog", ColorScheme::light().surfaceContainerHigh},
                                         {"card", ColorScheme::light().surfaceContainerLow}}) {
        QWidget widget;
        setStyleProperty(&widget, "surface", QString::fromLatin1(surface));
        widget.resize(120, 80);
        widget.show();
        // The middle of the widget, well away from any edge or rounded corner.
        EXPECT_EQ(rendered(widget).pixelColor(60, 40), color) << surface;
    }
}

} // namespace
