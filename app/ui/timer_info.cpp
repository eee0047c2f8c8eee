#include "ui/timer_info.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "style/focus_ring_style.h"
#include "style/icons.h"

namespace {

// The menu button's 40 px round target ends 8 px before the row's end, 8 px after the text.
constexpr int rowEndPadding = 8;
constexpr int buttonSize = 40;
constexpr int iconSize = 24;
constexpr int textToButton = 8;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

TimerInfo::TimerInfo(QWidget* list)
    : QAbstractItemDelegate(list)
    , _row(list, QStringLiteral("schedule")) {}

QRect TimerInfo::menuButtonRect(const QRect& row) {
    return {row.right() - rowEndPadding - buttonSize + 1, row.center().y() - buttonSize / 2 + 1,
            buttonSize, buttonSize};
}

void TimerInfo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
    const QColor onSurface = _row.headlineColor();
    const QColor onSurfaceVariant = _row.supportingColor();
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    const QRect button = menuButtonRect(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The state layers of a list row: a tint under the pointer and on the row with the keyboard
    // focus, which also gets the focus ring.
    if ((option.state & QStyle::State_MouseOver) != 0 || focused) {
        painter->fillRect(option.rect, withAlpha(onSurface, focused ? 0.10 : 0.08));
    }
    drawItemFocusRing(painter, option);

    const int textRight = button.left() - textToButton;
    const int textLeft = option.rect.left() + TwoLineRow::startPadding;
    _row.paint(
        painter,
        QRect(textLeft, option.rect.top(), std::max(0, textRight - textLeft), option.rect.height()),
        index.data(Qt::DisplayRole).toString(), index.data(plannedTimeRole).toString());

    // The menu button: its icon, on a round hover layer while the pointer is over it.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        view != nullptr && (option.state & QStyle::State_MouseOver) != 0) {
        const QPoint pointer = view->viewport()->mapFromGlobal(QCursor::pos());
        if (button.contains(pointer)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(withAlpha(onSurfaceVariant, 0.08));
            painter->drawEllipse(button);
        }
    }
    QRect icon(0, 0, iconSize, iconSize);
    icon.moveCenter(button.center());
    painter->drawPixmap(icon.topLeft(),
                        iconPixmap(IconName::MoreVert, icon.size(), onSurfaceVariant,
                                   painter->device()->devicePixelRatio()));
    painter->restore();
}

QSize TimerInfo::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: the list makes each row as wide as its viewport, and the name is
    // elided instead. The list asks once per layout of the rows and keeps the answer, so a width
    // taken from the option would stay that of the viewport at that layout, a scroll bar too wide
    // once the bar has shown, with the menu button under the bar.
    return {0, _row.height()};
}

bool TimerInfo::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                          const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
        return false;
    }
    const QString name = index.data(Qt::ToolTipRole).toString();
    if (name.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // The name is the user's text: written out as rich text with every character escaped, so
    // that nothing in it is read as markup.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(name), view->viewport(),
                       view->visualRect(index));
    return true;
}
