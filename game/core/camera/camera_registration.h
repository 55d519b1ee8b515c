#pragma once
// Registers the component types of the camera and effects code (the top-down camera and its rig,
// screen shake, the follow camera, mimic shadows, the effects service, spell indicators and the
// Sandbox scene's stand-ins) with the component registry. Called once at start-up.
void RegisterCameraComponents();
