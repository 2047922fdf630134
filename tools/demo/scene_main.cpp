// demo_scene OUTPUT.kvf: writes the demo show's scene file.
#include "DemoScene.h"

#include "gl3d_writer/Writer.h"

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the scene cannot be saved and 0 on success, so
// scripts can tell them apart.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: demo_scene OUTPUT.kvf\n", stderr);
        return 2;
    }
    if (!gl3dw::SaveScene(demo::BuildDemoScene(), argv[1]))
    {
        std::fprintf(stderr, "demo_scene: can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
