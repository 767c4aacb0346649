#include "director/Renderer.h"

namespace eng {

Renderer::~Renderer() = default;

}  // namespace eng
