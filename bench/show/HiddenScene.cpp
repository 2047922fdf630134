// bench_hidden_scene OUTPUT.kvf: the demo show's scene with every mesh hidden, for the running-show
// figure: the same show, its scene evaluated but not drawn.
#include "DemoScene.h"

#include "gl3d_writer/Writer.h"

#include <cstdio>
#include <variant>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: bench_hidden_scene OUTPUT.kvf\n", stderr);
        return 2;
    }
    gl3dw::Scene scene = demo::BuildDemoScene();
    for (auto& list : scene.objectLists)
        for (gl3dw::Object& object : list)
            if (auto* mesh = std::get_if<gl3dw::Mesh>(&object))
                mesh->hidden = true;
    return gl3dw::SaveScene(scene, argv[1]) ? 0 : 1;
}
