#include "gameplay/PKCustomerOrderNode.h"

#include <algorithm>

#include "gameplay/PKFood.h"

using namespace cocos2d;

PKCustomerOrderNode* PKCustomerOrderNode::create(const CCSize& itemSize)
{
    auto* node = new PKCustomerOrderNode();
    if (!node->initWithItemSize(itemSize)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PKCustomerOrderNode::initWithItemSize(const CCSize& itemSize)
{
    if (!CCNodeRGBA::init()) return false;
    setCascadeOpacityEnabled(true);
    m_itemSize = itemSize;
    m_background = CCSprite::createWithSpriteFrameName("orderBg.png");
    if (!m_background) return false;
    const CCSize& size = m_background->getContentSize();
    if (size.width > 0 && size.height > 0) {
        m_background->setScale(std::min(itemSize.width / size.width, itemSize.height / size.height));
    }
    addChild(m_background, 0);
    setContentSize(itemSize);
    return true;
}

PKCustomerOrderNode::~PKCustomerOrderNode()
{
    // The shown dish is also a child, which the node releases itself.
    for (PKFood* food : m_foods) food->release();
}

void PKCustomerOrderNode::clearFoods()
{
    for (PKFood* food : m_foods) {
        food->removeFromParentAndCleanup(true);
        food->release();
    }
    m_foods.clear();
}

void PKCustomerOrderNode::onEnter()
{
    CCNodeRGBA::onEnter();
    layout();
    setContentSize(m_itemSize);
}

void PKCustomerOrderNode::addDish(const std::string& key, bool mystery)
{
    auto* food = new PKFood(key);
    food->setMystery(mystery);
    m_foods.push_back(food);
    // Two dishes are one key joined by "&" (the food catalogue holds the pair as a food of its own).
    size_t amp = key.find('&');
    if (amp == std::string::npos) {
        m_dishKeys.push_back(key);
    } else {
        m_dishKeys.push_back(key.substr(0, amp));
        m_dishKeys.push_back(key.substr(amp + 1));
        m_layoutMode = kLayoutTwoDishes;
    }
}

const char* PKCustomerOrderNode::getFirstDishKey() const
{
    return m_dishKeys.empty() ? nullptr : m_dishKeys.front().c_str();
}

void PKCustomerOrderNode::layout()
{
    size_t count = m_dishKeys.size();
    if (count == 0 || m_foods.empty()) return;
    if (count == 1) {
        m_layoutMode = kLayoutOneDish;
    } else if (count == 2) {
        // The same dish added twice, or one two-dish picture.
        m_layoutMode = m_foods.size() == 2 ? kLayoutSameDishTwice : kLayoutTwoDishes;
        showCountBadge(m_layoutMode == kLayoutSameDishTwice ? 2 : 0);
    } else {
        // Three dishes; more only when content pairs a triple customer with two dishes, which
        // it must not: the first picture still shows.
        m_layoutMode = kLayoutManyDishes;
        showCountBadge(static_cast<int>(count));
    }
    PKFood* food = m_foods.front();
    if (!food->getParent()) addChild(food, 1);
    // Sized from its picture, which it builds on its first enter.
    if (!isRunning()) {
        food->onEnter();
        food->onExit();
    }
    const CCSize& size = food->getContentSize();
    if (size.width > 0 && size.height > 0) {
        food->setScale(std::min(0.9f * m_itemSize.width / size.width, 0.9f * m_itemSize.height / size.height));
    }
}

void PKCustomerOrderNode::showCountBadge(int count)
{
    if (m_badge) {
        m_badge->removeFromParentAndCleanup(true);
        m_badge = nullptr;
    }
    const char* frame = count == 3 ? "orderCount3.png" : (count == 2 ? "orderCount2.png" : nullptr);
    if (!frame) return;
    m_badge = CCSprite::createWithSpriteFrameName(frame);
    if (!m_badge) return;
    m_badgeCount = count;
    float scale = m_background->getScale();
    const CCSize& background = m_background->getContentSize();
    const CCSize& badge = m_badge->getContentSize();
    m_badge->setScale(scale);
    m_badge->setPosition(ccp(background.width * scale / 2 - badge.width * scale / 2, -badge.height * scale));
    addChild(m_badge, 2);
}

int PKCustomerOrderNode::serveDish(PKFood* dish, bool acceptAny)
{
    if (!dish || dish->getPrice() < 1) return kRefused;
    auto chosen = std::find(m_dishKeys.begin(), m_dishKeys.end(), dish->getKeyName());
    int result = kOrderedDish;
    if (chosen == m_dishKeys.end()) {
        if (!acceptAny || m_dishKeys.empty()) return kRefused;
        chosen = m_dishKeys.begin();
        result = kOtherDish;
    }
    m_dishKeys.erase(chosen);
    if (m_layoutMode == kLayoutTwoDishes && !m_dishKeys.empty()) {
        // The combined picture gives way to the dish that is left; a mystery stays a mystery.
        bool mystery = !m_foods.empty() && m_foods.front()->isMystery();
        clearFoods();
        auto* food = new PKFood(m_dishKeys.front());
        food->setMystery(mystery);
        m_foods.push_back(food);
        layout();
    }
    showCountBadge(static_cast<int>(m_dishKeys.size()));
    return result;
}
