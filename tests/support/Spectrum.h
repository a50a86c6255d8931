// The magnitude spectrum the sound tests read levels, harmonics and centroids from: a Hann-windowed stretch,
// zero-padded to a power of two, through a radix-2 transform.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace corvex::testing {

// The discrete Fourier transform of a, in place; a's size is a power of two.
inline void transformInPlace(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> unit = std::polar(1.0, -2.0 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t j = 0; j < len / 2; ++j) {
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= unit;
            }
        }
    }
}

// Magnitudes per bin up to Nyquist of x[from, from + length); bin b lies at b x rate / (2 x the result's size).
inline std::vector<double> hannSpectrum(const std::vector<float>& x, size_t from, size_t length) {
    size_t n = 1;
    while (n < length) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < length; ++i)
        a[i] = (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(length))) * double(x[from + i]);
    transformInPlace(a);
    std::vector<double> mag(n / 2);
    for (size_t i = 0; i < n / 2; ++i) mag[i] = std::abs(a[i]);
    return mag;
}

} // namespace corvex::testing
