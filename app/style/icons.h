#pragma once

#include <QIcon>

class QColor;
class QPixmap;
class QPainter;
class QRectF;
class QSize;

// The Material icons the screens use, drawn from their vector outlines. They paint in the text
// colour of the widget that draws them, as its palette gives it at that moment (the application
// palette's text colour outside a paint), so they follow a change of theme and the
// disabled state with no work from the screen.
enum class IconName {
    Add,        // plus
    Menu,       // three horizontal lines
    ResetClock, // clock with a backward arrow
    PictureInPicture,
    Pause,
    Start, // play
    Next,  // skip to next
    Stop,
    MoreVert,       // the row menu button
    EditOutlined,   // outlined pencil
    DeleteOutlined, // outlined waste bin
    Timer,          // the application's own mark
};

QIcon materialIcon(IconName name);
// Paints an icon in `color`, as large as fits centred in `rect`.
void paintIcon(QPainter& painter, const QRectF& rect, IconName name, const QColor& color);
// The icon in `color`, `size` logical pixels large on a device of `pixelRatio` device pixels to
// the logical one, drawn once and kept: for an icon painted many times over, such as on every row
// of a list.
QPixmap iconPixmap(IconName name, const QSize& size, const QColor& color, qreal pixelRatio = 1);
// The application's own icon (assets/vantrel.png), built into the program.
QIcon applicationIcon();
