// What "showtool scene" reports about an evaluated scene: timing, cameras, lights, materials with their
// passes, meshes and dummies with their counts, parents, positions and drawing matrices, and the
// keyframe hierarchy. One model of the report, written either as JSON or as text for people.
#pragma once
#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

class GL3D_SCENE;

// Members keep the order in which they are listed here and in the text.
nlohmann::ordered_json SceneReportJson(const GL3D_SCENE& scene, float time);
void PrintSceneReport(const GL3D_SCENE& scene, float time, const std::string& file, std::ostream& out);
// In a line, for what -v says was read: "52 meshes, 4 cameras, 1 lights".
std::string SceneCounts(const GL3D_SCENE& scene);
