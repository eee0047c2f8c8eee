/*
 * Turns a Box into paint calls. paintBox takes the margin off the rectangle, fills the background
 * and then draws the border on top, so the border hides the rim of the fill beneath it. Both steps
 * pass the same area and radii through fittedRadii, which keeps their corners in agreement. The
 * border goes side by side: drawEdge paints the straight run between two corners, and drawCorners
 * adds the half of each rounded corner that belongs to that side. Render hints changed on the
 * caller's painter are put back before returning.
 */
#include "style/material_box.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace material {
namespace {

// The values index Box::radius, so their order has to stay that of the array: top left, top right,
// bottom left, bottom right.
enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// The radii that fit `rect`: two corners that would overlap along a side are both square.
std::array<int, 4> fittedRadii(const QRect& rect, const std::array<int, 4>& radius) {
    std::array<int, 4> r = radius;
    // Only a sum greater than the side counts as overlap. Radii of 20 in a box 40 px high just
    // touch (20 + 20 = 40) and make a pill; at 39 px both height checks below zero their pairs and
    // the box turns square. The checks read `r`, not `radius`, so a corner already zeroed no
    // longer counts against its other neighbour.
    if (r[TopLeft] + r[TopRight] > rect.width()) {
        r[TopLeft] = r[TopRight] = 0;
    }
    if (r[BottomLeft] + r[BottomRight] > rect.width()) {
        r[BottomLeft] = r[BottomRight] = 0;
    }
    if (r[TopLeft] + r[BottomLeft] > rect.height()) {
        r[TopLeft] = r[BottomLeft] = 0;
    }
    if (r[TopRight] + r[BottomRight] > rect.height()) {
        r[TopRight] = r[BottomRight] = 0;
    }
    return r;
}

// Meant for fitted radii: a box whose corners were zeroed for lack of room then also takes the
// plain fillRect in paintBox.
bool allSquare(const std::array<int, 4>& r) {
    return std::all_of(r.begin(), r.end(), [](int radius) { return radius == 0; });
}

// The outline of the background: the rounded rectangle through the middle of the border.
QPainterPath backgroundPath(const QRect& area, const std::array<int, 4>& r, const Edges& b) {
    const QRectF rect(area);
    // Computed from x plus width because QRect::right() lies one pixel short of the real edge.
    const qreal right = rect.x() + rect.width();
    const qreal bottom = rect.y() + rect.height();
    QPainterPath path;
    qreal y = rect.y() + b.top / 2.0;
    path.moveTo(rect.x() + r[TopLeft], y);
    path.lineTo(right - r[TopRight], y);
    qreal x = right - b.right / 2.0;
    // The path runs clockwise, hence the negative sweeps; Qt counts angles counter-clockwise from
    // three o'clock. Each arc's box is the corner's diameter less one border width, which moves
    // the curve inwards by half the border. With radius 20 and a 1 px border the box is 39 px, a
    // radius of 19.5, and the centre stays 20 px from the outer edges, where the straight lines
    // end.
    path.arcTo(x - 2 * r[TopRight] + b.right, y, r[TopRight] * 2 - b.right, r[TopRight] * 2 - b.top,
               90, -90);
    path.lineTo(x, bottom - r[BottomRight]);
    y = bottom - b.bottom / 2.0;
    path.arcTo(x - 2 * r[BottomRight] + b.right, y - 2 * r[BottomRight] + b.bottom,
               r[BottomRight] * 2 - b.right, r[BottomRight] * 2 - b.bottom, 0, -90);
    path.lineTo(rect.x() + r[BottomLeft], y);
    x = rect.x() + b.left / 2.0;
    path.arcTo(x, bottom - 2 * r[BottomLeft] + b.bottom / 2.0, r[BottomLeft] * 2 - b.left,
               r[BottomLeft] * 2 - b.bottom, 270, -90);
    path.lineTo(x, rect.y() + r[TopLeft]);
    path.arcTo(x, rect.y() + b.top / 2.0, r[TopLeft] * 2 - b.left, r[TopLeft] * 2 - b.top, 180,
               -90);
    path.closeSubpath();
    return path;
}

enum class Side { Left, Top, Right, Bottom };

// One straight edge of a solid border between (x1, y1) and (x2, y2); where the neighbouring edge
// does not cover the corner, the ends are mitred by dw1 and dw2.
void drawEdge(QPainter* p, qreal x1, qreal y1, qreal x2, qreal y2, qreal dw1, qreal dw2, Side side,
              const QColor& color) {
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    // The thickness of the line, measured across its length: vertical for top and bottom,
    // horizontal for left and right.
    const qreal width = (side == Side::Top || side == Side::Bottom) ? y2 - y1 : x2 - x1;
    // At 1 px a mitre would have no visible slope, so a plain rectangle does.
    if (width == 1 || (dw1 == 0 && dw2 == 0)) {
        p->drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    } else {
        // The outer line keeps its full length and the inner one is shortened by dw1 and dw2, so
        // the slanted ends meet those of the neighbouring edges.
        QPolygonF quad;
        switch (side) {
        case Side::Top:
            quad << QPointF(x1, y1) << QPointF(x1 + dw1, y2) << QPointF(x2 - dw2, y2)
                 << QPointF(x2, y1);
            break;
        case Side::Bottom:
            quad << QPointF(x1 + dw1, y1) << QPointF(x1, y2) << QPointF(x2, y2)
                 << QPointF(x2 - dw2, y1);
            break;
        case Side::Left:
            quad << QPointF(x1, y1) << QPointF(x1, y2) << QPointF(x2, y2 - dw2)
                 << QPointF(x2, y1 + dw1);
            break;
        case Side::Right:
            quad << QPointF(x1, y1 + dw1) << QPointF(x1, y2 - dw2) << QPointF(x2, y2)
                 << QPointF(x2, y1);
            break;
        }
        p->drawConvexPolygon(quad);
    }
    p->restore();
}

// The two rounded corners at the ends of one edge of a solid border, as arcs of the border's
// width; r1 at the edge's start (left or top), r2 at its end.
void drawCorners(QPainter* p, qreal x1, qreal y1, qreal x2, qreal y2, int r1, int r2, Side side,
                 const QColor& color) {
    // Half the border width is the distance from the outer edge to the centre line that the pen
    // follows.
    const qreal pw = (side == Side::Top || side == Side::Bottom) ? y2 - y1 : x2 - x1;
    const qreal half = pw / 2;
    p->save();
    p->setBrush(Qt::NoBrush);
    // The square cap extends each arc by half the pen's width at both ends, so no gap shows at the
    // joints with the straight edge and the neighbour's half of the corner.
    QPen pen(color, pw, Qt::SolidLine, Qt::SquareCap);
    p->setPen(pen);
    const auto arc = [&](qreal x, qreal y, int r, int start, int span) {
        // A square corner has no arc, since drawEdge already reaches into it. drawArc counts in
        // sixteenths of a degree, hence the factor 16.
        if (r > 0) {
            p->drawArc(QRectF(x, y, 2 * r - pw, 2 * r - pw), start * 16, span * 16);
        }
    };
    switch (side) {
    case Side::Top:
        // Each side draws 45 degrees of a corner and the adjoining side the rest: here 135 to 90,
        // while Side::Left covers 135 to 180. The coordinates passed in already start one radius
        // along the edge, so r1 is subtracted to get back to the corner.
        arc(x1 - r1 + half, y1 + half, r1, 135, -45);
        arc(x2 - r2 + half, y1 + half, r2, 45, 45);
        break;
    case Side::Bottom:
        arc(x1 - r1 + half, y2 - 2 * r1 + half, r1, -90, -45);
        arc(x2 - r2 + half, y2 - 2 * r2 + half, r2, -90, 45);
        break;
    case Side::Left:
        arc(x1 + half, y1 - r1 + half, r1, 135, 45);
        arc(x1 + half, y2 - r2 + half, r2, 180, 45);
        break;
    case Side::Right:
        arc(x2 - 2 * r1 + half, y1 - r1 + half, r1, 45, -45);
        arc(x2 - 2 * r2 + half, y2 - r2 + half, r2, 315, 45);
        break;
    }
    p->restore();
}

// A solid border of `width` on each side and one colour, in `area` (the border's outer edge).
void drawBorder(QPainter* p, const QRect& area, const Edges& width, const QColor& color,
                const std::array<int, 4>& radius) {
    const QRectF br(area);
    const std::array<int, 4> r = fittedRadii(area, radius);
    // An edge paints over the corner it shares with another when that one is absent, invisible
    // or of the same opaque colour.
    const bool covers = color.alpha() == 0 || color.alpha() == 255;
    // True when this edge may run straight through the corner. A translucent colour would show
    // darker where two edges overlap, so there the answer is false and the edge is mitred.
    const auto over = [&](int otherWidth) {
        return otherWidth == 0 || covers;
    };
    const bool wasAntialiased = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing);
    const qreal right = br.x() + br.width();
    const qreal bottom = br.y() + br.height();
    if (width.bottom > 0) {
        // A rounded corner needs no mitre, because the edge stops where the arc begins. With
        // square corners and a translucent 2 px border all round, dw1 and dw2 are 2, and the inner
        // line of the bottom edge is 2 px shorter at either end.
        const qreal dw1 = (r[BottomLeft] != 0 || over(width.left)) ? 0 : width.left;
        const qreal dw2 = (r[BottomRight] != 0 || over(width.right)) ? 0 : width.right;
        const qreal x1 = br.x() + r[BottomLeft];
        const qreal y1 = bottom - width.bottom;
        const qreal x2 = right - r[BottomRight];
        drawEdge(p, x1, y1, x2, bottom, dw1, dw2, Side::Bottom, color);
        if (r[BottomLeft] != 0 || r[BottomRight] != 0) {
            drawCorners(p, x1, y1, x2, bottom, r[BottomLeft], r[BottomRight], Side::Bottom, color);
        }
    }
    if (width.right > 0) {
        const qreal dw1 = (r[TopRight] != 0 || over(width.top)) ? 0 : width.top;
        const qreal dw2 = (r[BottomRight] != 0 || over(width.bottom)) ? 0 : width.bottom;
        const qreal x1 = right - width.right;
        const qreal y1 = br.y() + r[TopRight];
        const qreal y2 = bottom - r[BottomRight];
        drawEdge(p, x1, y1, right, y2, dw1, dw2, Side::Right, color);
        if (r[TopRight] != 0 || r[BottomRight] != 0) {
            drawCorners(p, x1, y1, right, y2, r[TopRight], r[BottomRight], Side::Right, color);
        }
    }
    if (width.left > 0) {
        const qreal dw1 = (r[TopLeft] != 0 || over(width.top)) ? 0 : width.top;
        const qreal dw2 = (r[BottomLeft] != 0 || over(width.bottom)) ? 0 : width.bottom;
        const qreal x2 = br.x() + width.left;
        const qreal y1 = br.y() + r[TopLeft];
        const qreal y2 = bottom - r[BottomLeft];
        drawEdge(p, br.x(), y1, x2, y2, dw1, dw2, Side::Left, color);
        if (r[TopLeft] != 0 || r[BottomLeft] != 0) {
            drawCorners(p, br.x(), y1, x2, y2, r[TopLeft], r[BottomLeft], Side::Left, color);
        }
    }
    if (width.top > 0) {
        const qreal dw1 = (r[TopLeft] != 0 || over(width.left)) ? 0 : width.left;
        const qreal dw2 = (r[TopRight] != 0 || over(width.right)) ? 0 : width.right;
        const qreal x1 = br.x() + r[TopLeft];
        const qreal x2 = right - r[TopRight];
        const qreal y2 = br.y() + width.top;
        drawEdge(p, x1, br.y(), x2, y2, dw1, dw2, Side::Top, color);
        if (r[TopLeft] != 0 || r[TopRight] != 0) {
            drawCorners(p, x1, br.y(), x2, y2, r[TopLeft], r[TopRight], Side::Top, color);
        }
    }
    p->setRenderHint(QPainter::Antialiasing, wasAntialiased);
}

} // namespace

void paintBox(QPainter* p, const QRect& rect, const Box& box) {
    const QRect area = box.borderRect(rect);
    // An invalid colour means no background, and a fully transparent one would change nothing, so
    // both skip the fill.
    if (box.background.isValid() && box.background.alpha() != 0) {
        const std::array<int, 4> r = fittedRadii(area, box.radius);
        if (allSquare(r)) {
            p->fillRect(area, box.background);
        } else {
            const bool wasAntialiased = p->testRenderHint(QPainter::Antialiasing);
            p->setRenderHint(QPainter::Antialiasing);
            // The border widths go along because the path follows the middle of the border, even
            // when the border colour is transparent.
            p->fillPath(backgroundPath(area, r, box.border), box.background);
            p->setRenderHint(QPainter::Antialiasing, wasAntialiased);
        }
    }
    // Tests for any width at all; drawBorder then skips the sides that are 0.
    if (box.border.left + box.border.top + box.border.right + box.border.bottom > 0) {
        drawBorder(p, area, box.border, box.borderColor, box.radius);
    }
}

} // namespace material
