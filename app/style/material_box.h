#pragma once

#include <array>

#include <QColor>
#include <QRect>
#include <QSize>

class QPainter;

// A component is a box: its margin, then its border, then its padding around the contents, with
// rounded corners and a background, as the Material component specifications give them in
// logical pixels. Backgrounds and borders are drawn as a browser draws them: the background up to
// the middle of the border, antialiased where the corners are round; the border's straight edges,
// then its corners as arcs.
namespace material {

struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline QRect inset(const QRect& rect, const Edges& by) {
    return rect.adjusted(by.left, by.top, -by.right, -by.bottom);
}

struct Box {
    QColor background; // none when invalid
    // Corner radii: top left, top right, bottom left, bottom right.
    std::array<int, 4> radius{};
    Edges border;
    QColor borderColor;
    Edges padding;
    Edges margin;
    // The colour of text and icons on the box; invalid where the widget's palette gives it.
    QColor content;

    void setRadius(int all) { radius = {all, all, all, all}; }
    QRect borderRect(const QRect& rect) const { return inset(rect, margin); }
    QRect paddingRect(const QRect& rect) const { return inset(borderRect(rect), border); }
    QRect contentsRect(const QRect& rect) const { return inset(paddingRect(rect), padding); }
    QSize outerSize(const QSize& contents) const {
        return {contents.width() + margin.left + margin.right + border.left + border.right +
                    padding.left + padding.right,
                contents.height() + margin.top + margin.bottom + border.top + border.bottom +
                    padding.top + padding.bottom};
    }
};

// Paints the box's background and border in `rect` (its outer edge, margin included).
void paintBox(QPainter* p, const QRect& rect, const Box& box);

} // namespace material
