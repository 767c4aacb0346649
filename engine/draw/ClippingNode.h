// Shows its children only where its stencil node draws (or, inverted, only
// where it does not). The stencil is drawn in the clipping node's space but
// is not a child: it is never seen itself. With an alpha threshold below 1
// only the stencil's pixels whose alpha is above it count; at 1 (the
// default) the whole area of the stencil's pictures counts.
//
// A stencil of opaque, unturned pictures that tile one rectangle (the
// board's cell masks) becomes a clip rectangle; any other stencil is drawn
// into a mask first.
#pragma once

#include "scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    // Retained; runs its actions while the clipping node is on the running scene.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, const Color4B& parentColor) override;

protected:
    ClippingNode() = default;

private:
    bool stencilIsOwn() const;

    Node* _stencil = nullptr;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace eng
