/*
 * Turns a JSON frame list into key-frame tracks and poses one node at a given time. Each list
 * entry yields at most one key per property, and addFrame files that key in the track of its frame
 * type. updateActionToTimeLine later converts seconds into a fractional frame number and applies
 * each track independently of the others. The interpolation and the first and last index lookups
 * rely on sorted tracks, an order that addFrame keeps. The node owns one reference per track entry
 * and one to its target.
 */
#include "cocostudio/reader/ActionNode.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "nodes/CCNode.h"

namespace cocos2d::extension {

namespace {
using J = CocoJsonHelper;
}

ActionNode::~ActionNode()
{
    clearAllFrame();
    CC_SAFE_RELEASE(m_pObject);
}

// The new object is retained before the old one is released, so setting the object already held
// cannot destroy it halfway. Null is accepted and simply drops the target.
void ActionNode::setObject(CCObject* node)
{
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pObject);
    m_pObject = node;
}

CCNode* ActionNode::getActionNode() { return dynamic_cast<CCNode*>(m_pObject); }

void ActionNode::initWithDictionary(const rapidjson::Value& dic, CCObject* root)
{
    setActionTag(J::getInt(dic, "ActionTag"));
    int count = J::getArraySize(dic, "actionframelist");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& f = J::getArrayElement(dic, "actionframelist", i);
        if (!f.IsObject()) {
            J::log("actionframelist[" + std::to_string(i) + "] is no object; skipped");
            continue;
        }
        // Index, easing type and easing parameters are shared by all keys made from this entry, so
        // an entry with a position and an opacity gives two keys at the same index.
        const int index = J::getInt(f, "frameid");
        const int tween = J::getInt(f, "tweenType");
        std::vector<float> params;
        const rapidjson::Value& p = J::getArray(f, "tweenParameter");
        if (p.IsArray()) {
            // A value that is no number becomes 0 instead of being dropped, so the parameters
            // after it keep their positions.
            for (auto& v : p.GetArray()) params.push_back(v.IsNumber() ? (float)v.GetDouble() : 0.f);
        }
        auto add = [&](ActionFrame* frame) {
            frame->setFrameIndex(index);
            frame->setEasingType(tween);
            frame->setEasingParameter(params);
            addFrame(frame);
            // addFrame has taken its own reference, so the one from new is given up here and the
            // track is left as the owner.
            frame->release();
        };
        // positionx alone decides whether there is a move key; positiony then reads as 0 if it is
        // missing.
        if (J::hasKey(f, "positionx")) {
            auto* frame = new ActionMoveFrame();
            frame->setPosition(CCPoint(J::getFloat(f, "positionx"), J::getFloat(f, "positiony")));
            add(frame);
        }
        if (J::hasKey(f, "scalex")) {
            auto* frame = new ActionScaleFrame();
            frame->setScaleX(J::getFloat(f, "scalex", 1.f));
            frame->setScaleY(J::getFloat(f, "scaley", 1.f));
            add(frame);
        }
        if (J::hasKey(f, "rotation")) {
            auto* frame = new ActionRotationFrame();
            frame->setRotation(J::getFloat(f, "rotation"));
            add(frame);
        }
        if (J::hasKey(f, "opacity")) {
            auto* frame = new ActionFadeFrame();
            frame->setOpacity(std::clamp(J::getInt(f, "opacity", 255), 0, 255));
            add(frame);
        }
        // One channel is enough to make a tint key and the missing ones count as 255: an entry
        // with only colorr 10 gives (10, 255, 255).
        if (J::hasKey(f, "colorr") || J::hasKey(f, "colorg") || J::hasKey(f, "colorb")) {
            auto* frame = new ActionTintFrame();
            auto c = [&](const char* key) { return (GLubyte)std::clamp(J::getInt(f, key, 255), 0, 255); };
            frame->setColor(ccc3(c("colorr"), c("colorg"), c("colorb")));
            add(frame);
        }
    }
    // Uses the tag read at the top. With no match the target becomes null: the frames are kept,
    // but updateActionToTimeLine returns early.
    Widget* widget = UIHelper::seekActionWidgetByActionTag(dynamic_cast<Widget*>(root), m_nActionTag);
    if (!widget) J::log("no widget has action tag " + std::to_string(m_nActionTag) + "; its frames do nothing");
    setObject(widget);
}

void ActionNode::addFrame(ActionFrame* frame)
{
    if (!frame) return;
    int type = frame->getFrameType();
    // The type is used as an index into m_frames, so a frame outside 0..kKeyframeMax-1 is refused
    // before a reference is taken.
    if (type < 0 || type >= kKeyframeMax) return;
    frame->retain();
    auto& track = m_frames[type];
    // Keep the track in frame order; equal indices keep their order of arrival.
    auto at = std::upper_bound(track.begin(), track.end(), frame->getFrameIndex(),
                               [](int index, ActionFrame* f) { return index < f->getFrameIndex(); });
    // With keys at 0, 10 and 20, a new key at 10 goes in just before 20.
    track.insert(at, frame);
}

// Removes the first entry found for this frame and gives up its reference; a frame that is in no
// track is ignored.
void ActionNode::deleteFrame(ActionFrame* frame)
{
    for (auto& track : m_frames) {
        auto it = std::find(track.begin(), track.end(), frame);
        if (it != track.end()) {
            (*it)->release();
            track.erase(it);
            return;
        }
    }
}

void ActionNode::clearAllFrame()
{
    for (auto& track : m_frames) {
        for (ActionFrame* f : track) f->release();
        track.clear();
    }
}

int ActionNode::getFirstFrameIndex() const
{
    int first = -1;
    for (auto& track : m_frames) {
        // Tracks are sorted, so the front key is the earliest of its track; a negative first means
        // that no key has been taken yet.
        if (!track.empty() && (first < 0 || track.front()->getFrameIndex() < first))
            first = track.front()->getFrameIndex();
    }
    return first;
}

int ActionNode::getLastFrameIndex() const
{
    int last = -1;
    for (auto& track : m_frames) {
        if (!track.empty()) last = std::max(last, track.back()->getFrameIndex());
    }
    return last;
}

void ActionNode::updateActionToTimeLine(float time)
{
    CCNode* node = getActionNode();
    if (!node) return;
    // A unit time of zero or less is not divided by; the node then shows frame 0.
    const float frame = m_fUnitTime > 0.f ? time / m_fUnitTime : 0.f;
    for (auto& track : m_frames) {
        if (track.empty()) continue;
        if (frame <= (float)track.front()->getFrameIndex()) {
            track.front()->apply(node, nullptr, 1.f);
            continue;
        }
        if (frame >= (float)track.back()->getFrameIndex()) {
            track.back()->apply(node, nullptr, 1.f);
            continue;
        }
        // Here the frame lies strictly between the first and last key, so the loop stops at the
        // first key at or after it. With unit time 0.5 and time 3.75 the frame is 7.5; between
        // keys 5 and 10 that gives t = 2.5 / 5 = 0.5, which is eased before it is applied.
        for (size_t i = 1; i < track.size(); ++i) {
            ActionFrame* to = track[i];
            if (frame > (float)to->getFrameIndex()) continue;
            ActionFrame* from = track[i - 1];
            float span = (float)(to->getFrameIndex() - from->getFrameIndex());
            float t = span > 0.f ? (frame - (float)from->getFrameIndex()) / span : 1.f;
            to->apply(node, from, to->ease(t));
            break;
        }
    }
}

} // namespace cocos2d::extension
