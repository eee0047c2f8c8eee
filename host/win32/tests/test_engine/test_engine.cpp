// An engine for the host's tests: the engine library's interface over a plain Win32 child window.
// It draws a frame when asked to, when painted, and (as a real engine does once the application is
// running) once on its own; it answers plug-in channels and records what the host did to it.

#include "test_engine_control.h"
#include "vantrel/engine.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Handed to plug-ins as a bare pointer but owned by the engine, so it is valid no longer than the
// engine it points to.
struct VtPluginRegistrar_ {
    VtEngineRef engine;
    std::string name;
};

struct VtEngine_ {
    // Held through pointers, so that registrars already handed out keep their addresses when the
    // vector grows.
    std::vector<std::unique_ptr<VtPluginRegistrar_>> registrars;
    struct Channel {
        VtMethodHandler handler;
        void* userData;
    };
    std::map<std::string, Channel> channels;
    // Good for one frame: DrawFrame clears it as it runs it, and the host has to register again
    // for another.
    VtNextFrameCallback nextFrame = nullptr;
    void* nextFrameContext = nullptr;
    // Set while a view controller owns this engine. During that time VtEngineDestroy refuses the
    // engine, and destroying the controller deletes it.
    VtViewControllerRef controller = nullptr;
};

// The view needs a parent from its creation on, before the host has placed it in its own window.
// Until then the holder is its root, which is how TopLevelOf recognises a view not yet taken over.
struct VtView_ {
    HWND holder = nullptr; // hidden parent of the view until the host takes it over
    HWND window = nullptr;
};

struct VtViewController_ {
    VtEngineRef engine = nullptr;
    VtView_ view;
    // Keeps the frames that follow from posting a second close message.
    bool closeRequested = false;
};

// Lives on the stack of VtTestEngineCallPlugin, so a handler must answer before it returns. The
// flag answered lets a second answer be told from the first.
struct VtReply_ {
    bool answered = false;
    bool success = false;
    std::string text;
};

namespace {

// From the range Windows leaves to applications, so it cannot collide with a system message sent
// to the view.
constexpr UINT renderMessage = WM_APP + 1;
constexpr UINT_PTR closeTimer = 1;
constexpr const wchar_t* viewClassName = L"VantrelTestEngineView";

// WhenShown closes the window from the first frame that leaves it visible; Later closes it from a
// timer and so works even when no frame is drawn.
enum class CloseMode { None, WhenShown, Later };

// The state of the whole engine library in this process, shared by its exported functions, the
// window hooks and the view procedure. There is no lock, so calls are expected on one thread.
struct State {
    VtTestEngineConfig config{};
    bool configuredByTest = false;
    bool environmentRead = false;
    CloseMode close = CloseMode::None;
    std::string logPath;
    VtTestEngineRecord record{};
    // The handles alive at this moment. Looking a pointer up here tells a stale one without
    // reading the memory behind it.
    std::set<VtEngineRef> engines;
    std::set<VtViewControllerRef> controllers;
    // Where VtTestEngineCallPlugin sends its calls. It becomes null when that engine is deleted
    // and does not fall back to an older one.
    VtEngineRef newest = nullptr;
    HHOOK beforeHook = nullptr;
    HHOOK afterHook = nullptr;
    // What the executable gave SetCurrentProcessExplicitAppUserModelID, if it called it.
    std::optional<std::string> appId;
};

// Built at the first call, so it does not depend on the order in which other static objects are
// initialised.
State& TheState() {
    static State instance;
    return instance;
}

void ReadEnvironment();

void Log(const std::string& line) {
    ReadEnvironment();
    if (TheState().logPath.empty()) {
        return;
    }
    // The file is opened and closed for each line, so what was logged before a crash or a forced
    // end is on disk. Binary mode keeps the line feed as a single byte.
    if (FILE* file = std::fopen(TheState().logPath.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Reported both ways, as a count for tests that read the record and as a line for tests that read
// the log. The caller then returns without acting on the bad handle.
void Misuse(const char* function) {
    ++TheState().record.misuses;
    Log(std::string("misuse ") + function);
}

std::string Narrow(const wchar_t* text) {
    if (text == nullptr) {
        return "(none)";
    }
    // A length of -1 makes the result count the terminator: "ab" measures 3 and gives a string of
    // 2. So 1 means an empty text and 0 a failed conversion, and both return an empty string.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::string Hex(const char* text) {
    std::string out;
    char digits[3];
    for (const char* at = text; *at != '\0'; ++at) {
        // Two digits and a terminator fill the buffer. Without the cast a byte from 0x80 up could
        // be widened as a negative number and print as eight digits.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(*at));
        out += digits;
    }
    return out.empty() ? "-" : out;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty string, which matches none of the known switch values and
    // so selects the default.
    return value == nullptr ? std::string() : std::string(value);
}

std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// The host's window is told by its class name, since the hooks see the messages of other windows
// on the thread too, such as the view's own.
bool IsHostWindow(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return std::wcscmp(name, L"HOST_RUNNER_WIN32_WINDOW") == 0;
}

// Watches the host's window from the outside: when it is shown and when its destroy message
// begins and ends.
LRESULT CALLBACK BeforeWindowProcedure(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (IsHostWindow(message->hwnd)) {
            // This message is also sent when a window is hidden, with wParam at zero, so just the
            // nonzero case counts as shown.
            if (message->message == WM_SHOWWINDOW && message->wParam != FALSE) {
                Log("shown");
            } else if (message->message == WM_DESTROY) {
                Log("destroy-begin");
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK AfterWindowProcedure(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        // This hook runs after the window procedure has returned, so whatever the host tears down
        // while handling the message is logged between the two destroy lines.
        if (message->message == WM_DESTROY && IsHostWindow(message->hwnd)) {
            Log("destroy-end");
        }
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

// The switches of a host started by a test, read once, at the first call that needs them.
void ReadEnvironment() {
    State& s = TheState();
    if (s.environmentRead) {
        return;
    }
    s.environmentRead = true;
    s.logPath = Environment("VANTREL_TEST_ENGINE_LOG");
    // A test that has called VtTestEngineConfigure keeps its own settings: it takes the log path
    // from the environment, but no switches and no hooks.
    if (s.configuredByTest) {
        return;
    }
    const std::string fail = Environment("VANTREL_TEST_ENGINE_FAIL");
    s.config.failEngine = fail == "engine";
    s.config.failView = fail == "view";
    const std::string frames = Environment("VANTREL_TEST_ENGINE_FRAMES");
    // An unset or unknown value means normal frames, and likewise no automatic close below.
    s.config.frames = frames == "before-callback" ? VtTestFramesBeforeCallback
                      : frames == "never"         ? VtTestFramesNever
                                                  : VtTestFramesNormal;
    const std::string close = Environment("VANTREL_TEST_ENGINE_CLOSE");
    s.close = close == "shown"   ? CloseMode::WhenShown
              : close == "later" ? CloseMode::Later
                                 : CloseMode::None;
    // The hooks watch the current thread, so the first engine call has to come from the thread
    // that runs the host's window. They do nothing but log, so without a log path they are left
    // out.
    if (!s.logPath.empty() && s.beforeHook == nullptr) {
        s.beforeHook = ::SetWindowsHookExW(WH_CALLWNDPROC, BeforeWindowProcedure, nullptr,
                                           ::GetCurrentThreadId());
        s.afterHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProcedure, nullptr,
                                          ::GetCurrentThreadId());
    }
}

HWND TopLevelOf(const VtView_& view) {
    // The topmost parent is the holder until the host moves the view into its own window, and that
    // case counts as having no top-level window.
    HWND root = ::GetAncestor(view.window, GA_ROOT);
    return root == view.holder ? nullptr : root;
}

// One frame: the view has been drawn (or would have been), so the next-frame callback runs.
void DrawFrame(VtViewController_& controller) {
    State& s = TheState();
    HWND top = TopLevelOf(controller.view);
    // Taken before the callback below runs, so the frame line tells whether the window was visible
    // while the frame was drawn, not after the callback showed it.
    const bool visible = top != nullptr && ::IsWindowVisible(top) != FALSE;
    ++s.record.frames;
    if (s.record.frames == 1) {
        s.record.visibleAtFirstFrame = visible;
    }
    Log("frame " + std::to_string(s.record.frames) + " visible=" + (visible ? "1" : "0"));
    if (top != nullptr) {
        // The child's rectangle is read in screen coordinates and then mapped, as two points, into
        // the client area of the top-level window. A view that fills it thus logs the same numbers
        // as the client line.
        RECT window{};
        RECT client{};
        RECT child{};
        ::GetWindowRect(top, &window);
        ::GetClientRect(top, &client);
        ::GetWindowRect(controller.view.window, &child);
        ::MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&child), 2);
        const UINT dpi = VtGetDpiForMonitor(::MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST));
        Log("window " + RectText(window));
        Log("client " + RectText(client));
        Log("child " + RectText(child));
        Log("dpi " + std::to_string(dpi));
    }

    VtEngine_& engine = *controller.engine;
    if (engine.nextFrame != nullptr) {
        // Copied and cleared before the call, so the callback runs once, and a new one that it
        // registers for the next frame is not wiped out afterwards.
        const VtNextFrameCallback callback = engine.nextFrame;
        void* context = engine.nextFrameContext;
        engine.nextFrame = nullptr;
        engine.nextFrameContext = nullptr;
        ++s.record.callbacksRun;
        Log("callback-run");
        callback(context);
    }

    // Visibility is asked again because the callback may just have shown the window. The close
    // message is posted, not sent, so the window is not destroyed while this function is still
    // using the controller.
    if (s.close == CloseMode::WhenShown && !controller.closeRequested && top != nullptr &&
        ::IsWindowVisible(top) != FALSE) {
        controller.closeRequested = true;
        Log("close");
        ::PostMessageW(top, WM_CLOSE, 0, 0);
    }
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The holder has the same window class but no controller stored, and the view has none while
    // it is being created or destroyed. Messages at those times therefore find null and draw no
    // frame.
    auto* controller =
        reinterpret_cast<VtViewController_*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // Painting is finished before DrawFrame is called, so the host's callback runs outside the
    // paint. When frames are switched off the area is still painted, which keeps Windows from
    // asking again and again.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC context = ::BeginPaint(window, &paint);
        RECT area{};
        ::GetClientRect(window, &area);
        HBRUSH brush = ::CreateSolidBrush(RGB(0x1f, 0x6e, 0x5c));
        ::FillRect(context, &area, brush);
        ::DeleteObject(brush);
        ::SetBkMode(context, TRANSPARENT);
        ::SetTextColor(context, RGB(0xff, 0xff, 0xff));
        ::DrawTextW(context, L"test engine view", -1, &area,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::EndPaint(window, &paint);
        if (controller != nullptr && TheState().config.frames != VtTestFramesNever) {
            DrawFrame(*controller);
        }
        return 0;
    }
    case renderMessage:
        if (controller != nullptr && TheState().config.frames != VtTestFramesNever) {
            DrawFrame(*controller);
        }
        return 0;
    case WM_TIMER:
        // A timer repeats until it is killed, so stopping it first gives a single close. If the
        // host has not taken the view over, there is no window to close and nothing is logged.
        if (wparam == closeTimer && controller != nullptr) {
            ::KillTimer(window, closeTimer);
            if (HWND top = TopLevelOf(controller->view)) {
                Log("close");
                ::PostMessageW(top, WM_CLOSE, 0, 0);
            }
        }
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

// A class name can be registered once per process, while controllers may be created many times.
void RegisterViewClass() {
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = ViewProcedure;
    viewClass.hInstance = ::GetModuleHandleW(nullptr);
    viewClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = viewClassName;
    ::RegisterClassW(&viewClass);
    registered = true;
}

// Takes any pointer value, null and already deleted ones included, because it only looks the value
// up. The function name goes into the misuse line to show which call was at fault.
bool LiveEngine(VtEngineRef engine, const char* function) {
    if (TheState().engines.count(engine) == 0) {
        Misuse(function);
        return false;
    }
    return true;
}

// The same guard for controllers; callers must not touch the controller before it has returned
// true.
bool LiveController(VtViewControllerRef controller, const char* function) {
    if (TheState().controllers.count(controller) == 0) {
        Misuse(function);
        return false;
    }
    return true;
}

// Callers have checked the engine with LiveEngine or own it through a controller. It leaves the
// set before it is freed, so a later call with the old pointer is reported as misuse.
void DeleteEngine(VtEngineRef engine) {
    TheState().engines.erase(engine);
    if (TheState().newest == engine) {
        TheState().newest = nullptr;
    }
    ++TheState().record.enginesDestroyed;
    Log("engine-destroyed");
    delete engine;
}

// Wine accepts an application user model ID for the process and keeps none, so the test engine
// stands in for the shell: loaded before the executable's entry runs, it puts a recorder into the
// executable's import of the call.
HRESULT WINAPI RecordAppUserModelId(PCWSTR id) {
    // "(null)" means the call was made with a null pointer. If it was not made at all, appId stays
    // empty and VtEngineCreate logs "(none)".
    TheState().appId = id != nullptr ? Narrow(id) : std::string("(null)");
    return S_OK;
}

void RecordTheExecutablesAppUserModelId() {
    // A null name gives the base of the executable, not of this library. The addresses inside its
    // headers are offsets from that base, which is why base is added at each step.
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return;
    }
    // The table of imported libraries has no count; an entry without a name ends it.
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "shell32.dll") != 0) {
            continue;
        }
        // Two lists run in parallel: one still holds the names of the imports, the other the
        // addresses the loader filled in. Advancing both together finds the slot that belongs to a
        // name.
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            // An import by number has no name to compare, and reading one would follow an address
            // that is not there.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name),
                            "SetCurrentProcessExplicitAppUserModelID") != 0) {
                continue;
            }
            // The page with the import addresses may be read-only once the program is loaded, so
            // it is made writable for the exchange and gets its former protection back.
            DWORD protection = 0;
            ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE,
                             &protection);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&RecordAppUserModelId);
            ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
        }
    }
}

// At load: the executable's imports are bound by then, and its entry has not run.
const bool recordingAppUserModelId = (RecordTheExecutablesAppUserModelId(), true);

} // namespace

extern "C" {

VtEngineRef VtEngineCreate(const VtEngineProperties* properties) {
    ReadEnvironment();
    State& s = TheState();
    // The size tells whether the host was built with the same layout of the structure. On a
    // mismatch no other field is read.
    if (properties == nullptr || properties->structSize != sizeof(VtEngineProperties)) {
        Misuse("VtEngineCreate");
        return nullptr;
    }
    // The process tests compare this line as a whole, so the order and spelling of its fields are
    // part of what they rely on.
    Log("engine assets=" + Narrow(properties->assetsPath) +
        " icu=" + Narrow(properties->icuDataPath) + " app=" + Narrow(properties->appLibraryPath) +
        " entry=" + (properties->entryPoint == nullptr ? "(none)" : properties->entryPoint) +
        " argc=" + std::to_string(properties->entryPointArgc) +
        " argv=" + (properties->entryPointArgv == nullptr ? "null" : "set"));
    // In hex, an argument with spaces or line breaks still takes one line, and an empty one shows
    // as "-".
    for (int i = 0; i < properties->entryPointArgc; ++i) {
        Log("arg " + std::to_string(i) + " " + Hex(properties->entryPointArgv[i]));
    }
    // The identity the host gave its process before it made the window.
    Log("app-id " + s.appId.value_or("(none)"));
    // The failure comes after the logging, so a test can still see what the host passed in.
    if (s.config.failEngine) {
        Log("engine-failed");
        return nullptr;
    }
    auto* engine = new VtEngine_;
    s.engines.insert(engine);
    s.newest = engine;
    ++s.record.enginesCreated;
    return engine;
}

void VtEngineDestroy(VtEngineRef engine) {
    if (!LiveEngine(engine, "VtEngineDestroy")) {
        return;
    }
    // An engine with a controller goes down along with it. The call is recorded as misuse and the
    // engine stays alive, so the controller's pointer to it remains good.
    if (engine->controller != nullptr) {
        Misuse("VtEngineDestroy of an engine owned by a view controller");
        return;
    }
    DeleteEngine(engine);
}

VtViewControllerRef VtViewControllerCreate(int width, int height, VtEngineRef engine) {
    State& s = TheState();
    if (!LiveEngine(engine, "VtViewControllerCreate")) {
        return nullptr;
    }
    Log("view " + std::to_string(width) + " " + std::to_string(height));
    s.record.viewWidth = width;
    s.record.viewHeight = height;
    // The engine is used up even when creation fails. The host must not destroy it afterwards, and
    // a second attempt would be caught by LiveEngine.
    if (s.config.failView) {
        Log("view-failed");
        DeleteEngine(engine);
        return nullptr;
    }

    RegisterViewClass();
    auto* controller = new VtViewController_;
    controller->engine = engine;
    engine->controller = controller;
    // The holder is created without the visible style. The view inside has that style, yet appears
    // on screen only when the window it has been moved into is shown.
    controller->view.holder =
        ::CreateWindowExW(0, viewClassName, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                          ::GetModuleHandleW(nullptr), nullptr);
    controller->view.window = ::CreateWindowExW(
        0, viewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
        controller->view.holder, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(controller->view.window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(controller));
    s.controllers.insert(controller);
    ++s.record.controllersCreated;

    // Normally the first frame is posted and waits for the host's message loop. The other case
    // draws at once, before the host holds the controller it needs to reach the engine and set a
    // callback.
    switch (s.config.frames) {
    case VtTestFramesNormal:
        ::PostMessageW(controller->view.window, renderMessage, 0, 0);
        break;
    case VtTestFramesBeforeCallback:
        DrawFrame(*controller);
        break;
    default:
        break;
    }
    // Half a second, counted by the view's own window, so the timer fires once the host is running
    // its message loop.
    if (s.close == CloseMode::Later) {
        ::SetTimer(controller->view.window, closeTimer, 500, nullptr);
    }
    return controller;
}

void VtViewControllerDestroy(VtViewControllerRef controller) {
    State& s = TheState();
    if (!LiveController(controller, "VtViewControllerDestroy")) {
        return;
    }
    // Looks for a quit message and leaves it in the queue, so the host's loop still receives it.
    // The log line shows whether the teardown came before or after the request to quit.
    MSG quit;
    const bool quitPending = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    Log(std::string("controller-destroyed quit-pending=") + (quitPending ? "1" : "0"));
    s.controllers.erase(controller);
    ++s.record.controllersDestroyed;
    ::SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, 0);
    ::DestroyWindow(controller->view.window);
    ::DestroyWindow(controller->view.holder);
    // The link is cut before the engine is deleted, and the controller is freed last because the
    // engine is reached through it. Its windows are gone by then, with the stored pointer cleared
    // first so that their last messages find no controller.
    controller->engine->controller = nullptr;
    DeleteEngine(controller->engine);
    delete controller;
}

VtEngineRef VtViewControllerGetEngine(VtViewControllerRef controller) {
    return LiveController(controller, "VtViewControllerGetEngine") ? controller->engine : nullptr;
}

VtViewRef VtViewControllerGetView(VtViewControllerRef controller) {
    // The view is a part of the controller, so this pointer ends with it and must not be freed by
    // the caller.
    return LiveController(controller, "VtViewControllerGetView") ? &controller->view : nullptr;
}

void VtViewControllerForceRedraw(VtViewControllerRef controller) {
    if (!LiveController(controller, "VtViewControllerForceRedraw")) {
        return;
    }
    ++TheState().record.forcedRedraws;
    Log("redraw");
    // Draws before returning, so a callback that is already registered runs inside this call. With
    // frames switched off the request is still counted and logged.
    if (TheState().config.frames != VtTestFramesNever) {
        DrawFrame(*controller);
    }
}

VtNativeWindow VtViewGetNativeWindow(VtViewRef view) {
    // Views are not kept in a set of live handles, so apart from null the caller must pass the
    // view of a living controller.
    return view == nullptr ? nullptr : view->window;
}

bool VtViewControllerHandleTopLevelWindowProc(VtViewControllerRef controller, HWND /*window*/,
                                              UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/,
                                              LRESULT* result) {
    State& s = TheState();
    if (!LiveController(controller, "VtViewControllerHandleTopLevelWindowProc")) {
        return false;
    }
    // The first 256 messages are kept while the count goes on, so a reader of the record has to
    // stop at 256 even when the count is higher.
    if (s.record.messagesOffered < 256) {
        s.record.offered[s.record.messagesOffered] = message;
    }
    ++s.record.messagesOffered;
    if (message == WM_FONTCHANGE) {
        Log("offered font-change");
    }
    // Zero means that no message is to be handled. The result is written just when the function
    // returns true, so on false the caller must not use it.
    if (s.config.handledMessage != 0 && message == s.config.handledMessage) {
        ++s.record.messagesHandled;
        *result = s.config.handledResult;
        return true;
    }
    return false;
}

UINT VtGetDpiForMonitor(HMONITOR monitor) {
    UINT x = 0;
    UINT y = 0;
    // A failed query, or an answer of zero, falls back to the unscaled 96, so callers can divide
    // or scale by the result.
    if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) {
        return USER_DEFAULT_SCREEN_DPI;
    }
    return x;
}

void VtEngineSetNextFrameCallback(VtEngineRef engine, VtNextFrameCallback callback, void* context) {
    if (!LiveEngine(engine, "VtEngineSetNextFrameCallback")) {
        return;
    }
    ++TheState().record.callbacksSet;
    Log("callback-set");
    // Replaces a callback that has not run yet, and null removes it. The context is passed back
    // untouched and must stay valid until the frame comes.
    engine->nextFrame = callback;
    engine->nextFrameContext = context;
}

void VtEngineReloadSystemFonts(VtEngineRef engine) {
    if (!LiveEngine(engine, "VtEngineReloadSystemFonts")) {
        return;
    }
    ++TheState().record.fontReloads;
    Log("font-reload");
}

VtPluginRegistrarRef VtEngineGetPluginRegistrar(VtEngineRef engine, const char* pluginName) {
    State& s = TheState();
    if (!LiveEngine(engine, "VtEngineGetPluginRegistrar")) {
        return nullptr;
    }
    const std::string name = pluginName == nullptr ? "" : pluginName;
    Log("registrar " + name);
    // Four names are kept, each cut to 63 characters and a terminator, while the count goes on
    // past four.
    if (s.record.registrarCount < 4) {
        std::snprintf(s.record.registrars[s.record.registrarCount], 64, "%s", name.c_str());
    }
    ++s.record.registrarCount;
    engine->registrars.push_back(
        std::make_unique<VtPluginRegistrar_>(VtPluginRegistrar_{engine, name}));
    return engine->registrars.back().get();
}

void VtEngineResyncOutputStreams(void) {
    Log("resync");
}

void VtRegistrarSetMethodHandler(VtPluginRegistrarRef registrar, const char* channel,
                                 VtMethodHandler handler, void* userData) {
    // The null test comes first because the engine is read through the registrar. A null registrar
    // is ignored without a misuse entry.
    if (registrar == nullptr || !LiveEngine(registrar->engine, "VtRegistrarSetMethodHandler")) {
        return;
    }
    Log(std::string("channel ") + channel);
    // A second handler on the same channel replaces the first. The user data is stored as a bare
    // pointer and has to live as long as the handler can be called.
    registrar->engine->channels[channel] = VtEngine_::Channel{handler, userData};
}

void VtReplySuccess(VtReplyRef reply, const char* resultJson) {
    // A second answer counts as misuse and leaves the first one in place.
    if (reply == nullptr || reply->answered) {
        Misuse("VtReplySuccess");
        return;
    }
    reply->answered = true;
    reply->success = true;
    // The text is copied, so the handler may free its own at once. No result becomes the JSON
    // value null.
    reply->text = resultJson == nullptr ? "null" : resultJson;
}

void VtReplyError(VtReplyRef reply, const char* message) {
    if (reply == nullptr || reply->answered) {
        Misuse("VtReplyError");
        return;
    }
    reply->answered = true;
    reply->success = false;
    // Unlike a missing result, a missing message becomes an empty text, since this is a plain
    // message and not JSON.
    reply->text = message == nullptr ? "" : message;
}

VtNativeWindow VtRegistrarGetTopLevelWindow(VtPluginRegistrarRef registrar) {
    if (registrar == nullptr || !LiveEngine(registrar->engine, "VtRegistrarGetTopLevelWindow")) {
        return nullptr;
    }
    VtViewController_* controller = registrar->engine->controller;
    // Null also while the view still sits in its holder, so a plug-in that asks before the host
    // has placed the view gets no window.
    return controller == nullptr ? nullptr : TopLevelOf(controller->view);
}

// Starts a test with fresh counters. Setting configuredByTest before the environment is first read
// keeps the switches found there from replacing this configuration; engines that are still alive
// are not touched.
void VtTestEngineConfigure(const VtTestEngineConfig* config) {
    State& s = TheState();
    s.config = *config;
    s.configuredByTest = true;
    s.record = VtTestEngineRecord{};
}

VtTestEngineRecord VtTestEngineGetRecord(void) {
    // A copy, so a record taken earlier does not change as the engine goes on.
    return TheState().record;
}

bool VtTestEngineCallPlugin(const char* channel, const char* method, const char* argumentsJson,
                            char* answer, size_t answerSize) {
    State& s = TheState();
    VtReply_ reply;
    // Either way of having no handler, no engine or an unknown channel, gives the same text and
    // returns false.
    if (s.newest == nullptr || s.newest->channels.count(channel) == 0) {
        reply.text = "no handler on this channel";
    } else {
        const VtEngine_::Channel& handler = s.newest->channels[channel];
        // The handler runs inside this call. If it returns without answering, the text says so and
        // the result is false, the same as for an error answer.
        handler.handler(method, argumentsJson, &reply, handler.userData);
        if (!reply.answered) {
            reply.text = "not answered";
        }
    }
    // A longer text is cut to fit with its terminator. With a size of zero the buffer is not
    // touched and may be null.
    if (answerSize > 0) {
        std::snprintf(answer, answerSize, "%s", reply.text.c_str());
    }
    return reply.answered && reply.success;
}

} // extern "C"
