#pragma once
// Registers the navigation component types so templates can name them.
namespace engine {

void RegisterNavComponents();

}  // namespace engine
