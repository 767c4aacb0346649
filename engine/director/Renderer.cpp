/*
 * Supplies the empty defaults a concrete renderer may leave as they are.
 */
#include "director/Renderer.h"

namespace eng {

Renderer::~Renderer() = default;

void Renderer::listUndecoded(const std::function<void(Renderer*)>&, std::vector<Texture2D*>&) {}

}  // namespace eng
