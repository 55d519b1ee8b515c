#pragma once
// Registers the tutorial's components (chapters, chapter logic, highlights).
void RegisterTutorialComponents();
