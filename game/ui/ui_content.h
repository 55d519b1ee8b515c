#pragma once
// Registration of the game's interface components (HUD readout, pause control, panels,
// popups and messages) with the
// component registry.
void RegisterUiGameComponents();
