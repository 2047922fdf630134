// The copyright and licence notice that both programs print under their name and version for
// --version, in the form GNU programs use. Nothing else: the full text is LICENSE in the source and
// /usr/share/common-licenses/GPL-3 on an installed system.
#pragma once

constexpr const char LICENCE_NOTICE[] =
    "Copyright (C) 2026 The musicshow developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
