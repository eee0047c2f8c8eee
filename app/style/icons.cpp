#include "style/icons.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>

#include "style/path_data.h"

namespace {

constexpr std::size_t iconCount = static_cast<std::size_t>(IconName::Timer) + 1;

// The icons' outlines on the 24 x 24 grid of the Material icon set, as SVG path data.
const char* pathData(IconName name) {
    switch (name) {
    case IconName::Add:
        return "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z";
    case IconName::Menu:
        return "M3 18h18v-2H3v2zm0-5h18v-2H3v2zm0-7v2h18V6H3z";
    case IconName::ResetClock: // a clock face with a counter-clockwise arrow
        return "M13 3c-4.97 0-9 4.03-9 9H1l3.89 3.89.07.14L9 12H6c0-3.87 3.13-7 7-7s7 3.13 7 7"
               "-3.13 7-7 7c-1.93 0-3.68-.79-4.94-2.06l-1.42 1.42C8.27 19.99 10.51 21 13 21"
               "c4.97 0 9-4.03 9-9s-4.03-9-9-9zm-1 5v5l4.28 2.54.72-1.21-3.5-2.08V8H12z";
    case IconName::PictureInPicture:
        return "M19 7h-8v6h8V7zm2-4H3c-1.1 0-2 .9-2 2v14c0 1.1.9 1.98 2 1.98h18c1.1 0 "
               "2-.88 2-1.98V5c0-1.1-.9-2-2-2zm0 16.01H3V4.98h18v14.03z";
    case IconName::Pause:
        return "M6 19h4V5H6v14zm8-14v14h4V5h-4z";
    case IconName::Start:
        return "M8 5v14l11-7z";
    case IconName::Next:
        return "M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z";
    case IconName::Stop:
        return "M6 6h12v12H6z";
    case IconName::MoreVert:
        return "M12 8c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm0 2c-1.1 0-2 .9-2 2s.9 2 2 2 "
               "2-.9 2-2-.9-2-2-2zm0 6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2z";
    case IconName::EditOutlined: // the filled pencil, drawn hollow
        return "M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 "
               "0-1.41l-2.34-2.34c-.39-.39-1.02-.39-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z";
    case IconName::DeleteOutlined:
        return "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM8 9h8v10H8V9zm7.5-5l-1-1h-5l-1 "
               "1H5v2h14V4z";
    case IconName::Timer: // a stopwatch: a disc with a crown and the hand cut out
        return "M9 1h6v2H9zM19.03 7.39l1.42-1.42c-.43-.51-.9-.99-1.41-1.41l-1.42 1.42"
               "C16.07 4.74 14.12 4 12 4c-4.97 0-9 4.03-9 9s4.02 9 9 9 9-4.03 9-9"
               "c0-2.12-.74-4.07-1.97-5.61zM13 14h-2V8h2v6z";
    }
    return "";
}

// The outline of an icon on the 24 x 24 grid, read once.
const QPainterPath& outline(IconName name) {
    static const std::array<QPainterPath, iconCount> outlines = [] {
        std::array<QPainterPath, iconCount> read;
        for (std::size_t i = 0; i < iconCount; ++i) {
            // The data is the program's own: an outline that failed to read would draw
            // nothing, which the icons' tests catch.
            Result<QPainterPath> path = readPathData(pathData(static_cast<IconName>(i)));
            if (path) {
                read[i] = std::move(path).value();
            }
        }
        return read;
    }();
    return outlines.at(static_cast<std::size_t>(name));
}

// Remembers the widget whose paint event is being delivered, so that an icon drawn during it can
// take that widget's text colour. Styles ask icons for pixmaps without saying for whom; the
// paint event is the one place that knows.
class PaintTracker final : public QObject {
public:
    using QObject::QObject;

    // One per application object, owned by it (a test program may make several in turn).
    static PaintTracker& instance() {
        static QPointer<PaintTracker> tracker;
        if (tracker == nullptr) {
            tracker = new PaintTracker(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(tracker);
        }
        return *tracker;
    }

    // The widget painting right now, or null outside a paint.
    const QWidget* painting() const {
        return _widget && _widget->testAttribute(Qt::WA_WState_InPaintEvent) ? _widget.data()
                                                                             : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            _widget = static_cast<QWidget*>(watched);
        }
        return false;
    }

private:
    QPointer<QWidget> _widget;
};

QColor currentColor(QIcon::Mode mode) {
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    if (QCoreApplication::instance() != nullptr) {
        if (const QWidget* widget = PaintTracker::instance().painting()) {
            QPalette::ColorGroup widgetGroup = group;
            if (!widget->isEnabled()) {
                widgetGroup = QPalette::Disabled;
            }
            return widget->palette().color(widgetGroup, widget->foregroundRole());
        }
    }
    return QGuiApplication::palette().color(group, QPalette::WindowText);
}

} // namespace

void paintIcon(QPainter& painter, const QRectF& rect, IconName name, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    const QPainterPath& path = outline(name);
    if (name == IconName::EditOutlined) {
        // The outlined pencil of the Material set: a line along the inside of the filled one's
        // contour, a stroke twice its width clipped to the contour.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setPen(QPen(color, 3.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(path);
    }
    painter.restore();
}

QPixmap iconPixmap(IconName name, const QSize& size, const QColor& color, qreal pixelRatio) {
    const QSize pixels(qRound(size.width() * pixelRatio), qRound(size.height() * pixelRatio));
    if (pixels.isEmpty()) {
        return {};
    }
    const QString key = QStringLiteral("vantrel-icon-%1-%2x%3-%4")
                            .arg(static_cast<int>(name))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(pixels);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paintIcon(painter, QRectF(QPoint(0, 0), pixels), name, color);
        }
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

namespace {

class PathIconEngine final : public QIconEngine {
public:
    explicit PathIconEngine(IconName name)
        : _name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        paintIcon(*painter, rect, _name, currentColor(mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        (void)state;
        return iconPixmap(_name, size, currentColor(mode));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QString key() const override { return QStringLiteral("vantrel-path"); }
    QIconEngine* clone() const override { return new PathIconEngine(_name); }
    QString iconName() override { return QString(); }
    bool isNull() override { return false; }

private:
    IconName _name;
};

} // namespace

QIcon materialIcon(IconName name) {
    // Watching paint events must begin before the first paint that draws the icon.
    if (QCoreApplication::instance() != nullptr) {
        PaintTracker::instance();
    }
    return QIcon(new PathIconEngine(name));
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/vantrel/vantrel.png"));
}
