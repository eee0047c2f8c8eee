/*
 * Checks how lengths given for 96 dpi are scaled to another dpi, and how a project's data folder
 * and entry arguments become the properties struct for the engine. The ordinary scaling cases
 * share one parameterised test; negative and extreme values have their own.
 */
#include "engine_project.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Expected results for the inputs 10, 400 and 720. At 168 dpi, 10 * 168 / 96 is 17.5, which must
// give 17; rounding would give 18.
struct ScaleCase {
    const char* label;
    unsigned dpi;
    std::int32_t origin;
    std::int32_t width;
    std::int32_t height;
};

class DpiScaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(DpiScaling, TruncatesTowardZero) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(ScaleForDpi(10, c.dpi), c.origin);
    EXPECT_EQ(ScaleForDpi(400, c.dpi), c.width);
    EXPECT_EQ(ScaleForDpi(720, c.dpi), c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpiScaling,
                         testing::Values(ScaleCase{"Dpi96", 96, 10, 400, 720},
                                         ScaleCase{"Dpi120", 120, 12, 500, 900},
                                         ScaleCase{"Dpi144", 144, 15, 600, 1080},
                                         ScaleCase{"Dpi168", 168, 17, 700, 1260},
                                         ScaleCase{"Dpi192", 192, 20, 800, 1440}),
                         [](const auto& info) { return info.param.label; });

TEST(DpiScaling, NegativeOriginsTruncateTowardZeroAndHugeValuesClamp) {
    // -17.5 must become -17. Rounding down would give -18 and shift negative origins by a pixel.
    EXPECT_EQ(ScaleForDpi(-10, 168), -17);
    EXPECT_EQ(ScaleForDpi(std::numeric_limits<std::int32_t>::max(), 192),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ScaleForDpi(std::numeric_limits<std::int32_t>::min(), 192),
              std::numeric_limits<std::int32_t>::min());
}

TEST(EngineProject, PathsLieInTheDataFolderAndArgumentsKeepTheirPositions) {
    EngineProject project = EngineProject::FromDataFolder("data");
    EXPECT_EQ(project.assetsPath, "data/assets");
    EXPECT_EQ(project.icuDataPath, "data/icudtl.dat");
    EXPECT_EQ(project.appLibraryPath, "data/app.so");
    project.entryPointArguments = {"a", "", "b"};

    // The caller supplies the pointer array and keeps it alive while the properties are read.
    std::vector<const char*> argv;
    const VtEngineProperties properties = project.Properties(argv);
    EXPECT_EQ(properties.structSize, sizeof(VtEngineProperties));
    ASSERT_EQ(properties.entryPointArgc, 3);
    EXPECT_STREQ(properties.entryPointArgv[1], "");
    EXPECT_STREQ(properties.entryPointArgv[2], "b");
    EXPECT_STREQ(properties.entryPoint, "");

    // Without arguments the pointer must be null, even though argv was already used by the call
    // before.
    project.entryPointArguments.clear();
    EXPECT_EQ(project.Properties(argv).entryPointArgv, nullptr);
}

} // namespace
