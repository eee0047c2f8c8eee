#pragma once

class QPainter;
class QRect;
class QString;

// Draws `text` on one line, left-aligned and centred in the height of `rect`, in the painter's
// font and pen, elided at the end where it is wider than `rect`: exactly what
// drawText(rect, AlignLeft | AlignVCenter | TextSingleLine, elidedText(text, ElideRight, width))
// draws, but a text that fits is shaped once instead of twice, since one layout both measures and
// draws it. For list rows, which draw many such lines at start.
void drawElidedLine(QPainter* painter, const QRect& rect, const QString& text);
