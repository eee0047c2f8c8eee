#pragma once

// What the engine does differently on Windows, where the host owns the process, its one top-level
// window and the message loop.

#include <windows.h>

class QWidget;

namespace vantrel::engine {

class EngineView;
class ViewController;

// The process's Qt runtime: started for the first view controller, ended with the last one. False
// when a Qt application of another kind already runs in the process.
bool retainRuntime();
void releaseRuntime();

// Gives the view a native window of its own, which the host embeds in its top-level window.
void prepareNativeView(EngineView* view);
// Once the host has made the view's window its child: puts the view on the screen of the host's
// monitor, has Qt take its window for one embedded in the host's, and shows it.
void adoptHostWindow(ViewController& controller);
// Before the host's window takes the rectangle Windows suggests for a monitor of another scale:
// moves the view to that monitor's screen, and makes it fill the client area again afterwards.
void followDpiChange(ViewController& controller, const RECT& suggested);
// Whether the view's window is shown, its ancestors included.
bool isOnScreen(const QWidget* view);

} // namespace vantrel::engine
