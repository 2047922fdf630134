/*
 * Keeps a state record of each frame and picks the frames whose pixels are kept. FrameDrawn
 * appends the state and, when a picture or a camera qualifies, appends a cell without pixels and
 * sets m_pending; the following WriteFrame fills that last cell and clears the flag. So the frame
 * size must be set first, and each FrameDrawn needs its own WriteFrame before the next.
 */
#include "PreviewRecorder.h"
#include "GL3D/Camera.h"
#include "GL3D/Scene.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

#include <algorithm>

namespace
{
// At 25 frames per second, a picture that appears in frame 50 (2.0 s) can be taken from frame 75
// (3.0 s).
constexpr double SETTLE_SECONDS = 1.0;

std::string CameraName(const GL3D_CAMERA* camera, int index)
{
    if (camera != nullptr && camera->GetName() != nullptr)
        return camera->GetName();
    return "camera " + std::to_string(index + 1);
}

PreviewFrame StateOf(double seconds, const CShowTask& show)
{
    PreviewFrame state;
    state.seconds = seconds;
    const SoundSystem* sound = GetSoundSystem();
    if (sound != nullptr && sound->IsPlaying())
        state.track = int(sound->GetCurrentIndex());
    const GL3D_SCENE* scene = show.Scene();
    if (scene != nullptr && !scene->Cameras().empty())
    {
        state.camera = show.CameraIndex();
        state.cameraName = CameraName(scene->currentCamera, state.camera);
    }
    const CSlideShow& slides = show.Slides();
    const int slide = slides.CurrentSlide();
    // A slide index out of range leaves the picture empty, which FrameDrawn treats as nothing to
    // take.
    if (slide >= 0 && slide < int(slides.PictureNames().size()))
        state.picture = slides.PictureNames()[size_t(slide)];
    return state;
}
} // namespace

void PreviewRecorder::FrameDrawn(uint64_t frame, const CShowTask& show)
{
    const double seconds = double(frame) / m_rate.PerSecond();
    const PreviewFrame state = StateOf(seconds, show);
    m_frames.push_back(state);
    if (m_cameraNames.empty() && show.Scene() != nullptr)
        for (size_t i = 0; i < show.Scene()->Cameras().size(); ++i)
            m_cameraNames.push_back(CameraName(show.Scene()->Cameras()[i], int(i)));

    // These clocks run under the fade-in too, so a picture that settled there is taken in the
    // first frame with fade level 0.
    if (state.picture != m_lastPicture)
        m_pictureSince = seconds;
    if (state.cameraName != m_lastCamera)
        m_cameraSince = seconds;
    m_lastPicture = state.picture;
    m_lastCamera = state.cameraName;
    // A picture or a camera is taken once it has stood for a moment, and never under the fade-in.
    if (show.Fade().Level() > 0)
        return;
    // FirstTime must come last: it marks the key as taken, so asking before the picture has
    // settled would lose it.
    const bool picture = !state.picture.empty() && seconds - m_pictureSince >= SETTLE_SECONDS &&
                         FirstTime("picture " + state.picture);
    // Worked out apart from the picture, so that a frame which qualifies for both marks both and
    // makes one cell.
    const bool camera = m_cameras && !state.cameraName.empty() && seconds - m_cameraSince >= SETTLE_SECONDS &&
                        FirstTime("camera " + state.cameraName);
    if (picture || camera)
    {
        m_cells.push_back({state, {}});
        m_pending = true;
    }
}

bool PreviewRecorder::FirstTime(const std::string& key)
{
    return m_taken.insert(key).second;
}

bool PreviewRecorder::WriteFrame(const uint8_t* rgb)
{
    if (m_pending)
        m_cells.back().rgb.assign(rgb, rgb + m_frameBytes);
    m_pending = false;
    return true;
}

// Looks at the recorded states, not the cells: a camera that was current for a single frame counts
// as shown.
std::vector<std::string> PreviewRecorder::CamerasNeverShown() const
{
    std::vector<std::string> unseen;
    for (const std::string& name : m_cameraNames)
        if (std::none_of(m_frames.begin(), m_frames.end(),
                         [&](const PreviewFrame& frame) { return frame.cameraName == name; }))
            unseen.push_back(name);
    return unseen;
}
