#include "work_area.h"

#include "harness.h"
#include "work_area_cases.h"

HOST_TEST(WorkAreaFitsTheWindowsOfEveryPlatformsTable) {
    for (const WorkAreaCase& row : workAreaCases) {
        const harness::Case scope(row.label);
        const WindowRect fitted = FitIntoWorkArea(row.window, row.workArea);
        EXPECT_EQ(fitted.x, row.fitted.x);
        EXPECT_EQ(fitted.y, row.fitted.y);
        EXPECT_EQ(fitted.width, row.fitted.width);
        EXPECT_EQ(fitted.height, row.fitted.height);
    }
}
