#include "contrast.h"

#include <vector>

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    };
    for (const Case& c : {Case{"#000000", "#FFFFFF", 21.0}, Case{"#FFFFFF", "#000000", 21.0},
                          Case{"#808080", "#808080", 1.0}, Case{"#767676", "#FFFFFF", 4.54},
                          Case{"#1B1B21", "#FBF8FF", 16.30}}) {
        EXPECT_NEAR(contrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.01) << c.a << " on " << c.b;
    }
}

TEST(Contrast, OurOwnChoicesReachTheirMinimumInBothThemes) {
    for (const ColorScheme* scheme : {&ColorScheme::light(), &ColorScheme::dark()}) {
        for (const ColorPair& pair : colorPairs()) {
            const QColor foreground = namedColor(*scheme, pair.foreground);
            const QColor background = namedColor(*scheme, pair.background);
            ASSERT_TRUE(foreground.isValid()) << pair.foreground;
            ASSERT_TRUE(background.isValid()) << pair.background;
            if (pair.ours) {
                EXPECT_GE(contrastRatio(foreground, background), pair.minimum())
                    << pair.where << (scheme->isDark ? " (dark)" : " (light)");
            }
        }
    }
}

// The roles an "on" role is drawn on: its own (onPrimary on primary; a variant, such as
// onPrimaryFixedVariant, on the role without the "Variant"), and for the two text colours of
// the page every surface role, since text stands on each of them.
std::vector<QByteArray> rolesUnder(const QByteArray& on) {
    const auto isRole = [](const QByteArray& name) {
        return namedColor(ColorScheme::light(), name.constData()).isValid();
    };
    if (on == "onSurface" || on == "onSurfaceVariant") {
        std::vector<QByteArray> surfaces;
        for (const auto& role : ColorScheme::roles()) {
            const QByteArray name(role.name);
            if (name.startsWith("surface") && name != "surfaceTint") {
                surfaces.push_back(name);
            }
        }
        return surfaces;
    }
    QByteArray under = on.mid(2, 1).toLower() + on.mid(3);
    if (!isRole(under) && under.endsWith("Variant")) {
        under.chop(7);
    }
    return {under};
}

// A column slip in the table of roles (a role given the other scheme's value) puts light text on
// a light role or dark on dark in one scheme, which this finds for every role that text is
// drawn on.
TEST(Contrast, EveryOnRoleIsReadableOnTheRolesItIsDrawnOnInBothSchemes) {
    int pairs = 0;
    for (const auto& role : ColorScheme::roles()) {
        const QByteArray on(role.name);
        if (!on.startsWith("on")) {
            continue;
        }
        for (const QByteArray& under : rolesUnder(on)) {
            for (const ColorScheme* scheme : {&ColorScheme::light(), &ColorScheme::dark()}) {
                const QColor background = namedColor(*scheme, under.constData());
                ASSERT_TRUE(background.isValid()) << on.constData() << " on " << under.constData();
                EXPECT_GE(contrastRatio(scheme->*role.color, background), 4.5)
                    << on.constData() << " on " << under.constData()
                    << (scheme->isDark ? " (dark)" : " (light)");
            }
            ++pairs;
        }
    }
    // Fifteen on-roles on their own role, and the page's two text colours on eight surfaces.
    EXPECT_EQ(pairs, 15 + 2 * 8);
}

} // namespace
