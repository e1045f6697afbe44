#pragma once

#include <string>
#include <vector>

#include "app/SceneKit.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "screens/CarLayouts.h"

namespace engine {
class ParticleSystem;
}
namespace cars {
struct CarLayout;
}

// The wash bay: the chosen car stands dusty in the middle; the child drags the
// soap, then the shower, then the dryer over it, dresses it with tyres, a
// sticker and a paint from rows of ten, and sends it off across the road.
//
// Two node properties double as flags. A tool button or Next reacts only at
// opacity 255 (254 looks the same but is off); a bubble is 255 until soaped,
// 254 once soaped and 255 again once rinsed; a drop is 255 until dried, then
// 254. A decoration layer gets tag 2 once something was picked for it.
class Dress_up : public Screen<Dress_up> {
  public:
    // Washing tools in the order they are used.
    enum Tool { kNoTool = 0, kSoap = 1, kShower = 2, kDryer = 3 };
    // Tool button slots: 1 to 3 decoration categories, 4 to 6 washing tools.
    enum Button {
        kTyres = 1,
        kStickers = 2,
        kPaint = 3,
        kSoapButton = 4,
        kShowerButton = 5,
        kDryerButton = 6
    };
    static constexpr int kSlots = 37;  // bubble and drop slots; the largest car uses 32
    static constexpr int kItems = 10;  // items in each decoration row

    // The car's wash points in order (empty outside 1 to 8); the desktop demo sweeps them.
    static std::vector<engine::Vec2> washPointsOf(int car);
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void object_clicked(engine::Ref* sender);
    void close_clicked(engine::Ref* sender);
    void walk_car(float);
    void moveto_levelscreen(float);

    // What the tests look at.
    engine::Sprite* background() const { return background_sprite; }
    engine::Sprite* carBody() const { return car_body; }
    engine::Sprite* bubble(int slot) const { return bubbles[slot]; }
    engine::Sprite* waterDrop(int slot) const { return water_drops[slot]; }
    engine::Sprite* hitMark(int button) const { return hit_marks[button]; }
    engine::Sprite* toolButton(int button) const { return tool_buttons[button]; }
    engine::Sprite* tyreLayer() const { return tyre_layer; }
    engine::Sprite* stickerLayer() const { return sticker_layer; }
    engine::Sprite* colourLayer() const { return colour_layer; }
    engine::Sprite* dust(int car) const {
        return car >= 1 && car <= cars::kCars ? dust_sprites[car] : nullptr;
    }
    engine::Sprite* stand(int button) const { return stands[button]; }
    engine::Sprite* nextButton() const { return next_button; }
    engine::Sprite* rearWheel() const { return rear_wheel; }
    engine::Sprite* frontWheel() const { return front_wheel; }
    int chosenTyre() const { return chosen_tyre; }
    engine::LayerColor* decorationPanel() const { return decoration_panel; }
    engine::Menu* closeMenu() const { return close_menu; }
    engine::MenuItemImage* itemButton(int category, int n) const {
        return item_buttons[category][n];
    }
    engine::Menu* itemMenu(int category, int n) const { return item_menus[category][n]; }
    engine::ParticleSystem* showerEmitter() const { return sprays[kShower]; }
    engine::ParticleSystem* dryerEmitter() const { return sprays[kDryer]; }
    engine::ParticleSystem* successEmitter() const { return success_emitter; }
    int decorationCategory() const { return decoration_category; }
    int activeTool() const { return active_tool; }
    int washCounter() const { return wash_counter; }
    int pointsNeeded() const { return points_needed; }

  protected:
    Dress_up() : Screen(screen_fit::kInstant), chosen_tyre(1) {}
    friend Dress_up* createScreen<Dress_up>();

  private:
    void buildCar();
    void placeWashPoints();
    void buildToolsAndStands();
    void buildDecorationPanel();

    // Opacity 255 and the touch point inside its box.
    bool isHit(engine::Node* button) const;
    bool pickTool();
    void washAt(engine::Vec2 finger);
    void finishStage();
    void startSpray(engine::ParticleSystem*& emitter, const char* file, int button);
    void putToolsBack();
    void washingComplete();
    void storeProgress();
    void openCategory(int category);
    engine::Sprite* layerOf(int category) const;
    std::string choicePicture(int category, int n) const;
    void dropRowPictures();
    void parkItems();

    int car_number = 0;  // the chosen car, read once when the screen is built
    const cars::CarLayout* car_layout = nullptr;  // its row; null outside 1 to 8
    engine::Sprite* background_sprite = nullptr;
    engine::Sprite* car_body = nullptr;
    engine::Sprite* bubbles[kSlots + 1] = {};      // slot 0 unused
    engine::Sprite* water_drops[kSlots + 1] = {};  // slot 0 unused
    engine::Sprite* hit_marks[7] = {};             // 4 to 6, one per washing tool
    engine::Sprite* tool_buttons[7] = {};          // 1 to 6, see Button
    engine::Sprite* tyre_layer = nullptr;
    engine::Sprite* sticker_layer = nullptr;
    engine::Sprite* colour_layer = nullptr;
    engine::Sprite* dust_sprites[cars::kCars + 1] = {};  // by car number; only the chosen car's
    engine::Sprite* stands[7] = {};                      // 1 to 6, under each tool button
    engine::Sprite* next_button = nullptr;
    engine::Sprite* rear_wheel = nullptr;
    engine::Sprite* front_wheel = nullptr;
    int chosen_tyre;
    engine::TextureRef road_picture;  // held from the wash's end, up before the drive-off
    engine::LayerColor* decoration_panel = nullptr;
    engine::MenuItemImage* close_item = nullptr;
    engine::Menu* close_menu = nullptr;
    engine::MenuItemImage* item_buttons[4][kItems + 1] = {};  // [category 1 to 3][item 1 to 10]
    engine::Menu* item_menus[4][kItems + 1] = {};
    engine::ParticleSystem* sprays[4] = {};  // by Tool: the shower's and the dryer's
    engine::ParticleSystem* success_emitter = nullptr;
    int decoration_category = 0;
    int active_tool = kNoTool;
    int wash_counter = 0;
    int points_needed = 0;
};
