// The states a user meets by pointing, pressing and typing, which the other pages show at rest:
// every kind of button under the pointer, pressed and disabled, the text fields hovered, focused
// and in error, a tab under the pointer, a list that scrolls with a selected row, the row menu
// with its icons and keys, and progress bars at their ends.

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "gallery.h"
#include "style/icons.h"
#include "theme.h"

namespace {

// Draws `widget` as if the pointer were over it; a button shows it once the pointer moves
// (pointAt, when the page is shown).
void hover(QWidget* widget) {
    widget->setAttribute(Qt::WA_UnderMouse, true);
    widget->setProperty("galleryPointer", true);
}

// The pointer entering `widget` and moving to `at`.
void pointAt(QWidget* widget, const QPointF& at) {
    QHoverEvent enter(QEvent::HoverEnter, at, at, QPointF(-1, -1));
    QApplication::sendEvent(widget, &enter);
    QHoverEvent move(QEvent::HoverMove, at, at, at);
    QApplication::sendEvent(widget, &move);
    QMouseEvent motion(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(widget, &motion);
}

QWidget* buttonGrid(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const char* const kinds[] = {"text", "filled", "tonal", "outlined", "icon", "fab"};
    for (int row = 0; row < 6; ++row) {
        const bool square = row >= 4;
        for (int column = 0; column < 4; ++column) {
            auto* button = new QPushButton(materialIcon(square ? IconName::Add : IconName::Pause),
                                           square ? QString() : QStringLiteral("Go"), grid);
            setStyleProperty(button, "buttonStyle", QString::fromLatin1(kinds[row]));
            if (column == 1) {
                hover(button);
            } else if (column == 2) {
                button->setDown(true);
            } else if (column == 3) {
                button->setEnabled(false);
            }
            layout->addWidget(button, row, column);
        }
    }
    return grid;
}

QWidget* fieldGrid(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto* field = new QLineEdit(column == 0 ? QString() : QStringLiteral("12"), grid);
            field->setPlaceholderText(QStringLiteral("Name"));
            if (row == 1) {
                setStyleProperty(field, "fieldStyle", QStringLiteral("outlined"));
            }
            if (column == 1) {
                hover(field);
            } else if (column == 2) {
                setStyleProperty(field, "error", true);
            } else if (column == 3) {
                field->setEnabled(false);
            }
            layout->addWidget(field, row, column);
        }
    }
    return grid;
}

QTabBar* hoveredTabs(QWidget* parent) {
    auto* tabs = new QTabBar(parent);
    tabs->setExpanding(true);
    tabs->setDocumentMode(true);
    for (const char* name : {"Schedule", "Timer", "Summary"}) {
        tabs->addTab(QString::fromLatin1(name));
    }
    return tabs;
}

QListWidget* scrollingList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::NoFrame);
    for (int i = 1; i <= 12; ++i) {
        list->addItem(QStringLiteral("Agenda %1").arg(i));
    }
    list->setCurrentRow(1);
    list->setFixedHeight(120);
    return list;
}

QMenu* rowMenu(QWidget* parent) {
    // Drawn in place, as it pops up from a row.
    auto* menu = new QMenu(parent);
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(materialIcon(IconName::EditOutlined), QStringLiteral("Edit"));
    QAction* remove =
        menu->addAction(materialIcon(IconName::DeleteOutlined), QStringLiteral("Remove"));
    remove->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    remove->setShortcutVisibleInContextMenu(true);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Unavailable"))->setEnabled(false);
    menu->setActiveAction(remove);
    menu->adjustSize();
    return menu;
}

QWidget* statesPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(buttonGrid(page));
    layout->addWidget(fieldGrid(page));
    layout->addWidget(hoveredTabs(page));
    auto* row = new QHBoxLayout;
    row->addWidget(scrollingList(page), 1);
    auto* bars = new QVBoxLayout;
    for (const int value : {0, 1, 2, 50, 100}) {
        auto* bar = new QProgressBar(page);
        bar->setRange(0, 100);
        bar->setValue(value);
        bar->setTextVisible(false);
        setStyleProperty(bar, "level", QStringLiteral("green"));
        bars->addWidget(bar);
    }
    row->addLayout(bars, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    QMenu* menu = rowMenu(page);
    menu->move(200, 720 - menu->height() - 8);
    menu->raise();
    return page;
}

// The pointer over the middle tab and the hovered controls, and the keyboard in the text field of
// the first row's third column, once the page is shown.
void showStates(QWidget* page) {
    if (auto* tabs = page->findChild<QTabBar*>()) {
        pointAt(tabs, tabs->tabRect(1).center());
    }
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->property("galleryPointer").toBool()) {
            pointAt(widget, QRectF(widget->rect()).center());
        }
    }
    const QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
    if (fields.size() > 2) {
        fields.at(2)->setFocus(Qt::OtherFocusReason);
    }
    QApplication::processEvents();
}

const bool registered =
    registerGalleryPage(QStringLiteral("states"), {statesPage, {400, 720}, showStates});

} // namespace
