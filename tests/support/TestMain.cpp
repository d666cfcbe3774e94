#include <gtest/gtest.h>

#include <tessaline/testing/UIDriver.hpp>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Worker threads (transport, analytics) may be running when a death test forks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // What a test asks of the UI driver that cannot be done fails it at the line that asked.
    tessaline::testing::UIDriver::setFailureReporter(
        [](const std::string& message, std::source_location where) {
            ADD_FAILURE_AT(where.file_name(), int(where.line())) << message;
        });
    return RUN_ALL_TESTS();
}
