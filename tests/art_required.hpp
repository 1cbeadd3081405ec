// Missing art: a failure in the normal build, which requires every screen's
// art; a lenient build (PRISM_REQUIRE_ART off) draws it empty, and the tests
// that look at it are skipped there.
#pragma once

#include <gtest/gtest.h>

#ifndef PRISM_ART_REQUIRED
#define PRISM_ART_REQUIRED 1
#endif

// Ends the test: failed when art is required, skipped otherwise.
#define PRISM_ART_MISSING(message)            \
    do {                                      \
        if (PRISM_ART_REQUIRED) {             \
            FAIL() << message;                \
        } else {                              \
            GTEST_SKIP() << message;          \
        }                                     \
    } while (false)
