#pragma once
// Registers the component types of the Sandbox scene's stand-ins (the walker and the panel) with
// the component registry. Called once at start-up.
void RegisterSandboxComponents();
