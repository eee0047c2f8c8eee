#include "ui/widgets/plain_text.h"

#include <QTextDocument>

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    // Rich text that says the same: every markup character escaped, the white space kept.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
