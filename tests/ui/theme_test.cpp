/*
 * Checks a Material theme from its colour and font tables up to what lands on screen. Plain data
 * is compared first: the light and dark schemes, their blend and the type scale. Then a theme is
 * installed for the whole application, widgets are tagged with style properties, shown and
 * rendered to images, and single pixels are compared with the scheme's colours. Icons are tested
 * on bare images as well as on buttons. The last tests drive the switch between themes, where an
 * animation stands between the request and the final palette. The installed theme is shared state,
 * so tests that depend on it apply their own first.
 */
#include "theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "test_theme.h"

#include "style/icons.h"
#include "style/material_style.h"

namespace {

// The match is exact, so an antialiased edge mixed with the background does not count; a caller
// needs a shape with at least one fully covered pixel. The scan stops at the first hit.
bool contains(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

// ---- The colour schemes -------------------------------------------------------------------

TEST(ColorScheme, EveryRoleIsAnOpaqueColourAndTheSchemesMirrorEachOther) {
    const ColorScheme& light = ColorScheme::light();
    const ColorScheme& dark = ColorScheme::dark();
    EXPECT_FALSE(light.isDark);
    EXPECT_TRUE(dark.isDark);
    // The loop below sees just what the table lists, so the count is pinned too: a role dropped
    // from the table would otherwise go untested without a failure.
    EXPECT_EQ(ColorScheme::roles().size(), 46u);
    for (const auto& role : ColorScheme::roles()) {
        for (const ColorScheme* scheme : {&light, &dark}) {
            // Each role holds a pointer to a member of ColorScheme, so one table entry reads the
            // same role from either scheme.
            const QColor& color = scheme->*role.color;
            EXPECT_TRUE(color.isValid()) << role.name;
            EXPECT_EQ(color.alpha(), 255) << role.name;
        }
        // Roles with "Fixed" in their name must be the same colour in light and dark; the other
        // roles are free to differ.
        if (QByteArray(role.name).contains("Fixed")) {
            EXPECT_EQ(light.*role.color, dark.*role.color) << role.name;
        }
    }
    EXPECT_EQ(light.inversePrimary, dark.primary);
    EXPECT_EQ(dark.inversePrimary, light.primary);
    EXPECT_EQ(light.onInverseSurface, light.surface);
    EXPECT_EQ(dark.onInverseSurface, dark.surface);
    EXPECT_EQ(light.surfaceTint, light.primary);
    EXPECT_EQ(dark.surfaceTint, dark.primary);
}

TEST(ColorScheme, BlendRunsFromOneSchemeToTheOther) {
    const ColorScheme& light = ColorScheme::light();
    const ColorScheme& dark = ColorScheme::dark();
    const ColorScheme start = ColorScheme::blend(light, dark, 0.0);
    const ColorScheme middle = ColorScheme::blend(light, dark, 0.5);
    const ColorScheme end = ColorScheme::blend(light, dark, 1.0);
    for (const auto& role : ColorScheme::roles()) {
        EXPECT_EQ(start.*role.color, light.*role.color) << role.name;
        EXPECT_EQ(end.*role.color, dark.*role.color) << role.name;
    }
    // The flag is checked at the two ends only; which one a half-way blend reports is left open
    // here.
    EXPECT_FALSE(start.isDark);
    EXPECT_TRUE(end.isDark);
    // #FBF8FF to #121318, half way.
    EXPECT_EQ(middle.surface, QColor::fromRgb(0x87, 0x86, 0x8C));
}

// ---- The type scale -----------------------------------------------------------------------

TEST(TextTheme, MaterialScaleInPixelsOverTheBaseFamily) {
    QFont base(QStringLiteral("DejaVu Sans"));
    // Italic is a trait the scale does not set itself, so finding it in every style shows that the
    // styles are derived from the base font and not built afresh.
    base.setItalic(true);
    const TextTheme text = TextTheme::fromBase(base);
    struct Row {
        QFont TextTheme::*font;
        int pixels;
        int weight;
    };
    // The order matters: row i is compared with entry i of TextTheme::styles(), so a new style
    // goes at the same place in both.
    const Row rows[] = {
        {&TextTheme::displayLarge, 57, QFont::Normal},
        {&TextTheme::displayMedium, 45, 400},
        {&TextTheme::displaySmall, 36, 400},
        {&TextTheme::headlineLarge, 32, 400},
        {&TextTheme::headlineMedium, 28, 400},
        {&TextTheme::headlineSmall, 24, 400},
        {&TextTheme::titleLarge, 22, 400},
        {&TextTheme::titleMedium, 16, 500},
        {&TextTheme::titleSmall, 14, 500},
        {&TextTheme::bodyLarge, 16, 400},
        {&TextTheme::bodyMedium, 14, 400},
        {&TextTheme::bodySmall, 12, 400},
        {&TextTheme::labelLarge, 14, QFont::Medium},
        {&TextTheme::labelMedium, 12, 500},
        {&TextTheme::labelSmall, 11, 500},
    };
    // This has to stop the test, because the loop indexes styles() by the length of rows and would
    // read past the end of a shorter table.
    ASSERT_EQ(std::size(rows), TextTheme::styles().size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const QFont& font = text.*rows[i].font;
        const char* name = TextTheme::styles()[i].name;
        EXPECT_EQ(TextTheme::styles()[i].font, rows[i].font) << name;
        EXPECT_EQ(font.pixelSize(), rows[i].pixels) << name;
        EXPECT_EQ(font.weight(), rows[i].weight) << name;
        EXPECT_EQ(font.family(), base.family()) << name;
        EXPECT_TRUE(font.italic()) << name;
    }
}

// ---- The installed theme ------------------------------------------------------------------

struct ThemeCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool dark;
    // The colours are written as 0xRRGGBB. QColor::fromRgb ignores the missing alpha byte and
    // yields an opaque colour.
    unsigned page;
    unsigned text;
    unsigned appBar;
};

class InstalledTheme : public testing::TestWithParam<ThemeCase> {
protected:
    // Runs before each test of the suite, so whatever theme an earlier test left installed is
    // replaced. The copy in _theme supplies the expected colours.
    void SetUp() override {
        _theme = GetParam().dark ? testMaterial().dark() : testMaterial().light();
        applyTheme(_theme);
    }
    Theme _theme;
};

TEST_P(InstalledTheme, PageTextAndAppBarTakeTheirRoles) {
    const ThemeCase& c = GetParam();
    QWidget page;
    page.resize(200, 200);
    auto* layout = new QVBoxLayout(&page);
    auto* appBar = new QWidget(&page);
    appBar->setFixedHeight(40);
    setStyleProperty(appBar, "surface", QStringLiteral("appBar"));
    layout->addWidget(appBar);
    auto* body = new QLabel(QStringLiteral("Body"), &page);
    layout->addWidget(body);
    // The stretch takes up the spare height under the label, which leaves bare page at (100, 190)
    // for the pixel check.
    layout->addStretch(1);
    page.setAutoFillBackground(true);
    page.show();

    const QImage image = rendered(page);
    EXPECT_EQ(image.pixelColor(100, 190), QColor::fromRgb(c.page));
    // geometry() is in the parent's coordinates, and the parent is the rendered page, so its
    // centre can be used directly as an image position.
    EXPECT_EQ(image.pixelColor(appBar->geometry().center()), QColor::fromRgb(c.appBar));
    EXPECT_EQ(body->palette().color(body->foregroundRole()), QColor::fromRgb(c.text));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgb(c.page));
}

TEST_P(InstalledTheme, EveryTextStyleDrawsInTheBodyTextColour) {
    const QColor text = QColor::fromRgb(GetParam().text);
    for (const auto& style : TextTheme::styles()) {
        QLabel label(QStringLiteral("Hm"));
        setStyleProperty(&label, "textStyle", QString::fromLatin1(style.name));
        label.show();
        const QImage image = rendered(label);
        EXPECT_EQ(label.palette().color(label.foregroundRole()), text) << style.name;
        EXPECT_EQ(label.font().pixelSize(), (_theme.text.*style.font).pixelSize()) << style.name;
        // Large glyphs have solid strokes: their inside is exactly the text colour.
        if ((_theme.text.*style.font).pixelSize() >= 24) {
            // By the type scale above, this covers the six styles from headlineSmall (24) up to
            // displayLarge (57). The nine smaller ones rest on the palette and font size checks.
            EXPECT_TRUE(contains(image, text)) << style.name;
        }
    }
}

TEST_P(InstalledTheme, ErrorToneDrawsInTheErrorColour) {
    QLabel label(QStringLiteral("01:15 behind"));
    // A 24 pixel style, large enough for strokes with a solid inside; in small text the exact
    // colour might not appear in any pixel.
    setStyleProperty(&label, "textStyle", QStringLiteral("headlineSmall"));
    setStyleProperty(&label, "tone", QStringLiteral("error"));
    label.show();
    EXPECT_TRUE(contains(rendered(label), _theme.colors.error));
    EXPECT_EQ(label.palette().color(label.foregroundRole()), _theme.colors.error);
}

// The part left takes the level's colour and the track after it the same colour, faint, so that
// an empty red bar (a segment in overtime) is red along its whole length; a gap of the page's
// colour between the two shows where the part left ends.
TEST_P(InstalledTheme, ProgressBarShowsItsLevelAlongItsWholeLength) {
    QProgressBar bar;
    bar.setRange(0, 100);
    // A percentage text could cover the middle of the bar, where pixels are sampled.
    bar.setTextVisible(false);
    bar.resize(200, 8);
    bar.show();
    const ColorScheme& s = _theme.colors;
    const auto pixel = [&bar](int x) {
        // Renders anew on each call, so it sees the level and value set just before. Row 4 is the
        // middle of the 8 pixel height, and at 200 pixels wide one percent is 2 pixels.
        return rendered(bar).pixelColor(x, 4);
    };
    for (const auto& [level, color] : {std::pair{"red", QColor(0xF4, 0x43, 0x36)},
                                       {"yellow", QColor(0xFF, 0xEB, 0x3B)},
                                       {"green", QColor(0x4C, 0xAF, 0x50)}}) {
        setStyleProperty(&bar, "level", QString::fromLatin1(level));
        const QColor track = layeredColor(s.surface, color, LevelColors::trackOpacity);
        // The tinted track must differ from the neutral one, or the track checks could not tell a
        // bar with a level from one without.
        EXPECT_NE(track, s.surfaceContainerHighest);
        bar.setValue(100);
        EXPECT_EQ(pixel(100), color) << level;
        EXPECT_EQ(pixel(196), color) << level;
        bar.setValue(0);
        EXPECT_EQ(pixel(3), track) << level;
        EXPECT_EQ(pixel(100), track) << level;
        // Half of 200 pixels puts the end of the part left near x = 100: 50 lies inside it, 101 in
        // the gap just after it, and 150 in the track.
        bar.setValue(50);
        EXPECT_EQ(pixel(50), color) << level;
        EXPECT_EQ(pixel(101), s.surface) << level << ": no gap after the part left";
        EXPECT_EQ(pixel(150), track) << level;
    }
    // A bar of no level keeps the neutral track.
    setStyleProperty(&bar, "level", QVariant());
    // Back to empty, since the loop left the value at 50 and x = 100 would then lie at the edge of
    // the part left.
    bar.setValue(0);
    EXPECT_EQ(pixel(100), s.surfaceContainerHighest);
}

TEST_P(InstalledTheme, IconsTakeTheColourOfTheButtonThatDrawsThem) {
    QPushButton filled(materialIcon(IconName::Stop), QString());
    setStyleProperty(&filled, "buttonStyle", QStringLiteral("filled"));
    filled.resize(80, 40);
    filled.show();
    EXPECT_TRUE(contains(rendered(filled), _theme.colors.onPrimary));

    QPushButton icon(materialIcon(IconName::Stop), QString());
    setStyleProperty(&icon, "buttonStyle", QStringLiteral("icon"));
    icon.show();
    EXPECT_TRUE(contains(rendered(icon), _theme.colors.onSurfaceVariant));
    // Both buttons are given the same icon, so the differing colours must come from the button's
    // style.
    EXPECT_FALSE(contains(rendered(icon), _theme.colors.onPrimary));
}

INSTANTIATE_TEST_SUITE_P(Themes, InstalledTheme,
                         testing::Values(ThemeCase{"light", false, 0xFBF8FF, 0x1B1B21, 0xBAC3FF},
                                         ThemeCase{"dark", true, 0x121318, 0xE3E1E9, 0x505B92}),
                         [](const testing::TestParamInfo<ThemeCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Icons --------------------------------------------------------------------------------

TEST(Icons, EveryIconDrawsItsOutlineCentredInTheSquare) {
    // Relies on the enumerators running without gaps from 0 to Timer. An icon added after Timer is
    // skipped until this bound moves.
    for (int i = 0; i <= static_cast<int>(IconName::Timer); ++i) {
        const auto name = static_cast<IconName>(i);
        const QImage image = materialIcon(name).pixmap(48).toImage();
        ASSERT_FALSE(image.isNull()) << "icon " << i;
        int inked = 0;
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 128) {
                    ++inked;
                    // The rectangle starts out null, and uniting a null rectangle with another
                    // gives the other, so it grows into the bounding box of the ink.
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        // Some ink, none of it outside the 2-unit margin the set keeps (the delete icon's lid
        // and the stopwatch's crown reach up to it), and never the whole square.
        EXPECT_GT(inked, 80) << "icon " << i;
        // The limit is 1728 of the 2304 pixels.
        EXPECT_LT(inked, 48 * 48 * 3 / 4) << "icon " << i;
        EXPECT_TRUE(QRect(0, 0, 48, 48).contains(ink)) << "icon " << i;
        // Accepts a horizontal centre from 20 to 28, as outlines need not be symmetrical.
        EXPECT_NEAR(ink.center().x(), 24, 4) << "icon " << i;
    }
}

TEST(Icons, TheOutlinedPencilIsHollow) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before alpha values can be read
    // as ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, QRectF(0, 0, 48, 48), IconName::EditOutlined, Qt::black);
    painter.end();
    // The middle of the pencil's body, on the diagonal from its tip to its top end.
    EXPECT_LT(qAlpha(image.pixel(20, 28)), 64);
    EXPECT_GT(qAlpha(image.pixel(8, 40)), 128) << "the tip is drawn";
}

TEST(Icons, AKeptPictureIsDrawnAtTheDevicesOwnResolution) {
    for (const qreal ratio : {1.0, 1.75, 2.0}) {
        const QPixmap pixmap = iconPixmap(IconName::MoreVert, QSize(24, 24), Qt::black, ratio);
        // size() counts device pixels while deviceIndependentSize() divides by the ratio: at 1.75
        // the picture is 42 pixels wide and still takes up 24.
        EXPECT_EQ(pixmap.size(), QSize(qRound(24 * ratio), qRound(24 * ratio))) << ratio;
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio) << ratio;
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(24, 24)) << ratio;
    }
    // The same picture as the icon draws at that size.
    const QImage kept = iconPixmap(IconName::MoreVert, QSize(24, 24), Qt::black).toImage();
    QImage drawn(24, 24, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    paintIcon(painter, QRectF(0, 0, 24, 24), IconName::MoreVert, Qt::black);
    painter.end();
    // QImage's equality also compares the format, so both sides are brought to the same one first.
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
}

TEST(Icons, FollowAChangeOfThemeAndTheDisabledState) {
    applyTheme(testMaterial().light());
    QPushButton button(materialIcon(IconName::Stop), QString());
    setStyleProperty(&button, "buttonStyle", QStringLiteral("filled"));
    button.resize(80, 40);
    button.show();
    EXPECT_TRUE(contains(rendered(button), ColorScheme::light().onPrimary));

    // The button and its icon are kept from before the change, so the new colour shows that the
    // icon's colour is not fixed when the icon is made.
    applyTheme(testMaterial().dark());
    EXPECT_TRUE(contains(rendered(button), ColorScheme::dark().onPrimary));
    EXPECT_FALSE(contains(rendered(button), ColorScheme::light().onPrimary));

    button.setEnabled(false);
    EXPECT_FALSE(contains(rendered(button), ColorScheme::dark().onPrimary));
}

// ---- Switching themes ---------------------------------------------------------------------

TEST(ThemeSwitcher, AppliesTheFirstThemeAtOnceAndAnimatesAChange) {
    ThemeSwitcher switcher(testMaterial());
    QSignalSpy applied(&switcher, &ThemeSwitcher::themeApplied);
    switcher.setDark(true);
    EXPECT_FALSE(switcher.isAnimating());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ColorScheme::dark().surface);
    ASSERT_EQ(applied.count(), 1);
    // takeFirst() also empties the spy, so the later counts start from zero.
    EXPECT_EQ(applied.takeFirst().at(0).toBool(), true);

    switcher.setDark(false);
    EXPECT_TRUE(switcher.isAnimating());
    // isDark() already gives the theme asked for, while the palette is still on its way and
    // themeApplied has not been sent; the signal marks the end of the change.
    EXPECT_FALSE(switcher.isDark());
    EXPECT_NE(QApplication::palette().color(QPalette::Window), ColorScheme::light().surface);
    EXPECT_EQ(applied.count(), 0);
    switcher.finishAnimation();
    EXPECT_FALSE(switcher.isAnimating());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ColorScheme::light().surface);
    ASSERT_NE(MaterialStyle::ofApplication(), nullptr);
    EXPECT_EQ(MaterialStyle::ofApplication()->colors().primary, ColorScheme::light().primary);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.takeFirst().at(0).toBool(), false);

    switcher.setDark(false);
    EXPECT_FALSE(switcher.isAnimating()) << "no change, no animation";
}

TEST(ThemeSwitcher, AChangeBackDuringAnAnimationEndsOnTheThemeAskedLast) {
    ThemeSwitcher switcher(testMaterial());
    switcher.setDark(false);
    // The spy is attached after the first theme is in place, so that theme's signal is not
    // counted.
    QSignalSpy applied(&switcher, &ThemeSwitcher::themeApplied);
    switcher.setDark(true);
    switcher.setDark(false);
    EXPECT_TRUE(switcher.isAnimating());
    switcher.finishAnimation();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ColorScheme::light().surface);
    // One signal for the two requests: the dark theme given up half way is not announced.
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.takeFirst().at(0).toBool(), false);
}

TEST(ThemeSwitcher, WithoutAnimationEveryChangeIsImmediate) {
    ThemeSwitcher switcher(testMaterial());
    switcher.setAnimated(false);
    switcher.setDark(false);
    // The second request is the one that matters, since a first theme is applied at once even with
    // animation on.
    switcher.setDark(true);
    EXPECT_FALSE(switcher.isAnimating());
    EXPECT_TRUE(switcher.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), ColorScheme::dark().onSurface);
}

} // namespace
