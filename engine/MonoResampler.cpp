/*
 * Converts one channel of floats to sampleRate as a stream, through one interface with two
 * library-backed versions. The converter is created for a fixed input rate, fed block after block,
 * and drained once the input has ended. Both versions enlarge the caller's vector, let the library
 * write into the new part and cut it back to what was produced. The filter's state lives in the
 * library handle between calls, so blocks must arrive in signal order.
 */
#include "engine/MonoResampler.h"

#include "engine/EngineConstants.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}
#include <soxr.h>

#include <cmath>

namespace Engine {

class MonoResampler::Impl {
public:
    // Must be virtual: unique_ptr<Impl> deletes the derived object, whose destructor frees the
    // library handle.
    virtual ~Impl() = default;
    virtual bool process(const float* in, size_t count, std::vector<float>& out) = 0;
};

namespace {

// Room for the output of `count` input samples plus the filter's held-back tail.
size_t outputCapacity(double inputRate, size_t count)
{
    // For 1152 samples at 44100 Hz this is 576 + 4096 = 4672. When draining, count is 0 and each
    // round gets 4096.
    return static_cast<size_t>(std::ceil(static_cast<double>(count) * sampleRate / inputRate)) + 4096;
}

class SwresampleImpl final : public MonoResampler::Impl {
public:
    explicit SwresampleImpl(SwrContext* swr, double inputRate) : m_swr(swr), m_inputRate(inputRate) {}
    ~SwresampleImpl() override { swr_free(&m_swr); }

    // A null `in` drains the filter.
    bool process(const float* in, size_t count, std::vector<float>& out) override
    {
        for (;;) {
            const size_t start = out.size();
            const size_t room = outputCapacity(m_inputRate, count);
            out.resize(start + room);
            // Taken anew each round, since the resize above may move the vector's storage.
            auto* outBytes = reinterpret_cast<uint8_t*>(out.data() + start);
            const auto* inBytes = reinterpret_cast<const uint8_t*>(in);
            const int produced = swr_convert(m_swr, &outBytes, static_cast<int>(room),
                                             in ? &inBytes : nullptr, static_cast<int>(count));
            // A negative result is an error code; treating it as 0 samples removes the unwritten
            // room before the failure is returned.
            out.resize(start + static_cast<size_t>(std::max(produced, 0)));
            if (produced < 0)
                return false;
            // Input is fully taken in one call; draining may need several.
            if (in || produced == 0)
                return true;
        }
    }

private:
    SwrContext* m_swr;
    double m_inputRate;
};

class SoxrImpl final : public MonoResampler::Impl {
public:
    explicit SoxrImpl(soxr_t soxr, double inputRate) : m_soxr(soxr), m_inputRate(inputRate) {}
    ~SoxrImpl() override { soxr_delete(m_soxr); }

    // A null `in` drains the filter.
    bool process(const float* in, size_t count, std::vector<float>& out) override
    {
        for (;;) {
            const size_t start = out.size();
            const size_t room = outputCapacity(m_inputRate, count);
            out.resize(start + room);
            size_t taken = 0;
            size_t produced = 0;
            const soxr_error_t error = soxr_process(m_soxr, in, count, in ? &taken : nullptr,
                                                    out.data() + start, room, &produced);
            out.resize(start + produced);
            if (error)
                return false;
            // soxr may take part of a block, so the loop offers the remainder again: after 700 of
            // 1152 samples, the next round passes the other 452.
            if (in) {
                // Taking nothing with room to spare would never end.
                if (taken == 0 && produced == 0)
                    return false;
                in += taken;
                count -= taken;
                if (count == 0)
                    return true;
            } else if (produced == 0) {
                return true;
            }
        }
    }

private:
    soxr_t m_soxr;
    double m_inputRate;
};

std::unique_ptr<MonoResampler::Impl> makeSwresample(double inputRate)
{
    SwrContext* swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, static_cast<int>(sampleRate),
                            &mono, AV_SAMPLE_FMT_FLT, static_cast<int>(inputRate), 0, nullptr)
        < 0)
        return nullptr;
    // Default windowed-sinc filter (32 taps, 1024 phases, interpolated): medium quality.
    if (swr_init(swr) < 0) {
        // No SwresampleImpl owns the context yet, so it has to be freed here.
        swr_free(&swr);
        return nullptr;
    }
    return std::make_unique<SwresampleImpl>(swr, inputRate);
}

std::unique_ptr<MonoResampler::Impl> makeSoxr(double inputRate)
{
    // With a single channel, interleaved data is just a plain float array, which is what process
    // passes.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    // One thread: several files are decoded at once already.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(inputRate, sampleRate, 1, &error, &io, &quality, &runtime);
    if (error || !soxr) {
        soxr_delete(soxr);
        return nullptr;
    }
    return std::make_unique<SoxrImpl>(soxr, inputRate);
}

} // namespace

std::optional<MonoResampler> MonoResampler::create(double inputRate, ResamplerKind kind)
{
    // The negated comparison refuses NaN as well. The lower bound keeps outputCapacity to at most
    // 22050 output samples per input sample, and the upper one keeps the rate within the int that
    // libswresample takes.
    if (!(inputRate >= 1.0) || inputRate > 1e7)
        return std::nullopt;
    auto impl = kind == ResamplerKind::soxr ? makeSoxr(inputRate) : makeSwresample(inputRate);
    if (!impl)
        return std::nullopt;
    return MonoResampler(std::move(impl), inputRate);
}

MonoResampler::MonoResampler(std::unique_ptr<Impl> impl, double inputRate)
    : m_impl(std::move(impl)), m_inputRate(inputRate)
{
}

// Defaulted here because unique_ptr needs the complete Impl to delete it. A moved-from object has
// no m_impl, so process and flush must not be called on it.
MonoResampler::MonoResampler(MonoResampler&&) noexcept = default;
MonoResampler& MonoResampler::operator=(MonoResampler&&) noexcept = default;
MonoResampler::~MonoResampler() = default;

bool MonoResampler::process(std::span<const float> in, std::vector<float>& out)
{
    // An empty span may have a null data(), which the implementations take as the signal to drain
    // the filter, here in the middle of the stream.
    if (in.empty())
        return true;
    return m_impl->process(in.data(), in.size(), out);
}

bool MonoResampler::flush(std::vector<float>& out)
{
    // The null pointer marks the end of input, so this belongs after the last block.
    return m_impl->process(nullptr, 0, out);
}

} // namespace Engine
