// The Win32 layer's tests run on GoogleTest without Qt: a wmain program, as the layer's link check is.

#include <gtest/gtest.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Each ctest group names its cases by a filter: one that matches none fails instead of passing empty.
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no case matches the filter\n");
        return 1;
    }
    return result;
}
