// The checks of showtool check that look for what a new author gets wrong: a stage whose slide surface
// the cameras cannot see, panel pictures that would be drawn wrongly, text the box cannot show. Each
// reports through the log's Warning, one problem a line, naming the file with its folder inside the
// archive and saying what to do; check records the lines.
#pragma once

class GL3D_SCENE;
class SoundSystem;
struct ShowParameters;

// The slide surface and the fade mesh (texture coordinates, facing the cameras) and the equalizer
// boxes (seen by a camera), with the scene evaluated at its start.
void CheckStage(GL3D_SCENE& scene);
// The control panel's pictures: origin and alpha.
void CheckPanelPictures();
// Files of the Pictures folder that the slide show never loads.
void CheckUnusedPictures(const ShowParameters& parameters);
// The notes of every track: characters outside Latin-1.
void CheckNotesText(const SoundSystem& sound);
