#pragma once

#include "engine/Result.h"

#include <string>
#include <string_view>

// Why a step on a file did not happen, in words for the user ("cannot be
// read: Permission denied"), with the system's errno when the system refused.
struct Failure {
    std::string reason;
    int error = 0; // errno, 0 when the reason is our own

    // "what: " and the system's text for `error`.
    static Failure system(std::string_view what, int error);
};
