// What showtool preview takes from a show rendered on the virtual clock: the state of every frame (the
// time, the track that plays, the camera, the picture on the slide screen) and the pixels of the frames
// the contact sheet shows: each picture when it is first shown whole, and with cameras, each camera's
// first shot. It is the render's frame sink and observer at once; the audio goes nowhere.
#pragma once
#include "render/ShowRenderer.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct PreviewFrame
{
    double seconds = 0;
    int track = -1; // the index in the playlist of the track that plays; -1 in a pause
    int camera = -1;
    std::string cameraName;
    std::string picture; // the picture shown whole on the slide screen
};

struct PreviewCell
{
    PreviewFrame at;
    std::vector<uint8_t> rgb; // the frame, rows top first
};

class PreviewRecorder : public render::FrameSink, public render::FrameObserver
{
public:
    PreviewRecorder(render::FrameRate rate, bool cameras) : m_rate(rate), m_cameras(cameras) {}

    void FrameDrawn(uint64_t frame, const CShowTask& show) override;
    bool WriteFrame(const uint8_t* rgb) override;
    bool WriteAudio(const float*, size_t) override { return true; }
    bool Finish() override { return true; }

    const std::vector<PreviewFrame>& Frames() const { return m_frames; }
    const std::vector<PreviewCell>& Cells() const { return m_cells; }
    // Every camera of the scene, in its order, and those the sheet has no shot of.
    const std::vector<std::string>& CameraNames() const { return m_cameraNames; }
    std::vector<std::string> CamerasNeverShown() const;
    size_t FrameBytes() const { return m_frameBytes; }
    void SetFrameSize(int width, int height) { m_frameBytes = size_t(width) * height * 3; }

private:
    // True the first time a picture or a camera is asked for.
    bool FirstTime(const std::string& key);

    render::FrameRate m_rate;
    bool m_cameras;
    size_t m_frameBytes = 0;
    std::vector<PreviewFrame> m_frames;
    std::vector<PreviewCell> m_cells;
    std::vector<std::string> m_cameraNames;
    std::set<std::string> m_taken;
    std::string m_lastPicture, m_lastCamera;
    double m_pictureSince = 0, m_cameraSince = 0;
    bool m_pending = false;
};
