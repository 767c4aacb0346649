/*
 * Draws its content through a mask made by a stencil node. A stencil that is not a child gets no
 * notifications from the tree, so the lifecycle overrides forward them, while visit hands stencil
 * and content to the renderer as two callbacks.
 */
#include "draw/ClippingNode.h"

#include "draw/DrawRenderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    c->init();
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

ClippingNode::~ClippingNode() { safeRelease(_stencil); }

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // The old stencil must leave the stage before safeAssign gives up the reference to it; the
    // check after the assignment concerns the new one.
    if (stencilIsOwn() && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    safeAssign(_stencil, stencil);
    if (stencilIsOwn() && isRunning() && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

// The stencil may also be one of the children (a picture that is both
// shown and the mask); it then gets its notifications as a child only.
bool ClippingNode::stencilIsOwn() const { return _stencil && _stencil->getParent() != this; }

void ClippingNode::onEnter() {
    Node::onEnter();
    // The running check keeps a stencil that has already entered from entering twice.
    if (stencilIsOwn() && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencilIsOwn()) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // On the way out the stencil goes before the node, the reverse of entering.
    if (stencilIsOwn()) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencilIsOwn() && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencilIsOwn()) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, const Color4B& parentColor) {
    if (!_visible) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    const Color4B displayed = computeDisplayedColor(parentColor);
    const Color4B forChildren = colorForChildren(displayed);
    auto content = [&](Renderer* r) {
        visitChildren(r, world, forChildren, true);
        draw(r, world, displayed);
        visitChildren(r, world, forChildren, false);
    };
    auto* dr = dynamic_cast<DrawRenderer*>(renderer);
    // Without a stencil, or with a renderer that cannot mask, the content is drawn unclipped.
    if (!_stencil || !dr) {
        content(renderer);
        return;
    }
    // The stencil is visited in opaque white so that this node's colour and opacity do not change
    // the mask's alpha. The callbacks refer to locals, so they must run before visit returns.
    dr->drawMasked([&](Renderer* r) { _stencil->visit(r, world, Color4B(255, 255, 255, 255)); }, content, _inverted,
                   _alphaThreshold);
}

}  // namespace eng
