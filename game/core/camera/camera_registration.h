#pragma once
// Registers the component types of the camera code (the top-down camera and its rig, screen shake
// and the follow camera) with the component registry. Called once at start-up.
void RegisterCameraComponents();
