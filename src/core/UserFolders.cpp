/*
 * Reads a folder from the environment, treating unset and relative values alike.
 */
#include "core/UserFolders.h"

#include <cstdlib>

std::string AbsoluteFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}
