#pragma once
// Registration of the game's interface components (HUD, bars, floating health bars, attack buttons,
// pause control, panels, popups and messages) with the
// component registry.
void RegisterUiGameComponents();
