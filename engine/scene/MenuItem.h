// Buttons of a Menu. The callback receives the pressed item as the sender.
#pragma once

#include <functional>
#include <string>

#include "scene/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool init() override;
    virtual bool initWithCallback(const MenuCallback& callback);

    // Calls the callback when the item is enabled (the item and its menu
    // stay alive during the call even if the callback removes them).
    virtual void activate();
    // Pressed look on and off.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    // A disabled item cannot be pressed.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setCallback(const MenuCallback& callback) { _callback = callback; }

    // Whether a world point lies on the item's content.
    bool hitTest(const Vec2& worldPoint) const;
    // The item's rectangle in its parent's space (its bounding box).
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    MenuCallback _callback;
    bool _selected = false;
    bool _enabled = true;
};

// An item drawn with nodes (sprites, labels): the normal node, and optional
// pressed and disabled nodes shown instead in those states. Its content
// size is the normal node's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* pressed, const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* pressed, Node* disabled, const MenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* pressed, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _pressed; }
    Node* getDisabledImage() const { return _disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* _normal = nullptr;
    Node* _pressed = nullptr;
    Node* _disabled = nullptr;
};

// An item made from picture files (normal, pressed, optional disabled).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalFile, const std::string& pressedFile,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& pressedFile,
                                 const std::string& disabledFile, const MenuCallback& callback);
    bool initWithFiles(const std::string& normalFile, const std::string& pressedFile,
                       const std::string& disabledFile, const MenuCallback& callback);

    void setNormalImageFile(const std::string& file);
    void setSelectedImageFile(const std::string& file);
    void setDisabledImageFile(const std::string& file);

protected:
    MenuItemImage() = default;
};

}  // namespace eng
