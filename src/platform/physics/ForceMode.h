#pragma once

namespace wob {

// How a push changes a body's velocity (m = mass, I = inertia tensor, dt = physics step):
//   Force           Δv = F·dt/m     Δω = I⁻¹·τ·dt
//   Impulse         Δv = J/m        Δω = I⁻¹·τ
//   VelocityChange  Δv = v          Δω = τ
//   Acceleration    Δv = a·dt       Δω = τ·dt
// Pushes gather until the next physics step and are applied at its start.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

}  // namespace wob
