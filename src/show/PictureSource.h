// Where the slide show's pictures come from: the show asks for a picture by name ahead of time and
// polls for it once a frame; the source makes it ready meanwhile (on a worker, for the real one) and
// hands out a texture with one user for the show. Tests put a source of their own in its place.
#pragma once
#include <string>

class IOpenGLTexture;

class IPictureSource
{
public:
    enum class State
    {
        Pending,
        Ready,
        Failed, // the picture cannot be shown: missing, undecodable or refused by OpenGL
    };

    virtual ~IPictureSource() = default;
    // Starts making the picture ready, in place of any other asked for before; again for the same
    // name changes nothing.
    virtual void Request(const std::string& name) = 0;
    // One frame's share of the work for the picture asked for (asking for it when it was not). Ready:
    // texture is the picture, and the caller holds one user of it.
    virtual State Poll(const std::string& name, IOpenGLTexture*& texture) = 0;
    // Poll that waits until the picture is ready or has failed.
    virtual State Await(const std::string& name, IOpenGLTexture*& texture) = 0;
    // Gives back the caller's user of a texture it was handed.
    virtual void Release(IOpenGLTexture* texture) = 0;
};
