#pragma once

#include <string>

#include "gameplay/PKReachableItem.h"

struct PKMaterialRecord;

// An ingredient (reachable item of kind 1): on the kitchen shelf, in the chef's hands, on
// a cooking ware or as a recipe icon. Its shelf slot depends on the kitchen (the level's
// map id). It builds its picture, optional shadow and organic effect the first time it
// enters the scene graph. A material the catalogue does not hold logs and shows nothing.
class PKMaterial : public PKReachableItem {
public:
    PKMaterial(const std::string& key, bool organicAllowed, bool shadowed, int mapId);
    PKMaterial(int materialId, bool organicAllowed, bool shadowed, int mapId);
    // Carried and placed copies: organic mark, id, key, slot and display name of the source.
    PKMaterial(const PKReachableItem& source, bool organicAllowed, bool shadowed);
    PKMaterial(const PKMaterial&) = delete;
    PKMaterial& operator=(const PKMaterial&) = delete;

    static PKMaterial* create(const std::string& key, bool organicAllowed, bool shadowed, int mapId);

    using PKReachableItem::getSlotName;
    // The slot of the kitchen with that map id ("m1" when the record names none); stored.
    const std::string& getSlotName(int mapId);

    // Switches the organic mark and its effect (shown even where the effect is not allowed).
    void setOrganic(bool organic);
    bool isOrganic() const { return m_organic; }
    bool isOrganicAllowed() const { return m_organicAllowed; }
    bool isShadowed() const { return m_shadowed; }
    int getTouchWidth() const { return m_touchWidth; }
    int getTouchHeight() const { return m_touchHeight; }
    // The food this material is served as (0 when none).
    int getFoodId() const;
    const PKMaterialRecord* getRecord() const { return m_record; }

    // Tap feedback: the picture bounces and the check mark shows.
    void playTapEffect();
    void hideCheckMark();
    void hideCheckMarkLater();

    // The fixed touch size of a shadowed material for the shadow angle of its slot.
    static cocos2d::CCSize touchSizeForShadowAngle(int angle);

    void onEnter() override;

private:
    void adopt(const PKMaterialRecord* record, const char* lookup, int mapId);
    void addOrganicEffect();

    bool m_displayBuilt = false;
    bool m_organic = false;
    bool m_organicAllowed = false;
    bool m_shadowed = false;
    int m_touchWidth = 0;
    int m_touchHeight = 0;
    const PKMaterialRecord* m_record = nullptr;
};
