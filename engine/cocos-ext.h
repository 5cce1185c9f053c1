#pragma once

// The engine's extensions: Scale9 sprites, scroll and table views, the HTTP client.

#include "extensions/CCScale9Sprite.h"
#include "extensions/CCScrollView.h"
#include "extensions/CCTableView.h"
#include "extensions/CCTableViewCell.h"
#include "network/CCHttpClient.h"
