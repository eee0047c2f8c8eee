#pragma once

#include <functional>

#include <QDialog>

class QPushButton;
class QVBoxLayout;

// The frame every dialog of the application shares: a window-modal QDialog with a headline title
// (also its window title), a content area, and text buttons in one row at its foot, in the order
// they are added. It deletes itself once closed.
class MaterialDialog final : public QDialog {
    Q_OBJECT
public:
    MaterialDialog(QWidget* parent, const QString& objectName, const QString& title);
    Q_DISABLE_COPY_MOVE(MaterialDialog)

    QVBoxLayout* contentLayout() const { return _content; }
    QPushButton* addButton(const QString& objectName, const QString& text);

    // Opens the dialog window-modally and returns at once. Once it has closed and the event loop
    // has turned, `whenClosed` runs with whether the dialog was accepted; closing it with Escape
    // or the window's close button is a rejection, and so is a dialog destroyed while open. It
    // never runs once the dialog's parent is gone.
    void openThen(std::function<void(bool accepted)> whenClosed);

private:
    QVBoxLayout* _content;
    QWidget* _buttons;
};
