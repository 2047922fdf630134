#include "TextureFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace converter
{
namespace
{
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool EngineLoads(const fs::path& path)
{
    const std::string ext = Lower(path.extension().string());
    return ext == ".tga" || ext == ".jpg" || ext == ".jpeg";
}

bool HasAlpha(SDL_Surface& surface)
{
    if (!surface.format->Amask)
        return false;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba)
        return false;
    for (int y = 0; y < rgba->h; ++y)
    {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255)
                return true;
    }
    return false;
}

// Uncompressed 32-bit TGA, rows from the top, pixels stored B, G, R, A.
bool SaveTga(SDL_Surface& surface, const fs::path& path)
{
    SurfacePtr bgra(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_BGRA32, 0), SDL_FreeSurface);
    if (!bgra)
        return false;
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = uint8_t(bgra->w & 0xFF);
    header[13] = uint8_t(bgra->w >> 8);
    header[14] = uint8_t(bgra->h & 0xFF);
    header[15] = uint8_t(bgra->h >> 8);
    header[16] = 32;
    header[17] = 0x28; // 8 alpha bits, top-left origin
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = 0; y < bgra->h; ++y)
        out.write(static_cast<const char*>(bgra->pixels) + y * bgra->pitch, std::streamsize(bgra->w) * 4);
    return bool(out);
}

std::string SaveSurface(SDL_Surface& surface, const std::string& stem, const fs::path& folder,
                        std::string& error)
{
    if (surface.w > 0xFFFF || surface.h > 0xFFFF)
    {
        error = "it is too large";
        return {};
    }
    if (HasAlpha(surface))
    {
        const std::string name = stem + ".tga";
        if (SaveTga(surface, folder / name))
            return name;
    }
    else
    {
        const std::string name = stem + ".jpg";
        SurfacePtr rgb(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
        if (rgb && IMG_SaveJPG(rgb.get(), (folder / name).string().c_str(), 90) == 0)
            return name;
    }
    error = "it cannot be written to " + folder.string();
    return {};
}

bool MakeFolder(const fs::path& folder, std::string& error)
{
    std::error_code code;
    fs::create_directories(folder, code);
    if (fs::is_directory(folder, code))
        return true;
    error = "the folder " + folder.string() + " cannot be made";
    return false;
}
} // namespace

std::string CopyTextureFile(const std::string& sourcePath, const std::string& texturesDir, std::string& error)
{
    const fs::path source(sourcePath);
    const fs::path folder(texturesDir);
    if (!MakeFolder(folder, error))
        return {};
    std::error_code code;
    if (!fs::is_regular_file(source, code))
    {
        error = "there is no file " + sourcePath;
        return {};
    }
    if (EngineLoads(source))
    {
        const std::string name = source.filename().string();
        fs::copy_file(source, folder / name, fs::copy_options::overwrite_existing, code);
        if (code)
            error = "it cannot be copied: " + code.message();
        return code ? std::string() : name;
    }
    SurfacePtr surface(IMG_Load(sourcePath.c_str()), SDL_FreeSurface);
    if (!surface)
    {
        error = "it cannot be read: " + std::string(IMG_GetError());
        return {};
    }
    return SaveSurface(*surface, source.stem().string(), folder, error);
}

std::string WriteEmbeddedTexture(const aiTexture& texture, const std::string& name,
                                 const std::string& texturesDir, std::string& error)
{
    const fs::path folder(texturesDir);
    if (!MakeFolder(folder, error))
        return {};
    SurfacePtr surface(nullptr, SDL_FreeSurface);
    if (texture.mHeight == 0)
    {
        // Compressed: mWidth bytes of an image file.
        SDL_RWops* data = SDL_RWFromConstMem(texture.pcData, int(texture.mWidth));
        surface.reset(IMG_Load_RW(data, 1));
    }
    else
    {
        // Raw texels, stored b, g, r, a.
        SDL_Surface* view =
            SDL_CreateRGBSurfaceWithFormatFrom(texture.pcData, int(texture.mWidth), int(texture.mHeight), 32,
                                               int(texture.mWidth * 4), SDL_PIXELFORMAT_BGRA32);
        if (view)
        {
            surface.reset(SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(view);
        }
    }
    if (!surface)
    {
        error = "it cannot be decoded: " + std::string(IMG_GetError());
        return {};
    }
    return SaveSurface(*surface, name, folder, error);
}

} // namespace converter
