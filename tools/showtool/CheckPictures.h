// showtool check's look at the slide show's pictures: the same listing of the Pictures folder the
// show makes, each listed picture decoded as the show decodes it, numbers the show skips and counts
// it cannot reach. Gives the warnings, one a line, without their "warning: ".
#pragma once
#include "show/ShowConfig.h"

#include <functional>
#include <string>
#include <vector>

std::vector<std::string> PictureWarnings(const ShowParameters& parameters,
                                         const std::function<bool(const char* name)>& decodes);
