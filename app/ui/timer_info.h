#pragma once

#include <functional>

#include <QWidget>

#include "schedule.h"

class QMenu;
class QToolButton;

// One row of the schedule list: the segment's name, its planned length ("5:07") under it, and at
// the row's end a menu button whose menu holds "Edit" and "Remove". The row keeps no state: the
// schedule view builds it afresh, with its position as `key`, on every rebuild.
class TimerInfo final : public QWidget {
    Q_OBJECT
public:
    TimerInfo(TimerPtr timer, QString key, std::function<void()> onEdit,
              std::function<void()> onRemove, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TimerInfo)

    const TimerPtr& timer() const { return _timer; }
    // The row's identity: its position in the list, in decimal digits.
    const QString& key() const { return _key; }
    QToolButton* menuButton() const { return _menuButton; }
    QMenu* menu() const { return _menu; }

    // Pops the row's menu up under its button, without waiting for a choice.
    void showMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TimerPtr _timer;
    QString _key;
    QToolButton* _menuButton;
    QMenu* _menu;
};
