#include <functional>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QTextStream>
#include <QWidget>

#include "gallery.h"
#include "style/focus_ring_style.h"
#include "style/icons.h"
#include "theme.h"

namespace {

// The application's mark: the timer glyph in onPrimary on a rounded square of the light
// scheme's primary colour.
QImage renderAppIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, and the corners outside the rounded square must stay
    // clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = ColorScheme::light();
    // For a side of 256 the square is 240.64 wide with a 7.68 margin, and its corner radius is
    // 56.32.
    const QRectF square(side * 0.03, side * 0.03, side * 0.94, side * 0.94);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primary);
    painter.drawRoundedRect(square, side * 0.22, side * 0.22);
    // Cut to a whole number of pixels: 256 * 0.66 = 168.96 gives 168.
    const double glyph = static_cast<int>(side * 0.66);
    paintIcon(
        painter,
        QRectF(square.center().x() - glyph / 2, square.center().y() - glyph / 2, glyph, glyph),
        IconName::Timer, scheme.onPrimary);
    return image;
}

// Writes every widget under `root`, in tree order, with its class, name, geometry in the root's
// coordinates, size hint, font and visibility: the page's layout as text, so that two builds can
// be compared line by line where their pictures differ.
bool writeLayout(const QWidget* root, const QString& pngFile) {
    QFile file(pngFile.chopped(4) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return false;
    }
    QTextStream out(&file);
    const std::function<void(const QWidget*, int)> write = [&](const QWidget* widget, int depth) {
        const QRect box(widget->mapTo(root, QPoint(0, 0)), widget->size());
        const QSize hint = widget->sizeHint();
        out << QString(qsizetype{2} * depth, QLatin1Char(' ')) << widget->metaObject()->className()
            << ' ' << widget->objectName() << " @" << box.x() << ',' << box.y() << ' '
            << box.width() << 'x' << box.height() << " hint " << hint.width() << 'x'
            << hint.height() << " min " << widget->minimumWidth() << 'x' << widget->minimumHeight()
            << " font " << widget->font().family() << ' ' << widget->font().pixelSize() << "px "
            << widget->font().weight() << (widget->isVisible() ? "" : " hidden") << '\n';
        for (const QObject* child : widget->children()) {
            if (const auto* childWidget = qobject_cast<const QWidget*>(child);
                childWidget != nullptr && !childWidget->isWindow()) {
                write(childWidget, depth + 1);
            }
        }
    };
    write(root, 0);
    return true;
}

} // namespace

// Renders the registered pages in the light and the dark theme to <out>/<page>-light.png and
// <out>/<page>-dark.png. Run it with QT_QPA_PLATFORM=offscreen where there is no display.
int main(int argc, char** argv) {
    // The forecast shows the time of day in the system's format and time zone: the same for
    // every run (the sample clocks are fixed, see sampleStart).
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the application's widgets to PNG."));
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder for the images."), QStringLiteral("folder"),
        QStringLiteral(VANTREL_SCREENSHOT_DIR));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the pages."));
    const QCommandLineOption iconOption(
        QStringLiteral("app-icon"),
        QStringLiteral(
            "Render the application icon (256 x 256, or --icon-size) to <file> and stop."),
        QStringLiteral("file"));
    const QCommandLineOption iconSizeOption(
        QStringLiteral("icon-size"),
        QStringLiteral("The side of the icon that --app-icon renders, in pixels."),
        QStringLiteral("pixels"), QStringLiteral("256"));
    const QCommandLineOption layoutOption(
        QStringLiteral("layout"),
        QStringLiteral("Also write each page's widgets with their geometry to <page>-<theme>.txt, "
                       "for comparing two builds' layouts."));
    parser.addOption(outOption);
    parser.addOption(listOption);
    parser.addOption(layoutOption);
    parser.addOption(iconOption);
    parser.addOption(iconSizeOption);
    parser.addPositionalArgument(QStringLiteral("pages"),
                                 QStringLiteral("Pages to render (all when none is named)."));
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(listOption)) {
        for (const auto& [name, page] : galleryPages()) {
            out << name << '\n';
        }
        return 0;
    }
    QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        for (const auto& [name, page] : galleryPages()) {
            names << name;
        }
    }
    if (parser.isSet(iconOption)) {
        const QString file = parser.value(iconOption);
        bool isNumber = false;
        const int side = parser.value(iconSizeOption).toInt(&isNumber);
        if (!isNumber || side < 1 || side > 1024) {
            err << "The icon's size must be 1 to 1024 pixels\n";
            return 1;
        }
        if (!renderAppIcon(side).save(file)) {
            err << "Cannot write " << file << '\n';
            return 1;
        }
        out << file << '\n';
        return 0;
    }
    const QDir folder(parser.value(outOption));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "Cannot create " << folder.path() << '\n';
        return 1;
    }

    const MaterialTheme material(TextTheme::fromBase(QApplication::font()));
    int status = 0;
    for (const QString& name : names) {
        const auto found = galleryPages().find(name);
        if (found == galleryPages().end()) {
            err << "No page named " << name << '\n';
            status = 1;
            continue;
        }
        for (const bool dark : {false, true}) {
            applyTheme(dark ? material.dark() : material.light());
            std::unique_ptr<QWidget> widget(found->second.create());
            widget->resize(found->second.size);
            widget->show();
            // Active, as the window a user looks at is: the same image whichever pages ran
            // before.
            widget->activateWindow();
            for (int turn = 0; turn < 100 && !widget->isActiveWindow(); ++turn) {
                QApplication::processEvents();
            }
            QApplication::processEvents();
            if (found->second.shown) {
                found->second.shown(widget.get());
            }
            // Only the pages that ask for it show where the keyboard is.
            const auto hideRing = qScopeGuard([] {
                if (FocusRingStyle* style = FocusRingStyle::ofApplication()) {
                    style->setFocusVisible(false);
                }
            });
            const QString file = folder.filePath(
                name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
            if (parser.isSet(layoutOption) && !writeLayout(widget.get(), file)) {
                err << "Cannot write the layout beside " << file << '\n';
                status = 1;
            }
            if (!widget->grab().save(file)) {
                err << "Cannot write " << file << '\n';
                status = 1;
            } else {
                out << file << '\n';
            }
        }
    }
    return status;
}
