// demo_assets OUTPUT-FOLDER [PICTURES]: paints the demo show's artwork into OUTPUT-FOLDER/Textures
// and OUTPUT-FOLDER/Pictures (12 pictures unless told otherwise). Exits non-zero when a file cannot
// be written.
#include "Pictures.h"
#include "stage/PanelImages.h"
#include "stage/SceneTextures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fputs("usage: demo_assets OUTPUT-FOLDER [PICTURES]\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    const int pictures = argc == 3 ? std::atoi(argv[2]) : 12;
    std::error_code error;
    std::filesystem::create_directories(out + "/Textures", error);
    std::filesystem::create_directories(out + "/Pictures", error);
    if (error)
    {
        std::fprintf(stderr, "demo_assets: can't create folders in %s: %s\n", out.c_str(),
                     error.message().c_str());
        return 1;
    }
    const bool ok = stage::WritePanelImages(out + "/Textures") &&
                    stage::WriteSceneTextures(out + "/Textures") &&
                    demo::WritePictures(out + "/Pictures", pictures);
    return ok ? 0 : 1;
}
