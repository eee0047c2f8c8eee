#include "ui/widgets/material_dialog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "theme.h"

MaterialDialog::MaterialDialog(QWidget* parent, const QString& objectName, const QString& title)
    : QDialog(parent)
    , _content(new QVBoxLayout)
    , _buttons(new QWidget(this)) {
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(280);

    auto* headline = new QLabel(title, this);
    headline->setObjectName(QStringLiteral("dialogTitle"));
    // A title may quote what the user typed: plain text, never markup.
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    setStyleProperty(headline, "textStyle", QStringLiteral("headlineSmall"));

    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(8);

    _buttons->setObjectName(QStringLiteral("dialogButtons"));
    auto* buttons = new QHBoxLayout(_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(headline);
    layout->addLayout(_content, 1);
    layout->addSpacing(8);
    layout->addWidget(_buttons);
}

QPushButton* MaterialDialog::addButton(const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, _buttons);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    setStyleProperty(button, "buttonStyle", QStringLiteral("text"));
    _buttons->layout()->addWidget(button);
    return button;
}

void MaterialDialog::openThen(std::function<void(bool accepted)> whenClosed) {
    // Shared by the two ways a dialog ends, so that exactly one of them reports.
    auto report = std::make_shared<std::function<void(bool)>>(std::move(whenClosed));
    // The callback belongs to the page that opened the dialog: it never runs once that is gone.
    QObject* page = parentWidget() != nullptr ? static_cast<QObject*>(parentWidget()) : qApp;
    connect(this, &QDialog::finished, page, [report, page](int result) {
        auto callback = std::exchange(*report, nullptr);
        if (!callback) {
            return;
        }
        // Later, so that whatever the callback does, this dialog has finished closing.
        QTimer::singleShot(0, page, [callback = std::move(callback), result] {
            callback(result == QDialog::Accepted);
        });
    });
    connect(this, &QObject::destroyed, page, [report, page] {
        if (auto callback = std::exchange(*report, nullptr)) {
            QTimer::singleShot(0, page, [callback = std::move(callback)] { callback(false); });
        }
    });
    if (!testAttribute(Qt::WA_Resized)) {
        _fitIntoWindow();
    }
    open();
}

int MaterialDialog::widest() const {
    // The window it belongs to, less a margin on each side.
    constexpr int windowMargin = 24;
    const QWidget* page = parentWidget();
    return std::max(minimumWidth(),
                    page != nullptr ? page->window()->width() - 2 * windowMargin : QWIDGETSIZE_MAX);
}

int MaterialDialog::widestContent() const {
    const QMargins margins = layout()->contentsMargins();
    return widest() - margins.left() - margins.right();
}

void MaterialDialog::_fitIntoWindow() {
    // As wide as the content asks, but within the window: a long text wraps instead of taking
    // the dialog past the window's edges.
    const int width = std::max(
        {std::min(sizeHint().width(), widest()), minimumWidth(), minimumSizeHint().width()});
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    resize(width, height);
}
