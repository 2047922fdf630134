// showtool check's judgement of the pictures the show draws as textures: the control panel's images
// and the scene's textures, each decoded with its alpha mask by the texture loader the show uses, so
// that check and the show give one verdict. Problems go to the log, which check records.
#pragma once

class GL3D_SCENE;

// A panel picture that does not load ends the show: an error, with the show's own message.
void CheckPanelImages();
// A scene texture that does not load leaves its material without it: a warning.
void CheckSceneTextures(const GL3D_SCENE& scene);
