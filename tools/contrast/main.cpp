#include <QTextStream>

#include "contrast.h"
#include "theme.h"

namespace {

QString ratioCell(double ratio, double minimum) {
    const QString figure = QString::number(ratio, 'f', 2) + QStringLiteral(":1");
    return ratio >= minimum ? figure : QStringLiteral("**%1**").arg(figure);
}

} // namespace

// Writes the WCAG contrast ratio of every pair of colours the screens draw, in both themes, as a
// Markdown table. A ratio under its pair's minimum is in bold.
int main() {
    QTextStream out(stdout);
    out << "| Where | Colour | On | Light | Dark | Needs |\n";
    out << "|---|---|---|---|---|---|\n";
    for (const ColorPair& pair : colorPairs()) {
        const double light = contrastRatio(namedColor(ColorScheme::light(), pair.foreground),
                                           namedColor(ColorScheme::light(), pair.background));
        const double dark = contrastRatio(namedColor(ColorScheme::dark(), pair.foreground),
                                          namedColor(ColorScheme::dark(), pair.background));
        out << "| " << pair.where << " | " << pair.foreground << " | " << pair.background << " | "
            << ratioCell(light, pair.minimum()) << " | " << ratioCell(dark, pair.minimum()) << " | "
            << pair.minimum() << ":1" << (pair.ours ? " (our choice)" : "") << " |\n";
    }
    return 0;
}
