#pragma once

#include <QString>

// Text the user typed (a segment's name, a schedule's title) is shown as it was typed, never
// read as markup. Labels take it with Qt::PlainText; a tooltip has no such setting and reads
// anything that looks like markup as markup, so it gets the text in a form that shows as typed.
QString plainToolTip(const QString& text);
