#pragma once
// Registration of the effect components with the content layer, called once at start-up:
// ParticleSystem for templates and scene files.
namespace engine {

void RegisterFxComponents();

}  // namespace engine
