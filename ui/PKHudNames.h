#pragma once

// Names the in-game HUD and its dialogs share: notifications between the bars and the
// HUD, sprite frames and armatures of the HUD sheet.

// Score bar -> HUD: the pause button was tapped.
inline constexpr const char* kNotificationPauseTapped = "ScoreBar_tappedPause";
// Item bar -> HUD: a booster with none left was tapped (object: CCInteger booster id).
inline constexpr const char* kNotificationGotoBuy = "itemBar_gotoBuy";
// Item bar -> HUD: a booster was used (object: CCArray {CCString key, CCInteger left}).
inline constexpr const char* kNotificationUseItem = "itemBar_useItem";

inline constexpr const char* kSmileArmature = "smile";
inline constexpr const char* kSmileFile = "effects/smile/smile.ExportJson";
inline constexpr const char* kGradeStarArmature = "gradeStar";

inline constexpr const char* kFramePauseButton = "pauseBtn.png";
inline constexpr const char* kFrameCoinFace = "dollor.png";
inline constexpr const char* kFrameScoreProgress = "scoreProgress.png";
inline constexpr const char* kFrameScoreBlink = "scoreBlink.png";
inline constexpr const char* kFrameSmileBlink = "smileBlink.png";
inline constexpr const char* kFrameLoveProgress = "loveBarProgress.png";
inline constexpr const char* kFrameGoalReached = "selectSign.png";
inline constexpr const char* kFrameCounterBack = "dialogBtn2.png";
inline constexpr const char* kFrameFixedCustomers = "fixCus.png";
inline constexpr const char* kFrameLostCustomers = "lostCus.png";
inline constexpr const char* kFrameCounterDone = "yes.png";
