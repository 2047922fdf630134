// What the author of a show, or its viewer, does about a problem: the words that follow a message
// naming the problem and its file, shared by the engine's loaders, the show and the tools, so that
// every message about the same file says the same thing in the same words.
#pragma once

namespace advice
{
// After a message about the show's scene file (scene.kvf).
inline constexpr const char* SCENE_FILE =
    "The show's scene file is damaged or was not made for this player: make it again with showtool "
    "convert or showtool new, pack the show again with showtool pack, and look it over with showtool check";
// After a message about a part of the scene that the show draws with and the scene lacks.
inline constexpr const char* SCENE_PARTS =
    "The show's scene lacks a part the show draws with: add what it lacks with showtool convert "
    "--add-stage (showtool new --stage adds it too), pack the show again with showtool pack, and look "
    "it over with showtool check";
// After a message about a scene definition file (the text file that refines a scene).
inline constexpr const char* SCENE_DEFINITION =
    "Correct the scene definition file (its blocks name the scene's materials, lights and meshes as the "
    "scene file spells them) and start again";
// After a message about a fault of the program itself, which no file of the show can cause.
inline constexpr const char* PROGRAM_FAULT =
    "This is a fault of the program, not of the show: please report it";
} // namespace advice
