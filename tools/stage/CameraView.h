// What a camera of a writer scene sees at rest: a point inside its field of view with nothing of the
// scene's geometry between them. For telling a model's own camera that looks at the show's slide
// surface or boxes from one that stands inside the model or looks elsewhere.
#pragma once
#include "SceneBounds.h"

#include <vector>

namespace stage
{
// fov is the camera's full horizontal angle; the view is taken as a cone of that angle round the line
// from the camera to its target.
bool CameraSees(const gl3dw::Camera& camera, const gl3dw::Vec3& point,
                const std::vector<Triangle>& occluders);
} // namespace stage
