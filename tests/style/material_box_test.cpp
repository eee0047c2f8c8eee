#include "style/material_box.h"

#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using material::Box;

const QColor fill(0x20, 0x40, 0x80);
const QColor line(0xC0, 0x30, 0x30);

QImage painted(const QSize& size, const Box& box) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    material::paintBox(&painter, image.rect(), box);
    painter.end();
    return image;
}

struct BoxCase {
    const char* name;
    QSize size;
    int radius;
    int margin;
    int border;
    // Pixels and what each must be: the fill, the border's colour, or nothing.
    std::vector<std::pair<QPoint, QColor>> pixels;
};

class PaintBox : public testing::TestWithParam<BoxCase> {};

TEST_P(PaintBox, PaintsWhereTheBoxIsAndNowhereElse) {
    const BoxCase& c = GetParam();
    Box box;
    box.background = fill;
    box.setRadius(c.radius);
    box.margin = {c.margin, c.margin, c.margin, c.margin};
    box.border = {c.border, c.border, c.border, c.border};
    box.borderColor = line;
    const QImage image = painted(c.size, box);
    for (const auto& [at, color] : c.pixels) {
        EXPECT_EQ(image.pixelColor(at), color) << at.x() << ", " << at.y();
    }
}

const QColor none(Qt::transparent);

INSTANTIATE_TEST_SUITE_P(
    Boxes, PaintBox,
    testing::Values(
        BoxCase{"SquareCornersAreFilled", {40, 20}, 0, 0, 0, {{{0, 0}, fill}, {{39, 19}, fill}}},
        // A 40 px pill: the corners outside its round ends stay clear.
        BoxCase{"RoundCornersStayClear",
                {80, 40},
                20,
                0,
                0,
                {{{0, 0}, none}, {{79, 39}, none}, {{40, 20}, fill}, {{40, 0}, fill}}},
        // 20 px radii on a box 30 px high would overlap along its sides: the corners are square.
        BoxCase{"RadiiThatWouldOverlapFallBackToSquare",
                {80, 30},
                20,
                0,
                0,
                {{{0, 0}, fill}, {{79, 29}, fill}}},
        BoxCase{"TheMarginStaysClear",
                {40, 40},
                0,
                8,
                0,
                {{{7, 20}, none}, {{8, 20}, fill}, {{20, 32}, none}, {{20, 31}, fill}}},
        // The border on the outer edge of the box, the background inside it.
        BoxCase{"TheBorderRunsAroundTheEdge",
                {40, 40},
                0,
                0,
                2,
                {{{0, 20}, line}, {{1, 20}, line}, {{20, 39}, line}, {{20, 20}, fill}}}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

} // namespace
