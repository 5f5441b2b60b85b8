#pragma once

// Where a test finds the project's files and where it may write: the folders ctest names in the
// environment, or the ones compiled in, so that a test run directly finds them as well.

#include <QString>

inline QString testSourceDir()
{
    return qEnvironmentVariable("RRV_SOURCE_DIR", QStringLiteral(RRV_TEST_SOURCE_DIR));
}

inline QString testBinaryDir()
{
    return qEnvironmentVariable("RRV_BINARY_DIR", QStringLiteral(RRV_TEST_BINARY_DIR));
}
