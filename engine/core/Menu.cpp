/*
 * Turns touches on a menu into pressed pictures and item callbacks. The menu's touch listener asks
 * itemAt() which item lies under the finger and keeps that item as the selected one while the
 * finger moves. Lifting the finger over the selected item activates it; lifting it elsewhere or a
 * cancelled touch only restores the picture.
 */
#include "engine/core/Menu.h"

#include "engine/core/Event.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    MenuItemImage* item = make<MenuItemImage>();
    item->normal_ = normal;
    // Without a selected picture the item keeps its normal one while pressed.
    item->selected_ = selected.empty() ? normal : selected;
    item->callback_ = std::move(callback);
    item->setTexture(normal);
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = file;
    // While the item is pressed the new picture is only stored; unselected() shows it later.
    if (!pressed_) setTexture(file);
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selected_ = file;
    if (pressed_) setTexture(file);
}

void MenuItemImage::selected() {
    pressed_ = true;
    if (selected_ != getFileName()) setTexture(selected_);
}

void MenuItemImage::unselected() {
    pressed_ = false;
    if (normal_ != getFileName()) setTexture(normal_);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may call setCallback() on this item, which would replace the function while it
    // runs, so a copy is called.
    Callback callback = callback_;
    // The callback may remove this item; keep it alive until it returns.
    RefPtr<MenuItemImage> self(this);
    callback(this);
}

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The listener lives with the menu and listens while it is on stage.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    getStage().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

Menu* Menu::create() {
    return make<Menu>();
}

Menu* Menu::createWithItem(MenuItemImage* item) {
    Menu* menu = create();
    if (item) menu->addChild(item);
    return menu;
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) {
    if (!enabled_ || !isShownOnScreen()) return nullptr;
    AffineTransform toWorld = getNodeToWorldTransform();
    if (!toWorld.invertible()) return nullptr;
    // Bounding boxes are in the menu's coordinates, so the point is converted once for all items.
    Vec2 local = toWorld.inverse().apply(worldPoint);
    const auto& children = getSortedChildren();
    // Backwards through the drawing order, so of two overlapping items the one drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    MenuItemImage* item = itemAt(touch->getLocation());
    if (!item) return false;
    selectedItem_ = WeakRef<MenuItemImage>(item);
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    MenuItemImage* item = itemAt(touch->getLocation());
    MenuItemImage* previous = selectedItem_.get();
    // Moving within one item changes nothing. A touch that began on one item may slide to another,
    // which is then the one to fire.
    if (item == previous) return;
    if (previous) previous->unselected();
    selectedItem_ = WeakRef<MenuItemImage>(item);
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    MenuItemImage* item = selectedItem_.get();
    // The selection and the picture are reset before the callback, which may remove the item or
    // its menu; nothing here touches either afterwards.
    selectedItem_ = WeakRef<MenuItemImage>();
    if (!item) return;
    item->unselected();
    // A menu disabled while the finger was down does not fire.
    if (enabled_ && itemAt(touch->getLocation()) == item) item->activate();
}

void Menu::touchCancelled() {
    if (MenuItemImage* item = selectedItem_.get()) item->unselected();
    selectedItem_ = WeakRef<MenuItemImage>();
}

}  // namespace engine
