// The show configuration: musicshow.txt, read once at start-up from the mounted archive through the
// definition-file reader. Its "parameters" block gives the show's timing and pictures; the
// "audioFiles" block inside it gives the playlist, which goes straight into the sound system.
// Every structural problem of the file ends the program with its message; a number out of its range,
// or no number at all, is warned about (key, value, the value used instead) and replaced.
#pragma once
#include "platform/image/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

class SoundSystem;

// The show task's timing and slide-show settings; these defaults stand when a key is missing.
struct ShowParameters
{
    float autoSecPause = 5.0f; // silence before the first track and after a stop or a failed load, in seconds
    float slideShowTime = 5.0f; // seconds a picture stays before the cross-fade
    int32_t numSlidePics = 0;   // picture files to try to load
    int32_t currentSlide = 0;   // the picture shown first
    // slideFit stretch (the picture stretched over the surface), fit (whole, black bars) or fill
    // (the surface covered, the picture cut to it).
    platform::FrameMode slideFit = platform::FrameMode::Stretch;
};

// The range of every number the file holds: out of it a value is raised or lowered to the nearest
// end; a word that is no finite number (nan, inf, text) gives way to the default.
struct ShowNumberRange
{
    const char* key;
    double lowest;
    double highest;
};
constexpr ShowNumberRange SHOW_NUMBER_RANGES[] = {
    {"autoSecPause", 0.0, 3600.0},  // up to an hour of silence before auto-play starts a track
    {"slideShowTime", 0.0, 3600.0}, // up to an hour a picture
    // Any count: the pictures are found by listing the Pictures folder once, so a count past the
    // pictures present costs nothing.
    {"numSlidePics", 0.0, 2147483647.0},
    {"currentSlide", 0.0, 2147483646.0},
    {"soundFile", 0.0, 100.0}, // a track's amplification, 50 = unity
};

// ownMusic: the playlist is the user's music, already given to the sound system by AddOwnMusic; the
// file's audioFiles block is then not read and need not be there.
void LoadConfig(ShowParameters& parameters, SoundSystem& sound, bool ownMusic = false);
// Music played without a show: the tracks make the playlist, and modules cut on their beats too.
void AddOwnMusic(SoundSystem& sound, const std::vector<std::string>& playlist);

// Reports (fatally) an archive whose files are all inside one folder, as "zip -r Brisalta.vfs Brisalta"
// packs them: musicshow.txt is then not at its top, and the message says how to pack the show. False,
// and nothing reported, for an archive laid out as it should be.
bool ReportTopFolder();
