// Response shapes of curve points as the graph draws them.
//
// Every filter is designed at the fixed normalised centre w0 = pi/2 and its
// magnitude is sampled at 513 positions from DC to Nyquist; shelf and pass
// shapes are squeezed so that their transition is steeper. The samples are
// then laid on the 512 plot columns with the design centre on the point's
// column, so a shape always has the same width in pixels.
#pragma once

constexpr int CURVE_COLUMN_COUNT = 512;
constexpr int SHAPE_SAMPLE_COUNT = 513;
constexpr int SHAPE_CENTRE_SAMPLE = 256;

// Normalised biquad; every value has been divided by a0, so a0 is 1.
struct BiquadCoefficients {
    float a0;
    float a1;
    float a2;
    float b0;
    float b1;
    float b2;
};

// Designers at w0 = pi/2. freq is accepted for symmetry but not used.
BiquadCoefficients designPeaking(float freq, float gain, float q);
BiquadCoefficients designLowShelf(float freq, float gain, float q);
BiquadCoefficients designHighShelf(float freq, float gain, float q);
BiquadCoefficients designLowPass(float freq, float gain, float q);
BiquadCoefficients designHighPass(float freq, float gain, float q);

// phi = 4 sin^2(x pi / 1024) for a sample position x (0 = DC, 512 = Nyquist).
double shapePhi(double x);

// Squared magnitude of a biquad in dB at phi (see shapePhi).
double biquadMagnitudeDb(const BiquadCoefficients &c, double phi);

bool isLowPassCode(int filterType);
bool isHighPassCode(int filterType);
// dB multiplier of a filter code: 0.5 (6 dB/oct) .. 4 (48 dB/oct), else 1.
float slopeFactor(int filterType);

// True when a pass filter at freq is switched off and drawn flat: a low-pass
// at or above 20600 Hz, a high-pass at or below 19.7 Hz.
bool isPassFilterOff(int filterType, float freq);

// Fills out[0..511] with the shape of one point centred on column centre
// (clamped into 0..511). A shape that would hold not-a-number (a Q of 0, a
// non-finite gain, Q or frequency) and a code outside 0..18 give 0 dB
// everywhere. Minus infinity (a pass filter's zero) is kept: the curve's
// clamp shows it at the bottom of the plot.
void computeShape(int filterType, float freq, float gain, float q, int centre, float *out);
