#include "Decode.h"

#include "AudioSource.h"
#include "ChannelAverage.h"
#include "DecodeWithResampler.h"
#include "EngineConstants.h"
#include "MonoResampler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace Engine {

namespace {

// Room for the whole signal, from the header's length, never above the cap.
size_t reserveFor(double duration)
{
    const double wanted = std::isfinite(duration) && duration > 0
        ? std::floor(duration * sampleRate) + 4096
        : 4096;
    return static_cast<size_t>(std::min(wanted, static_cast<double>(maxSamples)));
}

// Turns decoded frames into the analysis signal: channel average, then the
// rate conversion of that one channel, appended up to maxSamples.
class SignalCollector {
public:
    SignalCollector(ResamplerKind kind, std::vector<float>& samples) : m_kind(kind), m_samples(samples) {}

    // False when the frame cannot be converted.
    bool add(const AVFrame& frame)
    {
        if (!AudioSource::plausibleRate(frame.sample_rate) || !averageChannels(frame, m_mono))
            return false;
        // A stream may change its rate midway: finish the old converter first.
        if (!m_resampler || m_resampler->inputRate() != frame.sample_rate) {
            if (!finish())
                return false;
            m_resampler = MonoResampler::create(frame.sample_rate, m_kind);
            if (!m_resampler)
                return false;
        }
        m_block.clear();
        const bool ok = m_resampler->process(m_mono, m_block);
        append();
        return ok;
    }

    // Appends what the converter still holds; false on a converter error.
    bool finish()
    {
        if (!m_resampler || full())
            return true;
        m_block.clear();
        const bool ok = m_resampler->flush(m_block);
        append();
        return ok;
    }

    [[nodiscard]] bool full() const { return static_cast<int64_t>(m_samples.size()) >= maxSamples; }

private:
    void append()
    {
        // The channel average hands the converter finite samples only, but its
        // filter can overshoot past the float range on input near that range.
        for (float& s : m_block) {
            if (!std::isfinite(s))
                s = 0.0f;
        }
        const size_t cap = static_cast<size_t>(maxSamples);
        const size_t take = std::min(cap - m_samples.size(), m_block.size());
        // A header that understates the length leaves the reserve short; grow
        // by doubling as usual, but never past the cap.
        if (m_samples.size() + take > m_samples.capacity())
            m_samples.reserve(std::min(std::max(m_samples.size() + take, 2 * m_samples.capacity()), cap));
        m_samples.insert(m_samples.end(), m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(take));
    }

    ResamplerKind m_kind;
    std::vector<float>& m_samples;
    std::optional<MonoResampler> m_resampler;
    std::vector<float> m_mono;
    std::vector<float> m_block;
};

} // namespace

Result<DecodedAudio> decodeWithResampler(const std::filesystem::path& path, ResamplerKind kind)
{
    const std::unique_ptr<AudioSource> source = AudioSource::open(path);
    if (!source || !AudioSource::plausibleRate(source->sampleRate()) || source->channelCount() <= 0)
        return ZovraError::unreadable;

    DecodedAudio audio;
    audio.samples.reserve(reserveFor(source->length()));
    SignalCollector collector(kind, audio.samples);

    // Damaged packets are skipped; a decoder or converter error ends decoding.
    // Either is a failure only when no sample came out before it.
    bool sawError = false;
    for (;;) {
        const AudioSource::Step step = source->next();
        if (step != AudioSource::Step::frame) {
            sawError = step == AudioSource::Step::failed;
            break;
        }
        if (!collector.add(source->frame())) {
            sawError = true;
            break;
        }
        if (collector.full())
            break;
    }
    if (!collector.finish() || source->damaged())
        sawError = true;

    if (audio.samples.empty() && sawError)
        return ZovraError::unreadable;
    audio.duration = source->length();
    return audio;
}

Result<DecodedAudio> decode(const std::filesystem::path& path)
{
    return decodeWithResampler(path, defaultResampler);
}

} // namespace Engine
