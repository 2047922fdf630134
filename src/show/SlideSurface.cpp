/*
 * Walks the scene's triangles that carry the given material, measures on each how far the surface
 * runs per unit of u and of v, and keeps the ratio from the largest one. A triangle that cannot be
 * measured comes back with area 0, so it never wins.
 */
#include "show/SlideSurface.h"

#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"

#include <cmath>
#include <cstdlib>

namespace
{
struct Face
{
    double area = 0.0;
    double aspect = 0.0;
};

// The derivatives of position by u and by v over one face: its texture mapping's stretch.
Face MeasureFace(const GL3D_MESH& mesh, uint16_t a, uint16_t b, uint16_t c)
{
    Face face;
    if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size() ||
        a >= mesh.texCoords.size() || b >= mesh.texCoords.size() || c >= mesh.texCoords.size())
        return face;
    const CVector3 e1 = mesh.positions[b] - mesh.positions[a];
    const CVector3 e2 = mesh.positions[c] - mesh.positions[a];
    const double du1 = mesh.texCoords[b].u - mesh.texCoords[a].u,
                 dv1 = mesh.texCoords[b].v - mesh.texCoords[a].v;
    const double du2 = mesh.texCoords[c].u - mesh.texCoords[a].u,
                 dv2 = mesh.texCoords[c].v - mesh.texCoords[a].v;
    const double det = du1 * dv2 - du2 * dv1;
    // Texture coordinates that coincide or lie on one line have no unique derivatives, and det is
    // divided by below.
    if (std::abs(det) < 1e-12)
        return face;
    const CVector3 byU = (e1 * float(dv2) - e2 * float(dv1)) * float(1.0 / det);
    const CVector3 byV = (e2 * float(du1) - e1 * float(du2)) * float(1.0 / det);
    // Twice the triangle's area, which is enough because areas are only compared.
    const double area = Length(Cross(e1, e2));
    // With e1 = (4, 0, 0) over one u and e2 = (0, 3, 0) over one v, det is 1 and the aspect 4/3.
    if (Length(byV) > 0.0)
        face = {area, double(Length(byU)) / Length(byV)};
    return face;
}
} // namespace

double SlideSurfaceAspect(const GL3D_SCENE& scene, const GL3D_MATERIAL* material)
{
    Face largest;
    for (const GL3D_MESH* mesh : scene.Meshes())
        for (const auto& group : mesh->groups)
        {
            if (group->material != material)
                continue;
            for (size_t i = 0; i + 2 < group->indices.size(); i += 3)
            {
                const Face face =
                    MeasureFace(*mesh, group->indices[i], group->indices[i + 1], group->indices[i + 2]);
                if (face.area > largest.area)
                    largest = face;
            }
        }
    return largest.aspect;
}
