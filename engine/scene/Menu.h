// A layer of menu items. It claims a touch only when the touch begins on an
// enabled, visible item (the topmost one under the finger), follows the
// finger from item to item while it moves, and fires the item under the
// finger when the touch ends there. Claimed touches are swallowed.
#pragma once

#include <initializer_list>

#include "base/Vector.h"
#include "scene/Layer.h"
#include "scene/MenuItem.h"

namespace eng {

class Menu : public Layer {
public:
    // Null entries are skipped, so a trailing nullptr is allowed.
    template <class... Items>
    static Menu* create(Items... items) {
        return createWithList({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithList(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithList({item}); }
    bool init() override;
    virtual bool initWithArray(const Vector<MenuItem*>& items);
    ~Menu() override;

    // The menu is placed at the centre of the window by default, and its
    // items relative to it (add them with addChild).
    void removeChild(Node* child, bool cleanup = true) override;

    // Stacks the items top to bottom around the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void onExit() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Menu() = default;
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    void setSelected(MenuItem* item);

    bool _enabled = true;
    MenuItem* _selectedItem = nullptr;  // retained while a touch is tracked
};

}  // namespace eng
