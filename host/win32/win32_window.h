#pragma once

#include <windows.h>

#include <string>

#include "engine_project.h"

// A top-level window that sizes itself for the DPI of the monitor it opens on, themes its title
// bar after the user's app mode and keeps one child window filling its client area. Derived
// classes see every message through HandleMessage and hook the window's creation and destruction.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;
    Win32Window(Win32Window&&) = delete;
    Win32Window& operator=(Win32Window&&) = delete;

    // Creates the window hidden at `origin` and `size` (logical pixels, outer size) scaled for the
    // monitor nearest to `origin` and fitted into that monitor's work area, then runs OnCreated.
    // A window this object already had is destroyed first. True when the window exists and
    // OnCreated succeeded.
    bool Open(const std::wstring& title, const WindowPoint& origin, const WindowSize& size);

    // Shows the window in its normal state; true if it was visible before.
    bool Show();

    // Runs OnDestroying, destroys the window if there is one and, when no window object is left,
    // unregisters the window class.
    void Destroy();

    // Makes `child` the content of the window: a child window filling the client area, with the
    // keyboard focus whenever the window is active.
    void EmbedChild(HWND child);

    // Whether destroying the window posts the quit message that ends the message loop.
    void SetQuitWhenClosed(bool quitWhenClosed);

    // The client rectangle in physical pixels (left and top are 0).
    RECT ClientBounds() const;

    HWND GetHandle() const { return _windowHandle; }

    // The window procedure of the window class: binds each window to its object on creation and
    // hands every later message to that object's HandleMessage.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept;

    // Gives the window's title bar the dark look when the user chose dark apps, the light look
    // when they chose light ones, and leaves it alone when the choice cannot be read.
    static void ApplyTitleBarTheme(HWND window);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    // Runs once the hidden window exists and its title bar is themed; false makes Open fail.
    virtual bool OnCreated();

    // Runs before the window is destroyed, and again from the destroy message.
    virtual void OnDestroying();

private:
    // Destroys the window if there is one and, when no window object is left, unregisters the
    // window class.
    void DestroyHandle();

    bool _quitWhenClosed = false;
    HWND _windowHandle = nullptr;
    HWND _childHandle = nullptr;
};
