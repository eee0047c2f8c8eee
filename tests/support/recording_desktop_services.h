#pragma once

#include <vector>

#include "platform/desktop_services.h"

// Desktop services that record what they are asked, for the tests of what asks them.
class RecordingIdleInhibit final : public IdleInhibitService {
public:
    void startInhibit() override { calls.push_back(true); }
    void stopInhibit() override { calls.push_back(false); }

    // true for each start, false for each stop, in order.
    std::vector<bool> calls;
};

class RecordingTaskbar final : public TaskbarService {
public:
    void showProgress(const TaskbarProgress& progress) override { shown.push_back(progress); }

    TaskbarProgress last() const { return shown.empty() ? TaskbarProgress{} : shown.back(); }

    std::vector<TaskbarProgress> shown;
};
