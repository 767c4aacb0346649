/*
 * Runs a callback for a button and shows the picture that fits its state. A Menu drives an item:
 * hitTest finds it, selected and unselected follow the finger, and activate fires it. The sprite
 * kind keeps up to three nodes as children and chooses the visible one again after a change of
 * state or picture. The image kind turns file names into sprites and hands them to the sprite
 * kind.
 */
#include "scene/MenuItem.h"

#include "scene/Sprite.h"

namespace eng {

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* m = new MenuItem();
    return autoreleaseIfInitialized(m, m->initWithCallback(callback));
}

bool MenuItem::init() { return initWithCallback(nullptr); }

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    // The menu's align methods place items by their centre, which relies on this anchor.
    _anchorPoint = Vec2(0.5f, 0.5f);
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item or its menu. Both are held until it returns, and the parent
    // is remembered because getParent may give null by then.
    retain();
    Node* parent = getParent();
    if (parent) parent->retain();
    MenuCallback cb = _callback;  // the callback may replace itself
    cb(this);
    if (parent) parent->release();
    release();
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

bool MenuItem::hitTest(const Vec2& worldPoint) const {
    // Testing in the item's own space makes rotation and scale, including those of its ancestors,
    // count without extra work.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

// ---- MenuItemSprite ---------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, const MenuCallback& callback) {
    return create(normal, pressed, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Node* disabled, const MenuCallback& callback) {
    auto* m = new MenuItemSprite();
    return autoreleaseIfInitialized(m, m->initWithNormalSprite(normal, pressed, disabled, callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* pressed, Node* disabled,
                                          const MenuCallback& callback) {
    if (!MenuItem::initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(pressed);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three image fields, so the old node is removed and the
// field itself is overwritten. A null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Puts the picture's lower left corner on the item's origin, so the normal picture covers
        // the item's content area.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    // Runs even when the node is unchanged, so setting the same node again picks up its new size.
    setContentSize(_normal ? _normal->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_pressed, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabled, image); }

void MenuItemSprite::updateImagesVisibility() {
    // One image at a time: disabled > pressed > normal, falling back to normal.
    Node* shown = _normal;
    // A disabled item without a disabled picture shows the normal one, even while selected.
    if (!_enabled && _disabled) shown = _disabled;
    else if (_enabled && _selected && _pressed) shown = _pressed;
    for (Node* n : {_normal, _pressed, _disabled}) {
        if (n) n->setVisible(n == shown);
    }
}

void MenuItemSprite::selected() {
    // The base call comes first because the choice of picture reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage ----------------------------------------------------------------

MenuItemImage* MenuItemImage::create() {
    auto* m = new MenuItemImage();
    return autoreleaseIfInitialized(m, m->initWithNormalSprite(nullptr, nullptr, nullptr, nullptr));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& pressedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, pressedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& pressedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    auto* m = new MenuItemImage();
    return autoreleaseIfInitialized(m, m->initWithFiles(normalFile, pressedFile, disabledFile, callback));
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& pressedFile,
                                  const std::string& disabledFile, const MenuCallback& callback) {
    // An empty name leaves its slot null, and that state then falls back to the normal picture.
    Node* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    Node* pressed = pressedFile.empty() ? nullptr : Sprite::create(pressedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, pressed, disabled, callback);
}

void MenuItemImage::setNormalImageFile(const std::string& file) { setNormalImage(Sprite::create(file)); }

void MenuItemImage::setSelectedImageFile(const std::string& file) { setSelectedImage(Sprite::create(file)); }

void MenuItemImage::setDisabledImageFile(const std::string& file) { setDisabledImage(Sprite::create(file)); }

}  // namespace eng
