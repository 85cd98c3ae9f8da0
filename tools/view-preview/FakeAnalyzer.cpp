/*
 * Derives a repeatable analysis from the MD5 of the file name alone; the file itself is never
 * opened. A "wait" name blocks its calling thread until release() sets a flag that stays set, so
 * later calls pass straight through.
 */
#include "tools/view-preview/FakeAnalyzer.h"

#include <QCryptographicHash>
#include <QString>

#include <chrono>
#include <thread>

Result<TrackAnalysis> FakeAnalyzer::analyze(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name.rfind("wait", 0) == 0) {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
    } else if (m_delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
    }
    if (name.rfind("bad", 0) == 0)
        return ZovraError::unreadable;

    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(name), QCryptographicHash::Md5);
    // Unsigned, as a negative byte would give a negative remainder.
    const auto byte = [&](int i) { return int(static_cast<unsigned char>(hash[i])); };
    TrackAnalysis a;
    a.key = {byte(0) % 12, byte(1) % 2 == 0 ? Mode::minor : Mode::major};
    a.keyStrength = 0.2 + 0.6 * byte(2) / 255.0;
    // Pitch class 9 gives (9 + 7) % 12 = 4, in the other mode.
    a.alt = {(a.key.pitchClass + 7) % 12, a.key.mode == Mode::minor ? Mode::major : Mode::minor};
    a.bpm = 70.0 + byte(3) % 110 + (byte(4) % 3 == 0 ? 0.5 : 0.0);
    a.duration = 95.0 + byte(5) % 300;
    return a;
}

void FakeAnalyzer::release()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_released.notify_all();
}
