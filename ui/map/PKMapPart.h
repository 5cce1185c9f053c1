#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
class CCTexture2D;
class CCTextureBandLoader;
} // namespace cocos2d

// What the items of a map part depend on besides the part's design: items made while it held
// are still right while it holds.
struct PKMapPartState {
    int openLevel = 0;
    int barrierLevel = 0;
    int knownBarrierLevel = 0;
    // The level whose improved stars are still to pop (-1: none; 0 is the demo level), and the
    // stars it showed before the win.
    int starsLevel = -1;
    int starsBefore = 0;
    int totalStars = 0;
    bool progressing = false;
    bool barrierReached = false;
    bool operator==(const PKMapPartState&) const = default;
};

// The nodes of one map part, made off the scene graph a little at a time while the part is
// still out of the map's window, then put into the map in one go when it comes in: its
// picture, loaded a band of rows at a time, and its items (buttons, barriers, decorations,
// head carrier, still images), made one per unit of work by makers the map queues. Whatever
// was made and never put into the map goes when the part goes, level buttons back to their
// pool.
class PKMapPart {
public:
    using Maker = std::function<void(PKMapPart&)>;

    // picturePath: the part's picture, empty for none. storage: a texture to load it into
    // (see CCTextureBandLoader::create), or null.
    PKMapPart(int part, const std::string& picturePath, cocos2d::CCTexture2D* storage = nullptr);
    ~PKMapPart();
    PKMapPart(const PKMapPart&) = delete;
    PKMapPart& operator=(const PKMapPart&) = delete;

    int getPart() const { return m_part; }
    const std::string& getPicturePath() const { return m_picturePath; }

    // The items, made by makers in the order queued, for the state they were planned for.
    void planItems(const PKMapPartState& state, std::vector<Maker> makers);
    bool areItemsPlanned() const { return m_itemsPlanned; }
    const PKMapPartState& getState() const { return m_state; }
    // Drops the items made so far and the makers left; the picture stays.
    void discardItems();

    // Up to `units` units of work: bands of the picture and, withItems, items (about half of
    // the units each while both have work left). True when everything wanted is made.
    bool step(int units, bool withItems);
    // Everything left, now.
    void finish();
    bool isPictureDone() const;
    bool isComplete() const { return isPictureDone() && m_itemsPlanned && m_makers.empty(); }
    // Units of work left (items only when withItems).
    int getStepsLeft(bool withItems) const;
    // The complete picture; null before, and when it cannot be loaded.
    cocos2d::CCTexture2D* getPicture() const;

    // For makers: keeps a made node until it is put into the map (on the button layer or in
    // the container), with its z-order and tag.
    void add(cocos2d::CCNode* node, bool onButtonLayer, int zOrder, int tag);
    // The container tag of the next item that takes one: part × 10000 + 1, + 2, ...
    int takeItemTag() { return m_part * 10000 + m_nextItem++; }
    // Where the player's head stands (beside a button of this part), when here.
    void setHeadPlace(const cocos2d::CCPoint& at) { m_headPlace = at; }
    const std::optional<cocos2d::CCPoint>& getHeadPlace() const { return m_headPlace; }

    // The frame the map started making it in.
    void setStartFrame(unsigned int frame) { m_startFrame = frame; }
    unsigned int getStartFrame() const { return m_startFrame; }

    // Adds the made nodes to the container and the button layer, in the order made.
    void attach(cocos2d::CCNode* container, cocos2d::CCNode* buttonLayer);

private:
    struct Item {
        cocos2d::CCNode* node; // retained until attached or discarded
        bool onButtonLayer;
        int zOrder;
        int tag;
    };

    void releaseItems();

    int m_part;
    std::string m_picturePath;
    cocos2d::CCTextureBandLoader* m_picture = nullptr; // retained
    PKMapPartState m_state;
    bool m_itemsPlanned = false;
    std::deque<Maker> m_makers;
    std::vector<Item> m_items;
    int m_nextItem = 1;
    std::optional<cocos2d::CCPoint> m_headPlace;
    unsigned int m_startFrame = 0;
};
