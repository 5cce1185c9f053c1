#pragma once

#include "base/CCGeometry.h"

namespace cocos2d {
class CCLabelTTF;
class CCNode;
} // namespace cocos2d

// Keeps text on what it stands on: long words of some languages push captions off their
// buttons, plates and ribbons.
class PKLabelFit {
public:
    // Shrinks the label (both axes alike) so that it is at most `width` wide as shown; a label
    // that fits keeps its scale.
    static void fitWidth(cocos2d::CCLabelTTF* label, float width);
    // The same for both sides: at most `width` wide and `height` high as shown (tall scripts
    // such as Thai run out of a button's height before its width).
    static void fitBox(cocos2d::CCLabelTTF* label, float width, float height);

    // Where the label's text is shown in its parent's space: its letters with their outline
    // and drop shadow (tighter than its box, which keeps a line's room above and below).
    static cocos2d::CCRect inkIn(const cocos2d::CCLabelTTF* label);
    // Puts the label's text in the middle of `room` (its parent's space), its letters clear of
    // room's sides by kInkMargin of their height a line, their drop shadow by a pixel or two:
    // it shrinks (both axes alike) when it does not fit, not below `leastScale`.
    static void setInkInto(cocos2d::CCLabelTTF* label, const cocos2d::CCRect& room, float leastScale = 0.f);
    // The same for a caption on a button's face: its letters kCaptionSide of their height a
    // line clear of room's left and right, the padding a player sees beside a caption.
    static void setCaptionInto(cocos2d::CCLabelTTF* label, const cocos2d::CCRect& room, float leastScale = 0.f);
    // The room (its parent's space) the label's text needs as it stands: what setInkInto keeps
    // clear around its letters and shadow.
    static cocos2d::CCRect roomFor(cocos2d::CCLabelTTF* label);
    // What setCaptionInto keeps clear around a caption's letters and shadow.
    static cocos2d::CCRect captionRoomFor(cocos2d::CCLabelTTF* label);
    // The width a button picture's face of `face` size needs (at least its own) for the caption
    // to keep its size and its room on it (faces that stretch grow to their caption).
    static float faceWidthFor(cocos2d::CCLabelTTF* caption, const cocos2d::CCSize& face);
    // The same for a row of pictures and labels centred on the face (see fitCaption).
    static float faceWidthForRow(cocos2d::CCNode* row, const cocos2d::CCSize& face);
    // The part of a button picture of `face` size (centred on the origin) a caption may use:
    // the face above the lip, inside the outline and the rounded ends.
    static cocos2d::CCRect faceRoom(const cocos2d::CCSize& face);
    // What a caption on such a face takes with the padding kept beside its letters: the face
    // above the lip, and across all but the outline at its ends (level with the caption's middle,
    // where the rounded ends reach out farthest).
    static cocos2d::CCRect captionRoom(const cocos2d::CCSize& face);
    // Whether a face of that size is a button's (wider than high by kButtonFaceAspect): its
    // caption keeps kCaptionSide beside its letters. A round or tall face (a badge, a bookmark)
    // keeps its caption as large as it holds.
    static bool isButtonFace(const cocos2d::CCSize& face);
    // The paper of a plain dialog board ("dialogBoard6.png", a nine-slice: its frame keeps its
    // size however far the board stretches) of `board` size centred on the origin, as drawn
    // at scale 1: what its texts may use.
    static cocos2d::CCRect boardRoom(const cocos2d::CCSize& board);
    // A title at the top of such a board, under its frame, at most `width` wide.
    static void setTitleOnBoard(cocos2d::CCLabelTTF* title, const cocos2d::CCSize& board, float width);

    // Shrinks the label to the width its layout gives it: `place` is the layout's placeholder
    // (a panel or label of the intended size, scale included). A place without a width leaves
    // the label as it is.
    static void fitToPlace(cocos2d::CCLabelTTF* label, const cocos2d::CCNode* place);

    // A title on a dialog's ribbon ("titleRibbon.png" and its Christmas twin, stretched or
    // scaled): centred on the ribbon's band, above its tails, and shrunk to the band between
    // the folds and to its height. The ribbon and the title share a parent (or the same coordinate space).
    static void fitToRibbon(cocos2d::CCLabelTTF* title, const cocos2d::CCNode* ribbon);
    // The band of that ribbon in its parent's space: where its title may go.
    static cocos2d::CCRect ribbonBand(const cocos2d::CCNode* ribbon);

    // A label wrapped to its dimensions' width never cuts a word, and a text in a box of
    // fixed height never runs out of it: when a word (in the language's own break rules) is
    // wider than a line or the lines are taller than the box, the box grows until the text
    // fits and the label shrinks by as much, so it takes the same room as before. Labels
    // without a wrap width are left as they are.
    static void keepWordsWhole(cocos2d::CCLabelTTF* label);

    // A wrapped label whose last line would hold one word alone (a long word after short ones,
    // which no narrower width joins to another) is wrapped a little wider or narrower, at most
    // `widest` (the label's own units), where its lines fall otherwise; as it was when none does.
    static void avoidLoneLastWord(cocos2d::CCLabelTTF* label, float widest);

    // A wrapped text (a status line, a message) set into `room` (its parent's space) as large
    // as it fits, not above its scale now: wrapped to the room's width as shown (wider as it
    // is drawn smaller, so fewer lines), its words whole, no word alone on its last line, its
    // letters clear of the room's sides as setInkInto keeps them.
    static void setTextInto(cocos2d::CCLabelTTF* label, const cocos2d::CCRect& room);

    // A text label centred on a button's face (the first child of `content`) takes at most
    // kCaptionShare of the face's width and height, its letters kCaptionSide of their height
    // clear of the face's ends: a caption of several words that is too wide goes on two lines
    // first, keeping its size (that of the captions beside it), and shrinks only when that does
    // not do. A row of pictures and labels centred on the face (an icon and its amount, a
    // caption and its price) keeps the same room across, shrunk as one when it is too wide.
    // Labels placed off the centre are left as they are (fitBesideIcon places them).
    static void fitCaption(cocos2d::CCNode* content, cocos2d::CCNode* node);
    // The same for a caption on a face of `shown` size (as drawn) centred at `centre` (the
    // caption's parent's space); `wrap` lets a caption of several words go on two lines first.
    static void fitOnFace(cocos2d::CCLabelTTF* label, const cocos2d::CCSize& shown, const cocos2d::CCPoint& centre,
                          bool wrap);

    // Lays a one-line label too wide for `width` out on two lines of that width, centred, when
    // it has several words, none wider than the line, and the two lines fit `height` (sizes as
    // shown); true when it did.
    static bool wrapOnTwoLines(cocos2d::CCLabelTTF* label, float width, float height);

    // A caption beside an icon, placed off the face's centre (face centred on the origin):
    // it keeps to kCaptionShare of the part of the face around its own position.
    static void fitBesideIcon(cocos2d::CCLabelTTF* label, float faceWidth, float faceHeight);
    static constexpr float kCaptionShare = 0.86f;
    // A caption this near the face's middle across counts as set on it (fitting moves it by a
    // point or two to centre its letters).
    static constexpr float kCentredSlack = 8.f;
    // The room a text's letters keep from the sides of what they are set in: this share of
    // their height a line.
    static constexpr float kInkMargin = 0.14f;
    // The room a caption's letters keep from the left and right of the button face they stand
    // on: this share of their height a line (the face's padding as a player sees it).
    static constexpr float kCaptionSide = 0.7f;
    static constexpr float kButtonFaceAspect = 1.3f;
    // The wrap box grows at most this many times; a longer word is cut after all.
    static constexpr float kMostWordWidening = 4.f;
};
