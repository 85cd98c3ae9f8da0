#include "engine/OnsetEnvelope.h"

#include "engine/FastLog.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr float magnitudeScale = 10; // before the logarithm: ln(1 + 10 x magnitude)
// The moving average spans the whole frames within 0.5 s, centred on its frame.
constexpr auto averageFrames = static_cast<int64_t>(0.5 * envelopeRate);
static_assert(averageFrames == 43);
constexpr int64_t averageBefore = averageFrames / 2;    // frames before the centre
constexpr int64_t averageAfter = averageFrames / 2 + 1; // end of the window, exclusive

} // namespace

OnsetStage::OnsetStage() : m_window(onsetFrameSize, onsetHop), m_spectrum(onsetFrameSize)
{
    const auto bins = static_cast<size_t>(m_spectrum.half());
    m_mags.resize(bins);
    m_current.resize(bins);
    m_previous.resize(bins);
}

void OnsetStage::reserve(int64_t samples)
{
    m_flux.reserve(static_cast<size_t>(std::max<int64_t>(1, (samples - onsetFrameSize) / onsetHop + 1)));
}

void OnsetStage::add(std::span<const float> block)
{
    m_window.push(block, [this](std::span<const float> frame) { fluxFrame(frame); });
}

void OnsetStage::fluxFrame(std::span<const float> frame)
{
    m_spectrum.magnitudes(frame, 0, m_mags);
    const size_t bins = m_mags.size();
    for (size_t k = 0; k < bins; ++k)
        m_current[k] = fastLog(m_mags[k] * magnitudeScale + 1.0f); // >= 1
    float rise = 0;
    if (!m_flux.empty()) {
        for (size_t k = 0; k < bins; ++k)
            rise += std::max(m_current[k] - m_previous[k], 0.0f);
    }
    m_flux.push_back(rise);
    std::swap(m_current, m_previous);
}

OnsetEnvelope OnsetStage::finish()
{
    // A signal shorter than one frame still gives one, zero-padded.
    if (m_window.frameCount() == 0)
        fluxFrame(m_window.rest());
    const std::vector<float>& flux = m_flux;
    const auto frames = static_cast<int64_t>(flux.size());

    // Flux minus its local mean over up to averageFrames frames around each frame.
    std::vector<float> cumulative(flux.size() + 1);
    for (size_t j = 0; j < flux.size(); ++j)
        cumulative[j + 1] = cumulative[j] + flux[j];
    OnsetEnvelope out{std::vector<float>(flux.size()), envelopeRate};
    for (int64_t j = 0; j < frames; ++j) {
        const int64_t lo = std::max<int64_t>(j - averageBefore, 0);
        const int64_t hi = std::min<int64_t>(j + averageAfter, frames);
        const float avg = (cumulative[hi] - cumulative[lo]) / static_cast<float>(hi - lo);
        out.env[j] = std::max(flux[j] - avg, 0.0f);
    }
    return out;
}

OnsetEnvelope onsetEnvelope(std::span<const float> samples)
{
    OnsetStage stage;
    stage.reserve(static_cast<int64_t>(samples.size()));
    stage.add(samples);
    return stage.finish();
}

} // namespace Engine
