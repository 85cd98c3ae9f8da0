#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

// Which library converts the rate. Both run at medium quality; see
// MonoResampler.cpp for the measurement that picked the default.
enum class ResamplerKind {
    swresample, // FFmpeg's own resampler, default filter
    soxr,       // libsoxr, medium-quality recipe
};

// The converter decode() uses. Measured on a 10-minute 44.1 kHz stereo MP3
// (bench_decode): see MonoResampler.cpp.
inline constexpr ResamplerKind defaultResampler = ResamplerKind::swresample;

// Streaming sample-rate converter for one channel of 32-bit floats from the
// input rate to 22050 Hz. Move-only; owns its converter state.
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
