/*
 * Builds two dialogs on MaterialDialog: a question that guards an action, and a failure notice.
 * The buttons merely accept or reject; what follows hangs on the callback given to openThen, so
 * both functions return while their dialog is still open.
 */
#include "ui/confirm_action.h"

#include <memory>
#include <utility>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme.h"
#include "ui/widgets/material_dialog.h"

Pending<Done> performIfConfirmed(QWidget* parent, const std::string& question,
                                 std::function<void()> action) {
    auto* dialog =
        new MaterialDialog(parent, QStringLiteral("confirmDialog"), QObject::tr("Confirm"));
    auto* text = new QLabel(QString::fromStdString(question), dialog);
    text->setObjectName(QStringLiteral("questionLabel"));
    text->setWordWrap(true);
    // A name or title inside the question is shown as typed; by default QLabel guesses whether its
    // text is rich text.
    text->setTextFormat(Qt::PlainText);
    setStyleProperty(text, "textStyle", QStringLiteral("bodyMedium"));
    setStyleProperty(text, "tone", QStringLiteral("variant"));
    dialog->contentLayout()->addWidget(text);

    QPushButton* no = dialog->addButton(QStringLiteral("noButton"), QObject::tr("No"));
    QPushButton* yes = dialog->addButton(QStringLiteral("yesButton"), QObject::tr("Yes"));
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);

    Pending<Done> done;
    dialog->openThen([done, action = std::move(action)](bool yes) {
        // The action runs before the result completes, so whoever waits on the result finds the
        // action's effects in place.
        if (yes) {
            action();
        }
        done.complete(Done{});
    });
    // A dialog gone while open, with its page, answers nothing: the result completes all the same.
    auto answered = std::make_shared<bool>(false);
    // Accept and reject both emit finished. The flag is shared because the two handlers outlive
    // this function.
    QObject::connect(dialog, &QDialog::finished, dialog, [answered] { *answered = true; });
    QObject::connect(dialog, &QObject::destroyed, qApp, [done, answered] {
        // destroyed also fires after an ordinary close; the flag then leaves completion to the
        // callback above, so that it cannot come before the action.
        if (!*answered) {
            done.complete(Done{});
        }
    });
    return done;
}

void showFailure(QWidget* parent, const QString& title, const std::string& message) {
    auto* dialog = new MaterialDialog(parent, QStringLiteral("failureDialog"), title);
    auto* text = new QLabel(QString::fromStdString(message), dialog);
    text->setObjectName(QStringLiteral("failureLabel"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleProperty(text, "textStyle", QStringLiteral("bodyMedium"));
    setStyleProperty(text, "tone", QStringLiteral("variant"));
    dialog->contentLayout()->addWidget(text);
    QPushButton* ok = dialog->addButton(QStringLiteral("okButton"), QObject::tr("OK"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // Nothing depends on how the notice is closed, but this call is what opens it.
    dialog->openThen([](bool) {});
}
