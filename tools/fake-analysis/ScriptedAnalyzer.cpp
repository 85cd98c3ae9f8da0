/*
 * Stands in for the real analysis and can be steered from another thread. Each call records its
 * start, waits at the gate if its name or the gate mode says so, or else sleeps for the delay, and
 * then fails or returns a result. One mutex guards the counters, the released names and the open
 * flag.
 */
#include "tools/fake-analysis/ScriptedAnalyzer.h"

#include "files/LocalPath.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Key, confidence, tempo and length drawn from the bytes of a hash of the
// name: the same name always gives the same analysis.
TrackAnalysis madeUpFrom(const std::filesystem::path& name)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(name.string()), QCryptographicHash::Md5);
    // The cast keeps bytes above 127 from turning negative where char is signed, which would give
    // negative remainders below.
    const auto byte = [&](int i) { return int(static_cast<unsigned char>(hash[i])); };
    TrackAnalysis a;
    a.key = {byte(0) % 12, byte(1) % 2 == 0 ? Mode::minor : Mode::major};
    a.keyStrength = 0.2 + 0.6 * byte(2) / 255.0;
    a.tonality = 0.3 + 0.6 * byte(6) / 255.0;
    a.alt = {(a.key.pitchClass + 7) % 12, a.key.mode == Mode::minor ? Mode::major : Mode::minor};
    // 70 to 179 BPM, with a half added when the fifth byte divides by three: bytes 50 and 9 give
    // 120.5.
    a.bpm = 70.0 + byte(3) % 110 + (byte(4) % 3 == 0 ? 0.5 : 0.0);
    a.duration = 95.0 + byte(5) % 300;
    return a;
}

} // namespace

TrackAnalysis aMinorAnalysis()
{
    TrackAnalysis analysis;
    analysis.key = {9, Mode::minor};
    analysis.keyStrength = 0.55;
    analysis.tonality = 0.6;
    analysis.alt = {0, Mode::major};
    analysis.bpm = 64;
    analysis.duration = 205;
    return analysis;
}

Result<TrackAnalysis> ScriptedAnalyzer::operator()(const std::filesystem::path& path)
{
    const QString name = LocalPath::fromFileSystem(path.filename());
    const bool gated = m_gate == Gate::everyFile || name.startsWith("wait");
    {
        std::unique_lock lock(m_mutex);
        m_started << name;
        m_maxRunning = std::max(m_maxRunning, ++m_running);
        // On Linux a thread id here reads the nice value of the calling thread alone.
        m_leastNice = std::min(m_leastNice, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
        // Waiting gives up the mutex, so other calls can start and release() or open() can get in.
        // A held call still counts as running.
        if (gated)
            m_released.wait(lock, [&] { return m_open || m_releasedNames.contains(name); });
    }
    // Slept without the lock, so that delayed calls can overlap.
    if (!gated && m_delay.count() > 0)
        std::this_thread::sleep_for(m_delay);
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    if (name.startsWith("bad"))
        return ZovraError::unreadable;
    return m_results == Results::fromName ? madeUpFrom(path.filename()) : result;
}

int ScriptedAnalyzer::leastNice() const
{
    std::lock_guard lock(m_mutex);
    return m_leastNice;
}

void ScriptedAnalyzer::release(const QString& name)
{
    std::lock_guard lock(m_mutex);
    // The name is kept, so a release that comes before its call still lets that call through.
    m_releasedNames.insert(name);
    m_released.notify_all();
}

void ScriptedAnalyzer::open()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_released.notify_all();
}

QStringList ScriptedAnalyzer::started() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

int ScriptedAnalyzer::maxRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_maxRunning;
}
