/*
 * Allocates zeroed transform arrays and makes and destroys the plans that run on them, passing the
 * one-time thread-safety switch before each planner call.
 */
#include "engine/FftwPlan.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Engine {

namespace {

void makePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftwf_make_planner_thread_safe(); });
}

} // namespace

// A count of 0 or less still requests one element, so a null pointer can only mean that allocation
// failed.
template <class T>
FftwBuffer<T>::FftwBuffer(int64_t count)
    : m_p(static_cast<T*>(fftwf_malloc(sizeof(T) * static_cast<size_t>(count > 0 ? count : 1))))
{
    if (!m_p)
        throw std::bad_alloc();
    std::memset(static_cast<void*>(m_p.get()), 0, sizeof(T) * static_cast<size_t>(count > 0 ? count : 0));
}

// The constructor's body is visible only here, so a buffer of another element type needs its own
// instantiation.
template class FftwBuffer<float>;
template class FftwBuffer<fftwf_complex>;

FftwPlan FftwPlan::forward(int64_t n, float* in, fftwf_complex* out)
{
    makePlannerThreadSafe();
    fftwf_plan p = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    if (!p)
        throw std::bad_alloc();
    return FftwPlan(p);
}

FftwPlan FftwPlan::inverse(int64_t n, fftwf_complex* in, float* out)
{
    makePlannerThreadSafe();
    // Executing a complex-to-real plan may overwrite `in`, so callers must not rely on its
    // contents afterwards.
    fftwf_plan p = fftwf_plan_dft_c2r_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    if (!p)
        throw std::bad_alloc();
    return FftwPlan(p);
}

void FftwPlan::Destroy::operator()(fftwf_plan p) const
{
    makePlannerThreadSafe();
    fftwf_destroy_plan(p);
}

} // namespace Engine
