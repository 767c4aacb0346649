/*
 * Follows one touch over a set of buttons. A touch is claimed only when it begins on an item that
 * can be pressed; moves shift the selection, and the end of the touch clears it and may fire the
 * item. All selection changes after construction go through setSelected, which pairs the pressed
 * look with the reference held on the item.
 */
#include "scene/Menu.h"

#include "director/Director.h"
#include "input/Touch.h"

namespace eng {

Menu* Menu::createWithList(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem*> v;
    for (MenuItem* i : items) {
        if (i) v.pushBack(i);
    }
    return createWithArray(v);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* m = new Menu();
    return autoreleaseIfInitialized(m, m->initWithArray(items));
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size s = Director::getInstance()->getWinSize();
    setPosition(s.width / 2, s.height / 2);
    for (MenuItem* i : items) addChild(i);
    _enabled = true;
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

Menu::~Menu() { safeRelease(_selectedItem); }

void Menu::removeChild(Node* child, bool cleanup) {
    // Deselects first, so the item loses its pressed look and the menu's reference while still a
    // child.
    if (child && child == _selectedItem) setSelected(nullptr);
    Layer::removeChild(child, cleanup);
}

void Menu::setSelected(MenuItem* item) {
    if (item == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    safeAssign(_selectedItem, item);
    if (_selectedItem) _selectedItem->selected();
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const auto& kids = getChildren();
    // Children that are hidden, disabled or not menu items are passed over, so an item beneath
    // them can be hit.
    for (std::size_t i = kids.size(); i-- > 0;) {  // topmost first
        auto* item = dynamic_cast<MenuItem*>(kids[i]);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (!_enabled || _selectedItem) return false;
    // An item's own flag stays true under a hidden ancestor, so the whole chain is checked.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    setSelected(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) { setSelected(itemForTouch(touch->getLocation())); }

void Menu::onTouchEnded(Touch* touch, Event*) {
    // The item under the finger at the end, as followed while moving.
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item != _selectedItem) item = nullptr;
    MenuItem* pressed = _selectedItem;
    // setSelected(nullptr) drops the menu's reference; this one keeps the item alive until it has
    // fired.
    if (pressed) pressed->retain();
    setSelected(nullptr);
    if (item && pressed && _enabled) pressed->activate();
    if (pressed) pressed->release();
}

void Menu::onTouchCancelled(Touch*, Event*) { setSelected(nullptr); }

void Menu::onExit() {
    setSelected(nullptr);
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding leaves gaps only between items. Three items of height 40 with padding 5
    // give 130, with centres at 45, 0 and -45.
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
