#pragma once

#include <fftw3.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Engine {

struct FftwFree {
    void operator()(void* p) const { fftwf_free(p); }
};

// SIMD-aligned array from fftwf_malloc, zero-filled, freed with fftwf_free.
template <class T>
class FftwBuffer {
public:
    explicit FftwBuffer(int64_t count);

    [[nodiscard]] T* data() { return m_p.get(); }
    [[nodiscard]] const T* data() const { return m_p.get(); }
    T& operator[](int64_t i) { return m_p[i]; }
    const T& operator[](int64_t i) const { return m_p[i]; }

private:
    std::unique_ptr<T[], FftwFree> m_p;
};

// An owned single-precision FFTW plan. Creation and destruction go through the
// planner, which is made thread-safe once per process on first use; execute is
// thread-safe by itself. Plans use FFTW_ESTIMATE: each analysis makes its own,
// so planning must cost next to nothing.
class FftwPlan {
public:
    // Real-to-complex forward transform of n points: in[n] -> out[n/2 + 1].
    static FftwPlan forward(int64_t n, float* in, fftwf_complex* out);
    // Complex-to-real inverse (unnormalised): in[n/2 + 1] -> out[n].
    static FftwPlan inverse(int64_t n, fftwf_complex* in, float* out);

    FftwPlan(FftwPlan&&) noexcept = default;
    FftwPlan& operator=(FftwPlan&&) noexcept = default;

    void execute() const { fftwf_execute(m_plan.get()); }

private:
    struct Destroy {
        void operator()(fftwf_plan p) const;
    };
    explicit FftwPlan(fftwf_plan p) : m_plan(p) {}
    std::unique_ptr<std::remove_pointer_t<fftwf_plan>, Destroy> m_plan;
};

} // namespace Engine
