/*
 * Builds a Failure from a step's name and an errno.
 */
#include "files/Failure.h"

#include <cstring>

Failure Failure::system(std::string_view what, int error)
{
    return {std::string(what) + ": " + std::strerror(error), error};
}
