/*
 * Runs a change of tab and shows its course. The selector holds the current and previous index
 * with a progress value that its animation moves, and the pages widget lays itself out again on
 * each of the selector's signals. A change begins in select and ends in _settle, whether the
 * animation runs out, is cut short or has no duration. The tab bar is independent of both and
 * caches tab sizes by label.
 */
#include "ui/widgets/sliding_tabs.h"

#include <cmath>

#include <QEasingCurve>
#include <QEvent>

TabSelector::TabSelector(int count, QObject* parent)
    : QObject(parent)
    , _count(count) {
    _animation.setDuration(300);
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toDouble();
        Q_EMIT progressed();
    });
    connect(&_animation, &QVariantAnimation::finished, this, &TabSelector::_settle);
}

void TabSelector::select(int index) {
    if (index < 0 || index >= _count || index == _index) {
        return;
    }
    // State is updated before the signal, so listeners already read the new index at progress 0. A
    // selection made during a change slides out the tab that was still coming in.
    _previousIndex = _index;
    _index = index;
    _changing = true;
    _progress = 0.0;
    Q_EMIT changed();
    if (_animation.duration() == 0) {
        _settle();
        return;
    }
    // Starting a running animation does nothing, so it is stopped first to begin again from 0.
    _animation.stop();
    _animation.start();
}

void TabSelector::finish() {
    if (_changing) {
        // An animation stopped before its end does not emit finished, so _settle is called
        // directly.
        _animation.stop();
        _settle();
    }
}

void TabSelector::setDuration(int milliseconds) {
    _animation.setDuration(milliseconds);
}

void TabSelector::_settle() {
    _progress = 1.0;
    _changing = false;
    Q_EMIT progressed();
    Q_EMIT changed();
}

SlidingPages::SlidingPages(TabSelector& selector, QWidget* parent)
    : QWidget(parent)
    , _selector(selector)
    , _pages(static_cast<std::size_t>(selector.count()), nullptr) {
    connect(&_selector, &TabSelector::progressed, this, &SlidingPages::_layoutPages);
    connect(&_selector, &TabSelector::changed, this, &SlidingPages::_layoutPages);
}

void SlidingPages::setPage(int index, QWidget* page) {
    QWidget*& slot = _pages.at(static_cast<std::size_t>(index));
    if (slot == page) {
        return;
    }
    if (slot != nullptr) {
        slot->hide();
        // Deletion waits for the event loop, since the old page may still be handling an event;
        // hiding it keeps it out of sight until then.
        slot->deleteLater();
    }
    slot = page;
    if (page != nullptr) {
        page->setParent(this);
    }
    _layoutPages();
}

QWidget* SlidingPages::page(int index) const {
    return _pages.at(static_cast<std::size_t>(index));
}

void SlidingPages::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layoutPages();
}

void SlidingPages::_layoutPages() {
    const int selected = _selector.index();
    const int previous = _selector.previousIndex();
    const bool sliding = _selector.isChanging() && previous != selected;
    // The selected page comes in from the side it lies on: from the right when it is a later tab.
    const int direction = selected > previous ? 1 : -1;
    // The pages stay edge to edge. At width 400 and progress 0.25 the offset is 300: moving to a
    // later tab puts the selected page at x 300 and the previous one at -100; moving to an earlier
    // tab gives -300 and 100.
    const int offset = static_cast<int>(std::lround((1.0 - _selector.progress()) * width()));
    for (int i = 0; i < static_cast<int>(_pages.size()); ++i) {
        QWidget* page = _pages[static_cast<std::size_t>(i)];
        if (page == nullptr) {
            continue;
        }
        if (i == selected) {
            page->setGeometry(sliding ? direction * offset : 0, 0, width(), height());
            page->show();
        } else if (sliding && i == previous) {
            page->setGeometry(direction * (offset - width()), 0, width(), height());
            page->show();
        } else {
            page->hide();
        }
    }
}

QSize PrimaryTabBar::tabSizeHint(int index) const {
    const QString label = tabText(index);
    if (const auto found = _sizes.constFind(label); found != _sizes.constEnd()) {
        return *found;
    }
    const QSize size = QTabBar::tabSizeHint(index);
    _sizes.insert(label, size);
    return size;
}

void PrimaryTabBar::tabInserted(int index) {
    _sizes.clear();
    QTabBar::tabInserted(index);
}

void PrimaryTabBar::tabRemoved(int index) {
    _sizes.clear();
    QTabBar::tabRemoved(index);
}

void PrimaryTabBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cleared before the base class handles the event, because it lays the tabs out again and
        // would otherwise get the old sizes.
        _sizes.clear();
    }
    QTabBar::changeEvent(event);
}
