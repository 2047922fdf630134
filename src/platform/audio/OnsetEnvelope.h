// How strongly new sounds begin, hop by hop: the onset strength a beat tracker follows. aubio's phase
// vocoder takes the spectrum of each window, aubio's mel filter bank gathers it into bands, and the
// strength is the rise of the bands' log-compressed levels from the hop before (spectral flux on a
// log-filtered spectrogram), summed over the bands. Both channels of a stereo signal are analysed and
// their magnitudes added: a mono mix would cancel sound that plays in opposite phase on the two sides
// (a module's surround channels), and a track all in surround would be silence to it. Frames are pushed
// as they are decoded, in any amounts; aubio stays behind this header.
#pragma once
#include <cstddef>
#include <vector>

namespace platform
{
class OnsetEnvelope
{
public:
    static constexpr size_t WINDOW = 1024;
    static constexpr size_t HOP = 256;

    explicit OnsetEnvelope(int rate);
    ~OnsetEnvelope();
    OnsetEnvelope(const OnsetEnvelope&) = delete;
    OnsetEnvelope& operator=(const OnsetEnvelope&) = delete;

    // Stereo frames (left and right interleaved) at the rate given.
    void Push(const float* frames, size_t count);
    // One value a hop, the oldest first.
    const std::vector<float>& Values() const { return m_values; }
    // The time of value `index` from the first sample pushed: where in its window a sound that
    // begins shows.
    double Seconds(size_t index) const;
    double HopSeconds() const;

private:
    struct Analysis;
    void AnalyseHop();

    const int m_rate;
    Analysis* m_analysis;
    std::vector<float> m_hop; // the frames of the hop being filled, interleaved
    std::vector<float> m_previous;
    std::vector<float> m_values;
};
} // namespace platform
