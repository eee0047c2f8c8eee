/*
 * Runs FitIntoWorkArea over the shared table workAreaCases, one named test per row, and compares
 * the four fields one by one, so a failure shows which coordinate or size is off.
 */
#include "work_area.h"

#include <gtest/gtest.h>

#include "work_area_cases.h"

namespace {

class WorkArea : public testing::TestWithParam<WorkAreaCase> {};

TEST_P(WorkArea, WindowLiesInsideIt) {
    const WorkAreaCase& c = GetParam();
    const WindowRect fitted = FitIntoWorkArea(c.window, c.workArea);
    EXPECT_EQ(fitted.x, c.fitted.x);
    EXPECT_EQ(fitted.y, c.fitted.y);
    EXPECT_EQ(fitted.width, c.fitted.width);
    EXPECT_EQ(fitted.height, c.fitted.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkArea, testing::ValuesIn(workAreaCases),
                         [](const auto& info) { return info.param.label; });

} // namespace
