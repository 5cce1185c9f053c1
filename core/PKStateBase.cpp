#include "core/PKStateBase.h"
