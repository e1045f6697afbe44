#pragma once

#include <functional>
#include <string>

#include "engine/core/Sprite.h"

namespace engine {

class Touch;
class Event;
class EventListenerTouchOneByOne;

// A tappable picture inside a menu; the callback gets the item itself.
class MenuItemImage : public Sprite {
  public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback);

    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    const std::string& getNormalImage() const { return normal_; }
    const std::string& getSelectedImage() const { return selected_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return pressed_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    void selected();
    void unselected();
    void activate();

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    MenuItemImage() = default;

  private:
    std::string normal_, selected_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

// Holds items at its own origin and takes the touches on its enabled,
// visible items before listeners further down (it swallows what it claims).
// A disabled menu takes none.
class Menu : public Node {
  public:
    static Menu* create();
    static Menu* createWithItem(MenuItemImage* item);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The item under a point in world (design) coordinates, if any.
    MenuItemImage* itemAt(Vec2 worldPoint);

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Menu();

  private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();

    bool enabled_ = true;
    WeakRef<MenuItemImage> selectedItem_;
};

// Member callback for a menu item: menuCallback(this, &Screen::button_clicked).
template <class T>
MenuItemImage::Callback menuCallback(T* self, void (T::*method)(Ref*)) {
    return [self, method](Ref* sender) { (self->*method)(sender); };
}

}  // namespace engine
