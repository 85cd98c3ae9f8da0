#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

// Which library converts the rate, both at medium quality.
enum class ResamplerKind {
    swresample, // FFmpeg's own resampler, default filter
    soxr,       // libsoxr, medium-quality recipe
};

// The converter decode() uses. Measured with bench_decode (CPU time, 600 s of
// 44.1 kHz mono in MP3-frame blocks, several runs on a loaded 2-core machine):
// libsoxr's medium recipe takes 160-195 ms, libswresample's default filter
// 185-255 ms. Both are small next to decoding a 320 kbps MP3 of that length
// (1.5-2.3 s), but soxr is consistently the faster and names its quality
// level; libswresample stays selectable for measuring.
inline constexpr ResamplerKind defaultResampler = ResamplerKind::soxr;

// Streaming sample-rate converter for one channel of 32-bit floats from the
// input rate to sampleRate. Move-only; owns its converter state.
class MonoResampler {
public:
    // Empty when the converter cannot be created for this rate.
    static std::optional<MonoResampler> create(double inputRate, ResamplerKind kind);

    MonoResampler(MonoResampler&&) noexcept;
    MonoResampler& operator=(MonoResampler&&) noexcept;
    ~MonoResampler();

    // Appends to `out` the output the converter can give for `in` so far.
    // False when the converter reports an error.
    bool process(std::span<const float> in, std::vector<float>& out);
    // Appends the output still held back by the filter at the end of input.
    bool flush(std::vector<float>& out);

    [[nodiscard]] double inputRate() const { return m_inputRate; }

    class Impl; // the converter library behind it, defined in the .cpp

private:
    MonoResampler(std::unique_ptr<Impl> impl, double inputRate);

    std::unique_ptr<Impl> m_impl;
    double m_inputRate;
};

} // namespace Engine
