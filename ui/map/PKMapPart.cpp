/*
 * Makes the picture and nodes of one stretch of the map in small steps, holding them until the map
 * takes them. The map plans the items as a queue of makers, calls step repeatedly or finish once,
 * and then attach moves the nodes into the scene graph. Makers hand their nodes back through add,
 * which retains them, and that reference is given up by attach or by discarding.
 */
#include "ui/map/PKMapPart.h"

#include <algorithm>

#include "nodes/CCNode.h"
#include "renderer/CCTextureBandLoader.h"
#include "ui/map/PKLevelButton.h"

using namespace cocos2d;

PKMapPart::PKMapPart(int part, const std::string& picturePath, CCTexture2D* storage) :
    m_part(part), m_picturePath(picturePath)
{
    if (!picturePath.empty()) {
        m_picture = CCTextureBandLoader::create(picturePath.c_str(), CCTextureBandLoader::kPixelsPerBand, storage);
        CC_SAFE_RETAIN(m_picture);
    }
}

PKMapPart::~PKMapPart()
{
    releaseItems();
    CC_SAFE_RELEASE(m_picture);
}

void PKMapPart::releaseItems()
{
    // The button is returned to its pool while the part's reference still keeps it alive, hence
    // before the release.
    for (Item& item : m_items) {
        // A button taken from the pool and never shown goes back as one leaving the map does.
        if (auto* button = dynamic_cast<PKLevelButton*>(item.node)) button->returnToPool();
        item.node->release();
    }
    m_items.clear();
}

void PKMapPart::planItems(const PKMapPartState& state, std::vector<Maker> makers)
{
    // Replanning throws away earlier items, and item tags restart at 1: in part 3 the next tag is
    // 30001 again.
    discardItems();
    m_state = state;
    m_makers.assign(std::make_move_iterator(makers.begin()), std::make_move_iterator(makers.end()));
    m_itemsPlanned = true;
}

void PKMapPart::discardItems()
{
    releaseItems();
    m_makers.clear();
    m_itemsPlanned = false;
    m_nextItem = 1;
    m_headPlace.reset();
}

bool PKMapPart::isPictureDone() const { return !m_picture || m_picture->isDone(); }

CCTexture2D* PKMapPart::getPicture() const { return m_picture ? m_picture->getTexture() : nullptr; }

int PKMapPart::getStepsLeft(bool withItems) const
{
    int left = m_picture ? m_picture->getStepsLeft() : 0;
    // Unplanned items count as one unit, so a part still waiting for its plan does not look
    // finished.
    if (withItems) left += m_itemsPlanned ? (int)m_makers.size() : 1;
    return left;
}

bool PKMapPart::step(int units, bool withItems)
{
    units = std::max(1, units);
    const bool itemsLeft = withItems && !m_makers.empty();
    if (!isPictureDone()) {
        // The picture gets the larger half: of 5 units, 3 go to bands and 2 to items; a single
        // unit goes to the picture.
        int bands = itemsLeft ? (units + 1) / 2 : units;
        m_picture->step(bands);
        units -= bands;
    }
    while (withItems && units-- > 0 && !m_makers.empty()) {
        // The maker leaves the queue before it runs, so the queue can change during the call
        // without destroying the function being executed.
        Maker maker = std::move(m_makers.front());
        m_makers.pop_front();
        maker(*this);
    }
    return isPictureDone() && (!withItems || (m_itemsPlanned && m_makers.empty()));
}

void PKMapPart::finish()
{
    if (m_picture) m_picture->finish();
    while (!m_makers.empty()) {
        Maker maker = std::move(m_makers.front());
        m_makers.pop_front();
        maker(*this);
    }
}

void PKMapPart::add(CCNode* node, bool onButtonLayer, int zOrder, int tag)
{
    // A maker may pass on a failed creation unchecked; null adds nothing.
    if (!node) return;
    node->retain();
    m_items.push_back({node, onButtonLayer, zOrder, tag});
}

void PKMapPart::attach(CCNode* container, CCNode* buttonLayer)
{
    for (Item& item : m_items) {
        // With the wanted parent missing, a level button goes back to its pool and another node is
        // simply released.
        if (CCNode* parent = item.onButtonLayer ? buttonLayer : container) {
            parent->addChild(item.node, item.zOrder, item.tag);
        } else if (auto* button = dynamic_cast<PKLevelButton*>(item.node)) {
            button->returnToPool();
        }
        item.node->release();
    }
    m_items.clear();
}
