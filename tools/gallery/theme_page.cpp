/*
 * Builds a single 400 by 720 page that shows the theme's text styles, surfaces, buttons, fields,
 * progress bars and menu at rest. Two small helpers create labels and buttons and tag them with a
 * style property, and the page builder stacks the results under an app bar. The menu and the
 * floating button stay outside the layouts and are placed by hand, so their coordinates depend on
 * the page size given at registration.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "gallery.h"
#include "style/icons.h"
#include "theme.h"

namespace {

// The style travels as a string property, so a misspelt name still compiles. The parent owns the
// label.
QLabel* label(const QString& text, const char* style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setStyleProperty(l, "textStyle", QString::fromLatin1(style));
    return l;
}

QPushButton* button(const QString& text, IconName icon, const char* style, QWidget* parent) {
    auto* b = new QPushButton(materialIcon(icon), text, parent);
    setStyleProperty(b, "buttonStyle", QString::fromLatin1(style));
    return b;
}

QWidget* appBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    setStyleProperty(bar, "surface", QStringLiteral("appBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 8, 12);
    // The stretch of 1 gives the title all spare width, which pushes the two icon buttons to the
    // right edge.
    row->addWidget(label(QStringLiteral("Timer"), "titleLarge", bar), 1);
    auto* reset = button(QString(), IconName::ResetClock, "icon", bar);
    reset->setToolTip(QStringLiteral("Reset timers"));
    row->addWidget(reset);
    row->addWidget(button(QString(), IconName::Menu, "icon", bar));
    column->addLayout(row);
    auto* tabs = new QTabBar(bar);
    tabs->setExpanding(true);
    tabs->setDocumentMode(true);
    for (const char* name : {"Schedule", "Timer", "Summary"}) {
        tabs->addTab(QString::fromLatin1(name));
    }
    tabs->setCurrentIndex(1);
    column->addWidget(tabs);
    return bar;
}

// The page is returned without a parent, so whoever calls this owns it; everything created here is
// owned through it.
QWidget* themePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // No margins here, so the app bar reaches the page edges; the body layout below brings its
    // own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar(page));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->setSpacing(8);
    layout->addLayout(body, 1);

    auto* name = label(QStringLiteral("Opening remarks"), "headlineMedium", page);
    name->setAlignment(Qt::AlignCenter);
    body->addWidget(name);
    auto* time = label(QStringLiteral("04:59"), "displayMedium", page);
    time->setAlignment(Qt::AlignCenter);
    body->addWidget(time);
    // The first entry spells out std::pair because the list's element type is deduced from it
    // alone; the bare braces after it then convert to that type.
    for (const auto& [level, value] : {std::pair{"green", 80}, {"yellow", 8}, {"red", 3}}) {
        auto* bar = new QProgressBar(page);
        bar->setRange(0, 100);
        bar->setValue(value);
        bar->setTextVisible(false);
        setStyleProperty(bar, "level", QString::fromLatin1(level));
        body->addWidget(bar);
    }
    auto* behind = label(QStringLiteral("01:15 behind"), "headlineSmall", page);
    behind->setAlignment(Qt::AlignCenter);
    setStyleProperty(behind, "tone", QStringLiteral("error"));
    body->addWidget(behind);
    body->addSpacing(8);

    body->addWidget(label(QStringLiteral("Title large"), "titleLarge", page));
    auto* text = label(QStringLiteral("Body text in the onSurface colour, as every text style."),
                       "bodyLarge", page);
    // Without wrapping, the whole sentence on one line would set the label's minimum width and
    // could force the page wider.
    text->setWordWrap(true);
    body->addWidget(text);
    auto* secondary =
        label(QStringLiteral("Secondary text: 5 segments, 45:00 in all"), "bodyMedium", page);
    setStyleProperty(secondary, "tone", QStringLiteral("variant"));
    body->addWidget(secondary);
    body->addSpacing(8);

    auto* field = new QLineEdit(page);
    field->setPlaceholderText(QStringLiteral("Name"));
    body->addWidget(field);
    auto* wrong = new QLineEdit(QStringLiteral("7x"), page);
    setStyleProperty(wrong, "error", true);
    body->addWidget(wrong);
    auto* message = label(QStringLiteral("Enter a whole number"), "bodySmall", page);
    setStyleProperty(message, "tone", QStringLiteral("error"));
    message->setContentsMargins(16, 0, 0, 0);
    body->addWidget(message);
    body->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(button(QString(), IconName::PictureInPicture, "icon", page));
    buttons->addWidget(button(QStringLiteral("Pause"), IconName::Pause, "filled", page), 1);
    buttons->addWidget(button(QStringLiteral("Advance"), IconName::Next, "tonal", page), 1);
    body->addLayout(buttons);

    auto* more = new QHBoxLayout;
    more->setSpacing(8);
    // Carries no buttonStyle, so it shows how a plain push button looks.
    more->addWidget(new QPushButton(QStringLiteral("Cancel"), page));
    auto* disabled = button(QStringLiteral("Save"), IconName::Start, "filled", page);
    disabled->setEnabled(false);
    more->addWidget(disabled);
    more->addStretch(1);
    more->addWidget(button(QString(), IconName::EditOutlined, "icon", page));
    more->addWidget(button(QString(), IconName::DeleteOutlined, "icon", page));
    more->addWidget(button(QString(), IconName::MoreVert, "icon", page));
    body->addLayout(more);
    body->addStretch(1);

    // A menu drawn in place, as it would pop up from the app bar.
    auto* menu = new QMenu(page);
    // A QMenu is a popup window by default; as a plain widget it becomes part of the page and
    // shows with it.
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(QStringLiteral("New Schedule"));
    menu->addAction(QStringLiteral("Load Schedule"));
    menu->addAction(QStringLiteral("Save Schedule"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("About"));
    // Must come before the move, which reads the width: a menu 150 wide lands at x = 400 - 150 - 8
    // = 242, leaving 8 at the right.
    menu->adjustSize();
    menu->move(400 - menu->width() - 8, 56);
    menu->raise();

    auto* fab = button(QString(), IconName::Add, "fab", page);
    fab->adjustSize();
    // Uses a fixed side of 56, not the adjusted size: x = 328 and y = 648 leave 16 to the right
    // and bottom edges.
    fab->move(400 - 56 - 16, 720 - 56 - 16);
    fab->raise();
    return page;
}

// Runs during static initialisation, so it hands over the function rather than a widget, which
// needs a QApplication first. The size must match the 400 and 720 used for placement above.
const bool registered = registerGalleryPage(QStringLiteral("theme"), {themePage, {400, 720}});

} // namespace
