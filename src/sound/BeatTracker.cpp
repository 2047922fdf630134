#include "sound/BeatTracker.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace
{
constexpr double SLOWEST_BPM = 40.0, FASTEST_BPM = 240.0;
// The tempo's preference: a log-normal weight around 120 beats a minute, an octave wide.
constexpr double PREFERRED_PERIOD = 0.5, PREFERENCE_OCTAVES = 1.0;
// The candidate tempi lie this far apart (as a ratio): fine enough that the comb's last tooth still
// falls within a hop of the multiple it stands for.
constexpr double CANDIDATE_RATIO = 1.005;
// A period is judged by its first eight multiples: two bars of four beats, so that the beat's comb holds
// the bar's repetitions. Music whose rhythm moves in threes (the 3+3+2 of so many bass lines) repeats
// almost as well at one and a half beats as at one, and only the bar tells them apart.
constexpr int COMB_TEETH = 8;
// The fit of a period is weighted by this power of the strength of the bars it makes (BarStrength).
constexpr double BAR_EXPONENT = 0.5;
// The tempo is judged over windows this long (long enough for the comb's teeth at the slowest tempo),
// this far apart; changing it by an octave from one window to the next costs as much as this many
// natural-log units of fit.
constexpr double TEMPO_WINDOW = 12.0, TEMPO_STEP = 1.0, TEMPO_STEADINESS = 5.0, OCTAVE_JUMP = 2.0;
// A track shorter than this many periods of the slowest tempo has too little to tell a tempo from.
constexpr double SHORTEST_IN_PERIODS = 4.0;
// How hard the beat sequence holds to the tempo (the weight of the squared log ratio of an interval to
// the period against onsets normalised to unit deviation). The tempo path follows the music's changes,
// so the sequence need not give way much: held looser, it jumped to the off-beats for a few bars where
// they sounded as strong as the beats, while a sudden change of tempo is still followed within a beat.
constexpr double TIGHTNESS = 150.0;
// The bars hold three beats when the accents three beats apart are this much more alike than those two
// or four apart; the metre is told from this many bars at least.
constexpr double TRIPLE_MARGIN = 1.2;
constexpr size_t MIN_BARS_FOR_METRE = 8;
// A downbeat grouping stands out when its onsets are this much stronger than the groupings' mean.
constexpr double DOWNBEAT_MARGIN = 1.1;

// The envelope less its local mean, negative parts dropped, scaled to unit deviation: what is left
// is where sounds begin more strongly than around them.
std::vector<double> Normalised(const std::vector<float>& envelope, double hop)
{
    const size_t n = envelope.size();
    const size_t half = std::max<size_t>(1, static_cast<size_t>(0.25 / hop));
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + envelope[i];
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t from = i > half ? i - half : 0, to = std::min(n, i + half + 1);
        out[i] = std::max(0.0, envelope[i] - (sums[to] - sums[from]) / static_cast<double>(to - from));
    }
    double square = 0.0;
    for (double v : out)
        square += v * v;
    const double deviation = n > 0 ? std::sqrt(square / static_cast<double>(n)) : 0.0;
    if (deviation > 0.0)
        for (double& v : out)
            v /= deviation;
    return out;
}

double At(const std::vector<double>& values, double index)
{
    const size_t low = static_cast<size_t>(index);
    if (low + 1 >= values.size())
        return 0.0;
    const double part = index - static_cast<double>(low);
    return values[low] * (1.0 - part) + values[low + 1] * part;
}

// The tempo's candidates: periods in hops, CANDIDATE_RATIO apart, from the fastest tempo to the slowest.
std::vector<double> Candidates(double hop)
{
    std::vector<double> periods;
    const double fastest = 60.0 / FASTEST_BPM / hop, slowest = 60.0 / SLOWEST_BPM / hop;
    for (double k = 0; fastest * std::pow(CANDIDATE_RATIO, k) <= slowest; ++k)
        periods.push_back(fastest * std::pow(CANDIDATE_RATIO, k));
    return periods;
}

// The onsets' autocorrelation over a window that moves forward along them: each move adds the products
// of the onsets that come in and takes out those of the onsets that leave, so that a window costs the
// length of its step, not its own length, times the lags.
class SlidingCorrelation
{
public:
    SlidingCorrelation(const std::vector<double>& onsets, size_t maxLag)
        : m_onsets(onsets), m_sums(maxLag + 1, 0.0), m_ac(maxLag + 1, 0.0)
    {
    }

    // The autocorrelation of the onsets from `from` to `to` at every lag (0 past the window's length);
    // neither end may move back.
    const std::vector<double>& Over(size_t from, size_t to)
    {
        for (; m_to < to; ++m_to)
            ComeIn(m_to);
        for (; m_from < from; ++m_from)
            Leave(m_from);
        for (size_t lag = 0; lag < m_ac.size(); ++lag)
            m_ac[lag] = from + lag < to ? m_sums[lag] / static_cast<double>(to - from - lag) : 0.0;
        return m_ac;
    }

private:
    // Onset `j` comes in at the window's end: its products with the onsets before it in the window.
    void ComeIn(size_t j)
    {
        if (m_onsets[j] == 0.0)
            return;
        const size_t reach = std::min(j - m_from, m_sums.size() - 1);
        for (size_t lag = 0; lag <= reach; ++lag)
            m_sums[lag] += m_onsets[j - lag] * m_onsets[j];
    }
    // Onset `i` leaves at the window's start: its products with the onsets after it in the window.
    void Leave(size_t i)
    {
        if (m_onsets[i] == 0.0)
            return;
        const size_t reach = std::min(m_to - 1 - i, m_sums.size() - 1);
        for (size_t lag = 0; lag <= reach; ++lag)
            m_sums[lag] -= m_onsets[i] * m_onsets[i + lag];
    }

    const std::vector<double>& m_onsets;
    std::vector<double> m_sums, m_ac;
    size_t m_from = 0, m_to = 0;
};

// How strongly the bars that a beat of `period` makes, of two, three or four beats, repeat: the
// autocorrelation at the best of those bars and at twice it. A beat divides its bar evenly, while one
// and a half beats of music in four make bars of three, four and a half or six beats, which repeat less.
double BarStrength(const std::vector<double>& ac, double period)
{
    double best = 0.0;
    for (int beats = 2; beats <= 4; ++beats)
        best = std::max(best, 0.5 * (At(ac, period * beats) + At(ac, period * 2 * beats)));
    return best;
}

// How well each candidate period fits the onsets whose autocorrelation is `ac`: the autocorrelation
// gathered by a comb of its multiples, weighted by the strength of its bars and by the preference,
// scaled so that the best is 1.
std::vector<double> CombScores(const std::vector<double>& ac, const std::vector<double>& periods, double hop)
{
    std::vector<double> scores(periods.size(), 0.0);
    double best = 0.0;
    for (size_t k = 0; k < periods.size(); ++k)
    {
        double comb = 0.0;
        for (int tooth = 1; tooth <= COMB_TEETH; ++tooth)
            comb += At(ac, periods[k] * tooth) / tooth;
        const double octaves = std::log2(periods[k] * hop / PREFERRED_PERIOD) / PREFERENCE_OCTAVES;
        scores[k] =
            comb * std::pow(BarStrength(ac, periods[k]), BAR_EXPONENT) * std::exp(-0.5 * octaves * octaves);
        best = std::max(best, scores[k]);
    }
    if (best > 0.0)
        for (double& score : scores)
            score /= best;
    return scores;
}

// What a change of tempo from one window to the next costs: a drift costs the more the farther it goes,
// and a jump to the double or the half of the tempo, which a new section of a song may make, costs
// OCTAVE_JUMP and the drift from the exact octave.
double TempoChangeCost(double ratio)
{
    const double change = std::log2(ratio);
    const double fromOctave = std::abs(change) - 1.0;
    return std::min(TEMPO_STEADINESS * change * change,
                    OCTAVE_JUMP + TEMPO_STEADINESS * fromOctave * fromOctave);
}

// The period at every hop: the tempo of overlapping windows of the track, chosen together (Viterbi)
// so that the tempo follows the music where it changes but does not jump between a beat and its
// double from one window to the next.
std::vector<double> LocalPeriods(const std::vector<double>& onsets, double hop)
{
    const std::vector<double> periods = Candidates(hop);
    const size_t n = onsets.size();
    const size_t window = static_cast<size_t>(TEMPO_WINDOW / hop),
                 step = static_cast<size_t>(TEMPO_STEP / hop);
    if (periods.empty() || n < static_cast<size_t>(periods.back() * SHORTEST_IN_PERIODS) + 2)
        return {};
    std::vector<size_t> starts;
    for (size_t start = 0; start + window < n; start += step)
        starts.push_back(start);
    if (starts.empty())
        starts.push_back(0);
    const size_t states = periods.size();
    // The candidates lie a constant ratio apart, so a change's cost depends only on how many apart.
    std::vector<double> changeCost(2 * states - 1);
    for (size_t d = 0; d < states; ++d)
    {
        changeCost[states - 1 + d] = TempoChangeCost(periods[d] / periods[0]);
        changeCost[states - 1 - d] = TempoChangeCost(periods[0] / periods[d]);
    }
    SlidingCorrelation correlation(onsets, static_cast<size_t>(std::ceil(periods.back() * COMB_TEETH)) + 1);
    std::vector<double> total(states), next(states);
    std::vector<std::vector<size_t>> back(starts.size(), std::vector<size_t>(states, 0));
    for (size_t w = 0; w < starts.size(); ++w)
    {
        const std::vector<double> fit =
            CombScores(correlation.Over(starts[w], std::min(n, starts[w] + window)), periods, hop);
        for (size_t k = 0; k < states; ++k)
        {
            const double emission = std::log(std::max(fit[k], 1e-6));
            if (w == 0)
            {
                next[k] = emission;
                continue;
            }
            double best = -1e300;
            for (size_t j = 0; j < states; ++j)
            {
                if (const double s = total[j] - changeCost[states - 1 + k - j]; s > best)
                {
                    best = s;
                    back[w][k] = j;
                }
            }
            next[k] = best + emission;
        }
        total.swap(next);
    }
    std::vector<size_t> path(starts.size());
    path.back() = static_cast<size_t>(std::max_element(total.begin(), total.end()) - total.begin());
    for (size_t w = starts.size() - 1; w > 0; --w)
        path[w - 1] = back[w][path[w]];
    std::vector<double> perHop(n);
    for (size_t t = 0; t < n; ++t)
    {
        const size_t centre = t > window / 2 ? t - window / 2 : 0;
        perHop[t] = periods[path[std::min(starts.size() - 1, (centre + step / 2) / step)]];
    }
    return perHop;
}

// The best-scoring chain of beats: each hop's score is its onset plus the best of the scores of the
// hops half a period to two periods before it, less the cost of an interval away from the period
// there.
std::vector<size_t> BeatChain(const std::vector<double>& onsets, const std::vector<double>& periods)
{
    const size_t n = onsets.size();
    std::vector<double> score(n);
    std::vector<size_t> from(n, SIZE_MAX);
    for (size_t t = 0; t < n; ++t)
    {
        const double period = periods[t];
        const size_t nearest = std::max<size_t>(1, static_cast<size_t>(std::round(period / 2)));
        const size_t farthest = static_cast<size_t>(std::round(period * 2));
        double best = 0.0;
        for (size_t gap = nearest; gap <= farthest && gap <= t; ++gap)
        {
            const double ratio = std::log(static_cast<double>(gap) / period);
            if (const double s = score[t - gap] - TIGHTNESS * ratio * ratio; from[t] == SIZE_MAX || s > best)
            {
                best = s;
                from[t] = t - gap;
            }
        }
        // A chain may also start here when every earlier one would cost more than it brings.
        if (from[t] != SIZE_MAX && best < 0.0)
        {
            best = 0.0;
            from[t] = SIZE_MAX;
        }
        score[t] = onsets[t] + best;
    }
    // The chain ends on the best score of its last two periods.
    const size_t reach = static_cast<size_t>(std::round(periods.back() * 2));
    const size_t tail = n > reach ? n - reach : 0;
    const size_t end = static_cast<size_t>(
        std::max_element(score.begin() + static_cast<long>(tail), score.end()) - score.begin());
    std::vector<size_t> chain;
    for (size_t t = end; t != SIZE_MAX; t = from[t])
        chain.push_back(t);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Beats before the music begins or after it ends fall on nothing: those at either end whose onsets
// stay under a tenth of the mean beat's are dropped.
void TrimSilentEnds(std::vector<size_t>& chain, const std::vector<double>& onsets)
{
    if (chain.empty())
        return;
    double mean = 0.0;
    for (size_t t : chain)
        mean += onsets[t];
    mean /= static_cast<double>(chain.size());
    auto weak = [&](size_t t) { return onsets[t] < 0.1 * mean; };
    auto first = std::find_if_not(chain.begin(), chain.end(), weak);
    chain.erase(chain.begin(), first);
    while (!chain.empty() && weak(chain.back()))
        chain.pop_back();
}
// Where between hops the onset at `t` peaks, from the parabola through it and its neighbours: the
// hop's length would otherwise put every beat up to half a hop off its onset.
double PeakOffset(const std::vector<double>& onsets, size_t t)
{
    if (t == 0 || t + 1 >= onsets.size())
        return 0.0;
    const double before = onsets[t - 1], at = onsets[t], after = onsets[t + 1];
    const double curve = before - 2 * at + after;
    if (at < before || at < after || curve >= 0.0)
        return 0.0;
    return std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
}
// The onsets on the beats (each the strongest within two hops of its beat), less their mean.
std::vector<double> BeatAccents(const std::vector<size_t>& chain, const std::vector<double>& onsets)
{
    std::vector<double> accents;
    for (size_t t : chain)
    {
        const size_t from = t > 2 ? t - 2 : 0, to = std::min(onsets.size(), t + 3);
        accents.push_back(*std::max_element(onsets.begin() + static_cast<long>(from),
                                            onsets.begin() + static_cast<long>(to)));
    }
    const double mean =
        std::accumulate(accents.begin(), accents.end(), 0.0) / static_cast<double>(accents.size());
    for (double& accent : accents)
        accent -= mean;
    return accents;
}

// How alike the accents are `lag` beats apart (their autocovariance).
double AccentLikeness(const std::vector<double>& accents, size_t lag)
{
    double sum = 0.0;
    for (size_t i = 0; i + lag < accents.size(); ++i)
        sum += accents[i] * accents[i + lag];
    return sum / static_cast<double>(accents.size() - lag);
}

size_t BeatsPerBar(const std::vector<size_t>& chain, const std::vector<double>& onsets)
{
    if (chain.size() < MIN_BARS_FOR_METRE * 4)
        return 4;
    const std::vector<double> accents = BeatAccents(chain, onsets);
    const double threes = AccentLikeness(accents, 3);
    const double twosOrFours = std::max(AccentLikeness(accents, 2), AccentLikeness(accents, 4));
    return threes > 0.0 && threes > TRIPLE_MARGIN * twosOrFours ? 3 : 4;
}
} // namespace

BeatTrack TrackBeats(const std::vector<float>& envelope, double first, double hop)
{
    BeatTrack track;
    const std::vector<double> onsets = Normalised(envelope, hop);
    if (std::all_of(onsets.begin(), onsets.end(), [](double v) { return v == 0.0; }))
        return track; // nothing begins anywhere: silence, or one unchanging sound
    const std::vector<double> periods = LocalPeriods(onsets, hop);
    if (periods.empty())
        return track;
    std::vector<size_t> chain = BeatChain(onsets, periods);
    TrimSilentEnds(chain, onsets);
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    track.period = sorted[sorted.size() / 2] * hop;
    for (size_t t : chain)
        track.beats.push_back(first + (static_cast<double>(t) + PeakOffset(onsets, t)) * hop);
    track.beatsPerBar = BeatsPerBar(chain, onsets);
    return track;
}

size_t DownbeatPhase(const BeatTrack& track, const std::vector<float>& envelope, double first, double hop,
                     size_t every)
{
    if (every < 2 || track.beats.size() < 2 * every)
        return 0;
    std::vector<double> strength(every, 0.0);
    for (size_t i = 0; i < track.beats.size(); ++i)
    {
        const auto at = static_cast<size_t>(std::llround((track.beats[i] - first) / hop));
        if (at < envelope.size())
            strength[i % every] += envelope[at];
    }
    const double mean = std::accumulate(strength.begin(), strength.end(), 0.0) / static_cast<double>(every);
    const auto best = std::max_element(strength.begin(), strength.end());
    return *best > DOWNBEAT_MARGIN * mean ? static_cast<size_t>(best - strength.begin()) : 0;
}
