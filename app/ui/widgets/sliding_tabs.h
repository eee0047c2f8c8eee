#pragma once

#include <vector>

#include <QHash>
#include <QSize>
#include <QString>
#include <QTabBar>
#include <QVariantAnimation>
#include <QWidget>

// The selected tab of a set of pages, with its change animation. The selection changes at the
// start of a change; `isChanging` stays true until the animation has settled. Listeners hear of
// both moments through `changed`.
class TabSelector final : public QObject {
    Q_OBJECT
public:
    TabSelector(int count, QObject* parent);

    int count() const { return _count; }
    int index() const { return _index; }
    int previousIndex() const { return _previousIndex; }
    bool isChanging() const { return _changing; }
    // Where the change animation stands, from 0 (previous page) to 1 (selected page).
    double progress() const { return _progress; }

    // Selects `index` and animates towards it; selecting the selected tab does nothing.
    void select(int index);
    // Ends a running change at once, as if its animation had run out.
    void finish();
    // Milliseconds a change takes; 0 settles every change at once.
    void setDuration(int milliseconds);

Q_SIGNALS:
    void changed();
    void progressed();

private:
    void _settle();

    int _count;
    int _index = 0;
    int _previousIndex = 0;
    bool _changing = false;
    double _progress = 1.0;
    QVariantAnimation _animation;
};

// Shows one page per tab; a change of tab slides the selected page in from the side it lies on
// while the previous page slides out.
class SlidingPages final : public QWidget {
    Q_OBJECT
public:
    SlidingPages(TabSelector& selector, QWidget* parent);

    // Puts `page` in the place of tab `index`, replacing (and deleting) an earlier one.
    void setPage(int index, QWidget* page);
    QWidget* page(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _layoutPages();

    TabSelector& _selector;
    std::vector<QWidget*> _pages;
};

// The row of primary tabs over the pages. A tab bar measures its tabs again whenever it lays them
// out or is asked its minimum size, which a page's layout passes do many times over at start;
// this one measures each label once and keeps the size until the label, the font or the style
// changes. The size of a tab depends on nothing else (the tabs carry no icons): its position and
// whether it is selected change only its colours.
class PrimaryTabBar final : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent* event) override;

private:
    // By label: the minimum size measures the label as it would be elided.
    mutable QHash<QString, QSize> _sizes;
};
