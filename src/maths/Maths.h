#pragma once

// The game's own elementary functions. Every result is a fixed function of the argument bits:
// pure IEEE double arithmetic, no C library, no fused multiply-add, so a native build and the
// WebAssembly build agree to the bit. Accuracy is within one unit in the last place of the
// float result. Invalid arguments give the one quiet NaN (0x7fc00000), whatever the input
// NaN's payload, since the NaN a processor makes differs between targets.
namespace wob::math {

float Sin(float x);
float Cos(float x);
// Both at the price of one argument reduction.
void SinCos(float x, float& sine, float& cosine);
float Tan(float x);

float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

float Exp(float x);
float Exp2(float x);
float Log(float x);
float Log2(float x);
float Log10(float x);
float Pow(float x, float y);
// sqrt(x*x + y*y) without overflow or underflow on the way.
float Hypot(float x, float y);

// Floats only: a double or an integer would be converted without a word.
template <typename T>
float Sin(T) = delete;
template <typename T>
float Cos(T) = delete;
template <typename T>
float Tan(T) = delete;
template <typename T>
float Asin(T) = delete;
template <typename T>
float Acos(T) = delete;
template <typename T>
float Atan(T) = delete;
template <typename T>
float Exp(T) = delete;
template <typename T>
float Exp2(T) = delete;
template <typename T>
float Log(T) = delete;
template <typename T>
float Log2(T) = delete;
template <typename T>
float Log10(T) = delete;
template <typename A, typename B>
float Atan2(A, B) = delete;
template <typename A, typename B>
float Pow(A, B) = delete;
template <typename A, typename B>
float Hypot(A, B) = delete;

}  // namespace wob::math
