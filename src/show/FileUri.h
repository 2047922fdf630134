// The names a desktop hands a program: a file:// URI (as a desktop entry's %U gives it) becomes the
// local path it names; any other address with a scheme is one of the network, which is not played.
#pragma once
#include <optional>
#include <string>

struct LocalName
{
    std::string path;    // the local path, when the name is one
    std::string refusal; // otherwise why not ("is a network address ...")
};

// A plain path is returned as it is.
LocalName LocalPathOf(const std::string& name);
