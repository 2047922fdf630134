// The music show player's entry point. The show itself is not built yet: this program says so.
#include <cstdio>

int main()
{
    std::fputs("musicshow: the show is not built yet; there is nothing to play.\n", stderr);
    return 1;
}
