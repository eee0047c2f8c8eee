#pragma once

// What the host's tests can ask of the test engine besides the engine's own interface: how it
// should behave, and what it saw. A test process configures it directly; a host started by a test
// reads the same switches from its environment:
//   VANTREL_TEST_ENGINE_LOG     a file that receives one line per event the engine saw
//   VANTREL_TEST_ENGINE_FAIL    "engine" or "view": that creation fails
//   VANTREL_TEST_ENGINE_FRAMES  "normal": a first frame of its own once running, and a frame for
//                               every forced redraw and paint; "before-callback": one frame at
//                               once while the view is created, then only forced and painted
//                               ones; "never": no frame at all
//   VANTREL_TEST_ENGINE_CLOSE   "shown": close the window as soon as a frame has shown it;
//                               "later": close it half a second after the view was created

#include <windows.h>

#include <stdbool.h>
#include <stddef.h>

#if defined(VANTREL_ENGINE_BUILDING)
#define VANTREL_TEST_ENGINE_EXPORT __declspec(dllexport)
#else
#define VANTREL_TEST_ENGINE_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum VtTestFrames { VtTestFramesNormal, VtTestFramesBeforeCallback, VtTestFramesNever };

typedef struct {
    bool failEngine;
    bool failView;
    int frames; // VtTestFrames
    // A message of the top-level window that the engine reports handled, with this result; 0 for
    // none.
    UINT handledMessage;
    LRESULT handledResult;
} VtTestEngineConfig;

// Counts since the last VtTestEngineConfigure.
typedef struct {
    int enginesCreated;
    int enginesDestroyed;
    int controllersCreated;
    int controllersDestroyed;
    int viewWidth;
    int viewHeight;
    int frames;
    int callbacksSet;
    int callbacksRun;
    int forcedRedraws;
    int fontReloads;
    int messagesOffered;
    int messagesHandled;
    // The first messages offered, in order.
    UINT offered[256];
    // Whether the top-level window was visible when the first frame was drawn.
    bool visibleAtFirstFrame;
    // Calls with an engine, view controller or reply that does not exist (any longer).
    int misuses;
    int registrarCount;
    char registrars[4][64];
} VtTestEngineRecord;

// Sets the behaviour for the engines created from now on and clears the record.
VANTREL_TEST_ENGINE_EXPORT void VtTestEngineConfigure(const VtTestEngineConfig* config);
VANTREL_TEST_ENGINE_EXPORT VtTestEngineRecord VtTestEngineGetRecord(void);

// Calls a plug-in's method handler on `channel` of the newest engine as the application code would,
// and waits for nothing: the handlers here answer at once. True for a successful answer; `answer`
// receives its result JSON or the error message.
VANTREL_TEST_ENGINE_EXPORT bool VtTestEngineCallPlugin(const char* channel, const char* method,
                                                       const char* argumentsJson, char* answer,
                                                       size_t answerSize);

#ifdef __cplusplus
}
#endif
