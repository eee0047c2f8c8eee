#include "icons.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>

namespace {

const QString fontFileName = QStringLiteral("MaterialIcons-Regular.ttf");
// Where Debian's fonts-material-design-icons-iconfont puts the font: used when the program runs
// from a tree that has no assets of its own.
const QString systemFontPath =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/") + fontFileName;

QString& registeredFamily() {
    static QString family = QStringLiteral("Material Icons");
    return family;
}

char32_t codepoint(IconName name) {
    switch (name) {
    case IconName::Add:
        return 0xE145; // add
    case IconName::Menu:
        return 0xE5D2; // menu
    case IconName::ResetClock:
        return 0xE889; // history: a clock face with a counter-clockwise arrow
    case IconName::PictureInPicture:
        return 0xE8AA; // picture_in_picture
    case IconName::Pause:
        return 0xE034; // pause
    case IconName::Start:
        return 0xE037; // play_arrow
    case IconName::Next:
        return 0xE044; // skip_next
    case IconName::Stop:
        return 0xE047; // stop
    case IconName::MoreVert:
        return 0xE5D4; // more_vert
    case IconName::EditOutlined:
        return 0xE3C9; // edit, drawn hollow: the font has no outlined pencil
    case IconName::DeleteOutlined:
        return 0xE92E; // delete_outline
    case IconName::Timer:
        return 0xE425; // timer
    }
    return 0xE145;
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

// The filled font has no outlined pencil; its filled one traced along the inside of its
// contour is the outlined pencil of the Material icon set.
bool drawnHollow(IconName name) {
    return name == IconName::EditOutlined;
}

void drawGlyph(QPainter& painter, const QRect& rect, IconName name, const QColor& color) {
    const int side = std::min(rect.width(), rect.height());
    QFont font(registeredFamily());
    font.setPixelSize(side);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    const char32_t glyph = codepoint(name);
    const QString text = QString::fromUcs4(&glyph, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (drawnHollow(name)) {
        // Placed as drawText centres a line of text, so both kinds of glyph sit alike.
        const QFontMetricsF metrics(font);
        const QPointF baseline(rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2,
                               rect.top() +
                                   (rect.height() - metrics.ascent() - metrics.descent()) / 2 +
                                   metrics.ascent());
        QPainterPath path;
        path.addText(baseline, font, text);
        // A stroke twice the line width, clipped to the glyph, leaves the line inside it.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setPen(QPen(color, side * 3.5 / 24.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignCenter, text);
    }
    painter.restore();
}

class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(IconName name)
        : _name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        drawGlyph(*painter, rect, _name, currentColor(mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty()) {
            return {};
        }
        const QColor color = currentColor(mode);
        const QString key = QStringLiteral("vantrel-icon-%1-%2x%3-%4")
                                .arg(static_cast<int>(_name))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(color.rgba(), 8, 16, QLatin1Char('0'));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap)) {
            return pixmap;
        }
        pixmap = QPixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            drawGlyph(painter, QRect(QPoint(0, 0), size), _name, color);
        }
        QPixmapCache::insert(key, pixmap);
        (void)state;
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QString key() const override { return QStringLiteral("vantrel-glyph"); }
    QIconEngine* clone() const override { return new GlyphIconEngine(_name); }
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
    return QIcon(new GlyphIconEngine(name));
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/vantrel/vantrel.png"));
}

bool loadIconFont() {
    static const bool loaded = [] {
        QStringList candidates;
        if (QCoreApplication::instance() != nullptr) {
            candidates << QCoreApplication::applicationDirPath() +
                              QStringLiteral("/data/assets/fonts/") + fontFileName;
        }
        candidates << systemFontPath;
        for (const QString& path : candidates) {
            if (!QFile::exists(path)) {
                continue;
            }
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id >= 0 && !families.isEmpty()) {
                registeredFamily() = families.first();
                return true;
            }
        }
        return false;
    }();
    return loaded;
}

QString iconFontFamily() {
    return registeredFamily();
}

QString iconGlyph(IconName name) {
    const char32_t glyph = codepoint(name);
    return QString::fromUcs4(&glyph, 1);
}
