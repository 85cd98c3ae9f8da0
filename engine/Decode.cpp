#include "engine/Decode.h"

#include "engine/AudioSource.h"
#include "engine/ChannelAverage.h"
#include "engine/DecodeWithResampler.h"
#include "engine/EngineConstants.h"
#include "engine/MonoResampler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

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
// rate conversion of that one channel, handed on up to maxSamples in all.
class SignalCollector {
public:
    SignalCollector(ResamplerKind kind, SignalSink& sink) : m_kind(kind), m_sink(sink) {}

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
        handOn();
        return ok;
    }

    // Hands on what the converter still holds; false on a converter error.
    bool finish()
    {
        if (!m_resampler || full())
            return true;
        m_block.clear();
        const bool ok = m_resampler->flush(m_block);
        handOn();
        return ok;
    }

    [[nodiscard]] bool full() const { return m_count >= maxSamples; }
    [[nodiscard]] int64_t count() const { return m_count; }

private:
    void handOn()
    {
        // The channel average hands the converter finite samples only, but its
        // filter can overshoot past the float range on input near that range.
        for (float& s : m_block) {
            if (!std::isfinite(s))
                s = 0.0f;
        }
        const auto take = std::min(maxSamples - m_count, static_cast<int64_t>(m_block.size()));
        if (take > 0)
            m_sink.take(std::span<const float>(m_block).first(static_cast<size_t>(take)));
        m_count += take;
    }

    ResamplerKind m_kind;
    SignalSink& m_sink;
    std::optional<MonoResampler> m_resampler;
    std::vector<float> m_mono;
    std::vector<float> m_block;
    int64_t m_count = 0;
};

// Keeps the whole signal, for decode().
class SampleVector final : public SignalSink {
public:
    void expect(double seconds) override { samples.reserve(reserveFor(seconds)); }

    void take(std::span<const float> block) override
    {
        // A header that understates the length leaves the reserve short; grow
        // by doubling as usual, but never past the cap.
        const auto cap = static_cast<size_t>(maxSamples);
        if (samples.size() + block.size() > samples.capacity())
            samples.reserve(std::min(std::max(samples.size() + block.size(), 2 * samples.capacity()), cap));
        samples.insert(samples.end(), block.begin(), block.end());
    }

    std::vector<float> samples;
};

} // namespace

Result<double> decodeWithResampler(const std::filesystem::path& path, SignalSink& sink, ResamplerKind kind,
                                   std::stop_token stop)
{
    const std::unique_ptr<AudioSource> source = AudioSource::open(path, stop);
    if (stop.stop_requested())
        return ZovraError::stopped;
    if (!source || !AudioSource::plausibleRate(source->sampleRate()) || source->channelCount() <= 0)
        return ZovraError::unreadable;

    sink.expect(source->length());
    SignalCollector collector(kind, sink);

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
    // Past the cap the rest is not decoded; where no header states the
    // length, its frames are counted so that the length is still exact.
    if (collector.full())
        source->countToEnd();

    if (source->stopped())
        return ZovraError::stopped;
    if (collector.count() == 0 && sawError)
        return ZovraError::unreadable;
    return source->length();
}

Result<DecodedAudio> decodeWithResampler(const std::filesystem::path& path, ResamplerKind kind)
{
    SampleVector sink;
    const Result<double> length = decodeWithResampler(path, sink, kind);
    if (!length)
        return length.error();
    return DecodedAudio{std::move(sink.samples), length.value()};
}

Result<double> decodeInto(const std::filesystem::path& path, SignalSink& sink, std::stop_token stop)
{
    return decodeWithResampler(path, sink, defaultResampler, std::move(stop));
}

Result<DecodedAudio> decode(const std::filesystem::path& path)
{
    return decodeWithResampler(path, defaultResampler);
}

} // namespace Engine
