// The shape of the surface the slide show draws on: its width over its height for a picture that
// covers the whole texture, taken from how the texture coordinates run over the surface of the mesh
// that carries the picture's material (the world length of one unit of u over that of one unit of v
// on its largest face). Relies on the scene's meshes and materials.
#pragma once

class GL3D_SCENE;
class GL3D_MATERIAL;

// 0 when no face of the scene carries the material with usable texture coordinates.
double SlideSurfaceAspect(const GL3D_SCENE& scene, const GL3D_MATERIAL* material);
