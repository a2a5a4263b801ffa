#pragma once

// The game's functions under C names, for the physics library's scalar header to call in
// place of the C library's, so that the engine's results are the same on every target.
#ifdef __cplusplus
extern "C" {
#endif

float wob_sinf(float x);
float wob_cosf(float x);
float wob_tanf(float x);
float wob_asinf(float x);
float wob_acosf(float x);
float wob_atanf(float x);
float wob_atan2f(float y, float x);
float wob_expf(float x);
float wob_logf(float x);
float wob_powf(float x, float y);
float wob_fmodf(float x, float y);

#ifdef __cplusplus
}
#endif
