#include "ui/schedule_management.h"

#include <memory>
#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "theme.h"
#include "ui/widgets/circular_progress.h"
#include "ui/widgets/material_dialog.h"

namespace {

// What the Load dialog's content shows, in the order of its pages.
enum LoadPage { Waiting = 0, Failed = 1, Titles = 2 };

// The Load dialog's content: one page for each LoadPage, the waiting one shown first.
struct LoadContent {
    QStackedWidget* pages;
    QLabel* error;
    QListWidget* titles;
};

void addWaitingPage(QStackedWidget* pages) {
    auto* waiting = new QWidget(pages);
    auto* spinner = new CircularProgress(waiting);
    spinner->setObjectName(QStringLiteral("loadProgress"));
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    pages->insertWidget(Waiting, waiting);
}

QLabel* addErrorPage(QStackedWidget* pages) {
    auto* errorScroll = new QScrollArea(pages);
    errorScroll->setFrameShape(QFrame::NoFrame);
    errorScroll->setWidgetResizable(true);
    auto* error = new QLabel(errorScroll);
    error->setObjectName(QStringLiteral("loadError"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleProperty(error, "textStyle", QStringLiteral("bodyMedium"));
    errorScroll->setWidget(error);
    // The text stands on the dialog's own surface, as the rows do.
    error->setAutoFillBackground(false);
    pages->insertWidget(Failed, errorScroll);
    return error;
}

QListWidget* addTitlesPage(QStackedWidget* pages) {
    auto* titles = new QListWidget(pages);
    titles->setObjectName(QStringLiteral("scheduleList"));
    titles->setAccessibleName(QObject::tr("Schedules"));
    titles->setFrameShape(QFrame::NoFrame);
    titles->setUniformItemSizes(true);
    titles->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows stand on the dialog's own surface.
    titles->viewport()->setAutoFillBackground(false);
    pages->insertWidget(Titles, titles);
    return titles;
}

LoadContent makeLoadContent(QWidget* dialog) {
    auto* pages = new QStackedWidget(dialog);
    pages->setObjectName(QStringLiteral("loadContent"));
    addWaitingPage(pages);
    QLabel* error = addErrorPage(pages);
    QListWidget* titles = addTitlesPage(pages);
    pages->setCurrentIndex(Waiting);
    return {pages, error, titles};
}

// Shows the titles read, one row each, or the error that reading them ended with.
void showNames(const LoadContent& content, const Result<std::vector<std::string>>& names) {
    if (!names) {
        content.error->setText(QObject::tr("ERROR: ") +
                               QString::fromStdString(names.error().message));
        content.pages->setCurrentIndex(Failed);
        return;
    }
    for (const std::string& title : names.value()) {
        auto* item = new QListWidgetItem(QString::fromStdString(title), content.titles);
        // The title handed on is the one read, byte for byte, not its round trip through
        // the display text.
        item->setData(Qt::UserRole, QByteArray::fromStdString(title));
        item->setData(Qt::AccessibleTextRole, item->text());
    }
    // The first title is the current one when the list takes the focus, so that Down moves
    // to the second and Enter loads the first.
    if (content.titles->count() > 0) {
        content.titles->setCurrentRow(0);
    }
    content.pages->setCurrentIndex(Titles);
}

// The title as the question before closing shows it: a word wider than the dialog's widest line,
// quotes included, is shortened in its middle, so that the question still wraps at its spaces
// and the dialog keeps to the window's width. Any other title stands as typed.
QString fittedTitle(const QString& title, const QFontMetrics& metrics, int lineWidth) {
    const int width = lineWidth - metrics.horizontalAdvance(QStringLiteral("“”?"));
    QStringList words = title.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) > width) {
            word = metrics.elidedText(word, Qt::ElideMiddle, width);
        }
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

Pending<Done> saveSchedule(QWidget* parent, const std::optional<std::string>& initialTitle,
                           std::function<void(std::string)> onSave) {
    auto* dialog = new MaterialDialog(parent, QStringLiteral("saveScheduleDialog"),
                                      QObject::tr("Save schedule"));
    auto* label = new QLabel(QObject::tr("Schedule title"), dialog);
    label->setObjectName(QStringLiteral("titleLabel"));
    setStyleProperty(label, "textStyle", QStringLiteral("bodySmall"));
    setStyleProperty(label, "tone", QStringLiteral("variant"));
    const std::string initial = initialTitle.value_or(std::string());
    auto* field = new QLineEdit(QString::fromStdString(initial), dialog);
    field->setObjectName(QStringLiteral("titleField"));
    field->setAccessibleName(label->text());
    label->setBuddy(field);
    auto* fieldLayout = new QVBoxLayout;
    fieldLayout->setSpacing(4);
    fieldLayout->addWidget(label);
    fieldLayout->addWidget(field);
    dialog->contentLayout()->addLayout(fieldLayout);
    dialog->contentLayout()->addStretch(1);

    QPushButton* cancel = dialog->addButton(QStringLiteral("cancelButton"), QObject::tr("Cancel"));
    QPushButton* save = dialog->addButton(QStringLiteral("saveButton"), QObject::tr("Save"));
    // Enter in the field saves, as pressing "Save" does.
    save->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);

    // The text is read when the dialog closes, before the field goes with it.
    auto text = std::make_shared<std::string>();
    // A title left as it was goes back byte for byte, even where its bytes are not valid UTF-8
    // and the field could only show a stand-in for them.
    QObject::connect(dialog, &QDialog::accepted, dialog, [text, field, initial] {
        const QString typed = field->text();
        *text = typed == QString::fromStdString(initial) ? initial : typed.toStdString();
    });

    // The field waits to be clicked or tabbed into; the dialog itself holds the focus.
    dialog->setFocusPolicy(Qt::StrongFocus);
    dialog->setFocus(Qt::OtherFocusReason);

    Pending<Done> done;
    dialog->openThen([done, text, onSave = std::move(onSave)](bool saved) {
        if (saved) {
            onSave(*text);
        }
        done.complete(Done{});
    });
    return done;
}

Pending<Done> loadSchedule(QWidget* parent, std::function<void(std::string)> onLoad,
                           const Pending<std::vector<std::string>>& scheduleNames) {
    auto* dialog = new MaterialDialog(parent, QStringLiteral("loadScheduleDialog"),
                                      QObject::tr("Load schedule"));
    const LoadContent content = makeLoadContent(dialog);
    dialog->contentLayout()->addWidget(content.pages, 1);
    dialog->resize(dialog->minimumWidth(), 360);

    QPushButton* cancel = dialog->addButton(QStringLiteral("cancelButton"), QObject::tr("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // A row is chosen by a click, or by Enter on the current row.
    auto chosen = std::make_shared<std::string>();
    auto choose = [dialog, chosen](QListWidgetItem* item) {
        *chosen = item->data(Qt::UserRole).value<QByteArray>().toStdString();
        dialog->accept();
    };
    QObject::connect(content.titles, &QListWidget::itemClicked, dialog, choose);
    QObject::connect(content.titles, &QListWidget::itemActivated, dialog, choose);

    scheduleNames.then(dialog, [content](const Result<std::vector<std::string>>& names) {
        showNames(content, names);
    });

    Pending<Done> done;
    dialog->openThen([done, chosen, onLoad = std::move(onLoad)](bool loaded) {
        if (loaded) {
            onLoad(*chosen);
        }
        done.complete(Done{});
    });
    return done;
}

Pending<SaveBeforeClosing> askToSaveBeforeClosing(QWidget* parent, const std::string& title) {
    const QString typed = QString::fromStdString(title);
    const auto question = [&typed](const QString& shown) {
        return typed.isEmpty() ? QObject::tr("Save this schedule before closing?")
                               : QObject::tr("Save changes to “%1” before closing?").arg(shown);
    };
    // The question is the dialog's headline; a screen reader reads it whole.
    auto* dialog =
        new MaterialDialog(parent, QStringLiteral("saveBeforeClosingDialog"), question(typed));
    auto* headline = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    headline->ensurePolished();
    headline->setText(
        question(fittedTitle(typed, headline->fontMetrics(), dialog->widestContent())));

    QPushButton* save = dialog->addButton(QStringLiteral("saveButton"), QObject::tr("Save"));
    QPushButton* dontSave =
        dialog->addButton(QStringLiteral("dontSaveButton"), QObject::tr("Don't Save"));
    QPushButton* cancel = dialog->addButton(QStringLiteral("cancelButton"), QObject::tr("Cancel"));
    save->setDefault(true);
    auto answer = std::make_shared<SaveBeforeClosing>(SaveBeforeClosing::Cancel);
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, answer] {
        *answer = SaveBeforeClosing::Save;
        dialog->accept();
    });
    QObject::connect(dontSave, &QPushButton::clicked, dialog, [dialog, answer] {
        *answer = SaveBeforeClosing::DontSave;
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // No button has the focus at first, so that no ring shows before a key is pressed; Enter
    // saves, and Tab goes to the buttons in their order.
    dialog->setFocusPolicy(Qt::StrongFocus);
    dialog->setFocus(Qt::OtherFocusReason);

    Pending<SaveBeforeClosing> answered;
    dialog->openThen([answered, answer](bool accepted) {
        answered.complete(accepted ? *answer : SaveBeforeClosing::Cancel);
    });
    return answered;
}
