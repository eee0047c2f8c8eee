#include "ui/timer_info.h"

#include <utility>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "icons.h"
#include "theme.h"

namespace {

QLabel* plainLabel(const QString& text, const char* textStyle, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names are the user's text, never markup.
    label->setTextFormat(Qt::PlainText);
    setStyleProperty(label, "textStyle", textStyle);
    return label;
}

} // namespace

TimerInfo::TimerInfo(TimerPtr timer, QString key, std::function<void()> onEdit,
                     std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , _timer(std::move(timer))
    , _key(std::move(key))
    , _menuButton(new QToolButton(this))
    , _menu(new QMenu(this)) {
    setObjectName(QStringLiteral("timerInfo"));
    setProperty("key", _key);
    const QString name = _timer ? QString::fromStdString(_timer->name()) : QString();
    const QString time = _timer ? QString::fromStdString(_timer->timeString()) : QString();
    setAccessibleName(name);
    setAccessibleDescription(time);

    QLabel* title = plainLabel(name, "bodyLarge", this);
    title->setObjectName(QStringLiteral("nameLabel"));
    QLabel* subtitle = plainLabel(time, "bodyMedium", this);
    subtitle->setObjectName(QStringLiteral("timeLabel"));
    setStyleProperty(subtitle, "tone", QStringLiteral("variant"));

    _menuButton->setObjectName(QStringLiteral("menuButton"));
    _menuButton->setIcon(materialIcon(IconName::MoreVert));
    _menuButton->setIconSize({24, 24});
    _menuButton->setToolTip(tr("Show menu"));
    _menuButton->setAccessibleName(tr("Show menu for %1").arg(name));
    _menuButton->setFocusPolicy(Qt::StrongFocus);
    setStyleProperty(_menuButton, "buttonStyle", QStringLiteral("icon"));

    _menu->setObjectName(QStringLiteral("rowMenu"));
    QAction* edit = _menu->addAction(materialIcon(IconName::EditOutlined), tr("Edit"));
    edit->setObjectName(QStringLiteral("editAction"));
    QAction* remove = _menu->addAction(materialIcon(IconName::DeleteOutlined), tr("Remove"));
    remove->setObjectName(QStringLiteral("removeAction"));
    connect(edit, &QAction::triggered, this, [onEdit = std::move(onEdit)] {
        if (onEdit) {
            onEdit();
        }
    });
    connect(remove, &QAction::triggered, this, [onRemove = std::move(onRemove)] {
        if (onRemove) {
            onRemove();
        }
    });
    connect(_menuButton, &QToolButton::clicked, this, &TimerInfo::showMenu);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(title);
    lines->addWidget(subtitle);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->setSpacing(16);
    layout->addLayout(lines, 1);
    layout->addWidget(_menuButton, 0, Qt::AlignVCenter);
    setMinimumHeight(72);
}

void TimerInfo::showMenu() {
    _menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height())));
}

void TimerInfo::contextMenuEvent(QContextMenuEvent* event) {
    // The context-menu key and a right click open the same menu.
    if (event->reason() == QContextMenuEvent::Mouse) {
        _menu->popup(event->globalPos());
    } else {
        showMenu();
    }
}
