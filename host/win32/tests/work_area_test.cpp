#include "work_area.h"

#include "harness.h"
#include "work_area_cases.h"

HOST_TEST(WorkAreaFitsTheWindowsOfEveryPlatformsTable) {
    for (const WorkAreaCase& row : workAreaCases) {
        const harness::Case scope(row.label);
        const WindowRect fitted = FitIntoWorkArea(row.window, row.workArea);
        HOST_CHECK_EQ(fitted.x, row.fitted.x);
        HOST_CHECK_EQ(fitted.y, row.fitted.y);
        HOST_CHECK_EQ(fitted.width, row.fitted.width);
        HOST_CHECK_EQ(fitted.height, row.fitted.height);
    }
}
