#include "ui/timer_edit.h"

#include <memory>
#include <optional>
#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/integer_text.h"
#include "theme.h"
#include "ui/widgets/bottom_sheet.h"

namespace {

constexpr int margin = 10;
constexpr int gap = 20;

// An empty result means that parseInteger refused the text; _submit() turns it into the field's
// message.
std::optional<std::int64_t> readInteger(const QLineEdit* edit) {
    return parseInteger(edit->text().toStdString());
}

} // namespace

TimerEdit::TimerEdit(const TimerPtr& timer, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _clock(&clock)
    , _name(_makeField(tr("Timer name"), QStringLiteral("name")))
    , _minutes(_makeField(tr("Minutes"), QStringLiteral("minutes")))
    , _seconds(_makeField(tr("Seconds"), QStringLiteral("seconds")))
    , _button(new QPushButton(this)) {
    setObjectName(QStringLiteral("timerEdit"));
    // A click on the form's free space takes the focus out of the fields, as Enter in
    // "Seconds" does.
    setFocusPolicy(Qt::ClickFocus);

    if (timer) {
        _name.edit->setText(QString::fromStdString(timer->name()));
        _minutes.edit->setText(QString::number(timer->minutes()));
        _seconds.edit->setText(QString::number(timer->seconds()));
    }
    _button->setObjectName(QStringLiteral("submitButton"));
    _button->setText(timer ? tr("Update") : tr("Add"));
    _button->setAccessibleName(_button->text());
    // Enter on the focused button presses it, as Space does. Outside a dialog that is all an
    // "auto default" button does: Enter in a field never presses it.
    _button->setAutoDefault(true);
    setStyleProperty(_button, "buttonStyle", QStringLiteral("filled"));

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(gap);
    for (const Field* field : {&_minutes, &_seconds}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(field->label);
        column->addWidget(field->edit);
        column->addWidget(field->message);
        // A message under one field only lengthens its own column: the room it takes in the
        // other column goes below that column's field, which stays level with its neighbour.
        column->addStretch(1);
        numbers->addLayout(column, 1);
    }
    auto* name = new QVBoxLayout;
    name->setSpacing(4);
    name->addWidget(_name.label);
    name->addWidget(_name.edit);
    name->addWidget(_name.message);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addLayout(name);
    layout->addSpacing(gap);
    layout->addLayout(numbers);
    layout->addSpacing(gap);
    layout->addStretch(1);
    layout->addWidget(_button, 0, Qt::AlignHCenter);
    layout->addSpacing(margin);

    connect(_name.edit, &QLineEdit::returnPressed, this,
            [this] { _minutes.edit->setFocus(Qt::OtherFocusReason); });
    connect(_minutes.edit, &QLineEdit::returnPressed, this,
            [this] { _seconds.edit->setFocus(Qt::OtherFocusReason); });
    connect(_seconds.edit, &QLineEdit::returnPressed, this,
            [this] { setFocus(Qt::OtherFocusReason); });
    connect(_button, &QPushButton::clicked, this, &TimerEdit::_submit);
}

// The key prefixes the object names: "minutes" gives "minutesLabel", "minutesField" and
// "minutesMessage". The widgets are children of the form, which deletes them.
TimerEdit::Field TimerEdit::_makeField(const QString& label, const QString& key) {
    Field field{new QLabel(label, this), new QLineEdit(this), new QLabel(this)};
    field.label->setObjectName(key + QStringLiteral("Label"));
    field.label->setBuddy(field.edit);
    setStyleProperty(field.label, "textStyle", QStringLiteral("bodySmall"));
    setStyleProperty(field.label, "tone", QStringLiteral("variant"));
    field.edit->setObjectName(key + QStringLiteral("Field"));
    field.edit->setAccessibleName(label);
    field.message->setObjectName(key + QStringLiteral("Message"));
    field.message->setWordWrap(true);
    // A hidden label takes no room in the layout, so the form grows only when a message is shown.
    field.message->hide();
    setStyleProperty(field.message, "textStyle", QStringLiteral("bodySmall"));
    setStyleProperty(field.message, "tone", QStringLiteral("error"));
    return field;
}

QString TimerEdit::buttonLabel() const {
    return _button->text();
}

void TimerEdit::focusName() {
    _name.edit->setFocus(Qt::OtherFocusReason);
}

void TimerEdit::keyPressEvent(QKeyEvent* event) {
    // Enter that a field left over stops here: it never presses the button or reaches a page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// An empty message clears the field's error state: the label goes, and so do the description for
// screen readers and the error look.
void TimerEdit::_showMessage(const Field& field, const QString& message) {
    field.message->setText(message);
    field.message->setVisible(!message.isEmpty());
    field.edit->setAccessibleDescription(message);
    setStyleProperty(field.edit, "error", !message.isEmpty());
}

void TimerEdit::_submit() {
    if (_submittedOnce) {
        return;
    }
    // Nothing is trimmed: a name of spaces is a name.
    const QString name = _name.edit->text();
    const std::optional<std::int64_t> minutes = readInteger(_minutes.edit);
    const std::optional<std::int64_t> seconds = readInteger(_seconds.edit);
    _showMessage(_name, name.isEmpty() ? tr("Timer must have a name") : QString());
    _showMessage(_minutes, minutes ? QString() : tr("Invalid value"));
    _showMessage(_seconds, seconds ? QString() : tr("Invalid value"));
    if (name.isEmpty() || !minutes || !seconds) {
        // The keyboard goes where the first thing to mend is.
        const Field& first = name.isEmpty() ? _name : !minutes ? _minutes : _seconds;
        first.edit->setFocus(Qt::OtherFocusReason);
        return;
    }

    _submittedOnce = true;
    Q_EMIT submitted(std::make_shared<Timer>(name.toStdString(), *minutes, *seconds, *_clock));
}

BottomSheet* showTimerEditSheet(QWidget* page, const TimerPtr& timer,
                                std::function<void(TimerPtr)> onSubmit, const Clock& clock) {
    auto* edit = new TimerEdit(timer, clock);
    BottomSheet* sheet = BottomSheet::open(page, edit);
    QObject::connect(edit, &TimerEdit::submitted, sheet,
                     [sheet, onSubmit = std::move(onSubmit)](const TimerPtr& made) {
                         sheet->dismissThen([onSubmit, made] { onSubmit(made); });
                     });
    edit->focusName();
    return sheet;
}
