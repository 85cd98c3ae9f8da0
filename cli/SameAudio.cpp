#include "cli/SameAudio.h"

#include "engine/Decode.h"
#include "engine/SignalSink.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace SameAudio {

namespace {

// Counts the samples and folds their bits into a 64-bit FNV-1a hash, so
// that neither signal needs to be held.
class Fingerprint final : public Engine::SignalSink {
public:
    void take(std::span<const float> block) override
    {
        for (const float sample : block) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int i = 0; i < 4; ++i, bits >>= 8) {
                m_hash ^= bits & 0xffu;
                m_hash *= 0x100000001b3ull;
            }
        }
        m_count += block.size();
    }

    std::uint64_t hash() const { return m_hash; }
    std::size_t count() const { return m_count; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
    std::size_t m_count = 0;
};

struct Decoded {
    bool ok = false;
    double seconds = 0;
    Fingerprint print;
};

Decoded decode(const FileDescriptor& file)
{
    Decoded d;
    const auto seconds = Engine::decodeInto("/proc/self/fd/" + std::to_string(file.get()), d.print);
    d.ok = seconds.ok();
    d.seconds = d.ok ? seconds.value() : 0;
    return d;
}

} // namespace

Result<void, Failure> check(const FileDescriptor& original, const FileDescriptor& copy)
{
    // Side by side: the writer runs on the one thread that delivers results,
    // which the analyses on every other core wait for.
    Decoded before;
    Decoded after;
    {
        const std::jthread other([&] { before = decode(original); });
        after = decode(copy);
    }
    if (!before.ok)
        return Failure{"its audio cannot be decoded, so a rewrite cannot be checked"};
    if (!after.ok)
        return Failure{"TagLib's rewrite would make its audio undecodable"};
    if (after.print.count() != before.print.count() || after.seconds != before.seconds)
        return Failure{"TagLib's rewrite would change its audio's length"};
    if (after.print.hash() != before.print.hash())
        return Failure{"TagLib's rewrite would change how its audio decodes"};
    return {};
}

} // namespace SameAudio
