#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKStateMachine.h"

class PKCookingWare;
class PKCustomer;
class PKFood;
class PKMaterial;
class PKReachableItem;
class PKRoleArmature;
class PKRoleDelegate;
class PKTrash;

// One row of the route table: walking from one point to another.
struct PKRoleRoute {
    std::string fromPoint;
    std::string toPoint;
    std::string direction; // "up", "down", "up_left", "up_right", "down_left", "down_right"
    float time = 0;        // seconds
};

// The chef the player directs. Every accepted tap queues a walk to the item's standing
// point; the chef walks from walking point to walking point with the direction and time of
// the route table ("data/Role/role.s3db") and, on arrival, the play mode runs the item's
// handler (take a material, use a ware, serve a seat, throw into the trash). He carries at
// most two items, shown in his hands. At the level's end he drops them, walks home and plays
// the victory or fail animation, whose completion lets the play mode settle the level.
class PKRole : public cocos2d::CCNode {
public:
    // Animation types.
    enum Animation {
        kIdle = 1,
        kIdleStretch = 2,
        kIdleOneItem = 3,
        kIdleTwoItems = 4,
        kWalkUp = 5,
        kWalkDown = 6,
        kWalkUpLeft = 7,
        kWalkUpRight = 8,
        kWalkDownLeft = 9,
        kWalkDownRight = 10,
        kVictory = 12,
        kFail = 13,
    };
    static constexpr int kSoundObject = 93011; // "ak_obj_role"
    static constexpr unsigned kEventThrow = 2107294130u;
    static constexpr unsigned kEventVictory = 3801969632u;
    static constexpr unsigned kEventFail = 4256469810u;
    static const char* const kArmatureNames[8];

    static PKRole* create(PKRoleDelegate* delegate);
    ~PKRole() override;
    bool init(PKRoleDelegate* delegate);

    void onEnter() override;

    // Queues a walk to the item (ignored once the level has ended).
    void moveTo(PKReachableItem* item);
    // The walking state's arrival callback.
    void onReachItem(PKReachableItem* item);

    // The actions the play mode runs on arrival.
    bool pickUpMaterial(PKMaterial* material);
    bool exchangeWithWare(PKCookingWare* ware);
    bool throwIntoTrash(PKTrash* trash);
    // Offers the carried items in order (a material that is a dish as that dish) to the
    // customer; the first taken is removed. The customer's answer: 0 nothing taken, 1 an
    // ordered dish, 2 a patience food.
    int serveCustomer(PKCustomer* customer);
    // The same with any serve operation.
    int serveWith(const std::function<int(PKFood*)>& serve);

    bool addItem(PKReachableItem* item);
    bool removeItem(PKReachableItem* item);
    const std::vector<PKReachableItem*>& getCarriedItems() const { return m_carriedItems; }
    int getCapacity() const { return m_capacity; }

    bool findRoute(const std::string& from, const std::string& to, std::string& direction, float& time) const;
    void playAnimation(int type);
    int getAnimationType() const { return m_animationType; }
    PKRoleArmature* getShownArmature() const { return m_shownArmature; }

    void reset();
    void pause();
    void resume();
    void endLevel(bool won);
    void playEndAnimation();
    bool isEnded() const { return m_ended; }
    bool isWon() const { return m_won; }
    const std::string& getPointName() const { return m_pointName; }
    void setPointName(const std::string& name) { m_pointName = name; }
    PKRoleDelegate* getDelegate() const { return m_delegate; }
    PKStateMachine& getStateMachine() { return m_stateMachine; }
    const cocos2d::CCPoint& getHomePoint() const { return m_homePoint; }
    const std::vector<PKRoleRoute>& getRoutes() const { return m_routes; }

private:
    PKRole();
    void loadRouteTable();
    void onAnimationEvent(cocos2d::extension::CCArmature* armature, cocos2d::extension::MovementEventType type,
                          const char* movementId);
    void dropCarriedItems();
    void removeCarried(size_t index);
    PKRoleArmature* armatureFor(int type) const;

    std::vector<PKRoleRoute> m_routes;
    cocos2d::CCPoint m_homePoint;
    int m_capacity = 2;
    std::vector<PKReachableItem*> m_carriedItems; // one reference each
    PKRoleDelegate* m_delegate = nullptr;
    PKStateMachine m_stateMachine;
    bool m_ended = false;
    bool m_won = false;
    bool m_endReported = false;
    int m_animationType = 0;
    int m_idleCount = 0;
    PKRoleArmature* m_shownArmature = nullptr;
    PKRoleArmature* m_armatures[8] = {};
    std::string m_pointName;
};
