// The picture showtool preview writes: a header naming the show, a contact sheet of frames (each
// labelled with its time, its camera and its picture), and with the timeline a strip for each track,
// as long as the track is against the longest, coloured by the camera on screen, with a tick above it
// at each sync point and a mark through it at each camera cut, and a legend of the cameras.
#pragma once
#include "PreviewRecorder.h"
#include "SheetCanvas.h"

#include <string>
#include <vector>

struct TimelineTrack
{
    std::string name; // as the playlist names it
    double length = 0;
    std::vector<double> syncs; // seconds from the track's start
};

struct SheetContents
{
    std::string title;
    int frameWidth = 0, frameHeight = 0;
    const PreviewRecorder* recording = nullptr;
    std::vector<TimelineTrack> tracks;
    bool timeline = false;
};

SheetCanvas DrawContactSheet(const SheetContents& contents);
