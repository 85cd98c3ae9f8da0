#include "engine/FrameWindow.h"

namespace Engine {

FrameWindow::FrameWindow(int64_t size, int64_t hop) : m_size(size), m_hop(hop)
{
    // Before a piece is appended fewer than 2 x size samples are held (up to
    // the next frame's start, then less than a frame), the piece adds at most one.
    m_buffer.reserve(static_cast<size_t>(3 * size));
}

void FrameWindow::append(std::span<const float> piece)
{
    // Drop what no frame needs any more once that is a frame's length, so
    // that the move costs at most one sample per sample pushed.
    if (m_next >= m_size) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + m_next);
        m_next = 0;
    }
    m_buffer.insert(m_buffer.end(), piece.begin(), piece.end());
    m_samples += static_cast<int64_t>(piece.size());
}

std::span<const float> FrameWindow::rest() const
{
    return std::span<const float>(m_buffer).subspan(static_cast<size_t>(m_next));
}

} // namespace Engine
