#pragma once

#include <string>

#include "core/PKDisplayNode.h"

namespace cocos2d {
class CCSprite;
class CCTexture2D;
} // namespace cocos2d

// The round avatar of the player or a friend: a board (the player's own or a friend's), the
// picture clipped to a circle on it and a gloss on top. Heads stand on the map beside the
// levels, on the friend-help barrier bar and in the social dialogs. A head that knows its
// user's id rebuilds itself with the picture when that user's profile picture arrives while
// it is on screen. Rebuilding keeps the node, its position, scale, tag and user id.
class PKHeadNode : public PKDisplayNode {
public:
    // The largest picture side on the board.
    static constexpr float kPictureSize = 72.f;

    // With a picture: that picture on the own board (isSelf) or a friend's board. Without:
    // createSelfDefault (isSelf) or createFriendDefault on a friend's board.
    static PKHeadNode* create(cocos2d::CCTexture2D* picture, bool isSelf);
    // The player's default picture on a friend's board.
    static PKHeadNode* createSelfDefault();
    // A friend's default picture on the chosen board.
    static PKHeadNode* createFriendDefault(bool selfBoard);
    // The empty slot board alone.
    static PKHeadNode* createEmptyBoard();

    // The node's init and the head's layers; false for a null picture.
    bool initWithSprite(cocos2d::CCSprite* picture, bool selfBoard);

    // Each rebuilds the head (nothing on a node without its content node). A null picture
    // gives a friend's default picture on a friend's board.
    void setPicture(cocos2d::CCTexture2D* picture, bool selfBoard);
    void setSelfDefault(bool selfBoard);
    void setFriendDefault();
    // Null stores "".
    void setUserId(const char* id);
    const std::string& getUserId() const { return m_userId; }

    // What the head shows, for the map's tests and the dialogs that look at it.
    const std::string& getBoardFrame() const { return m_boardFrame; }
    const std::string& getPictureFrame() const { return m_pictureFrame; }
    cocos2d::CCSprite* getPictureSprite() const { return m_picture; }

    void onEnter() override;
    void onExit() override;
    // The board's size, without measuring the children.
    cocos2d::CCSize getDisplaySize() override;

    // "cvsns_event_profile_ready" with the user id whose picture arrived.
    void onProfileReady(cocos2d::CCObject* userId);

private:
    PKHeadNode() = default;

    // Fills the content node with board, clipped picture and gloss.
    bool build(cocos2d::CCSprite* picture, bool selfBoard);
    void rebuild(cocos2d::CCSprite* picture, bool selfBoard);
    static cocos2d::CCSprite* pictureSprite(cocos2d::CCTexture2D* texture);
    static PKHeadNode* createWith(cocos2d::CCSprite* picture, bool selfBoard, const char* pictureFrame);

    std::string m_userId;
    std::string m_boardFrame;
    std::string m_pictureFrame; // "" for a downloaded picture
    cocos2d::CCSprite* m_picture = nullptr;
};
