#pragma once

// Gives the level start, win and fail dialogs their friends' pages: the friends page with
// the level's ranking and the win dialog's rank page with the climb. Called once at launch.
void installFriendPages();
