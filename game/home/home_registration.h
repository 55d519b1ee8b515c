#pragma once
// The home scene's components: the menu, the line-up of heroes, the settings, the horde list.
void RegisterHomeComponents();
