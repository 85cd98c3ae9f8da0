#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// Cuts a signal that arrives in blocks of any length into frames of `size`
// samples starting every `hop` samples (frame m = samples [m hop, m hop + size)),
// keeping only the samples the frames still to come need: at most three
// frames' worth, whatever the length of the signal.
class FrameWindow {
public:
    FrameWindow(int64_t size, int64_t hop);

    // Appends `block` and calls onFrame(std::span<const float>) with each frame
    // it completes, in order. The span is valid only during that call.
    template <class OnFrame>
    void push(std::span<const float> block, OnFrame&& onFrame)
    {
        while (!block.empty()) {
            // Feeding at most one frame's length at a time bounds the buffer.
            const auto piece = block.first(std::min(block.size(), static_cast<size_t>(m_size)));
            block = block.subspan(piece.size());
            append(piece);
            while (static_cast<int64_t>(m_buffer.size()) - m_next >= m_size) {
                onFrame(std::span<const float>(m_buffer.data() + m_next, static_cast<size_t>(m_size)));
                m_next += m_hop;
                ++m_frames;
            }
        }
    }

    // Samples pushed so far, and complete frames handed out.
    [[nodiscard]] int64_t sampleCount() const { return m_samples; }
    [[nodiscard]] int64_t frameCount() const { return m_frames; }
    // The samples from the start of the next frame on: fewer than `size`.
    [[nodiscard]] std::span<const float> rest() const;

private:
    void append(std::span<const float> piece);

    int64_t m_size;
    int64_t m_hop;
    std::vector<float> m_buffer;
    int64_t m_next = 0; // start of the next frame in m_buffer
    int64_t m_samples = 0;
    int64_t m_frames = 0;
};

} // namespace Engine
