#pragma once

class QWidget;

namespace vantrel::engine {

// Reads the system's font configuration and font folders again, so that fonts installed or
// removed since the start can be drawn (or stop being offered); application fonts stay.
void reloadSystemFonts();

// Tells `root` and every widget inside it that fonts changed, so that they measure and draw
// their text again.
void notifyFontChange(QWidget* root);

} // namespace vantrel::engine
