#pragma once

// Notifications around the items customers leave on seats.

// Object: a gift box, magic heart or extension box that went away (taken or vanished).
inline constexpr const char* kNotificationItemGone = "reachable_item_gon";
// Object: a dirty table that was cleaned.
inline constexpr const char* kNotificationGarbageCleared = "garbage_cleared";
// Object: the eraser. Rubbing started, stopped, and the picture is clean.
inline constexpr const char* kNotificationEraserStart = "EraserEvent_startClean";
inline constexpr const char* kNotificationEraserStop = "EraserEvent_stopClean";
inline constexpr const char* kNotificationEraserComplete = "EraserEvent_Complete";
// No object: the dirty table was touched while the dirty-table guide runs.
inline constexpr const char* kNotificationTappedMucky = "EraserEvent_TappedMucky";
// Posted by the play mode; the bonus items' timers stop between them.
inline constexpr const char* kNotificationGamePause = "game_pause";
inline constexpr const char* kNotificationGameResume = "game_resume";
