// The 2D state that screen-space pictures and text share: no texture generation, lighting or depth, an
// orthographic projection with y down and (0, 0) at the top left, and its undoing. Needs a current
// OpenGL context; the states the scene renderer also changes go through the one cached state
// (OpenGL/SharedState.h), so that a run of pictures and text sets each of them once.
#pragma once

// Depth runs from -depth to +depth.
void BeginScreenSpace(float width, float height, float depth);
// Depth writes and the depth test on again, alpha test and blending off.
void EndScreenSpace();
