#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a plain WAV: a 16-byte format chunk and one data chunk. The
// fields are written as given, however implausible, so that tests can make
// headers that lie about rate, channels or length.
struct WavHeader {
    uint16_t format = 1; // 1 integer PCM, 3 IEEE float
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
};

inline std::string wavBytes(const WavHeader& h, std::string_view data)
{
    const auto dataBytes = static_cast<uint32_t>(data.size());
    const auto blockAlign = static_cast<uint16_t>(h.channels * (h.bits / 8));
    std::string out;
    auto put = [&out](const auto value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    out += "RIFF";
    put(uint32_t{36 + dataBytes});
    out += "WAVEfmt ";
    put(uint32_t{16});
    put(h.format);
    put(h.channels);
    put(h.rate);
    put(static_cast<uint32_t>(h.rate * blockAlign));
    put(blockAlign);
    put(h.bits);
    out += "data";
    put(dataBytes);
    out += data;
    return out;
}

// Samples as the bytes of a data chunk, in the machine's (little-endian) order.
template <class Sample>
std::string sampleBytes(const std::vector<Sample>& samples)
{
    return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(Sample)};
}

// A mono 32-bit float WAV at 22050 Hz: decoded sample for sample.
inline std::string floatWav(const std::vector<float>& x)
{
    return wavBytes({.format = 3, .channels = 1, .rate = 22050, .bits = 32}, sampleBytes(x));
}
