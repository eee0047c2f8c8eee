#include "contrast.h"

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

} // namespace
