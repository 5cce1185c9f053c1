#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/CCGeometry.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
class CCLayerColor;
class CCSprite;
class CCTexture2D;
} // namespace cocos2d

namespace kitchen {

// The video client's full-screen view over the game: a dark backdrop, a title, the picture
// of the video being played (fitted between the title and the buttons), a status line and
// buttons (close in the top-right corner, others where the client puts them). It claims
// every touch while attached; it is driven by the client's timer because the director is
// paused while it covers the game.
//
// Given the game's look (its label styles and art), the view is one of the game's boards: the
// title on a ribbon, the picture framed on the board with the result of the play under it (score
// and stars) beside one action button (upload, log in, try again) and the status between them (a
// long one in a row of its own over them, the picture smaller), or a list of community cards
// (a picture of the video, the player, the level, the score and the stars), or a message with
// its action. Without a look (the ads' clip) it stays plain.
class VideoOverlay : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -(1 << 29);

    enum class LabelKind { Title, Button, Content, Highlight };
    using LabelMaker = std::function<cocos2d::CCLabelTTF*(const std::string& text, float size, LabelKind kind)>;
    // Puts a caption on a button face of `face`'s size (the face's own space, origin at its
    // lower left corner), its letters clear of the face's rim and lip.
    using CaptionFitter = std::function<void(cocos2d::CCLabelTTF* caption, const cocos2d::CCSize& face)>;
    // The width a face of `face`'s size needs (at least its own) for the caption to keep its
    // size and the room beside its letters that the fitter keeps.
    using FaceWidth = std::function<float(cocos2d::CCLabelTTF* caption, const cocos2d::CCSize& face)>;
    // Puts the title on its ribbon (both in the overlay's space), its letters inside the band.
    using TitleFitter = std::function<void(cocos2d::CCLabelTTF* title, const cocos2d::CCNode* ribbon)>;
    // Sets a text wrapped to its width into `room` (the overlay's space): its words whole, no
    // word alone on its last line, its letters clear of the room's sides (shrunk when needed).
    using TextFitter = std::function<void(cocos2d::CCLabelTTF* text, const cocos2d::CCRect& room)>;
    // The part of the board (of `board` size, centred on the origin) inside its frame.
    using BoardRoom = std::function<cocos2d::CCRect(const cocos2d::CCSize& board)>;

    // The game's look: label styles and sprite frames (already in the frame cache).
    struct Look {
        LabelMaker makeLabel;
        CaptionFitter fitCaption;
        FaceWidth faceWidth; // without it a caption takes kActionCaptionShare of its face
        TitleFitter fitTitle;
        std::string board;       // nine-slice the view stands on
        std::string ribbon;      // nine-slice under the title
        std::string button;      // face of the action to take (upload)
        std::string otherButton; // face of a way past a failure (log in, try again)
        std::string idleButton;  // face of an action that cannot be taken now (uploading, uploaded)
        std::string card;        // nine-slice plate of a community card
        std::string starOn;
        std::string starOff;
        std::string playSign; // over a card's picture
        TextFitter fitText;   // the status line
        BoardRoom boardRoom;  // without it the whole board
        bool isSet() const { return !board.empty(); }
    };

    enum class Action { Go, Other, Idle };

    // One community video as its card shows it.
    struct Card {
        std::string player;
        std::string level;
        std::string scoreCaption; // "Score:"
        int score = 0;
        int stars = 0;
    };

    struct Button {
        std::string text;
        cocos2d::CCRect rect; // world (GL) coordinates
        std::function<void()> onTap;
        cocos2d::CCNode* node = nullptr;
        bool enabled = true;
    };

    // closeFace: the sprite frame the close button wears (its caption on top), "" or a frame
    // not in the cache for a plain plate.
    static VideoOverlay* create(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                                const std::string& closeFace = "", const Look& look = Look());

    // Shows a frame (RGB, 3 bytes a pixel, rows top-down); a frame of the size of the last one
    // goes into the same texture.
    void setFrame(const uint8_t* rgb, int width, int height);
    bool hasFrame() const { return m_picture != nullptr; }
    void clearFrame();
    void setTitle(const std::string& text);
    void setStatus(const std::string& text);
    const std::string& getStatus() const { return m_status; }
    cocos2d::CCLabelTTF* statusLabel() const { return m_statusLabel; }
    // The title and the ribbon it stands on (with the game's look), in the overlay's space.
    cocos2d::CCLabelTTF* titleLabel() const { return m_title; }
    cocos2d::CCNode* titleRibbon() const { return m_ribbon; }
    // The board (with the game's look) and the picture in its frame (zero before a frame), in
    // the overlay's space.
    const cocos2d::CCRect& boardRect() const { return m_board; }
    cocos2d::CCRect pictureRect() const;
    // A labelled button at rect; returns its index.
    size_t addButton(const std::string& text, const cocos2d::CCRect& rect, std::function<void()> onTap);
    // Removes every button but close (the action and the cards too).
    void clearButtons();
    const std::vector<Button>& getButtons() const { return m_buttons; }
    // The close button's rectangle.
    cocos2d::CCRect closeRect() const { return m_buttons.empty() ? cocos2d::CCRect() : m_buttons[0].rect; }
    // The close button's caption (its scale fits it to the button).
    cocos2d::CCLabelTTF* closeCaption() const { return m_closeCaption; }
    // Whether the close button wears its sprite frame (false: a plain plate).
    bool hasCloseFace() const { return m_closeFaced; }

    // --- with the game's look ---
    bool hasLook() const { return m_look.isSet(); }
    // The play's result under the picture: the caption, the score and 0 to 3 stars; stars
    // below 0 take it away.
    void setResult(const std::string& scoreCaption, int score, int stars);
    bool hasResult() const { return m_result != nullptr; }
    // The one action button: under the picture on the right, or under a message; an Idle one
    // cannot be tapped. An empty caption takes it away.
    void setAction(const std::string& caption, Action kind, std::function<void()> onTap);
    // The action button (null without one) and how it stands.
    const Button* getAction() const { return m_action >= 0 ? &m_buttons[(size_t)m_action] : nullptr; }
    Action getActionKind() const { return m_actionKind; }
    // Community cards, in reading order (two columns); their pictures come later.
    size_t addCard(const Card& card, std::function<void()> onTap);
    size_t getCardCount() const { return m_cards.size(); }
    const Button& getCard(size_t index) const { return m_buttons[m_cards[index].button]; }
    bool cardHasPicture(size_t index) const { return m_cards[index].picture != nullptr; }
    void setCardPicture(size_t index, const uint8_t* rgb, int width, int height);
    // Cards that fit on the board at this screen size.
    int cardsThatFit() const { return kCardColumns * kCardRows; }

    void attachTouch();
    void detachTouch();

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch*, cocos2d::CCEvent*) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch*, cocos2d::CCEvent*) override { m_pressed = -1; }

    ~VideoOverlay() override;

private:
    static constexpr int kCardColumns = 2;
    // The share of a button's width its caption may take.
    static constexpr float kActionCaptionShare = 0.85f;
    static constexpr int kCardRows = 3;

    struct CardEntry {
        size_t button = 0;
        cocos2d::CCNode* plate = nullptr;
        cocos2d::CCRect pictureBox; // in the plate
        cocos2d::CCSprite* picture = nullptr;
        cocos2d::CCTexture2D* texture = nullptr; // retained
    };

    VideoOverlay() = default;
    bool initWithTitle(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                       const std::string& closeFace, const Look& look);
    size_t addButton(const std::string& text, const cocos2d::CCRect& rect, std::function<void()> onTap,
                     cocos2d::CCNode* face);
    int buttonAt(const cocos2d::CCPoint& point) const;
    cocos2d::CCLabelTTF* label(const std::string& text, float size, LabelKind kind) const;
    void buildBoard(const std::string& title);
    // The title of an overlay without the game's look, fitted to its band.
    void fitPlainTitle();
    void layoutTitle();
    // Where the status line and the action go: beside the result under a picture, or under the
    // middle of the board.
    void layoutBelow();
    // The status line wrapped to `room`'s width and set into it.
    void fitStatus(const cocos2d::CCRect& room);
    // The board's paper (inside its frame) in the overlay's space.
    cocos2d::CCRect paper() const;
    cocos2d::CCRect pictureArea() const;
    // How far under the board's top edge its contents keep: clear of the ribbon.
    float underRibbon() const;
    // The picture (and its frame) scaled into pictureArea.
    void placePicture();
    void removeButton(size_t index);

    std::vector<Button> m_buttons;
    Look m_look;
    cocos2d::CCLabelTTF* m_title = nullptr;
    cocos2d::CCNode* m_ribbon = nullptr;
    float m_ribbonHeight = 0.f;
    cocos2d::CCRect m_board;
    cocos2d::CCLabelTTF* m_closeCaption = nullptr;
    bool m_closeFaced = false;
    cocos2d::CCLabelTTF* m_statusLabel = nullptr;
    cocos2d::CCSprite* m_picture = nullptr;
    cocos2d::CCLayerColor* m_pictureFrame = nullptr;
    bool m_statusRow = false;                  // the status line in a row of its own under the picture
    cocos2d::CCTexture2D* m_texture = nullptr; // retained
    cocos2d::CCNode* m_result = nullptr;
    int m_action = -1;
    Action m_actionKind = Action::Go;
    std::vector<CardEntry> m_cards;
    std::string m_status;
    int m_pressed = -1;
    bool m_touchAttached = false;
};

} // namespace kitchen
