// The user's folders as the environment names them (XDG_STATE_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR,
// HOME ...), by the XDG rule that a relative path in such a variable is ignored. C++ library only.
#pragma once
#include <string>

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteFolder(const char* variable);
