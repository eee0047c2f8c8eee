/*
 * Builds one page of sample widgets by hand and registers it twice, once plain and once with the
 * keyboard on the dialog's Save button. The stacking comes from parentage: the list and the scrim
 * are children of the page, the dialog and the sheet children of the scrim. Looks are chosen
 * through style properties rather than colours set here. Everything hangs from the returned page,
 * so deleting it frees the whole tree.
 */
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gallery.h"
#include "style/icons.h"
#include "theme.h"

namespace {

QLabel* label(const QString& text, const char* style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setStyleProperty(l, "textStyle", QString::fromLatin1(style));
    return l;
}

// A list of titles under a dimmed page, a dialog over it, and a bottom sheet: the surfaces
// that float above a page.
QWidget* surfacesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    for (const char* title : {"Monday stand-up", "Sprint review", "Workshop", "Board meeting",
                              "Retrospective", "Town hall", "Interview loop"}) {
        list->addItem(QString::fromLatin1(title));
    }
    list->setCurrentRow(1);
    layout->addWidget(list);

    // The scrim stays out of the page's layout. As a later sibling it is painted over the list,
    // and its fixed geometry has to match the 400 by 720 size given at registration.
    auto* scrim = new QWidget(page);
    setStyleProperty(scrim, "surface", QStringLiteral("scrim"));
    scrim->setGeometry(0, 0, 400, 720);

    auto* dialog = new QDialog(scrim);
    dialog->setWindowFlags(Qt::Widget); // drawn in the page, not as a window of its own
    setStyleProperty(dialog, "surface", QStringLiteral("dialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(label(QStringLiteral("Save Schedule"), "headlineSmall", dialog));
    auto* field = new QLineEdit(QStringLiteral("Sprint review"), dialog);
    setStyleProperty(field, "fieldStyle", QStringLiteral("outlined"));
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), dialog));
    auto* save = new QPushButton(QStringLiteral("Save"), dialog);
    // The focus_dialog page finds the button by this name, so the two must change together.
    save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(save);
    column->addLayout(buttons);
    // Centred by hand in the 400 wide page: 24 + 352 + 24. It ends at 120 + 200 = 320, clear of
    // the sheet that starts at 440.
    dialog->setGeometry(24, 120, 352, 200);
    dialog->show();

    auto* sheet = new QWidget(scrim);
    setStyleProperty(sheet, "surface", QStringLiteral("sheet"));
    auto* form = new QVBoxLayout(sheet);
    form->setContentsMargins(24, 24, 24, 24);
    form->setSpacing(12);
    form->addWidget(label(QStringLiteral("New segment"), "titleLarge", sheet));
    auto* name = new QLineEdit(sheet);
    name->setPlaceholderText(QStringLiteral("Name"));
    form->addWidget(name);
    auto* row = new QHBoxLayout;
    auto* minutes = new QLineEdit(QStringLiteral("5"), sheet);
    auto* seconds = new QLineEdit(QStringLiteral("75x"), sheet);
    // Nothing checks the text "75x" here; the error look is switched on directly.
    setStyleProperty(seconds, "error", true);
    row->addWidget(minutes);
    row->addWidget(seconds);
    form->addLayout(row);
    auto* submit = new QPushButton(QStringLiteral("Save"), sheet);
    setStyleProperty(submit, "buttonStyle", QStringLiteral("filled"));
    form->addWidget(submit, 0, Qt::AlignRight);
    // Full width and flush with the bottom edge: 440 + 280 = 720.
    sheet->setGeometry(0, 440, 400, 280);
    return page;
}

// Initialising this constant is what registers the pages, before main() runs; the page itself is
// built only when its function is called.
const bool registered =
    registerGalleryPage(QStringLiteral("surfaces"), {surfacesPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("focus_dialog"),
                        {surfacesPage, {400, 720}, [](QWidget* page) {
                             focusAsByKeyboard(page, "saveButton");
                         }});

} // namespace
