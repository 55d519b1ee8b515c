#pragma once
// Registration of the game's interface components (HUD readout, pause control) with the
// component registry.
void RegisterUiGameComponents();
