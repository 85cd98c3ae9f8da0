#include "engine/FrameWindow.h"

#include <gtest/gtest.h>

#include <numeric>
#include <span>
#include <vector>

namespace {

// Frames of 8 samples every 3, small enough to check every sample: a signal
// pushed in blocks of any length gives exactly the frames cut from it whole.
TEST(FrameWindow, BlocksOfAnyLengthGiveTheFramesOfTheWholeSignal)
{
    constexpr int64_t size = 8;
    constexpr int64_t hop = 3;
    const std::vector<std::vector<size_t>> blockings = {
        {1}, {2}, {3}, {7}, {8}, {9}, {17}, {100}, {5, 1, 12, 2, 30}, // repeated until the signal ends
    };
    for (const int64_t length : {0, 5, 7, 8, 10, 11, 12, 100}) {
        std::vector<float> signal(static_cast<size_t>(length));
        std::iota(signal.begin(), signal.end(), 1.0f);
        // Frame m = samples [3m, 3m + 8): none when the signal is shorter than a frame.
        const int64_t expectedFrames = length < size ? 0 : (length - size) / hop + 1;

        for (const auto& blocks : blockings) {
            Engine::FrameWindow window(size, hop);
            std::vector<std::vector<float>> frames;
            size_t at = 0;
            for (size_t b = 0; at < signal.size(); ++b) {
                const size_t n = std::min(blocks[b % blocks.size()], signal.size() - at);
                window.push(std::span<const float>(signal).subspan(at, n),
                            [&frames](std::span<const float> f) { frames.emplace_back(f.begin(), f.end()); });
                at += n;
            }
            const auto context = ::testing::Message() << "length " << length << ", first block " << blocks[0];
            ASSERT_EQ(static_cast<int64_t>(frames.size()), expectedFrames) << context;
            EXPECT_EQ(window.frameCount(), expectedFrames) << context;
            EXPECT_EQ(window.sampleCount(), length) << context;
            for (int64_t m = 0; m < expectedFrames; ++m) {
                const auto start = signal.begin() + m * hop;
                EXPECT_EQ(frames[m], std::vector<float>(start, start + size)) << context << ", frame " << m;
            }
            // What is left starts where the next frame would: 2, 5, 8... past the last one.
            const auto rest = window.rest();
            const int64_t nextStart = expectedFrames * hop;
            EXPECT_EQ(std::vector<float>(rest.begin(), rest.end()),
                      std::vector<float>(signal.begin() + nextStart, signal.end()))
                << context;
        }
    }
}

} // namespace
